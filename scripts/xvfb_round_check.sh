#!/usr/bin/env bash
# Plays a round under Xvfb as a player would: the game opens its setup
# screen, xdotool clicks Play (a round on "Meadow" behind the loading
# screen, taken while its bar grows), presses Escape (the pause screen),
# Escape again (the round ends back on the setup screen), then Escape twice
# more to leave the game. Screenshots of the setup, the loading bar, the
# round, the pause and the setup again are left in the folder given.
#
#   scripts/xvfb_round_check.sh [build folder] [screenshot folder]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shots=${2:-/tmp/rcv_round}

# shellcheck source=xvfb_common.sh
. "$root/scripts/xvfb_common.sh"

run_under_xvfb "$0" 120

make_scratch rcv_round
dir=$scratch
cp -r "$build/data/." "$dir"

(cd "$dir" && RCV_BACKEND=sdl RCV_SEED=5 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw" "$build/rcvolaro" > "$dir/out.txt" 2>&1) &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "RC Volaro" | head -1)
[ -n "$window" ] || fail "the game's window did not appear"
sleep 1
shot() {
  import -window "$window" "$shots/$1.png" || fail "no screenshot $1"
}
# The colour of a pixel of the last screenshot, as "r,g,b".
pixel() {
  convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
shot setup
# The setup screen: its dark title box at the top left.
[ "$(pixel setup 5 5)" = "0,0,30" ] || fail "no setup screen: $(pixel setup 5 5)"
xdotool mousemove --window "$window" 296 428 && sleep 0.3 && xdotool click 1 || fail "cannot click Play"
# The loading screen shows while the map loads: screenshots as fast as they
# come, kept while the bar's frame is there.
loading=0
for n in $(seq -w 1 40); do
  shot "loading_$n"
  if [ "$(pixel "loading_$n" 320 358)" = "255,255,255" ]; then
    loading=$((loading + 1))
  else
    rm -f "$shots/loading_$n.png"
    [ $loading -gt 0 ] && break
  fi
done
[ $loading -gt 0 ] || fail "no loading screen was seen"
sleep 2
shot round
[ "$(pixel round 320 358)" = "255,255,255" ] && fail "the loading screen stayed"
xdotool key Escape && sleep 1 || fail "cannot press Escape"
shot pause
[ "$(pixel pause 4 350)" = "255,255,255" ] || fail "no pause screen (the pause box's white frame at the left)"
xdotool key Escape && sleep 1 || fail "cannot press Escape again"
shot setup_again
[ "$(pixel setup_again 5 5)" = "0,0,30" ] || fail "not back on the setup screen"
# Escape on the setup screen asks "Thanks for flying", a second one quits.
xdotool key Escape && sleep 0.5 && xdotool key Escape || fail "cannot press Escape to quit"
wait_for_quit "$dir/out.txt"
echo "PASS: setup, $loading loading screenshots, round, pause and setup again; screenshots in $shots"
