#!/usr/bin/env bash
# bench_bot_tick of this tree beside the same benchmark built from a base
# revision, in one run: the base's tracked files are written out of git
# (git archive) into a temporary folder and built there (with the build
# type of this tree's build), then the two programs run in turn, ROUNDS
# times each, so that a change of load on the machine falls on both alike.
# Each benchmark's fastest CPU time over all its runs counts (other work on
# the machine only slows a run down). Prints both programs' fastest bot
# tick, player tick and probe, and the ratios of this tree over the base:
# raw, and each over its own program's probe (the yardstick).
#
#   bench/compare_bot_tick.sh BASE_REVISION [BUILD_DIR]   (default: build)
# Environment: ROUNDS (runs of each program, default 10), BENCH_MIN_TIME
# (seconds a benchmark runs each time, default 1), JOBS (build jobs,
# default 2), KEEP=1 keeps the temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base=${1:?usage: bench/compare_bot_tick.sh BASE_REVISION [BUILD_DIR]}
build=${2:-$root/build}
[[ $build = /* ]] || build="$root/$build"
rounds=${ROUNDS:-10}
min_time=${BENCH_MIN_TIME:-1}
jobs=${JOBS:-2}
commit=$(git -C "$root" rev-parse --verify "$base^{commit}")
head=$(git -C "$root" rev-parse --short HEAD)
dirty=$(git -C "$root" status --porcelain --untracked-files=no | head -n1)

tmp=$(mktemp -d /tmp/rcv_bench_base_XXXXXX)
cleanup() {
    if [[ ${KEEP:-0} == 1 ]]; then
        echo "kept $tmp"
        return
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# This tree's benchmark, up to date.
[[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -G Ninja > /dev/null
cmake --build "$build" -j"$jobs" --target bench_bot_tick > "$tmp/build-head.log" 2>&1 ||
    { cat "$tmp/build-head.log"; exit 1; }
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")

# The base's, in a folder of its own.
mkdir "$tmp/src"
git -C "$root" archive "$commit" | tar -x -C "$tmp/src"
cmake -S "$tmp/src" -B "$tmp/build" -G Ninja -DCMAKE_BUILD_TYPE="${type:-RelWithDebInfo}" > "$tmp/build-base.log" 2>&1 &&
    cmake --build "$tmp/build" -j"$jobs" --target bench_bot_tick >> "$tmp/build-base.log" 2>&1 ||
    { cat "$tmp/build-base.log"; exit 1; }

programs=("$tmp/build/bench/bench_bot_tick" "$build/bench/bench_bot_tick")
names=(base this)
for ((r = 1; r <= rounds; ++r)); do
    for i in 0 1; do
        "${programs[$i]}" --benchmark_min_time="$min_time" --benchmark_out_format=json \
            --benchmark_out="$tmp/${names[$i]}.$r.json" > /dev/null 2>> "$tmp/runs.log"
    done
done

python3 - "$tmp" "$rounds" "$(git -C "$root" rev-parse --short "$commit")" "$head${dirty:+ (with uncommitted changes)}" <<'PY'
import json, sys
folder, rounds, base, this = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
fastest = {"base": {}, "this": {}}
for who in fastest:
    for r in range(1, rounds + 1):
        with open(f"{folder}/{who}.{r}.json") as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                    continue
                ns = b["cpu_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
                name = b["name"]
                fastest[who][name] = min(ns, fastest[who].get(name, ns))
names = ["BotTick", "PlayerTick", "ProbeLineTrace"]
missing = [n for n in names for who in fastest if n not in fastest[who]]
if missing:
    sys.exit("benchmarks missing from a run: " + ", ".join(sorted(set(missing))))
print(f"fastest CPU time of {rounds} runs each; base {base}, this {this}")
print(f"{'benchmark':<16} {'base ns':>10} {'this ns':>10} {'this/base':>10} {'over probe':>11}")
for n in names:
    b, t = fastest["base"][n], fastest["this"][n]
    scaled = (t / fastest["this"]["ProbeLineTrace"]) / (b / fastest["base"]["ProbeLineTrace"])
    print(f"{n:<16} {b:10.1f} {t:10.1f} {t / b:10.3f} {scaled:11.3f}")
PY
