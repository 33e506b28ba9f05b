#!/usr/bin/env bash
# Two speed figures of the built game, headless, one run each:
#  - start-up: from starting the program to its first presented frame (the
#    setup screen), and to the end of a one-frame run, and the system calls
#    of that run (with strace);
#  - a round: simulated seconds of a balloon drop against the computer pilot
#    per real second, from two runs that differ only in how long they fly
#    (the start, the loading and the shut-down cancel out).
#
#   scripts/perf.sh [build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/rcvolaro
scratch=$(mktemp -d /tmp/rcv_perf_XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp -r "$build/data/." "$scratch/"
rm -f "$scratch/Debug.log"
cp "$root/data/config.cfg" "$scratch/config.cfg"
printf '\nset det_setting "2"\n' >> "$scratch/config.cfg"
settings=$(cat "$scratch/config.cfg")
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Start-up: a one-frame run from start to end, then a longer run whose
# first frame's file is watched for.
start=$(now_ms)
(cd "$scratch" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=1 "$program" > /dev/null 2>&1)
ended=$(($(now_ms) - start))
mkdir -p "$scratch/first"
start=$(now_ms)
(cd "$scratch" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=300 RCV_FRAME_DUMP=first "$program" \
   > /dev/null 2>&1) &
pid=$!
first=
while kill -0 "$pid" 2> /dev/null; do
  if [ -z "$first" ] && [ -e "$scratch/first/frame000001.bmp" ]; then first=$(($(now_ms) - start)); fi
  sleep 0.002
done
wait "$pid"
echo "start-up: first frame (the setup screen) after ${first:-?} ms; a one-frame run, start to end, ${ended} ms"

# The system calls of a one-frame run: on a machine whose calls are slow
# they, not the game's own work, set the start-up time.
if command -v strace > /dev/null 2>&1; then
  (cd "$scratch" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=1 \
     strace -f -c -o "$scratch/calls.txt" "$program" > /dev/null 2>&1)
  total=$(awk '$NF == "total" { print $4 }' "$scratch/calls.txt")
  most=$(awk '$1 ~ /^[0-9.]+$/ && $NF != "total" { print $4, $NF }' "$scratch/calls.txt" | sort -rn | head -5 |
         awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $2, $1 }')
  echo "start-up: a one-frame run makes ${total:-?} system calls (most: $most)"
else
  echo "start-up: system calls not counted (strace is not installed)"
fi

# A round: Balloon drop, Play, then the player idles while the bot flies.
step=50
printf '5 mouse move 100 172\n6 mouse button 1 down\n7 mouse button 1 up\n10 mouse move 196 256\n11 mouse button 1 down\n12 mouse button 1 up\n' \
  > "$scratch/play.txt"
fly() {  # fly PASSES: prints the milliseconds the run took
  echo "$settings" > "$scratch/config.cfg"
  local t0
  t0=$(now_ms)
  (cd "$scratch" && RCV_BACKEND=headless RCV_FIXED_STEP_MS=$step RCV_SEED=4 RCV_MAX_FRAMES=$1 \
     RCV_INPUT_SCRIPT=play.txt "$program" > /dev/null 2>&1)
  echo $(($(now_ms) - t0))
}
short=400
long=2000
a=$(fly $short)
b=$(fly $long)
awk -v a="$a" -v b="$b" -v n=$((long - short)) -v s=$step 'BEGIN {
  printf "round: %d passes of %d ms took %d ms more than %d passes: %.1f simulated seconds per real second\n",
         n + 0, s, b - a, 0, n * s / (b - a) }' | sed "s/than 0 passes/than the $short-pass run/"
