#!/usr/bin/env bash
# Installs what is missing, builds the game and its data, and starts it on the shipped data.
# Any arguments go to the game (-f full screen, -n no audio, -l1 language 1, -h help).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=Release
cd "$top/build/data"
exec "$top/build/tavrin" "$@"
