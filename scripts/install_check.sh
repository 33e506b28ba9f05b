#!/usr/bin/env bash
# Installs a build into a scratch prefix (as a package build would, through
# DESTDIR) and starts the installed game headless from a player's empty
# folder, twice, with the installed data read-only.
#
#   scripts/install_check.sh <build>
set -euo pipefail
build=$(cd "${1:?usage: install_check.sh <build>}" && pwd)
scratch=$(mktemp -d /tmp/rcv_install_XXXXXX)
mounted=
trap '[ -z "$mounted" ] || umount "$mounted"; chmod -R u+w "$scratch" 2> /dev/null; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

prefix=/usr
root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" || fail "cmake --install"
usr=$root$prefix
for file in games/rcvolaro lib/games/rcvolaro/rcvolaro share/applications/rcvolaro.desktop \
            share/icons/hicolor/scalable/apps/rcvolaro.svg "share/games/rcvolaro/RC Volaro.cat" \
            share/games/rcvolaro/config.cfg share/games/rcvolaro/screens.scr share/games/rcvolaro/maps/Meadow.zon; do
  [ -e "$usr/$file" ] || fail "not installed: $file"
done
[ -x "$usr/games/rcvolaro" ] && [ -x "$usr/lib/games/rcvolaro/rcvolaro" ] || fail "the launcher or program is not executable"
# The installed settings are the sample ones, whatever a run in <build>/data wrote.
cmp -s "$usr/share/games/rcvolaro/config.cfg" "$(dirname "$0")/../data/config.cfg" ||
  fail "the installed config.cfg is not the sample one"
[ ! -e "$usr/share/games/rcvolaro/Debug.log" ] || fail "a run's Debug.log was installed"
desktop=$usr/share/applications/rcvolaro.desktop
grep -qx "Exec=rcvolaro" "$desktop" && grep -qx "Icon=rcvolaro" "$desktop" && grep -qx "Type=Application" "$desktop" ||
  fail "desktop entry: $(cat "$desktop")"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi

# A package's files belong to root: the game must not write into them.
chmod -R a-w "$usr/share/games/rcvolaro"
home=$scratch/home
mkdir -p "$home"
play() {
  mkdir -p "$scratch/frames$1"
  (cd / && HOME=$home XDG_DATA_HOME=${xdg:-} RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=30 \
     RCV_FRAME_DUMP="$scratch/frames$1" timeout 120 "$usr/games/rcvolaro") > "$scratch/run$1.log" 2>&1 ||
    { cat "$scratch/run$1.log"; fail "the installed game's run $1 failed"; }
}
play 1
folder=$home/.local/share/rcvolaro
[ -f "$folder/config.cfg" ] && [ ! -L "$folder/config.cfg" ] || fail "no config.cfg of the player's own"
grep -q "sys_plane" "$folder/config.cfg" || fail "config.cfg was not written at the end: $(head -5 "$folder/config.cfg")"
[ -L "$folder/maps" ] && [ -e "$folder/RC Volaro.cat" ] || fail "the data is not linked into the player's folder"
# The setup screen was drawn: the frames are not black.
last=$(ls "$scratch/frames1" | sort | tail -1)
[ -n "$last" ] || fail "no frame dumped"
[ "$(od -An -v -tx1 -j 54 "$scratch/frames1/$last" | tr -d ' \n' | tr -d 0 | wc -c)" -gt 1000 ] ||
  fail "the last frame is black"

# The player's settings survive a second start; data a new version adds is linked.
echo 'set sys_game_level "7"' >> "$folder/config.cfg"
chmod u+w "$usr/share/games/rcvolaro"
echo "// new" > "$usr/share/games/rcvolaro/added.scr"
chmod a-w "$usr/share/games/rcvolaro"
play 2
grep -q 'sys_game_level "7"' "$folder/config.cfg" || fail "the player's setting was lost"
[ -L "$folder/added.scr" ] || fail "new installed data was not linked"

# A save killed before its last step leaves only its finished temporary
# file: the launcher leaves it for the game, which takes it up.
mv "$folder/config.cfg" "$folder/config.cfg.tmp"
play 3
grep -q 'sys_game_level "7"' "$folder/config.cfg" || fail "the leftover save was not taken up"
[ ! -e "$folder/config.cfg.tmp" ] || fail "the leftover save stayed"

# A config.cfg linked to the player's own file stays a link, and the save
# is written where it leads (the comment goes, as every save drops it).
mkdir -p "$scratch/dotfiles"
mv "$folder/config.cfg" "$scratch/dotfiles/rcvolaro.cfg"
echo "// mine" >> "$scratch/dotfiles/rcvolaro.cfg"
ln -s "$scratch/dotfiles/rcvolaro.cfg" "$folder/config.cfg"
play 4
[ -L "$folder/config.cfg" ] || fail "the linked config.cfg became a file of its own"
grep -q 'sys_game_level "7"' "$scratch/dotfiles/rcvolaro.cfg" || fail "the linked settings were lost"
! grep -q "// mine" "$scratch/dotfiles/rcvolaro.cfg" || fail "the save did not reach the linked file"
[ ! -e "$scratch/dotfiles/rcvolaro.cfg.tmp" ] || fail "a temporary file stayed beside the linked file"

# A read-only config.cfg is kept as it is, and the game says it could not save.
rm "$folder/config.cfg"
cp "$scratch/dotfiles/rcvolaro.cfg" "$folder/config.cfg"
echo "// kept" >> "$folder/config.cfg"
chmod a-w "$folder/config.cfg"
cp "$folder/config.cfg" "$scratch/kept.cfg"
play 5
cmp -s "$folder/config.cfg" "$scratch/kept.cfg" || fail "the read-only config.cfg was changed"
grep -q "Could not save to config.cfg" "$scratch/run5.log" || fail "no word of the unsaved settings: $(cat "$scratch/run5.log")"
[ ! -e "$folder/config.cfg.tmp" ] || fail "a stale config.cfg.tmp was left"
# A save killed at its very start leaves an empty "config.cfg.tmp", or one
# of a line: with "config.cfg" deleted to start again, that is no whole
# save, and the sample settings are used.
chmod u+w "$folder/config.cfg"
for leftover in '' '\n' 'set sys_plane "biplane"\r\n'; do
  rm -f "$folder/config.cfg"
  printf "$leftover" > "$folder/config.cfg.tmp"
  play 6
  binds=$(grep -c '^bind ' "$folder/config.cfg" || true)
  [ "$binds" -ge "$(grep -c '^bind ' "$usr/share/games/rcvolaro/config.cfg")" ] && grep -q 'sys_plane "[^"]' "$folder/config.cfg" ||
    fail "the settings were lost to a config.cfg.tmp of '$leftover': $binds binds, $(grep sys_plane "$folder/config.cfg")"
  [ ! -e "$folder/config.cfg.tmp" ] || fail "the config.cfg.tmp of '$leftover' stayed"
done

# A config.cfg of the player's linked to a file not there yet stays a link:
# the sample goes where it leads, and the game's save follows it.
rm "$folder/config.cfg"
ln -s "$scratch/dotfiles/new.cfg" "$folder/config.cfg"
play 7
[ -L "$folder/config.cfg" ] || fail "the player's dangling config.cfg link was replaced"
grep -q '^bind ' "$scratch/dotfiles/new.cfg" && grep -q 'sys_plane "[^"]' "$scratch/dotfiles/new.cfg" ||
  fail "the linked file did not get the settings: $(head -3 "$scratch/dotfiles/new.cfg" 2> /dev/null)"

# A read-only player folder (a file system mounted so: root is held to it
# too): the launcher leaves the links that are right and starts the game,
# which plays and says it could not save; the settings stay as they were.
readonly=$scratch/readonly
mkdir -p "$readonly"
if mount -t tmpfs -o size=4m tmpfs "$readonly" 2> /dev/null; then
  mounted=$readonly
  mkdir "$readonly/rcvolaro"
  cp -a "$folder/." "$readonly/rcvolaro/"
  rm "$readonly/rcvolaro/config.cfg"
  cp -L "$folder/config.cfg" "$readonly/rcvolaro/config.cfg"
  cp "$folder/config.cfg" "$scratch/readonly.cfg"
  mount -o remount,ro "$readonly"
  xdg=$readonly play 8
  cmp -s "$readonly/rcvolaro/config.cfg" "$scratch/readonly.cfg" || fail "the read-only folder's config.cfg changed"
  grep -q "Could not save to config.cfg" "$scratch/run8.log" || fail "no word of the unsaved settings: $(cat "$scratch/run8.log")"
  umount "$readonly"
  mounted=
  echo "PASS: installed under $prefix and started eight times, the last in a read-only folder"
else
  echo "PASS: installed under $prefix and started seven times from $folder (no tmpfs could be mounted: the read-only folder was not tried)"
fi
