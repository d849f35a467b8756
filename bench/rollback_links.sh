#!/usr/bin/env bash
# Lockstep and rollback side by side: net_bench's host and two joiners, each in a network
# namespace of its own joined by scripts/netns_links.sh (DELAY +- JITTER ms and LOSS % each way
# between each joiner and the host), or all three in one process over loopback. Each run plays
# lockstep, then rollback, on the same links with the same keys (other keys each run); the table
# gives the medians over the runs.
#   rollback_links.sh BUILD-DIR loopback [SECONDS [RUNS]]
#   rollback_links.sh BUILD-DIR DELAY-MS [JITTER-MS [LOSS-PERCENT [SECONDS [RUNS]]]]   (root)
# The namespaces carry this script's PID in their names and are removed on exit; the addresses
# (192.0.2.1 to .3) exist only inside them. RESULTS_FILE, when set, keeps every RESULT line.
set -euo pipefail
build=$(cd "$1" && pwd)
bench=$build/bench/net_bench
links="$(dirname "$0")/../scripts/netns_links.sh"
port=26421
results=$(mktemp)
cleanup() {
  rm -f "$results"
  [[ -n ${tag:-} ]] && bash "$links" down "$tag"
  return 0
}
trap cleanup EXIT

if [[ ${2:-loopback} == loopback ]]; then
  seconds=${3:-30}
  runs=${4:-3}
  echo "loopback, ${seconds} s, ${runs} runs"
else
  delay=$2
  jitter=${3:-0}
  loss=${4:-0}
  seconds=${5:-30}
  runs=${6:-3}
  tag=r$$
  bash "$links" up "$tag" 3 "$delay" "$jitter" "$loss" $$
  echo "delay ${delay} ms (jitter ${jitter}) each way, loss ${loss} % each way, ${seconds} s, ${runs} runs"
fi

# One run of one mode; its RESULT lines, each marked with the run, go to the results.
run_once() {
  local mode=$1 run=$2 limit=$((seconds * 4 + 90))
  export NET_BENCH_KEYS=$run  # other keys each run, the same for both modes
  if [[ -z ${tag:-} ]]; then
    timeout "$limit" "$bench" "$mode" "$seconds" >"$results.out" 2>"$results.err" || true
  else
    timeout "$limit" ip netns exec "tv${tag}n0" "$bench" "$mode" host "$port" 2 "$seconds" \
      >"$results.out" 2>"$results.err" &
    local hostrun=$!
    sleep 0.5
    for k in 1 2; do
      timeout "$limit" ip netns exec "tv${tag}n$k" "$bench" join 192.0.2.1 "$port" "$seconds" \
        >>"$results.out" 2>>"$results.err" &
    done
    wait || true
  fi
  grep -v '^RESULT' "$results.out" || true
  # The sessions' own log lines are routine; anything else (a failure, a sanitizer's report) shows.
  grep -v '^NET : ' "$results.err" >&2 || true
  grep '^RESULT' "$results.out" | sed "s/^RESULT/RESULT run=$run/" >>"$results" || true
  rm -f "$results.out" "$results.err"
}

for run in $(seq 1 "$runs"); do
  for mode in lockstep rollback; do
    echo "--- run $run, $mode"
    run_once "$mode" "$run"
  done
done
[[ -n ${RESULTS_FILE:-} ]] && cp "$results" "$RESULTS_FILE"

# The table: per mode and role (the host, the joiners together), the median over the runs of
# each run's mean over the machines of that role; the largest correction is the run's largest.
python3 - "$results" <<'EOF'
import statistics, sys
rows = []
for line in open(sys.argv[1]):
    fields = dict(f.split('=', 1) for f in line.split()[1:] if '=' in f)
    who = line.split('who=')[1].split(' mode=')[0]
    fields['role'] = 'host' if who == 'host' else 'joiners'
    rows.append(fields)
runs = sorted({r['run'] for r in rows})
def median_of(mode, role, key, pick=statistics.mean):
    per_run = []
    for run in runs:
        values = [float(r[key]) for r in rows if r['mode'] == mode and r['role'] == role and r['run'] == run]
        if values: per_run.append(pick(values))
    return statistics.median(per_run) if per_run else float('nan')
# The turns a minute of the snakes remote to a machine: the mean of the other machines' own.
def remote_turns(mode, role):
    per_run = []
    for run in runs:
        these = [r for r in rows if r['mode'] == mode and r['run'] == run]
        means = [statistics.mean(float(o.get('turns_min', 'nan')) for o in these if o is not r)
                 for r in these if r['role'] == role and len(these) > 1]
        if means: per_run.append(statistics.mean(means))
    return statistics.median(per_run) if per_run else float('nan')
def agreed(mode):
    good = 0
    for run in runs:
        these = [r for r in rows if r['mode'] == mode and r['run'] == run]
        same = len(these) == 3 and len({(r['hash'], r['digest'], r['check_tick']) for r in these}) == 1
        sound = all(r['mismatch'] == '-1' and r.get('outcome', '') == '' and r.get('handed', '0') == '0'
                    and int(r['confirmed']) >= int(r['check_tick']) + 1 for r in these)
        good += same and sound
    return f"{good}/{len(runs)}"
print(f"| mode | machines | felt delay ticks | felt delay ms | remote corrections /player/min | remote turns /player/min | largest correction cells | stalls /min | frames without a tick /min | frames of two ticks /min | of these three, in the first 5 s | confirmed states agree |")
print("|---|---|---|---|---|---|---|---|---|---|---|---|")
for mode in ('lockstep', 'rollback'):
    for role in ('host', 'joiners'):
        print(f"| {mode} | {role} | {median_of(mode, role, 'felt_ticks'):.2f} | {median_of(mode, role, 'felt_ms'):.0f} "
              f"| {median_of(mode, role, 'corrections_min'):.1f} | {remote_turns(mode, role):.1f} | {median_of(mode, role, 'largest_cells', max):.0f} "
              f"| {median_of(mode, role, 'stalls_min'):.1f} | {median_of(mode, role, 'idle_min'):.1f} "
              f"| {median_of(mode, role, 'double_min'):.1f} "
              f"| {median_of(mode, role, 'start_stalls'):.1f}, {median_of(mode, role, 'start_idle'):.1f}, "
              f"{median_of(mode, role, 'start_double'):.1f} | {agreed(mode)} |")
EOF
