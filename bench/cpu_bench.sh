#!/usr/bin/env bash
# cpu_bench: the CPU and the wake-ups of the game at rest at the main menu and in an 8-player
# computer match, for several builds side by side under one private Xvfb, with the music on; and
# of online play at rest, without sound: a host alone at its setup screen, then the same host with
# one joiner waiting for the match, and that joiner.
#
#   bench/cpu_bench.sh [BUILD ...]
#
# A BUILD is a build directory (holding tavrin and data/) or @REV, a git revision that is built
# once in /tmp/tavrin-bench-REV. Without any, it compares build/ with the merge-base of main.
# The runs are interleaved (build 1, build 2, ..., then again); each run starts the game, waits
# IDLE_SECONDS at the main menu, then clicks into a match and measures MATCH_SECONDS of it.
# Environment: RUNS (5), IDLE_SECONDS (30), MATCH_SECONDS (60).
#
# CPU is the time the scheduler ran the threads (se.sum_exec_runtime of /proc/PID/task/*/sched),
# a wake-up a voluntary context switch (/proc/PID/task/*/status), both for the whole process and
# for its main thread. The disk audio driver is paced like a real device (SDL_DISKAUDIODELAY=93).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
idleSeconds=${IDLE_SECONDS:-30}
matchSeconds=${MATCH_SECONDS:-60}
onlineSeconds=${ONLINE_SECONDS:-30}
localPhases=${LOCAL:-1}
onlinePhases=${ONLINE:-1}

# Builds revision $1 without tests in a tree of its own; prints the build directory.
buildRevision() {
    local rev=$1 dir
    dir=/tmp/tavrin-bench-$(git -C "$top" rev-parse --short "$rev")
    if [[ ! -x $dir/build/tavrin ]]; then
        rm -rf "$dir" && mkdir -p "$dir/src"
        git -C "$top" archive "$rev" | tar -x -C "$dir/src"
        bash "$dir/src/scripts/build.sh" "$dir/build" -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=OFF >&2
    fi
    echo "$dir/build"
}

builds=()
if [[ $# -eq 0 ]]; then
    set -- "$top/build" "@$(git -C "$top" merge-base HEAD main)"
fi
for b in "$@"; do
    if [[ $b == @* ]]; then builds+=("$(buildRevision "${b#@}")"); else builds+=("$(cd "$b" && pwd)"); fi
done
for b in "${builds[@]}"; do
    [[ -x $b/tavrin && -d $b/data ]] || { echo "cpu_bench: $b has no tavrin and data/" >&2; exit 1; }
done

scratch=$(mktemp -d /tmp/tavrin-cpu-bench.XXXXXX)
xvfbPid=
gamePid=
joinerPid=
cleanUp() {
    [[ -n $gamePid ]] && kill -KILL "$gamePid" 2>/dev/null && wait "$gamePid" 2>/dev/null
    [[ -n $joinerPid ]] && kill -KILL "$joinerPid" 2>/dev/null && wait "$joinerPid" 2>/dev/null
    [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null && wait "$xvfbPid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanUp EXIT

# One X server for every run; it tells its display number once it takes clients.
exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfbPid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' < "$scratch/display")"

# The sum over the live threads of process $1, and the same for its main thread: run time in
# milliseconds and voluntary switches. Prints "processMs mainMs processSwitches mainSwitches".
sample() {
    local pid=$1 task ms switches pms=0 mms=0 psw=0 msw=0
    for task in /proc/"$pid"/task/*; do
        ms=$(awk '/se.sum_exec_runtime/ {print $3}' "$task/sched" 2>/dev/null || echo 0)
        switches=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null || echo 0)
        pms=$(awk -v a="$pms" -v b="${ms:-0}" 'BEGIN {printf "%.6f", a + b}')
        psw=$((psw + ${switches:-0}))
        if [[ ${task##*/} == "$pid" ]]; then mms=${ms:-0}; msw=${switches:-0}; fi
    done
    echo "$pms $mms $psw $msw"
}

# Measures process $1 for $2 seconds; prints "cpu% mainCpu% wakeups/s mainWakeups/s".
measure() {
    local pid=$1 seconds=$2 before after
    before=$(sample "$pid")
    sleep "$seconds"
    after=$(sample "$pid")
    awk -v s="$seconds" -v b="$before" -v a="$after" 'BEGIN {
        split(b, x, " "); split(a, y, " ");
        printf "%.3f %.3f %.1f %.1f\n", (y[1] - x[1]) / (10 * s), (y[2] - x[2]) / (10 * s),
               (y[3] - x[3]) / s, (y[4] - x[4]) / s }'
}

byte() { printf "\\$(printf '%03o' "$1")"; }

# Eight computer players; scoring off, so no winner screen cuts the match short. Everything else,
# the speed first, at its default.
writeSettings() {
    local dir=$1 slot v
    for slot in 0 1 2 3 4 5 6 7; do
        # name length, ticked, absolute steering, the computer, snake picture, three spare bytes
        for v in 2 1 0 2 "$slot" 0 0 0; do byte "$v"; done
        printf 'C%d' "$((slot + 1))"
    done > "$dir/pname.ctl"
    for v in 12 10 5 10 15 10 15 10 0 0 0 3 1; do
        byte "$v"; byte 0; byte 0; byte 0
    done > "$dir/options.ctl"
}

# One run of build $1: prints "idle: ..." and "match: ..." lines.
runOnce() {
    local build=$1 work="$scratch/work"
    rm -rf "$work" && cp -r "$build/data" "$work"
    writeSettings "$work"
    (cd "$work" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=93 \
        "$build/tavrin" > "$work/stdout.log" 2>&1) &
    gamePid=$!
    for _ in $(seq 100); do grep -q '^sok$' "$work/stdout.log" 2>/dev/null && break; sleep 0.1; done
    sleep 3  # the loading steps and the first drawing of the main menu
    echo "idle: $(measure "$gamePid" "$idleSeconds")"
    # Without a window manager the window sits at the top left corner of the screen.
    xdotool mousemove 325 62 click 1
    sleep 1.5
    xdotool mousemove 535 442 click 1
    sleep 2
    echo "match: $(measure "$gamePid" "$matchSeconds")"
    kill -KILL "$gamePid"
    wait "$gamePid" 2>/dev/null || true
    gamePid=
}

# Setup rows for online play: the host's own player in row 1 (key set 1), row 2 open to a
# remote player (the device after the two key sets and the computer).
writeOnlineSettings() {
    local dir=$1 slot v
    for slot in 0 1 2 3 4 5 6 7; do
        case $slot in
            0) for v in 2 1 0 0 0 0 0 0; do byte "$v"; done; printf 'H1' ;;
            1) for v in 2 1 0 3 1 0 0 0; do byte "$v"; done; printf 'R2' ;;
            *) for v in 0 0 0 0 0 0 0 0; do byte "$v"; done ;;
        esac
    done > "$dir/pname.ctl"
}

# A UDP port on the loopback address nobody holds now.
freeUdpPort() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits up to 10 s for text in file $2; false when it never comes.
waitForLine() {
    local text=$1 file=$2
    for _ in $(seq 100); do grep -qF "$text" "$file" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}

# One online run of build $1: prints "host-alone: ...", "host-joined: ..." and "joiner: ..." lines.
runOnline() {
    local build=$1 host="$scratch/host" joiner="$scratch/joiner" port
    port=$(freeUdpPort)
    rm -rf "$host" "$joiner" && cp -r "$build/data" "$host" && cp -r "$build/data" "$joiner"
    writeOnlineSettings "$host"
    # The host asks no router: this machine's network is not the benchmark's to talk to. A build
    # from before the option has no port mapping to turn off.
    local noMapping=()
    grep -qaF -- '--no-portmap' "$build/tavrin" && noMapping=(--no-portmap)
    (cd "$host" && exec "$build/tavrin" -n "--host=$port" "${noMapping[@]}" > "$host/stdout.log" 2> "$host/stderr.log") &
    gamePid=$!
    waitForLine 'VID : Screen set' "$host/stdout.log" || echo "cpu_bench: the host did not start" >&2
    sleep 3
    # The setup screen; without a window manager the window sits at the top left corner.
    xdotool mousemove 325 62 click 1
    waitForLine 'rows open to joiners: 2' "$host/stderr.log" || echo "cpu_bench: no open row" >&2
    sleep 2
    echo "host-alone: $(measure "$gamePid" "$onlineSeconds")"
    (cd "$joiner" && exec "$build/tavrin" -n "--join=127.0.0.1:$port" > "$joiner/stdout.log" 2>&1) &
    joinerPid=$!
    waitForLine 'joined in row 2' "$host/stderr.log" || echo "cpu_bench: the joiner did not join" >&2
    sleep 2
    measure "$joinerPid" "$onlineSeconds" > "$scratch/joiner.figures" &
    local measuring=$!
    echo "host-joined: $(measure "$gamePid" "$onlineSeconds")"
    wait "$measuring"
    echo "joiner: $(cat "$scratch/joiner.figures")"
    kill -KILL "$joinerPid" "$gamePid"
    wait "$joinerPid" "$gamePid" 2>/dev/null || true
    joinerPid=
    gamePid=
}

results="$scratch/results"
: > "$results"
phases=()
[[ $localPhases == 1 ]] && phases+=(idle match)
[[ $onlinePhases == 1 ]] && phases+=(host-alone host-joined joiner)
for run in $(seq "$runs"); do
    for i in "${!builds[@]}"; do
        {
            [[ $localPhases == 1 ]] && runOnce "${builds[$i]}"
            [[ $onlinePhases == 1 ]] && runOnline "${builds[$i]}"
        } > "$scratch/run.out"
        while read -r phase figures; do
            echo "run $run build $i ${phase%:} $figures" | tee -a "$results"
        done < "$scratch/run.out"
    done
done

echo
echo "medians of $runs runs (idle ${idleSeconds} s at the main menu, match ${matchSeconds} s, online phases ${onlineSeconds} s):"
printf '%-8s %-11s %10s %10s %12s %12s\n' build phase "cpu %" "main cpu %" "wakeups/s" "main wake/s"
for i in "${!builds[@]}"; do
    for phase in "${phases[@]}"; do
        awk -v b="$i" -v p="$phase" '$4 == b && $5 == p' "$results" |
            awk -v b="$i" -v p="$phase" '
            { for (c = 1; c <= 4; c++) v[c, NR] = $(5 + c) }
            END {
                printf "%-8s %-11s", b, p
                for (c = 1; c <= 4; c++) {
                    n = 0
                    for (r = 1; r <= NR; r++) a[++n] = v[c, r]
                    for (x = 1; x <= n; x++) for (y = x + 1; y <= n; y++) if (a[y] < a[x]) { t = a[x]; a[x] = a[y]; a[y] = t }
                    m = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
                    printf " %11.3f", m
                }
                printf "\n"
            }'
    done
done
for i in "${!builds[@]}"; do echo "build $i: ${builds[$i]}"; done
