#!/usr/bin/env bash
# Installs what building and playing need, builds the game and its data (no tests, no
# benchmarks), and starts it on the shipped data.
# Any arguments go to the game (-f full screen, -n no audio, -l1 language 1, -h help); without
# an -s the game gets -s0.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh" play
bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF \
  -DTAVRIN_BENCH=OFF
cd "$top/build/data"
# The picture as large as the desktop allows, as the installed launcher starts it, unless the
# player chose a scale (any -s or -S).
scale=-s0
for arg in "$@"; do
  case $arg in -s* | -S*) scale= ;; esac
done
if [ -n "$scale" ]; then set -- "$scale" "$@"; fi
exec "$top/build/tavrin" "$@"
