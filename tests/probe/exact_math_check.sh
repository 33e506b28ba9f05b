#!/usr/bin/env bash
# Every build flies the same rounds: a packager's fast-math flags, which come
# before the project's own options, must leave the arithmetic exact and the
# game in its own floating-point mode.
#  - fast_math_start_probe, compiled and linked with -ffast-math: its code is
#    not compiled for fast math, and it starts in the SSE register's start
#    state (the link left the toolchain's fast-math start-up code out);
#  - contraction_probe, compiled with -march=x86-64-v3 -ffast-math: AVX code
#    without a fused multiply-add;
#  - the game, started in flush-to-zero and denormals-are-zero (preloaded
#    shim, as a fast-math start-up leaves it): its round runs in the game's
#    own mode, flush to zero alone;
#  - the game as built, without the toolchain's fast-math start-up code: no
#    set_fast_math in its symbols, and main begins in the register's start
#    state (the main probe, preloaded, reads it once every static
#    initialiser has run, and ends the program there).
#
#   exact_math_check.sh <start probe> <contraction probe library> <mode shim> <rcvolaro> <data> <main probe>
set -uo pipefail
[ $# -eq 6 ] || { echo "usage: exact_math_check.sh <start probe> <contraction probe> <shim> <rcvolaro> <data> <main probe>"; exit 2; }
start_probe=$1 contraction=$2 shim=$3 program=$4 data=$5 main_probe=$6
scratch=$(mktemp -d /tmp/rcv_exact_math_XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
# The control bits of an SSE mode line "mxcsr 0x...." (the low six are
# exception flags, which any sum may set), in hex.
control() {
  local value
  value=$(sed -n 's/^mxcsr \(0x[0-9a-f]*\)$/\1/p' <<< "$1")
  [ -n "$value" ] || { echo "none"; return; }
  printf '0x%04x' $((value & 0xffc0))
}

out=$("$start_probe") || fail "the fast-math probe did not run: $out"
grep -qx "math exact" <<< "$out" || fail "code compiled with -ffast-math first is fast math: $out"
mode=$(control "$out")
[ "$mode" = 0x1f80 ] ||
  fail "a program linked with -ffast-math first starts in SSE mode $mode, not 0x1f80 (0x8000 flush to zero, 0x0040 denormals are zero)"

code=$(objdump -d --no-show-raw-insn "$contraction") || fail "objdump of $contraction"
grep -qE '\svmul[sp][sd]\s' <<< "$code" || fail "the contraction probe has no AVX multiplication: -march=x86-64-v3 did not reach it"
fused=$(grep -cE '\svfn?m(add|sub)[0-9a-z]*\s' <<< "$code")
[ "$fused" -eq 0 ] || fail "code compiled with -march=x86-64-v3 -ffast-math first has $fused fused multiply-adds:
$(grep -E '\svfn?m(add|sub)' <<< "$code")"

cp -r "$data" "$scratch/data"
(cd "$scratch/data" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=5 RCV_DRAW_EVERY=0 \
   timeout 120 env LD_PRELOAD="$shim" FP_MODE_SHIM_OUT="$scratch/mode.txt" "$program") > "$scratch/run.log" 2>&1 ||
  { cat "$scratch/run.log"; fail "the game did not run"; }
mode=$(control "$(cat "$scratch/mode.txt" 2> /dev/null)")
[ "$mode" = 0x9f80 ] ||
  fail "the game started in flush to zero and denormals are zero ran in SSE mode $mode, not its own 0x9f80 (flush to zero alone)"

# The game's own link: the toolchain's fast-math start-up code (crtfastmath,
# whose constructor is set_fast_math) sets the mode before main.
symbols=$(nm "$program" 2>&1) || fail "nm $program: $symbols"
if grep -q ' [Tt] set_fast_math$' <<< "$symbols"; then
  fail "the game is linked with the toolchain's fast-math start-up code (set_fast_math): a fast-math flag reached its link"
fi
(cd "$scratch/data" && RCV_BACKEND=headless timeout 60 env LD_PRELOAD="$main_probe" MAIN_PROBE_MODE_OUT="$scratch/main.txt" \
   "$program") > "$scratch/main.log" 2>&1 || { cat "$scratch/main.log"; fail "the game did not reach main under the main probe"; }
mode=$(control "$(cat "$scratch/main.txt" 2> /dev/null)")
[ "$mode" = 0x1f80 ] ||
  fail "the game's main begins in SSE mode $mode, not 0x1f80: its start-up code (a fast-math link, or a static initialiser) set it"

[ "$failed" -eq 0 ] || exit 1
echo "PASS: fast-math flags first leave the code exact, the start-up mode the register's own, and the game in its own mode; the game's own link has no fast-math start-up code"
