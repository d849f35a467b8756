#!/usr/bin/env bash
# CPU of an eight-player computer match shown at scale 3 against the same match at scale 1, both
# games running side by side (each on its own Xvfb) so they share the machine's conditions.
# Usage: bench/scale_cpu.sh [BUILD_DIR] [RUNS] [SECONDS]   (defaults: build 5 20)
# Each run starts both games with audio off, enters a match from the game-setup screen with eight
# computer players and scoring switched off (so no winner ends it), waits 3 s, then reads the CPU
# time of every thread of each game over SECONDS from /proc/PID/task/*/schedstat. Prints each
# run, then the medians and the median ratio.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-5}
seconds=${3:-20}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server of the given size; its display goes to the variable named second. Not run
# in a command substitution, so the server's process id reaches the cleanup.
start_x() {
  local size=$1 file=$work/display.$2
  # -noreset: the server stays up between the runs' games.
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset 5>"$file" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [[ -s $file ]] && break; sleep 0.05; done
  [[ -s $file ]] || { echo "Xvfb did not start" >&2; exit 1; }
  printf -v "$2" ':%s' "$(head -n1 "$file")"
}

# Little-endian 32-bit words as bytes.
words() { for v in "$@"; do printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))\\x00\\x00"; done; }

# A game folder: the shipped data, default options but no points for anything, eight computers.
make_folder() {
  local dir=$1
  mkdir -p "$dir"
  cp "$build"/data/* "$dir"/
  words 12 10 5 10 15 10 15 30 0 0 0 3 1 > "$dir/options.ctl"
  : > "$dir/pname.ctl"
  for slot in 0 1 2 3 4 5 6 7; do
    printf "\\x01\\x01\\x00\\x02\\x$(printf %02x $slot)\\x00\\x00\\x00$(printf \\x$(printf %02x $((65 + slot))))" >> "$dir/pname.ctl"
  done
}

# Total CPU nanoseconds of every thread of a process; the run fails when the game is gone.
cpu_ns() {
  local total=0 t
  [[ -d /proc/$1/task ]] || { echo "a game ended early; its log:" >&2; cat "$work"/*/out.log >&2; exit 1; }
  for t in /proc/"$1"/task/*/schedstat; do total=$((total + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0))); done
  echo "$total"
}

# Clicks a point of the game's picture in a window at the given scale.
click() {
  local display=$1 scale=$2 x=$3 y=$4
  DISPLAY=$display xdotool mousemove $((x * scale + scale / 2)) $((y * scale + scale / 2)) click 1 2>/dev/null
}

# Starts a game; its process id goes to the variable named fourth.
start_game() {
  local display=$1 scale=$2 dir=$3 option=()
  # Scale 1 is the game as it is without the option.
  ((scale > 1)) && option=("-s$scale")
  (cd "$dir" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 "$build/tavrin" -n "${option[@]}" \
    >"$dir/out.log" 2>&1) &
  pids+=($!)
  printf -v "$4" '%s' "$!"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

start_x 1024x768 small
start_x 2048x1536 large
results=$work/results
for run in $(seq "$runs"); do
  make_folder "$work/one.$run"
  make_folder "$work/three.$run"
  start_game "$small" 1 "$work/one.$run" one
  start_game "$large" 3 "$work/three.$run" three
  sleep 2
  for pair in "$small 1" "$large 3"; do click $pair 325 62; done
  sleep 1
  for pair in "$small 1" "$large 3"; do click $pair 535 442; done
  sleep 3
  a1=$(cpu_ns "$one"); a3=$(cpu_ns "$three")
  sleep "$seconds"
  b1=$(cpu_ns "$one"); b3=$(cpu_ns "$three")
  # A match does not end on SIGTERM (closing the window does not touch a match).
  kill -KILL "$one" "$three"
  wait "$one" "$three" 2>/dev/null || true
  ms1=$(((b1 - a1) / 1000000)); ms3=$(((b3 - a3) / 1000000))
  ratio=$(awk -v a="$ms3" -v b="$ms1" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}')
  echo "run $run: scale 1 $ms1 ms, scale 3 $ms3 ms of CPU in $seconds s, ratio $ratio"
  echo "$ms1 $ms3 $ratio" >> "$results"
done
m1=$(cut -d' ' -f1 "$results" | median)
m3=$(cut -d' ' -f2 "$results" | median)
mr=$(cut -d' ' -f3 "$results" | median)
echo "median over $runs runs: scale 1 $m1 ms, scale 3 $m3 ms of CPU in $seconds s; median ratio $mr"
