#!/usr/bin/env bash
# Changes each cell of the computer pilots' skill table, one at a time, to
# the value of a neighbouring skill (the one below, for the easiest the one
# above; a cell equal to both neighbours is skipped) and names the bot tests
# that then fail: first the skill tests (BotSkills, a few seconds), then
# the other quick ones, then, if none did, the growth test and the crash
# sweep. A test binary that dies (a crash, an abort) is named as such with
# the test it was running. Each change is built in a copy of the
# tree under $WORK (default a new temporary folder); the tree itself is
# never changed.
#
#   scripts/skill_mutations.sh [ROW CELL]...   e.g. 3 RollOutJudged
#
# With no arguments every cell of every row. Prints "row cell old -> new :
# failing tests" (SURVIVES when none fails). JOBS shards a run (default 3);
# QUICK=1 leaves out the growth test and the crash sweep.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${WORK:-$(mktemp -d)}
jobs=${JOBS:-3}
mkdir -p "$work/src"
(cd "$root" && git ls-files -z | xargs -0 cp --parents -t "$work/src/")
table="$work/src/game/YBotAI.cpp"
cp "$table" "$work/original.cpp"
cat > "$work/cells.py" <<'PY'
import re, sys
src = open(sys.argv[1]).read()
start = src.index("const YBotSkill YBotAI::kSkills[5] = {")
end = src.index("};", start)
parts = re.split(r"(?=YBotSkill\(\)\.Skill\()", src[start:end])
head, rows = parts[0], parts[1:]
cells = [dict(re.findall(r"\.(\w+)\(([^()]*)\)", r)) for r in rows]
names = [n for n in re.findall(r"\.(\w+)\(", rows[0]) if n != "Skill"]
def neighbour(k, n):
    for j in (k - 1, k + 1):
        if 0 <= j < 5 and cells[j][n] != cells[k][n]: return cells[j][n]
    return None
if sys.argv[2] == "list":
    for k in range(5):
        for n in names:
            if neighbour(k, n) is not None: print(k, n)
    sys.exit()
k, n = int(sys.argv[2]), sys.argv[3]
new = neighbour(k, n)
if new is None:
    sys.exit(1)
old = "." + n + "(" + cells[k][n] + ")"
rows[k] = rows[k].replace(old, "." + n + "(" + new + ")")
open(sys.argv[1], "w").write(src[:start] + head + "".join(rows) + src[end:])
print(cells[k][n].replace(" ", ""), "->", new.replace(" ", ""))
PY
cmake -S "$work/src" -B "$work/build" -G Ninja -DRCV_WERROR=ON > /dev/null
skills='BotSkills.*'
quick='Bots.*:BotDogfightRules.*:BotRules.*:BotFlying.*:BotLookAhead.*:BotRound.*:BotTunnix.*:BotFirstHit.*'
quick+='-BotRound.NoLevelFliesIntoTheGroundFromAnyStartAgainstAnyPlayer'
heavy='*RivalGrowth*:BotRound.NoLevelFliesIntoTheGroundFromAnyStartAgainstAnyPlayer'
# The failing tests of the filter, over the shards; the others stop at the
# first failure. A shard that ends otherwise than by passing or failing
# names the test it died in.
failing() {
    local pids=() s
    rm -f "$work"/shard.* "$work"/rc.* "$work"/pid.*
    for ((s = 0; s < jobs; ++s)); do
        (
            cd "$work/build" || exit
            GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$s ./tests/test_game --gtest_fail_fast \
                --gtest_filter="$1" > "$work/shard.$s" 2>&1 &
            echo $! > "$work/pid.$s"
            rc=0
            wait $! || rc=$?
            echo "$rc" > "$work/rc.$s"
        ) &
        pids+=($!)
    done
    while :; do
        wait -n || true
        if grep -q '^\[  FAILED  \] [A-Za-z]' "$work"/shard.* 2> /dev/null; then
            kill $(cat "$work"/pid.*) 2> /dev/null || true
            wait || true
            break
        fi
        local alive=0 p
        for p in "${pids[@]}"; do kill -0 "$p" 2> /dev/null && alive=1; done
        [ "$alive" = 0 ] && break
    done
    grep -h '^\[  FAILED  \] [A-Za-z]' "$work"/shard.* | sed 's/\[  FAILED  \] //; s/ (.*//' | sort -u | tr '\n' ' ' || true
    grep -q '^\[  FAILED  \] [A-Za-z]' "$work"/shard.* 2> /dev/null && return
    for ((s = 0; s < jobs; ++s)); do
        local rc
        rc=$(cat "$work/rc.$s" 2> /dev/null || echo gone)
        if [ "$rc" != 0 ]; then
            local last
            last=$(grep '^\[ RUN      \]' "$work/shard.$s" | tail -1 | sed 's/\[ RUN      \] //')
            printf 'CRASH(exit %s in %s) ' "$rc" "${last:-?}"
        fi
    done
}
if [ $# -gt 0 ]; then list=$(printf '%s %s\n' "$@")
else list=$(python3 "$work/cells.py" "$table" list); fi
while read -r row cell; do
    cp "$work/original.cpp" "$table"
    if ! change=$(python3 "$work/cells.py" "$table" "$row" "$cell"); then
        echo "$row $cell : no neighbour differs, skipped"
        continue
    fi
    if ! cmake --build "$work/build" -j"$jobs" --target test_game > "$work/build.log" 2>&1; then
        echo "$row $cell $change : the build failed ($work/build.log)"
        continue
    fi
    f=$(failing "$skills")
    [ -z "$f" ] && f=$(failing "$quick")
    [ -z "$f" ] && [ "${QUICK:-0}" != 1 ] && f=$(failing "$heavy")
    survives=SURVIVES
    [ "${QUICK:-0}" = 1 ] && survives='SURVIVES (the quick tests)'
    echo "$row $cell $change : ${f:-$survives}"
done <<< "$list"
cp "$work/original.cpp" "$table"
