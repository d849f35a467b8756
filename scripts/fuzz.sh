#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its committed seed corpus.
# Any crash, leak, timeout or out-of-memory ends the run with a failure; so does any single
# allocation beyond the malloc limit, such as one sized by a length claimed in a damaged file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
shopt -s nullglob
targets=("$build"/tests/fuzz/*_fuzz)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$work/$name"
  seeds="$top/tests/fuzz/corpus/${name%_fuzz}"
  [[ -d "$seeds" ]] && cp -r "$seeds"/. "$work/$name/"
  ( cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=512 -print_final_stats=1 "$work/$name" > "$work/$name.log" 2>&1 ) &
  pids+=("$!:$name")
done
for entry in "${pids[@]}"; do
  pid=${entry%%:*}; name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FAILED" >&2
    tail -n 60 "$work/$name.log" >&2
    status=1
  fi
done
exit $status
