#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, checks the dependencies it
# names, unpacks it into a scratch root (dpkg -x) and starts the game there
# headless from a player's empty folder.
#
#   scripts/package_check.sh <build>
set -euo pipefail
build=$(cd "${1:?usage: package_check.sh <build>}" && pwd)
scratch=$(mktemp -d /tmp/rcv_package_XXXXXX)
trap 'chmod -R u+w "$scratch" 2> /dev/null; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/rcvolaro_*.deb 2> /dev/null | head -1)
[ -n "$deb" ] || fail "no rcvolaro_*.deb made: $(ls "$scratch/out")"
[ "$(dpkg-deb -f "$deb" Package)" = rcvolaro ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libjpeg62-turbo zlib1g libfreetype6 fonts-liberation fonts-dejavu-core libc6 libstdc++6; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$needed\( \|$\)" || fail "Depends lacks $needed: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
usr=$root/usr
for file in games/rcvolaro lib/games/rcvolaro/rcvolaro share/applications/rcvolaro.desktop \
            share/icons/hicolor/scalable/apps/rcvolaro.svg "share/games/rcvolaro/RC Volaro.cat" \
            share/games/rcvolaro/config.cfg share/games/rcvolaro/screens.scr share/games/rcvolaro/maps/Meadow.zon; do
  [ -e "$usr/$file" ] || fail "not in the package: $file"
done
# Nothing but the install rules' files: no tests, no build folders.
strays=$(cd "$root" && find . -type f | grep -v -e '^\./usr/games/' -e '^\./usr/lib/games/rcvolaro/' \
         -e '^\./usr/share/games/rcvolaro/' -e '^\./usr/share/applications/' -e '^\./usr/share/icons/' \
         -e '^\./usr/share/doc/' || true)
[ -z "$strays" ] || fail "files the install rules do not put: $strays"

# The packaged game, started as the player would start it.
chmod -R a-w "$usr/share/games/rcvolaro"
home=$scratch/home
mkdir -p "$home" "$scratch/frames"
(cd / && HOME=$home XDG_DATA_HOME= RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=30 \
   RCV_FRAME_DUMP="$scratch/frames" timeout 120 "$usr/games/rcvolaro") > "$scratch/run.log" 2>&1 ||
  { cat "$scratch/run.log"; fail "the packaged game's run failed"; }
folder=$home/.local/share/rcvolaro
grep -q "sys_plane" "$folder/config.cfg" || fail "config.cfg was not written at the end"
last=$(ls "$scratch/frames" | sort | tail -1)
[ -n "$last" ] || fail "no frame dumped"
[ "$(od -An -v -tx1 -j 54 "$scratch/frames/$last" | tr -d ' \n' | tr -d 0 | wc -c)" -gt 1000 ] ||
  fail "the last frame is black"
echo "PASS: $(basename "$deb") ($(du -k "$deb" | cut -f1) KB) unpacked and started from $folder"
