#!/usr/bin/env bash
# Plays a pilot against the computer pilot at each "sys_game_level" in the
# real program (headless, fixed step, seeded), each round to its result, on
# a declared set of seeds, and prints a table by seed: type, level, bot
# skill, seed, winner, both scores, both planes' laps (air race), most
# balloons popped (balloon), hits scored on the other and paint balls fired
# (dogfight), banked points (tunnix) and the seconds the round ran; then,
# each type and level, the seeds the pilot won and both scores summed.
#
# Usage: bash scripts/pilot_matrix.sh [BUILD_DIR]   (default: build)
# Environment: PILOT_MATRIX_PILOT ("test", default: the test pilot of
# tools/test_pilot, which knows the world; "screen": the screen pilot of
# tools/screen_pilot, which sees only the drawn frames), PILOT_MATRIX_TYPES
# (default "airrace balloon tunnix dogfight"), PILOT_MATRIX_LEVELS (default
# "0 1 2 3 4 5 6 7 8 9", the screen pilot "0"), PILOT_MATRIX_JOBS (rounds
# played at once, default 2), PILOT_MATRIX_SEEDS (the seeds each type and
# level is played with, default RCV_SEED, else the declared set kSeeds
# below; the figures on unseen seeds (docs/rival.md) use the set fixed before any
# round was played on it, 1000 + 7919 k for k = 0..4:
# "1000 8919 16838 24757 32676"), RCV_FIXED_STEP_MS (default 50 for the test pilot, 20 for the
# screen pilot: the steps of their program tests), RCV_DATE (default
# 2026-06-21T12:00, the midsummer noon the program tests fly at: the
# weather and the light follow the date, and so do the rounds),
# TEST_PILOT_HOLD_FIRE (1: the test pilot never fires, to see the bot shoot
# at a plane that does not shoot back), RCV_DRAW_EVERY (default 0: only the
# frames a pilot reads are drawn, as in the program tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[[ $build = /* ]] || build="$root/$build"
pilot=${PILOT_MATRIX_PILOT:-test}
case $pilot in
test) levels=${PILOT_MATRIX_LEVELS:-"0 1 2 3 4 5 6 7 8 9"} step=${RCV_FIXED_STEP_MS:-50} ;;
screen) levels=${PILOT_MATRIX_LEVELS:-0} step=${RCV_FIXED_STEP_MS:-20} ;;
*) echo "PILOT_MATRIX_PILOT: test or screen" >&2; exit 2 ;;
esac
bin="$build/${pilot}_pilot"
if [[ ! -x $bin || ! -d $build/data ]]; then
    cmake --build "$build" -j2 --target "${pilot}_pilot"
fi
types=${PILOT_MATRIX_TYPES:-"airrace balloon tunnix dogfight"}
date=${RCV_DATE:-2026-06-21T12:00}
jobs=${PILOT_MATRIX_JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The round time of the type's population script: the header line.
round_seconds() { head -n1 "$build/data/$1$2.rcs" | tr -dc '0-9'; }
# The last "WHAT local N bot M" line's N (local) or M (bot); 0 without one.
last_count() {
    local n
    n=$(sed -n "s/^$2 local \(-\?[0-9]*\) bot \(-\?[0-9]*\)$/\\$3/p" "$1" | tail -n1)
    echo "${n:-0}"
}
# The most N (local) or M (bot) of the trace's "WHAT local N bot M" lines.
most_count() {
    sed -n "s/^$2 local \(-\?[0-9]*\) bot \(-\?[0-9]*\)$/\\$3/p" "$1" | sort -n | tail -n1 | grep . || echo 0
}
clock_of_state() { sed -n "s/^state $2 clock \([0-9]*\)$/\1/p" "$1" | head -n1; }

row() { printf '%-9s %5s %5s %4s %-7s %8s %8s %-24s %6s %s\n' "$@"; }

play() {
    local type=$1 level=$2 seed=$3 dir seconds frames trace outcome winner tie start end measure
    dir="$work/$type$level-$seed"
    cp -r "$build/data" "$dir"
    printf '\nset sys_map "Meadow"\nset sys_game_level "%d"\n' "$level" >>"$dir/config.cfg"
    seconds=$(round_seconds "$type" "$level")
    # Both runs of a balloon drop, the screens before and after.
    frames=$(((seconds * 2 + 90) * 1000 / step))
    (cd "$dir" && RCV_BACKEND=headless RCV_DRAW_EVERY=${RCV_DRAW_EVERY:-0} RCV_FIXED_STEP_MS=$step RCV_DATE=$date RCV_SEED=$seed RCV_MAX_FRAMES=$frames \
        timeout 1800 "$bin" "$type" >trace.txt 2>stderr.txt) || true
    trace="$dir/trace.txt"
    outcome=$(grep -m1 '^outcome' "$trace" || true)
    if [[ -z $outcome ]]; then
        row "$type" "$level" $((level / 2)) "$seed" - - - - - "no result" >"$work/rows/$type-$level-$seed"
        return
    fi
    # The rules name a winning plane in the air race only: the won flag
    # says the pilot won; otherwise the bot won a tunnix round, a balloon
    # drop that reached its second run (its carried balloons count too) and
    # a dogfight in which it hit the pilot five times.
    winner=$(sed -n 's/.* winner \([a-z]*\).*/\1/p' <<<"$outcome")
    [[ $winner == local ]] && winner=pilot
    grep -q 'outcome won 1' <<<"$outcome" && winner=pilot
    grep -q ' tie 1' <<<"$outcome" && winner=tie
    if [[ $winner == none ]]; then
        case $type in
        tunnix) winner=bot ;;
        balloon) grep -q '^state 4 ' "$trace" && winner=bot ;;
        dogfight) (($(last_count "$trace" hits 1) >= 5)) && winner=bot ;;
        esac
    fi
    start=$(clock_of_state "$trace" 2)
    end=$(clock_of_state "$trace" 5)
    [[ -z $end ]] && end=$(clock_of_state "$trace" 6)
    case $type in
    airrace) measure="laps $(last_count "$trace" laps 1)/$(last_count "$trace" laps 2)" ;;
    balloon) measure="pops $(most_count "$trace" pops 1)/$(most_count "$trace" pops 2)" ;;
    dogfight)
        measure="hits $(last_count "$trace" hits 2)/$(last_count "$trace" hits 1)"
        measure+=" shots $(last_count "$trace" fired 1)/$(last_count "$trace" fired 2)"
        ;;
    tunnix) measure="banked $(last_count "$trace" score 1)/$(last_count "$trace" score 2)" ;;
    esac
    row "$type" "$level" $((level / 2)) "$seed" "$winner" "$(last_count "$trace" score 1)" "$(last_count "$trace" score 2)" \
        "$measure" "$(awk -v a="${start:-0}" -v b="${end:-0}" 'BEGIN { printf "%.1f", (b - a) / 1000 }')" \
        "in time" >"$work/rows/$type-$level-$seed"
}

# The declared seeds, fixed before any pilot was measured on them: the
# five a fresh look at the rival and the pilots measured (11 23 42 57 99,
# none picked for a pilot's result), then the first three after 100. The
# program tests fly them all too (tests/app/test_pilot_program.cpp,
# test_screen_pilot_program.cpp, the screen pilot against level 0).
kSeeds="11 23 42 57 99 101 102 103"
# The seeds a type is played with.
seeds_of() {
    if [[ -n ${PILOT_MATRIX_SEEDS:-} ]]; then echo "$PILOT_MATRIX_SEEDS"
    elif [[ -n ${RCV_SEED:-} ]]; then echo "$RCV_SEED"
    else echo "$kSeeds"
    fi
}

mkdir -p "$work/rows"
for type in $types; do
    for level in $levels; do
        for seed in $(seeds_of "$type"); do
            while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
            play "$type" "$level" "$seed" &
        done
    done
done
wait
echo "($pilot pilot, played on $date at $step ms steps; measure: pilot/bot; hits are the hits each scored on the other, shots the paint balls each fired)"
row type level skill seed winner plr_scr bot_scr measure secs result
failures=0
for type in $types; do
    for level in $levels; do
        for seed in $(seeds_of "$type"); do
            cat "$work/rows/$type-$level-$seed"
            grep -q "no result" "$work/rows/$type-$level-$seed" && failures=$((failures + 1))
        done
    done
done
# Each type and level: the seeds the pilot won, and both scores summed.
echo
for type in $types; do
    for level in $levels; do
        cat "$work/rows/$type-$level"-* | awk -v type="$type" -v level="$level" '
            { n++; pilot += $6; bot += $7 }
            $5 == "pilot" { won = won " " $4; wins++ }
            END { printf "%-9s level %s: pilot won %d of %d:%s; scores summed pilot %d bot %d\n",
                         type, level, wins, n, won ? won : " none", pilot, bot }'
    done
done
exit $((failures > 0))
