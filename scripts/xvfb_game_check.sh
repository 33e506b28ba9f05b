#!/usr/bin/env bash
# Walks every screen a player reaches, in the real window under Xvfb, with
# xdotool: the setup screen and each game type, the planes and their second
# livery, the high scores, how to play, help, the settings (display, detail,
# music, joystick, a key bound) and the options, the F2 console over the
# setup screen; then a round of each type: Play, the loading bar, the
# pre-round screen, the round in flight, Escape to the pause box, Resume,
# Escape and End. A short dogfight runs out its clock to the name entry and
# the round-over screen, the setup screen opens on the scores, and Quit
# ends the game. A screenshot of every screen lands in the folder given,
# numbered in the order taken; "config.cfg" must hold the typed name and
# the bound key afterwards.
#
#   scripts/xvfb_game_check.sh [build folder] [screenshot folder]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shots=${2:-/tmp/rcv_game}

# shellcheck source=xvfb_common.sh
. "$root/scripts/xvfb_common.sh"

# Last run's screenshots go first.
[ -z "${RCV_XVFB_INNER:-}" ] && mkdir -p "$shots" && rm -f "$shots"/[0-9][0-9]_*.png
run_under_xvfb "$0" 600

make_scratch rcv_game
dir=$scratch
cp -r "$build/data/." "$dir"
# The dogfight's table starts low so that the last round's score enters it.
for row in 0 1 2 3 4; do echo "set hs_val_e1_s$row \"-1\"" >> "$dir/config.cfg"; done

(cd "$dir" && RCV_BACKEND=sdl RCV_SEED=5 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw" \
  "$build/rcvolaro" > "$dir/out.txt" 2>&1) &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "RC Volaro" | head -1)
[ -n "$window" ] || fail "the game's window did not appear"
sleep 2

count=0
shot() {
  count=$((count + 1))
  kill -0 "$pid" 2> /dev/null || fail "the game ended before $1: $(tail -5 "$dir/out.txt")"
  import -window "$window" "$shots/$(printf %02d $count)_$1.png" || fail "no screenshot $1"
}
click() {
  xdotool mousemove --window "$window" "$1" "$2" && sleep 0.3 && xdotool click 1 && sleep "${3:-0.8}" ||
    fail "cannot click $1,$2"
}
key() {
  xdotool key --window "$window" "$1" && sleep "${2:-0.8}" || fail "cannot press $1"
}

# The setup screen and the game types; Balloon drop last.
shot setup
click 100 208
shot setup_dogfight
click 100 244
shot setup_airrace
click 100 280
shot setup_tunnix
click 100 172
shot setup_balloon

# The planes: the second, the fifth, the fifth again (its second livery),
# then the first.
click 333 70
shot plane2
click 594 70
shot plane5
click 594 70
shot plane5_livery
click 250 70
shot plane1

# The high scores, how to play and help, each with its Back.
click 100 328
shot scores
click 320 384
click 544 428
shot how_to_play
click 320 358
click 100 400
shot help
click 320 358

# The settings: windowed display (full screen would leave Xvfb's window),
# low detail, music off, the joystick on, then "Fire" bound to F (a click
# on its key name).
click 100 364
shot settings
click 140 336
click 291 362
click 210 386
click 235 462
shot settings_changed
click 483 389 0.5
shot key_wait
key f
shot key_bound
click 400 167
shot options
click 460 408
shot back_from_options
click 240 160
shot setup_after_settings

# The console over the setup screen, and closed again.
key F2
xdotool type --delay 60 "set sys_game_type" && key Return
shot console
key F2
shot console_closed

# A round of each type in flight, paused, resumed, paused and ended.
round() {
  local name=$1 x=$2 y=$3
  click "$x" "$y"
  click 296 428 0.2
  shot "${name}_loading"
  sleep 1.5
  shot "${name}_pre"
  sleep 6
  key Up 0.1
  xdotool keydown --window "$window" a && sleep 1.5 && xdotool keyup --window "$window" a
  shot "${name}_flight"
  key Escape
  shot "${name}_pause"
  click 120 208
  shot "${name}_resumed"
  key Escape
  click 120 308 2
  shot "${name}_ended"
}
round dogfight 100 208
round airrace 100 244
round tunnix 100 280

# Practice: its own pause box.
click 100 172
click 420 428 0.2
shot practice_loading
sleep 7
shot practice_flight
key Escape
shot practice_pause
click 120 218
shot practice_resumed
key Escape
click 120 268 2
shot practice_ended

# A balloon round in flight, ended from the pause box.
round balloon 100 172

# A dogfight to its end: the clock runs out, the new score takes a name on
# the scores screen, Back leads to the round-over screen, and Setup to the
# setup screen, which opens on the scores. That round lasts 20 seconds (a
# round reads its script as it loads, so the earlier rounds keep theirs).
for n in 0 1 2 3 4 5 6 7 8 9; do sed -i "1s/.*/20/" "$dir/dogfight$n.rcs"; done
click 100 208
click 296 428 5
shot dogfight_to_the_end
sleep 24
shot game_over_name_box
xdotool type --delay 80 "Xvfb Ace" && sleep 2.5 && key Return 1
shot name_typed
click 320 384 2
shot round_over
click 320 328 2
shot setup_on_scores
click 320 384 2
shot setup_after_scores

# Quit: the closing screen, then a click ends the game.
click 100 444 1
shot quit
click 320 240 0.2
wait_for_quit "$dir/out.txt"
grep -q '^set hs_nam_e1_s[0-4] "Xvfb Ace"' "$dir/config.cfg" || fail "config.cfg lacks the typed name"
grep -q '^bind f "fire"' "$dir/config.cfg" || fail "config.cfg lacks the key bound to Fire"
echo "PASS: $count screenshots in $shots"
