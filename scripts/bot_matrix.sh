#!/usr/bin/env bash
# The computer pilot's strength by level and game type, over a set of seeds.
#
# By default the rounds are played in process through the real session,
# rules and world (the tests Types/RivalGrowth.TheRivalGrowsStrongerWithItsLevel/*
# of test_game, which also hold the tables' shape), one game type a test,
# several at once: every level plays from each of Meadow's four player
# starts on two seeds a start (the first seeds of 1000 n + 1, n = 1, 2, ...,
# that put the player there, a rule fixed before any round was played) a
# balloon drop (the player restocks, which takes it into its second run), a
# 900 s air race, a Tunnix round and four 2-minute dogfights against a
# player flown by the test pilot, on straight legs at medium throttle, in
# circles at full throttle and on the straight legs at full throttle, and
# against a player parked at its start. Each
# type prints its table by start and seed (balloons popped, seconds to the
# first and mean seconds to each of the first five, balloons dropped, boards
# struck, seconds into the second run to the first and mean seconds to each
# of the three; waypoints, laps and seconds to the finish, -1 unfinished;
# Tunnix points banked, seconds to the first bank and mean seconds to a
# point banked; on each player the paint balls fired, the hits landed up to
# the fifth, which downs the player, the seconds to the first hit, the
# shortest gap between two hits, the seconds fought, the hits a minute, the
# bot's crashes while after the player and its lowest height meanwhile),
# then its means a round by skill and the dogfight's steps between neighbouring
# skills. The figures of docs/rival.md are one run a set of seeds, with
# BOT_MATRIX_SEEDS naming the set's five.
#
# With --program it plays every competitive type at each level on each seed
# in the real program instead (headless, fixed step), with an idle player
# (given five balloon units in the balloon drop, which takes it into its
# second run), each round to its result, and prints a table: type, seed,
# level, the player's start (its x,z in metres), bot skill, winner, both
# scores, the bot's laps, pops (balloons held at the end), ground targets
# struck, the player's hits taken, the bot's banked points (tunnix) and the
# seconds played.
#
# Usage: bash scripts/bot_matrix.sh [--program] [BUILD_DIR]   (default: build)
# Environment: BOT_MATRIX_SEEDS (in process: seeds played at every level
# instead of the starts' rule; with --program the seeds played, default
# "1001 2001 3001 4001 5001 6001 7001 8001"), BOT_MATRIX_STARTS (in process:
# each of those seeds played from each start named, "0 1 2 3" for all four,
# both planes put on it before the start signal; default the start the seed
# gives), BOT_MATRIX_LEVELS (default "0 1 2 3 4 5 6 7 8 9"),
# BOT_MATRIX_JOBS (tests or rounds played at once, default 2); with --program
# also BOT_MATRIX_TYPES (default "balloon dogfight airrace tunnix") and
# RCV_FIXED_STEP_MS (default 20, the step of the in-process rounds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=0
if [[ ${1:-} == --program ]]; then
    program=1
    shift
fi
build=${1:-$root/build}
[[ $build = /* ]] || build="$root/$build"
seeds=${BOT_MATRIX_SEEDS:-"1001 2001 3001 4001 5001 6001 7001 8001"}
jobs=${BOT_MATRIX_JOBS:-2}
if ((!program)); then
    tests="$build/tests/test_game"
    [[ -x $tests ]] || cmake --build "$build" -j2 --target test_game
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    kinds="BalloonDrop AirRace Tunnix DogfightStraight DogfightCircling DogfightFullThrottle DogfightParked"
    for kind in $kinds; do
        while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
        (
            cd "$build/tests"
            result=0
            env ${BOT_MATRIX_SEEDS:+BOT_MATRIX_SEEDS="$BOT_MATRIX_SEEDS"} ${BOT_MATRIX_LEVELS:+BOT_MATRIX_LEVELS="$BOT_MATRIX_LEVELS"} \
                RCV_BACKEND=headless "$tests" --gtest_filter="Types/RivalGrowth.TheRivalGrowsStrongerWithItsLevel/$kind" \
                >"$out/$kind" 2>&1 || result=$?
            echo $result >"$out/$kind.status"
        ) &
    done
    wait
    status=0
    for kind in $kinds; do
        # The tables, then any broken expectation.
        sed -n '/^===/,/^\[/p' "$out/$kind" | grep -v '^\[' || true
        grep -B1 -A3 'Failure' "$out/$kind" || true
        [[ $(cat "$out/$kind.status") == 0 ]] || status=1
    done
    exit $status
fi
levels=${BOT_MATRIX_LEVELS:-"0 1 2 3 4 5 6 7 8 9"}
bin="$build/round_script"
if [[ ! -x $bin || ! -d $build/data ]]; then
    cmake --build "$build" -j2 --target round_script
fi
types=${BOT_MATRIX_TYPES:-"balloon dogfight airrace tunnix"}
step=${RCV_FIXED_STEP_MS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

type_index() {
    case $1 in balloon) echo 0 ;; dogfight) echo 1 ;; airrace) echo 2 ;; tunnix) echo 3 ;; *) return 1 ;; esac
}
# The round time of the type's population script: the header line.
round_seconds() { head -n1 "$build/data/$1$2.rcs" | tr -dc '0-9'; }
field() { sed -n "s/.* $1 \([-0-9.]*\).*/\1/p" <<<"$2" | head -n1; }
bot_field() { field "$1" "$(sed -n 's/.* bot \(.*\) local .*/ \1/p' <<<"$2")"; }
local_field() { field "$1" "$(sed -n 's/.* local \(.*\)/ \1/p' <<<"$2")"; }

row() { printf '%-9s %5s %5s %9s %5s %-7s %8s %8s %4s %4s %6s %10s %6s %6s %s\n' "$@"; }

# Plays one round and writes its row to $work/rows/TYPE-SEED-LEVEL.
play() {
    local type=$1 seed=$2 level=$3 index dir seconds frames outcome measure winner tie bot_score banked start
    local file="$work/rows/$type-$seed-$level"
    index=$(type_index "$type")
    dir="$work/$type-$seed-$level"
    cp -r "$build/data" "$dir"
    printf '\nset sys_map "Meadow"\nset sys_game_level "%d"\n' "$level" >>"$dir/config.cfg"
    printf 'start %d %d 0 %d\n' "$index" $((level / 2)) "$level" >"$dir/round.txt"
    seconds=$(round_seconds "$type" "$level")
    # The player restocks early in the balloon drop's first run: the round
    # goes on to its second run, where the bot bombs the targets.
    if [[ $type == balloon ]]; then
        printf '10000 balloons local 5\n' >>"$dir/round.txt"
        seconds=$((seconds * 2))
    fi
    # The round time, the pre-round and the post screens.
    frames=$(((seconds + 40) * 1000 / step))
    # The program quits once the outcome is printed.
    # The planes' trace once a minute: its first "local" line is the player
    # at its start.
    (cd "$dir" && ROUND_SCRIPT_QUIT_AT_OUTCOME=1 ROUND_SCRIPT_BOT_TRACE=60000 RCV_BACKEND=headless \
        RCV_FIXED_STEP_MS=$step RCV_SEED=$seed RCV_MAX_FRAMES=$frames timeout 1200 "$bin" round.txt \
        >trace.txt 2>stderr.txt) || true
    outcome=$(grep -m1 '^outcome' "$dir/trace.txt" || true)
    measure=$(grep -m1 '^measure' "$dir/trace.txt" || true)
    start=$(sed -n 's/^local [0-9]* at \([-0-9]*\)[.0-9]* [-0-9.]* \([-0-9]*\)[.0-9]* .*/\1,\2/p' "$dir/trace.txt" | head -n1)
    rm -rf "$dir"
    if [[ -z $outcome || -z $measure ]]; then
        row "$type" "$seed" "$level" "${start:--}" - - - - - - - - - - "no result" >"$file"
        return
    fi
    winner=$(sed -n 's/.* winner \([a-z]*\).*/\1/p' <<<"$outcome")
    tie=$(field tie "$outcome")
    [[ $tie == 1 ]] && winner=tie
    bot_score=$(bot_field score "$measure")
    banked=-
    [[ $type == tunnix ]] && banked=$bot_score
    row "$type" "$seed" "$level" "${start:--}" "$(field skill "$measure")" "$winner" "$bot_score" "$(local_field score "$measure")" \
        "$(bot_field laps "$measure")" "$(bot_field pops "$measure")" "$(bot_field struck "$measure")" \
        "$(local_field hitstaken "$measure")" "$banked" \
        "$(field seconds "$measure")" "in time" >"$file"
}

mkdir -p "$work/rows"
for type in $types; do
    type_index "$type" >/dev/null
    for seed in $seeds; do
        for level in $levels; do
            while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
            play "$type" "$seed" "$level" &
        done
    done
done
wait
row type seed level start skill winner bot_scr plr_scr laps pops struck hits_on_plr banked secs result
failures=0
for type in $types; do
    for seed in $seeds; do
        for level in $levels; do
            cat "$work/rows/$type-$seed-$level"
            grep -q "no result" "$work/rows/$type-$seed-$level" && failures=$((failures + 1))
        done
    done
done
exit $((failures > 0))
