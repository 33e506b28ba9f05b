#!/usr/bin/env bash
# Installs a build into a scratch prefix (as a package build would, through
# DESTDIR) and starts the installed game headless from a player's folder,
# with the installed data read-only:
#
#   scripts/install_check.sh <build>          from an empty folder, again and again
#   scripts/install_check.sh <build> --tmpfs  on a full disk first, then with
#                                             space, then on a read-only one
#   scripts/install_check.sh <build> --unmountable
#                                             the --tmpfs check, kept from
#                                             mounting, says SKIPPED
#
# It ends with PASS (status 0), FAIL (1), or SKIPPED (77) and why when what
# it checks, or any part of it, cannot be tried here.
set -euo pipefail
# The system's messages it checks are the untranslated ones.
export LC_ALL=C
build=$(cd "${1:?usage: install_check.sh <build> [--tmpfs|--unmountable]}" && pwd)
mode=${2:-}
scratch=$(mktemp -d /tmp/rcv_install_XXXXXX)
mounted=
trap '[ -z "$mounted" ] || umount "$mounted"; chmod -R u+w "$scratch" 2> /dev/null; rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
skip() {
  echo "SKIPPED: $*"
  exit 77
}

if [ "$mode" = --unmountable ]; then
  # Root is kept from mounting by giving up the right to; anyone else has none.
  drop=()
  if [ "$(id -u)" = 0 ]; then
    drop=(setpriv --bounding-set -sys_admin)
    "${drop[@]}" true 2> /dev/null || skip "root cannot give up the right to mount here (setpriv failed)"
  fi
  status=0
  said=$("${drop[@]}" bash "$0" "$build" --tmpfs 2>&1) || status=$?
  [ "$status" = 77 ] && grep -q '^SKIPPED: ' <<< "$said" && ! grep -q 'PASS' <<< "$said" ||
    fail "kept from mounting, the --tmpfs check ended with status $status: $said"
  echo "PASS: kept from mounting, the --tmpfs check says: $said"
  exit 0
fi
if [ "$mode" = --tmpfs ]; then
  # Where no tmpfs can be mounted (not root, or no right to mount), nothing
  # else is tried.
  disk=$scratch/disk
  mkdir "$disk"
  [ "$(id -u)" = 0 ] || skip "not root, so no tmpfs can be mounted: the full disk and the read-only folder were not tried"
  why=$(mount -t tmpfs -o size=1m tmpfs "$disk" 2>&1) ||
    skip "no tmpfs could be mounted (${why%%$'\n'*}): the full disk and the read-only folder were not tried"
  mounted=$disk
elif [ -n "$mode" ]; then
  fail "unknown mode $mode"
fi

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
# With fsize set, no file written grows past that many bytes (the write
# fails instead); the run's log is written outside that limit. With trace
# set, the syncs and renames of the run are written to that file (without
# the leak check of a sanitized build, which cannot run under a tracer).
play() {
  mkdir -p "$scratch/frames$1"
  [ -z "${as:-}" ] || chown 65534:65534 "$scratch/frames$1"
  (cd / && trap '' XFSZ && HOME=$home XDG_DATA_HOME= RCV_BACKEND=headless RCV_FIXED_STEP_MS=20 RCV_MAX_FRAMES=30 \
     RCV_FRAME_DUMP="$scratch/frames$1" ${fsize:+prlimit --fsize=$fsize} \
     ${trace:+env ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -y --seccomp-bpf -e signal=none -e trace=fsync,fdatasync,rename,renameat,renameat2 -o $trace} \
     ${as:-} timeout 120 "$usr/games/rcvolaro") 2>&1 |
    cat > "$scratch/run$1.log" || { cat "$scratch/run$1.log"; fail "the installed game's run $1 failed"; }
}
# Every key the sample settings bind is bound so in the player's config.cfg.
binds() { tr -d '\r' < "$1" | awk '$1 == "bind" { print $2, $3 }' | sort; }
has_sample_binds() { [ -z "$(comm -23 <(binds "$usr/share/games/rcvolaro/config.cfg") <(binds "$1"))" ]; }

if [ "$mode" = --tmpfs ]; then
  # The first start on a full disk (the tmpfs, filled, as the player's
  # home): the sample settings cannot be copied. Nothing of them is left,
  # the launcher says so, and the game plays. With space again, the next
  # start copies them, and the game keeps the sample's key bindings.
  dd if=/dev/zero of="$disk/fill" bs=4k 2> /dev/null || true
  folder=$disk/.local/share/rcvolaro
  home=$disk play 1
  left=$(ls -A "$folder" | grep '^config\.cfg' || true)
  [ -z "$left" ] || fail "a copy on the full disk left: $left"
  grep -q "could not copy the sample settings to $folder/config.cfg (No space left on device)" "$scratch/run1.log" ||
    fail "no word of the settings not copied: $(cat "$scratch/run1.log")"
  rm "$disk/fill"
  home=$disk play 2
  has_sample_binds "$folder/config.cfg" || fail "the sample's key bindings are not all in config.cfg: $(grep '^bind ' "$folder/config.cfg")"
  ! grep -q "could not copy" "$scratch/run2.log" || fail "the copy with space failed: $(cat "$scratch/run2.log")"
  [ -z "$(ls -A "$folder" | grep '^config\.cfg\.new' || true)" ] || fail "the sample's temporary copy stayed"

  # A read-only player folder (the file system remounted so: root is held to
  # it too) after an upgrade that adds data and removes some, with a copy of
  # the sample cut short in it: the launcher can neither link the new entry
  # nor clear the old ones, and starts the game all the same, which plays
  # and says it could not save; the settings stay as they were.
  chmod u+w "$usr/share/games/rcvolaro"
  echo "// new" > "$usr/share/games/rcvolaro/added.scr"
  chmod a-w "$usr/share/games/rcvolaro"
  ln -s "$usr/share/games/rcvolaro/gone.scr" "$folder/gone.scr"
  echo "bind" > "$folder/config.cfg.new"
  cp "$folder/config.cfg" "$scratch/readonly.cfg"
  mount -o remount,ro "$disk"
  home=$disk play 3
  cmp -s "$folder/config.cfg" "$scratch/readonly.cfg" || fail "the read-only folder's config.cfg changed"
  grep -q "Could not save to config.cfg" "$scratch/run3.log" || fail "no word of the unsaved settings: $(cat "$scratch/run3.log")"
  [ ! -e "$folder/added.scr" ] && [ -L "$folder/gone.scr" ] || fail "the read-only folder changed: $(ls -A "$folder")"
  echo "PASS: installed under $prefix and started three times from a tmpfs: full, with space, read-only"
  exit 0
fi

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
# A whole save under a name no game makes, "config.cfg.tmp.ABC-EF", is none
# the game takes up: the launcher copies the sample all the same, and the
# game leaves the file.
mv "$folder/config.cfg" "$folder/config.cfg.tmp.ABC-EF"
play 6b
has_sample_binds "$folder/config.cfg" ||
  fail "a file only like a save's name kept the sample settings away: $(grep -c '^bind ' "$folder/config.cfg") binds"
[ -e "$folder/config.cfg.tmp.ABC-EF" ] || fail "the file only like a save's name was taken"
rm "$folder/config.cfg.tmp.ABC-EF"

# A config.cfg of the player's linked to a file not there yet stays a link:
# the sample goes where it leads, and the game's save follows it.
rm "$folder/config.cfg"
ln -s "$scratch/dotfiles/new.cfg" "$folder/config.cfg"
play 7
[ -L "$folder/config.cfg" ] || fail "the player's dangling config.cfg link was replaced"
grep -q '^bind ' "$scratch/dotfiles/new.cfg" && grep -q 'sys_plane "[^"]' "$scratch/dotfiles/new.cfg" ||
  fail "the linked file did not get the settings: $(head -3 "$scratch/dotfiles/new.cfg" 2> /dev/null)"
[ -z "$(ls -A "$scratch/dotfiles" | grep '^new\.cfg\.new' || true)" ] || fail "the sample's temporary copy stayed beside the linked file"

# A copy of the sample that fails halfway (no file may grow past 512 bytes,
# less than the sample) leaves nothing, and the launcher says so; the next
# start copies the sample, with its key bindings. (The full disk itself is
# tried by the --tmpfs check.)
rm "$folder/config.cfg"
fsize=512 play 8
left=$(ls -A "$folder" | grep '^config\.cfg' || true)
[ -z "$left" ] || fail "a copy cut short left: $left"
grep -q "could not copy the sample settings to $folder/config.cfg (File too large)" "$scratch/run8.log" ||
  fail "no word of the settings not copied: $(cat "$scratch/run8.log")"
# The copy is on the disk before it takes the settings' name (where strace
# can trace; where it cannot, every other check still runs, and the check
# ends SKIPPED, naming what was not tried).
untried=()
tracer=
untraced=
if untraced=$(strace -qq -o "$scratch/probe.trace" true 2>&1); then
  tracer=$scratch/copy.trace
else
  untraced=${untraced%%$'\n'*}
  untraced=${untraced:-strace failed}
  untried+=("whether the sample's copy is synced before its rename and the folder synced after it (strace cannot trace here: $untraced)")
fi
trace=$tracer play 9
has_sample_binds "$folder/config.cfg" || fail "the sample's key bindings are not all in config.cfg: $(grep '^bind ' "$folder/config.cfg")"
if [ -n "$tracer" ]; then
  synced=$(grep -n 'fsync(.*/config\.cfg\.new\.[0-9]*>)' "$tracer" | head -1 | cut -d: -f1 || true)
  renamed=$(grep -n 'rename.*/config\.cfg\.new\.[0-9]*", .*/config\.cfg"' "$tracer" | head -1 | cut -d: -f1 || true)
  [ -n "$synced" ] && [ -n "$renamed" ] && [ "$synced" -lt "$renamed" ] ||
    fail "the sample's copy was not synced before it was renamed: $(cat "$tracer")"
  # The folder is synced after the rename, by the launcher (not only by the
  # game's own save at its exit).
  game=$({ grep -E 'rename\("([^"]*/)?config\.cfg\.tmp\.[A-Za-z0-9]{6}", ' "$tracer" || true; } | head -1 | awk '{ print $1 }')
  [ -n "$game" ] && [ -n "$({ grep "fsync([0-9]*<$folder>)" "$tracer" || true; } | awk -v game="$game" '$1 != game')" ] ||
    fail "the folder was not synced after the sample's copy was renamed: $(cat "$tracer")"
fi

# Two starts at once, each copying the sample settings on a slow disk (the
# copy written in two halves, a moment apart): each copies under a name of
# its own, so both say nothing and the settings are whole.
mkdir -p "$scratch/slow"
cat > "$scratch/slow/cp" <<'SLOW'
#!/bin/sh
head -c 1000 "$1" > "$2" && sleep 0.3 && tail -c +1001 "$1" >> "$2"
SLOW
chmod +x "$scratch/slow/cp"
# Beside them, the copy of a launcher killed goes; that of one still running
# (a process alive under the number in its name) stays.
sleep 60 &
running=$!
for round in 1 2 3; do
  rm -f "$folder/config.cfg"
  echo "bind" > "$folder/config.cfg.new.999999999"
  echo "bind" > "$folder/config.cfg.new.$running"
  PATH=$scratch/slow:$PATH play "14a$round" &
  first=$!
  PATH=$scratch/slow:$PATH play "14b$round" || fail "the second of two starts at once failed"
  wait "$first" || fail "the first of two starts at once failed"
  ! grep -q "could not copy" "$scratch/run14a$round.log" "$scratch/run14b$round.log" ||
    fail "a start at the same time as another could not copy the settings: $(cat "$scratch/run14a$round.log" "$scratch/run14b$round.log")"
  has_sample_binds "$folder/config.cfg" ||
    fail "two starts at once left config.cfg without the sample's key bindings: $(grep -c '^bind ' "$folder/config.cfg") binds"
  [ "$(ls -A "$folder" | grep '^config\.cfg\.new' || true)" = "config.cfg.new.$running" ] ||
    fail "the copies left are not that of the running launcher alone: $(ls -A "$folder")"
done
kill "$running"
rm "$folder/config.cfg.new.$running"

# As a player (nobody, where this runs as root): a whole save left under a
# name of its own, made read-only, is taken up; one the player cannot read
# is kept and said by the game, and the launcher copies the sample settings
# without a word of its own.
as=
if [ "$(id -u)" = 0 ] && setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null; then
  as="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
if [ "$(id -u)" = 0 ] && [ -z "$as" ]; then
  untried+=("the leftovers a player cannot read (setpriv cannot run the game as nobody here)")
else
  chmod 755 "$scratch"
  home=$scratch/player
  mkdir -p "$home"
  [ -z "$as" ] || chown 65534:65534 "$home"
  play 10
  folder=$home/.local/share/rcvolaro
  echo 'set sys_game_level "7"' >> "$folder/config.cfg"
  play 11
  mv "$folder/config.cfg" "$folder/config.cfg.tmp.Ab12Cd"
  chmod 444 "$folder/config.cfg.tmp.Ab12Cd"
  play 12
  grep -q 'sys_game_level "7"' "$folder/config.cfg" || fail "the read-only leftover save was not taken up"
  [ -z "$(ls -A "$folder" | grep '^config\.cfg\.' || true)" ] || fail "a leftover stayed: $(ls -A "$folder")"
  mv "$folder/config.cfg" "$folder/config.cfg.tmp"
  chmod 200 "$folder/config.cfg.tmp"
  # Its owner may not read it either: it is known by its inode, size, time and mode.
  unreadable=$(stat -c '%i %s %Y %a' "$folder/config.cfg.tmp")
  play 13
  ! grep -q -e "cannot open" -e "Illegal number" -e "rcvolaro.in" -e "rcvolaro: " "$scratch/run13.log" ||
    fail "the launcher spoke of the unreadable leftover: $(cat "$scratch/run13.log")"
  grep -q "config.cfg.tmp, a save that never finished, is not readable (permission denied): it is kept as it is." \
    "$scratch/run13.log" || fail "no word of the unreadable leftover: $(cat "$scratch/run13.log")"
  has_sample_binds "$folder/config.cfg" || fail "the sample settings were not copied beside the unreadable leftover"
  ! grep -q 'sys_game_level "7"' "$folder/config.cfg" || fail "the unreadable leftover was read"
  [ "$(stat -c '%i %s %Y %a' "$folder/config.cfg.tmp")" = "$unreadable" ] || fail "the unreadable leftover was changed"
  # Made readable, the next start takes it up: the exit before did not save over it.
  chmod 600 "$folder/config.cfg.tmp"
  play 15
  grep -q 'sys_game_level "7"' "$folder/config.cfg" || fail "the leftover made readable was not taken up: $(cat "$scratch/run15.log")"
  [ -z "$(ls -A "$folder" | grep '^config\.cfg\.' || true)" ] || fail "a leftover stayed: $(ls -A "$folder")"
  # Another user's whole save in the player's folder is theirs: with no
  # config.cfg there, the launcher copies the sample all the same, and the
  # game leaves that save as it is and says so.
  if [ "$(id -u)" = 0 ]; then
    mv "$folder/config.cfg" "$folder/config.cfg.tmp.Zz0000"
    chown 4242:4242 "$folder/config.cfg.tmp.Zz0000"
    chmod 644 "$folder/config.cfg.tmp.Zz0000"
    theirs=$(stat -c '%i %s %Y %a %u' "$folder/config.cfg.tmp.Zz0000")
    play 16
    has_sample_binds "$folder/config.cfg" || fail "the sample settings were not copied beside another user's leftover"
    ! grep -q 'sys_game_level "7"' "$folder/config.cfg" || fail "another user's leftover was taken up"
    grep -q "config.cfg.tmp.Zz0000, a save that never finished, belongs to another user (uid 4242): it is left as it is." \
      "$scratch/run16.log" || fail "no word of another user's leftover: $(cat "$scratch/run16.log")"
    [ "$(stat -c '%i %s %Y %a %u' "$folder/config.cfg.tmp.Zz0000")" = "$theirs" ] || fail "another user's leftover was changed"
  else
    # Only root can make another user's file; the run as root checks it.
    echo "note: another user's leftover is checked when run as root"
  fi
fi

if [ ${#untried[@]} -gt 0 ]; then
  what=$(printf '%s; ' "${untried[@]}")
  skip "installed under $prefix and started from $folder, every other check passed, but these were not tried: ${what%; }"
fi
echo "PASS: installed under $prefix and started from $folder, every check passed"
