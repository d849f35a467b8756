#!/usr/bin/env bash
# Installs what building and playing need, builds the game and its data (no tests, no
# benchmarks), and starts it on the shipped data.
# Any arguments go to the game (-f full screen, -n no audio, -l1 language 1, -h help).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh" play
bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF \
  -DTAVRIN_BENCH=OFF
cd "$top/build/data"
exec "$top/build/tavrin" "$@"
