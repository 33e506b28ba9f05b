#!/usr/bin/env bash
# Builds everything and runs every test.  --sanitize builds a separate tree
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs the same tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

build="$root/build"
# Every warning is an error here, and so in CI: the build stays free of them.
extra=(-DRCV_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$root/build-asan"
  # Light optimisation: the program runs in the tests take most of the time.
  extra+=(-DRCV_SANITIZE=ON -DRCV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
         "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1")
fi
jobs=$(nproc)
if [ "${1:-}" = "--sanitize" ]; then
  # The test code is compiled unsanitized in either tree: with a plain tree
  # beside it (the README's test command builds one first), the sanitized tree
  # links that tree's test objects instead of compiling them again.
  objects=""
  if [ -f "$root/build/CMakeCache.txt" ] && cmake --build "$root/build" -j "$jobs" --target test_programs; then
    objects="$root/build"
  fi
  extra+=("-DRCV_TEST_OBJECTS_FROM=$objects")
fi
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}"
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
