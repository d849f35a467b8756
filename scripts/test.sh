#!/usr/bin/env bash
# Builds and runs the whole test suite: the plain build with the end-to-end tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time.
# Exits 0 only when every part passed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
bash scripts/setup.sh test

echo "== plain build"
# The play command may have switched the tests and benchmarks off in the same tree.
bash scripts/build.sh build -DTAVRIN_TESTS=ON -DTAVRIN_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== plain build and tests took ${SECONDS} s"
stage=$SECONDS
echo "== end-to-end tests on sdl12-compat"
compat=$(bash scripts/sdl12compat.sh build/sdl12-compat)
LD_LIBRARY_PATH=$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
  ctest --test-dir build -L e2e --output-on-failure -j "$jobs" --timeout 300
echo "== end-to-end tests on sdl12-compat took $((SECONDS - stage)) s"
stage=$SECONDS
echo "== sanitized build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash scripts/build.sh build-asan -DTAVRIN_SANITIZE=ON -DTAVRIN_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

echo "== sanitized build and tests took $((SECONDS - stage)) s"
stage=$SECONDS
echo "== fuzz targets"
CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DTAVRIN_FUZZ=ON -DTAVRIN_BENCH=OFF -DTAVRIN_DATA=OFF
bash scripts/fuzz.sh build-fuzz "${FUZZ_SECONDS:-30}"
echo "== fuzz build and runs took $((SECONDS - stage)) s"
echo "== all tests passed in ${SECONDS} s"
