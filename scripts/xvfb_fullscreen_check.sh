#!/usr/bin/env bash
# Full screen in a desktop, without a window manager or with the one named
# by RCV_XVFB_WM (e.g. "openbox"), on a 1280 x 800 screen
# (wider than 4:3): the game starts full screen from "config.cfg", shows
# the whole 640 x 480 picture scaled to the screen's height with its aspect
# kept (dark bars left and right), takes a click where the picture shows
# the Settings button, and goes back to its 640 x 480 window with
# "windowed" and Done. Screenshots are left in the folder given.
#
#   scripts/xvfb_fullscreen_check.sh [build folder] [screenshot folder]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shots=${2:-/tmp/rcv_fullscreen}

# shellcheck source=xvfb_common.sh
. "$root/scripts/xvfb_common.sh"

if [ -z "${RCV_XVFB_INNER:-}" ]; then
  need_xvfb_tools
  command -v import > /dev/null || fail "import is not installed (apt-get install imagemagick)"
  [ -x "$build/rcvolaro" ] || fail "no game at $build/rcvolaro"
  build=$(cd "$build" && pwd)
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
  RCV_XVFB_INNER=1 exec timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$build" "$shots"
fi

make_scratch rcv_fullscreen
dir=$scratch
if [ -n "${RCV_XVFB_WM:-}" ]; then
  command -v "$RCV_XVFB_WM" > /dev/null || fail "no window manager $RCV_XVFB_WM"
  "$RCV_XVFB_WM" > "$dir/wm.txt" 2>&1 &
  sleep 1
fi
cp -r "$build/data/." "$dir"
printf '\nset gfx_fullscreen 1\n' >> "$dir/config.cfg"

(cd "$dir" && RCV_BACKEND=sdl SDL_AUDIODRIVER=dummy "$build/rcvolaro" > "$dir/out.txt" 2>&1) &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --name "RC Volaro" > /dev/null || fail "the game's window did not appear"
sleep 2
shot() {
  import -window root "$shots/$1.png" || fail "no screenshot $1"
}
pixel() {
  convert "$shots/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# Whether the pixel is within 10 of the colour in each channel (a 16-bit
# display keeps fewer bits).
near() {
  local a b
  IFS=, read -r -a a <<< "$1"
  IFS=, read -r -a b <<< "$2"
  for i in 0 1 2; do
    [ $((a[i] - b[i])) -le 10 ] && [ $((b[i] - a[i])) -le 10 ] || return 1
  done
}
# The picture is 800 / 480 = 5/3 times its size: 1067 wide from x 107.
at() { echo $((107 + $1 * 5 / 3)) $(($2 * 5 / 3)); }
click() {
  xdotool mousemove $(at "$1" "$2") && sleep 0.3 && xdotool click 1 && sleep "${3:-1}" || fail "cannot click $1 $2"
}
shot full
[ "$(pixel full 50 400)" = "0,0,0" ] || fail "no bar left of the picture: $(pixel full 50 400)"
[ "$(pixel full 1230 400)" = "0,0,0" ] || fail "no bar right of the picture"
# The setup screen's dark title box, scaled, at the picture's top left.
near "$(pixel full 115 10)" 0,0,30 || fail "no setup screen at the picture's corner: $(pixel full 115 10)"
near "$(pixel full 380 225)" 0,0,30 || fail "the title box is not scaled: $(pixel full 380 225)"
click 100 364
shot settings
# The settings' lower panel reaches x 630, beyond the setup screen's boxes.
read -r x y <<< "$(at 625 300)"
near "$(pixel settings "$x" "$y")" 0,0,30 || fail "the click did not open the settings: $(pixel settings "$x" "$y")"
click 140 336
click 240 166 3
shot windowed
[ "$(pixel windowed 50 400)" = "0,0,0" ] || fail "no desktop left of the window"
[ "$(pixel windowed 1230 400)" = "0,0,0" ] || fail "no desktop right of the window"
# The window's picture: where the window manager put it, else at (320, 160).
eval "$(xdotool search --onlyvisible --name "RC Volaro" getwindowgeometry --shell | head -n 5)"
[ "${WIDTH:-0}" = 640 ] && [ "${HEIGHT:-0}" = 480 ] || fail "the window is ${WIDTH:-?} x ${HEIGHT:-?}, not 640 x 480"
near "$(pixel windowed $((X + 10)) $((Y + 10)))" 0,0,30 ||
  fail "the window is not the 640 x 480 setup screen: $(pixel windowed $((X + 10)) $((Y + 10)))"
# The planes along the top are drawn again after the change of mode: the
# yellow biplane's wing, first from the left.
near "$(pixel windowed $((X + 250)) $((Y + 70)))" 212,173,36 ||
  fail "no plane picture in the window: $(pixel windowed $((X + 250)) $((Y + 70)))"
xdotool key Escape && sleep 0.5 && xdotool key Escape || fail "cannot press Escape to quit"
wait_for_quit "$dir/out.txt"
grep -q 'set gfx_fullscreen "0"' "$dir/config.cfg" || fail "windowed was not kept"
echo "PASS: full screen scaled with its aspect kept, the click placed, windowed again; screenshots in $shots"
