#!/usr/bin/env bash
# Makes the Debian package of a build with cpack, checks the dependencies it
# names, its documents and its stripped program (the debug symbols in a
# package of their own), has lintian check it when lintian is there, installs
# it with dpkg into a scratch root, starts the game there headless from a
# player's empty folder, and removes it again.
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

maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "$maintainer" | grep -q '@localhost' && fail "no real maintainer address: $maintainer"
awk 'NR > 1 && length($0) > 80 { bad = 1 } END { exit bad }' <<< "$(dpkg-deb -f "$deb" Description)" ||
  fail "a description line is longer than 80 characters"

# Installed with dpkg into a scratch root of its own (its own database).
root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"
: > "$admin/status"
dpkgroot() { dpkg --root="$root" --admindir="$admin" --force-not-root --force-depends --force-script-chrootless \
               --force-bad-path --log=/dev/null "$@"; }
dpkgroot -i "$deb" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i"; }
usr=$root/usr
for file in games/rcvolaro lib/games/rcvolaro/rcvolaro share/applications/rcvolaro.desktop \
            share/icons/hicolor/scalable/apps/rcvolaro.svg "share/games/rcvolaro/RC Volaro.cat" \
            share/games/rcvolaro/config.cfg share/games/rcvolaro/screens.scr share/games/rcvolaro/maps/Meadow.zon \
            share/doc/rcvolaro/copyright share/doc/rcvolaro/changelog.gz share/doc/rcvolaro/README.md \
            share/man/man6/rcvolaro.6.gz; do
  [ -e "$usr/$file" ] || fail "not in the package: $file"
done
zcat "$usr/share/doc/rcvolaro/changelog.gz" | head -1 | grep -q "^rcvolaro ($(dpkg-deb -f "$deb" Version))" ||
  fail "the changelog's first entry is not this version: $(zcat "$usr/share/doc/rcvolaro/changelog.gz" | head -1)"
cmp -s "$usr/share/doc/rcvolaro/README.md" "$(dirname "$0")/../README.md" || fail "the packaged README is not the README"
# Every page the README links to travels with it.
for page in $(grep -o -E '\(docs/[A-Za-z0-9_-]+\.md' "$(dirname "$0")/../README.md" | cut -c2- | sort -u); do
  cmp -s "$usr/share/doc/rcvolaro/$page" "$(dirname "$0")/../$page" || fail "the README links to $page, which the package lacks"
done
# Nothing but the install rules' files: no tests, no build folders.
strays=$(cd "$root" && find . -type f | grep -v -e '^\./usr/games/' -e '^\./usr/lib/games/rcvolaro/' \
         -e '^\./usr/share/games/rcvolaro/' -e '^\./usr/share/applications/' -e '^\./usr/share/icons/' \
         -e '^\./usr/share/doc/rcvolaro/' -e '^\./usr/share/man/man6/rcvolaro\.6\.gz$' -e '^\./var/lib/dpkg/' || true)
[ -z "$strays" ] || fail "files the install rules do not put: $strays"
# The program carries no debug sections; the symbols package has them, for
# the same build.
program=$usr/lib/games/rcvolaro/rcvolaro
readelf -S "$program" | grep -q '\.debug_info' && fail "the packaged program is not stripped ($(du -k "$program" | cut -f1) KB)"
dbgsym=$(ls "$scratch"/out/rcvolaro-dbgsym_*.ddeb 2> /dev/null | head -1)
[ -n "$dbgsym" ] || fail "no rcvolaro-dbgsym package: $(ls "$scratch/out")"
id=$(readelf -n "$program" | awk '/Build ID/ { print $3 }')
[ -n "$id" ] || fail "the program has no build id"
dpkg-deb -c "$dbgsym" | grep -q "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ||
  fail "the symbols package has no debug file for build id $id"

# lintian, where it is installed: no error.
if command -v lintian > /dev/null; then
  lintian --no-cfg "$deb" > "$scratch/lintian.log" 2>&1 || true
  if grep -q '^E: ' "$scratch/lintian.log"; then
    cat "$scratch/lintian.log"
    fail "lintian reports errors"
  fi
  echo "lintian: $(grep -c '^W: ' "$scratch/lintian.log") warnings, no error"
else
  echo "lintian is not installed: the package is not checked by it"
fi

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

# Removed, it leaves nothing behind; the player's folder stays the player's.
chmod -R u+w "$usr/share/games/rcvolaro"
dpkgroot -r rcvolaro > "$scratch/remove.log" 2>&1 || { cat "$scratch/remove.log"; fail "dpkg -r"; }
left=$(cd "$root" && find usr -not -type d 2> /dev/null || true)
[ -z "$left" ] || fail "left after removal: $left"
[ -f "$folder/config.cfg" ] || fail "the removal took the player's settings"
echo "PASS: $(basename "$deb") ($(du -k "$deb" | cut -f1) KB) installed, started from $folder and removed"
