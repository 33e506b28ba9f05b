#!/usr/bin/env bash
# The world through a screen's 3D view in the real window, under Xvfb: the
# start-up command file runs "session init Meadow", F9 closes the setup
# screen, the console opens the practice screen and the camera readouts over
# it, then the keys fly the plane (4 for full throttle, Down to climb). The
# readouts must change between the two screenshots left in the folder given.
#
#   scripts/xvfb_view_check.sh [build folder] [screenshot folder]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shots=${2:-/tmp/rcv_view}

# shellcheck source=xvfb_common.sh
. "$root/scripts/xvfb_common.sh"

run_under_xvfb "$0" 120

make_scratch rcv_view
dir=$scratch
cp -r "$build/data/." "$dir"
printf 'session init Meadow\n' > "$dir/view.cfg"
printf '\nset sys_exec "view.cfg"\nset sys_game_type "practice"\nbind f9 "layout h screen"\n' >> "$dir/config.cfg"

(cd "$dir" && RCV_BACKEND=sdl RCV_SEED=4 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw" "$build/rcvolaro" > "$dir/out.txt" 2>&1) &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "RC Volaro" | head -1)
[ -n "$window" ] || fail "the game's window did not appear"
sleep 2
shot() {
  import -window "$window" "$shots/$1.png" || fail "no screenshot $1"
}
console() {
  xdotool key F2 && sleep 0.3 && xdotool type --delay 20 "$1" && xdotool key Return && sleep 0.3 && xdotool key F2 &&
    sleep 0.5 || fail "cannot type \"$1\""
}
xdotool key F9 && sleep 0.5 || fail "cannot press F9"
console "layout s screen screens.scr:practice"
console "layout s camera screens.scr:camera"
sleep 1
shot view_start
xdotool key 4 && sleep 2 && xdotool keydown Down && sleep 3 && xdotool keyup Down && sleep 1 || fail "cannot fly"
shot view_flown
# The readouts' band: position and angles.
changed=$(compare -metric AE -extract 310x28+90+396 "$shots/view_start.png" "$shots/view_flown.png" null: 2>&1)
[ "${changed%% *}" -gt 20 ] 2> /dev/null || fail "the readouts did not change ($changed pixels)"
xdotool key F2 && xdotool type --delay 20 "quit" && xdotool key Return || fail "cannot quit"
wait_for_quit "$dir/out.txt"
echo "PASS: the world and the readouts, $changed readout pixels changed; screenshots in $shots"
