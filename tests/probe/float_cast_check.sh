#!/usr/bin/env bash
# The sanitized tree checks float-to-int casts and stops at the first: a
# value in range casts quietly, one out of range is reported and ends the
# program with a failure.
#
#   float_cast_check.sh <probe>
set -uo pipefail
probe=${1:?usage: float_cast_check.sh <probe>}
fail() {
  echo "FAIL: $*"
  exit 1
}
out=$("$probe" 12.5 2>&1) && [ "$out" = 12 ] || fail "a cast in range: $out"
out=$("$probe" 1e30 2>&1) && fail "a cast of 1e30 went unreported: $out"
echo "$out" | grep -q "outside the range of representable values of type 'int'" ||
  fail "a cast of 1e30 ended without the report: $out"
echo "PASS: a float-to-int overflow is reported and stops the program"
