#!/usr/bin/env bash
# Plays rounds of every game type back to back in one run of the game,
# headless, for a while: balloon drop, dogfight, air race and tunnix against
# the computer pilots of the sample population scripts, then practice, over
# and over. A scripted player clicks the setup screen's game type and Play,
# opens the throttle, climbs, banks, fires and uses power-ups, and goes back
# to the setup screen from the round-over box (practice ends from its pause
# box). Reports the rounds played (counted from the frames, one dumped each
# second of game time), the crashes (none allowed) and the resident memory
# at the start, after the first round of each type, in the middle and at the
# end, and looks at every hundredth frame of a round for ground drawn as sky.
#
#   scripts/soak.sh [minutes] [build]
#
# minutes: real time to play (default 30; a fraction like 0.5 is fine).
# RCV_SOAK_ROUND: seconds of each round (default 30), RCV_SOAK_SEED (default 1),
# RCV_SOAK_LEVEL: the setting "sys_game_level" (default 5),
# RCV_SOAK_KEEP=1 keeps the scratch folder, RCV_SOAK_GROWTH_KB: the largest
# growth of the resident memory from the end of the first five rounds (one of
# each type) to the end that passes (default 8192), RCV_SOAK_MIN_ROUNDS: the
# fewest rounds that pass (default 1).
# Exits 1 on a crash, a hang, too few rounds, memory growth past the limit or
# ground drawn as sky (RCV_SOAK_KEEP=1 keeps those frames as sky_*.bmp).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
build=$(cd "${2:-$root/build}" && pwd)
round=${RCV_SOAK_ROUND:-30}
seed=${RCV_SOAK_SEED:-1}
level=${RCV_SOAK_LEVEL:-5}
growth_limit=${RCV_SOAK_GROWTH_KB:-8192}
program=$build/rcvolaro
[ -x "$program" ] && [ -d "$build/data" ] || { echo "FAIL: no $program or $build/data (build first)"; exit 1; }

scratch=$(mktemp -d /tmp/rcv_soak_XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null
  [ "${RCV_SOAK_KEEP:-0}" = 1 ] && echo "kept $scratch" || rm -rf "$scratch"
}
trap cleanup EXIT
cp -r "$build/data/." "$scratch/"
rm -f "$scratch/Debug.log"
# Every round lasts `round` seconds; the rest of each population script stays.
for f in "$scratch"/*.rcs; do sed -i "1s/.*/$round/" "$f"; done
cat "$root/data/config.cfg" > "$scratch/config.cfg"
printf '\nset sys_game_level "%s"\nset det_setting "2"\n' "$level" >> "$scratch/config.cfg"

# --- the player's input, by main-loop pass (50 ms each) ---------------------
step=50
passes_per_second=$((1000 / step))
competitive=$(((round + 30) * passes_per_second))  # load, pre-round, round, its end screens
practice=$((40 * passes_per_second))
mx=0
my=0
script=$scratch/input.txt
: > "$script"
click() {  # click PASS X Y
  echo "$1 mouse move $(($2 - mx)) $(($3 - my))" >> "$script"
  echo "$(($1 + 1)) mouse button 1 down" >> "$script"
  echo "$(($1 + 2)) mouse button 1 up" >> "$script"
  mx=$2
  my=$3
}
key() {  # key PASS NAME HELD
  echo "$1 key down $2" >> "$script"
  echo "$(($1 + $3)) key up $2" >> "$script"
}
fly() {  # fly FROM: throttle high, climb, bank right, level, fire, use
  local t=$1
  key "$t" 4 2
  key $((t + 60)) Down 30
  key $((t + 120)) Right 12
  key $((t + 200)) Left 12
  local shot
  for shot in 0 40 80 120 160; do key $((t + 140 + shot)) Space 3; done
  key $((t + 150)) U 3
}
cycle_passes=$((4 * competitive + practice))
# Enough cycles for the minutes at 30 times real time; the frame limit ends it.
cycles=$(awk -v m="$minutes" -v c="$cycle_passes" -v p="$passes_per_second" 'BEGIN { n = int(m * 60 * 30 * p / c) + 2; print n }')
t=5
types=("100 172" "100 208" "100 244" "100 280")
for ((c = 0; c < cycles; ++c)); do
  for type in "${types[@]}"; do
    click $t $type
    click $((t + 5)) 296 428            # Play
    fly $((t + 8 * passes_per_second))
    end=$((t + competitive))
    click $((end - 60)) 320 328         # round over: Setup
    click $((end - 40)) 320 384         # high scores: Back
    click $((end - 20)) 320 328         # a late round over: Setup
    t=$end
  done
  click $t 420 428                      # Practice
  fly $((t + 6 * passes_per_second))
  end=$((t + practice))
  key $((end - 80)) Escape 2            # the pause box
  click $((end - 60)) 120 268           # End practice
  click $((end - 40)) 320 328
  click $((end - 20)) 320 384
  t=$end
done

# --- how fast this machine plays: a short run to the first round -----------
# (RCV_SOAK_PASSES=N plays N main-loop passes instead of the minutes.)
if [ -n "${RCV_SOAK_PASSES:-}" ]; then
  frames=$RCV_SOAK_PASSES
else
calibrate=400
start_ns=$(date +%s%N)
(cd "$scratch" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=$step RCV_SEED=$seed RCV_MAX_FRAMES=$calibrate \
   RCV_INPUT_SCRIPT=input.txt timeout 300 "$program" > /dev/null 2> calibrate.err) ||
  { echo "FAIL: the calibration run failed: $(tail -5 "$scratch/calibrate.err")"; exit 1; }
elapsed_ms=$((($(date +%s%N) - start_ns) / 1000000))
frames=$(awk -v m="$minutes" -v n="$calibrate" -v ms="$elapsed_ms" 'BEGIN { print int(m * 60000 * n / ms) }')
fi
[ "$frames" -gt "$t" ] && frames=$t
cat "$root/data/config.cfg" > "$scratch/config.cfg"
printf '\nset sys_game_level "%s"\nset det_setting "2"\n' "$level" >> "$scratch/config.cfg"

# --- the soak ---------------------------------------------------------------
mkdir -p "$scratch/frames"
hang_minutes=$minutes
# A pass under the sanitizers takes up to a second.
[ -n "${RCV_SOAK_PASSES:-}" ] && hang_minutes=$(awk -v n="$frames" 'BEGIN { print n / 60 }') && minutes="-"
echo "soak: $minutes min, $frames passes of $step ms (${round} s rounds, level $level, seed $seed) in $scratch"
start_s=$(date +%s)
(cd "$scratch" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=$step RCV_SEED=$seed RCV_MAX_FRAMES=$frames \
   RCV_INPUT_SCRIPT=input.txt RCV_FRAME_DUMP=frames RCV_FRAME_DUMP_EVERY=$passes_per_second \
   exec "$program" > stdout.txt 2> stderr.txt) &
pid=$!
hang_limit=$(awk -v m="$hang_minutes" 'BEGIN { print int(m * 60 * 3) + 120 }')

# The setup screen (its dark left panel and the Quit button) or anything
# else: each stretch away from the setup screen is one round, from loading to
# the scores.
pixel() {  # pixel FILE X Y: the blue, green and red bytes of a 640 x 480 frame
  od -An -v -tu1 -j $((54 + (479 - $3) * 1920 + $2 * 3)) -N 3 "$1" 2> /dev/null | tr -s ' '
}
phase_of() {
  if [ "$(pixel "$1" 8 8)" = " 30 0 0" ] && [ "$(pixel "$1" 8 300)" = " 30 0 0" ] &&
     [ "$(pixel "$1" 60 451)" = " 144 72 24" ]; then
    echo s
  else
    echo g
  fi
}
# Ground drawn as sky: in a round's frame, the bottom middle of the view
# (below the plane, clear of the HUD's gauges and radar) is sky blue (deep or pale) where
# ground, or the fog the far ground fades into, belongs.
sky_below() {  # sky_below FILE: the number of sky-blue probes of 16
  local n=0 x y b g r
  for y in 440 470; do
    for x in 200 260 320 380 440 500 230 410; do
      read -r b g r <<< "$(pixel "$1" "$x" "$y")"
      # Deep sky blue, or the pale blue of a clear sky near the horizon.
      if { [ $((b - r)) -gt 50 ] && [ $((b - g)) -gt 20 ]; } ||
         { [ "$b" -gt 200 ] && [ $((b - r)) -gt 20 ] && [ $((b - g)) -gt 10 ]; }; then
        n=$((n + 1))
      fi
    done
  done
  echo "$n"
}
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2> /dev/null; }

phases=
rounds=0
skyframes=()
rss_start=
rss_first=
samples=()
last=
rss=
# Looks at the frames dumped so far, oldest first, and lets them go. A frame
# still being written waits for the next look, unless `all` is given: the
# program has ended, and every frame left is looked at, however far behind
# the looks fell on a busy machine.
look_at_frames() {
  local f p number
  for f in $(ls "$scratch/frames" 2> /dev/null | sort); do
    [ -n "${1:-}" ] || [ "$(stat -c %s "$scratch/frames/$f")" -ge 921654 ] || continue
    p=$(phase_of "$scratch/frames/$f")
    # Every hundredth frame of a round is looked at for ground drawn as sky.
    number=$((10#$(echo "$f" | tr -dc 0-9)))
    if [ "$p" = g ] && [ $((number % 100)) -eq 0 ] && [ "$(sky_below "$scratch/frames/$f")" -ge 12 ]; then
      skyframes+=("$number")
      [ "${RCV_SOAK_KEEP:-0}" = 1 ] && cp "$scratch/frames/$f" "$scratch/sky_$f"
    fi
    if [ "$p" != "$last" ]; then
      phases+=$p
      [ "$p" = g ] && rounds=$((rounds + 1))
      # Once every type has been played, its resources are cached: the
      # memory from here on should stay flat (measured while it runs).
      [ "$p" = s ] && [ "$rounds" -ge 5 ] && [ -z "$rss_first" ] && [ -z "${1:-}" ] && rss_first=$rss
      last=$p
    fi
    rm -f "$scratch/frames/$f"
  done
}
while kill -0 "$pid" 2> /dev/null; do
  sleep 2
  now=$(($(date +%s) - start_s))
  if [ "$now" -gt "$hang_limit" ]; then
    echo "FAIL: still running after $now s"
    kill "$pid"
    exit 1
  fi
  rss=$(rss_kb "$pid")
  [ -n "$rss" ] || continue
  [ -n "$rss_start" ] || rss_start=$rss
  samples+=("$now:$rss")
  look_at_frames
done
wait "$pid"
status=$?
look_at_frames all
pid=
total=$(($(date +%s) - start_s))

echo "played ${total} s of real time, $frames passes ($((frames * step / 1000)) s of game time)"
echo "rounds begun: $rounds"
echo "screens in turn (s setup, g a round from loading to its scores): ${phases:0:120}$([ ${#phases} -gt 120 ] && echo ...)"
n=${#samples[@]}
if [ "$n" -gt 0 ]; then
  quarter=${samples[$((n / 4))]}
  mid=${samples[$((n / 2))]}
  late=${samples[$((3 * n / 4))]}
  end=${samples[$((n - 1))]}
  echo "resident memory: start ${rss_start} kB, after one round of each type ${rss_first:-?} kB," \
       "${quarter#*:} kB at ${quarter%%:*} s, middle ${mid#*:} kB at ${mid%%:*} s," \
       "${late#*:} kB at ${late%%:*} s, end ${end#*:} kB at ${end%%:*} s"
fi
result=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: the game ended with status $status (a crash, or a sanitizer's report)"
  tail -20 "$scratch/stderr.txt"
  result=1
else
  echo "crashes: none (exit status 0)"
fi
if [ "$n" -gt 0 ] && [ -n "$rss_first" ]; then
  growth=$((${end#*:} - rss_first))
  echo "growth from the end of the first five rounds to the end: $growth kB"
  if [ "$growth" -gt "$growth_limit" ]; then
    echo "FAIL: resident memory grew by $growth kB (limit $growth_limit)"
    result=1
  fi
fi
echo "frames with the ground drawn as sky (of every hundredth): ${#skyframes[@]}${skyframes:+: ${skyframes[*]:0:20}}"
if [ "${#skyframes[@]}" -gt 0 ]; then
  echo "FAIL: the ground drawn as sky in ${#skyframes[@]} frames"
  result=1
fi
if [ "$rounds" -lt "${RCV_SOAK_MIN_ROUNDS:-1}" ]; then
  echo "FAIL: $rounds rounds (at least ${RCV_SOAK_MIN_ROUNDS:-1} wanted)"
  result=1
fi
exit $result
