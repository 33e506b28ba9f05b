#!/usr/bin/env bash
# Plays the rounds behind docs/rival.md's figures and computes them: the
# five sets of seeds, the check on the sweep's seeds, the growth test on
# its own seeds and on the allowances' rule, each a whole
# scripts/bot_matrix.sh run (in process) written to OUT/<name>.txt, then
# OUT/figures.txt (tools/measure/rival_figures.py over the five sets,
# --check the sweep's seeds) and OUT/steps.txt (the growth test's steps
# against their bounds, each run). With RIVAL_SETS_OLD naming the folder of
# an earlier run, OUT/diff.txt lists the rounds that changed, run by run.
#
# Usage: bash tools/measure/rival_sets.sh OUT [BUILD_DIR]   (default: build)
# Environment: RIVAL_SETS_RUNS (runs at once, default 2; each plays
# BOT_MATRIX_JOBS rounds at once, default 2: four cores in all),
# RIVAL_SETS_OLD (an earlier OUT), RIVAL_SETS_ONLY (names of the runs to
# play, default all).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:?usage: rival_sets.sh OUT [BUILD_DIR]}
build=${2:-$root/build}
[[ $build = /* ]] || build="$PWD/$build"
mkdir -p "$out"
out=$(cd "$out" && pwd)
runs=${RIVAL_SETS_RUNS:-2}
export BOT_MATRIX_JOBS=${BOT_MATRIX_JOBS:-2}

# base + step k, k = 0..4: the rules the page names, each fixed before any
# round was played on it.
rule() { echo "$1 $(($1 + $2)) $(($1 + 2 * $2)) $(($1 + 3 * $2)) $(($1 + 4 * $2))"; }
declare -A seeds=(
    [set_800011]=$(rule 800011 6007)
    [set_810013]=$(rule 810013 5009)
    [set_820051]=$(rule 820051 4001)
    [set_830003]=$(rule 830003 7001)
    [set_840007]=$(rule 840007 3011)
    [check_900001]=$(rule 900001 7001)
    [rule_1730011]=$(rule 1730011 8017)
    [own]=""
)
names="set_800011 set_810013 set_820051 set_830003 set_840007 check_900001 own rule_1730011"
only=${RIVAL_SETS_ONLY:-$names}
[[ -x $build/tests/test_game ]] || cmake --build "$build" -j2 --target test_game

play() {
    local name=$1 start=$SECONDS status=0 own="the growth test's own seeds"
    # The growth test's own seeds when the name gives none.
    env ${seeds[$name]:+BOT_MATRIX_SEEDS="${seeds[$name]}"} bash "$root/scripts/bot_matrix.sh" "$build" \
        >"$out/$name.txt" 2>&1 || status=$?
    echo "$name: ${seeds[$name]:-$own}; exit $status; $((SECONDS - start)) s" >"$out/$name.log"
}

begun=$SECONDS
for name in $only; do
    [[ -v seeds[$name] ]] || { echo "rival_sets: no run named $name" >&2; exit 2; }
    while (($(jobs -rp | wc -l) >= runs)); do wait -n || true; done
    play "$name" &
done
wait
# The code played: the commit of the build's source tree, if it has one.
src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
code=$(git -C "${src:-$build}" describe --always --dirty 2>/dev/null || echo "not a git tree")
{
    echo "code: $code ($build)"
    for name in $only; do cat "$out/$name.log"; done
    echo "played in $((SECONDS - begun)) s, $runs runs at once, $BOT_MATRIX_JOBS rounds at once each"
} | tee "$out/runs.txt"
for name in $only; do rm -f "$out/$name.log"; done

figures="$root/tools/measure/rival_figures.py"
sets=()
for name in set_800011 set_810013 set_820051 set_830003 set_840007; do
    [[ -f $out/$name.txt ]] && sets+=("$out/$name.txt")
done
if ((${#sets[@]})); then
    check=()
    [[ -f $out/check_900001.txt ]] && check=(--check "$out/check_900001.txt")
    python3 "$figures" "${sets[@]}" "${check[@]}" >"$out/figures.txt"
fi
: >"$out/steps.txt"
for name in $names; do
    [[ -f $out/$name.txt ]] || continue
    { echo "== $name"; python3 "$figures" --steps "$out/$name.txt"; } >>"$out/steps.txt"
done
if [[ -n ${RIVAL_SETS_OLD:-} ]]; then
    : >"$out/diff.txt"
    for name in $names; do
        [[ -f $out/$name.txt && -f $RIVAL_SETS_OLD/$name.txt ]] || continue
        { echo "== $name"; python3 "$figures" --diff "$RIVAL_SETS_OLD/$name.txt" "$out/$name.txt"; } >>"$out/diff.txt"
    done
fi
echo "figures in $out/figures.txt, steps in $out/steps.txt${RIVAL_SETS_OLD:+, changed rounds in $out/diff.txt}"
