#!/usr/bin/env bash
# Builds everything and runs every test.  --sanitize builds a separate tree
# with clang's AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# same tests; its layers carry libFuzzer's counters too, and it builds the
# fuzz targets, which scripts/fuzz.sh can then run without a tree of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build="$root/build"
# Every warning is an error in both trees, and so in CI: gcc's and clang's
# builds stay free of them.
extra=(-DRCV_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  bash "$root/scripts/deps.sh" clang libclang-rt-14-dev
  build="$root/build-asan"
  export CC=clang CXX=clang++
  # Light optimisation: the program runs in the tests take most of the time.
  extra=(-DRCV_WERROR=ON -DRCV_SANITIZE=ON -DRCV_FUZZ=ON -DRCV_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
         "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1")
else
  bash "$root/scripts/deps.sh"
fi
# RCV_JOBS: the jobs of the build and of ctest (every core when unset).
jobs=${RCV_JOBS:-$(nproc)}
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
# A sanitized tree configured with gcc before is configured afresh with clang.
if [ "${1:-}" = "--sanitize" ] && [ -f "$build/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$root" -B "$build" -G Ninja "${extra[@]}"
cmake --build "$build" -j "$jobs"
# Every entry carries a time limit of its own (a hang fails there, whatever
# ctest's default): one without fails the run, named.
python3 "$root/scripts/ctest_timeouts.py" "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# RCV_CTEST_EXCLUDE: a ctest -E pattern of tests the caller runs another way
# (CI, as root, runs the package check as a player instead).
exclude=()
[ -z "${RCV_CTEST_EXCLUDE:-}" ] || exclude=(-E "$RCV_CTEST_EXCLUDE")
ctest --output-on-failure -j "$jobs" --timeout 600 "${exclude[@]}"
