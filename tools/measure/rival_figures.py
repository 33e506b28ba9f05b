#!/usr/bin/env python3
"""Rival figures: reads the tables `scripts/bot_matrix.sh` prints (in
process, one file a set of seeds) and prints the rival's figures of
docs/rival.md: each figure's mean a round by level pair over all the sets'
rounds, in brackets the least and most of the sets' own means; the boards
struck; Tunnix by start; the dogfight's steps between neighbouring skills;
the dogfight's crashes and lowest heights, and the parked rounds' first hits.
With --check, the figures of another set are set against the brackets (each
compared as the page prints it: balloons, hits and boards to a tenth,
seconds and percents whole).

With --steps, the growth test's steps between neighbouring skills of one
run, each as the standard errors by which it clears its bound.

usage: rival_figures.py SET.txt [SET.txt ...] [--check OTHER.txt]
       rival_figures.py --diff OLD.txt NEW.txt   (rounds that differ, by kind)
       rival_figures.py --steps RUN.txt
"""
import argparse
import collections
import sys

KINDS = {
    "balloon drop": "balloon",
    "air race": "airrace",
    "Tunnix": "tunnix",
    "dogfight, player straight": "straight",
    "dogfight, player circling": "circling",
    "dogfight, player straight at full throttle": "fullthrottle",
    "dogfight, player parked": "parked",
}
DOGFIGHTS = ["straight", "circling", "fullthrottle", "parked"]
ROUND_S = 120.0


def read(path):
    """{kind: [row dict]} from the by-start-and-seed tables, and the steps
    lines {kind: [(hits, first)]} as fractions of five hits and of the round."""
    rows, steps = collections.defaultdict(list), collections.defaultdict(list)
    kind, header, table = None, None, False
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("=== "):
                title = line[4:]
                table = title.endswith(", by start and seed")
                name = title.split(", by ")[0]
                kind = KINDS.get(name)
                header = None
                continue
            if kind is None:
                continue
            if line.startswith("skill ") and " over skill " in line:
                words = line.split()
                steps[kind].append((float(words[6]), float(words[15])))
                continue
            if not table:
                continue
            words = line.split()
            if not words:
                continue
            if header is None:
                header = words
                continue
            if len(words) != len(header):
                table = False
                continue
            row = dict(zip(header, words))
            rows[kind].append(row)
    # A cut or foreign file would print figures of nothing as if measured.
    for kind in KINDS.values():
        skills = {int(r["skill"]) for r in rows[kind]}
        if skills != set(range(5)):
            raise ValueError(f"{path}: the {kind} table lacks rounds of skills "
                             f"{sorted(set(range(5)) - skills)}; not a whole bot_matrix.sh output")
    return rows, steps


def skill(row):
    return int(row["skill"])


def first_hit(row):
    s = float(row["first_s"])
    return ROUND_S if s < 0 else s


FIGURES = [
    # (name, kinds, value of a row, digits the page prints)
    ("Balloons popped in the first run", ["balloon"], lambda r: float(r["pops"]), 1),
    ("Air race: seconds to the third lap", ["airrace"], lambda r: float(r["race_s"]), 0),
    ("Dogfight hits a round: player straight, medium throttle", ["straight"], lambda r: float(r["hits"]), 1),
    ("Dogfight hits a round: player circling, full throttle", ["circling"], lambda r: float(r["hits"]), 1),
    ("Dogfight hits a round: player straight, full throttle", ["fullthrottle"], lambda r: float(r["hits"]), 1),
    ("Dogfight hits a round: player parked", ["parked"], lambda r: float(r["hits"]), 1),
    ("Dogfight: seconds to the first hit, player straight, medium throttle", ["straight"], first_hit, 0),
    ("Dogfight: seconds to the first hit, player parked", ["parked"], first_hit, 0),
    ("Dogfight: percent of rounds the player is downed (all four)", DOGFIGHTS,
     lambda r: 100.0 if int(r["hits"]) >= 5 else 0.0, 0),
]
BOARDS = [("Boards struck, skill 0", "balloon", 0), ("Boards struck, skill 4", "balloon", 4)]


def mean(values):
    return sum(values) / len(values) if values else float("nan")


def means(rows, kinds, value):
    """Mean a round by skill."""
    by = collections.defaultdict(list)
    for kind in kinds:
        for r in rows.get(kind, []):
            by[skill(r)].append(value(r))
    return {s: mean(v) for s, v in by.items()}


def shown(x, digits):
    return f"{x:.{digits}f}"


def figures(sets):
    """[(name, skill, digits, mean over all, least set mean, most set mean,
    rounds)]."""
    out = []
    specs = [(name, kinds, value, digits, None) for name, kinds, value, digits in FIGURES]
    specs += [(name, ["balloon"], lambda r: float(r["struck"]), 1, s) for name, _, s in BOARDS]
    for name, kinds, value, digits, only in specs:
        merged = collections.defaultdict(list)
        for rows, _ in sets:
            for kind in kinds:
                merged[kind] += rows.get(kind, [])
        whole = means(merged, kinds, value)
        each = [means(rows, kinds, value) for rows, _ in sets]
        for s in sorted(whole):
            if only is not None and s != only:
                continue
            n = sum(1 for kind in kinds for r in merged[kind] if skill(r) == s)
            out.append((name, s, digits, whole[s], min(m[s] for m in each), max(m[s] for m in each), n))
    return out


def print_figures(sets, check):
    table = figures(sets)
    checked = figures([check]) if check else None
    within = 0
    outside = []
    last = None
    for i, (name, s, digits, whole, least, most, n) in enumerate(table):
        if name != last:
            print(f"{name} ({n} rounds a skill)")
            last = name
        line = f"  skill {s}: {shown(whole, digits)} ({shown(least, digits)}-{shown(most, digits)})"
        if checked:
            other = float(shown(checked[i][3], digits))
            inside = float(shown(least, digits)) <= other <= float(shown(most, digits))
            within += inside
            line += f"  check {shown(other, digits)} {'within' if inside else 'OUTSIDE'}"
            if not inside:
                outside.append(f"{name}, skill {s}: {shown(other, digits)}")
        print(line)
    if checked:
        print(f"check: {within} of {len(table)} figures within the brackets")
        for o in outside:
            print(f"  outside: {o}")


def print_tunnix(all_sets):
    """Points banked and seconds to the first bank by start and skill, and
    whether every round agrees."""
    seen = collections.defaultdict(set)
    for rows, _ in all_sets:
        for r in rows.get("tunnix", []):
            seen[(int(r["start"]), skill(r))].add((int(r["banked"]), r["bank_s"]))
    print("Tunnix by start (points banked after seconds to the first bank; every round of the files)")
    for start in sorted({k[0] for k in seen}):
        cells = []
        for s in range(5):
            got = seen.get((start, s))
            if not got:
                cells.append("-")
            elif len(got) == 1:
                b, t = next(iter(got))
                cells.append(f"{b} after {t} s")
            else:
                cells.append("differs: " + ", ".join(f"{b}/{t}" for b, t in sorted(got)))
        print(f"  start {start}: " + " | ".join(cells))


def print_steps(all_sets):
    hits, first = [], []
    for rows, steps in all_sets:
        for kind in DOGFIGHTS:
            for i, (h, t) in enumerate(steps.get(kind, [])):
                hits.append((h * 5.0, kind, i + 1))
                first.append((t, kind, i + 1))
    if not hits:
        return
    print(f"dogfight steps ({len(hits)}): most hits a round more {max(hits)[0]:.1f}; "
          f"steps past two hits: {[f'{k} skill {s} over {s - 1} by {h:.1f}' for h, k, s in hits if h > 2.0 + 1e-9]}")
    print(f"  most of the round sooner to the first hit {max(first)[0]:.2f}; "
          f"steps past 0.4: {[f'{k} skill {s} over {s - 1} by {t:.2f}' for t, k, s in first if t > 0.4 + 1e-9]}")


def print_dogfight_heights(all_sets):
    crashes = 0
    rounds = 0
    lowest = {}
    parked_first = []
    parked_unhit = 0
    parked_silent = 0
    for rows, _ in all_sets:
        for kind in DOGFIGHTS:
            for r in rows.get(kind, []):
                rounds += 1
                crashes += int(r["crashes"])
                lowest[kind] = min(lowest.get(kind, 1.0e9), float(r["lowest_m"]))
                if kind == "parked":
                    parked_silent += int(r["fired"]) == 0
                    parked_unhit += int(r["hits"]) == 0
                    if float(r["first_s"]) >= 0:
                        parked_first.append(float(r["first_s"]))
    print(f"dogfight rounds {rounds}: rival crashes while after the player {crashes}; lowest height by kind: "
          + ", ".join(f"{k} {v:.1f} m" for k, v in lowest.items()))
    if parked_first:
        print(f"  parked: rounds without a shot {parked_silent}, without a hit {parked_unhit}; "
              f"first hit {min(parked_first):.1f} to {max(parked_first):.1f} s")


def key(kind, r):
    return (kind, r.get("start"), r.get("seed"), r.get("level"))


def diff(old, new):
    (a, _), (b, _) = read(old), read(new)
    changed = collections.Counter()
    total = collections.Counter()
    for kind in KINDS.values():
        ra = {key(kind, r): r for r in a.get(kind, [])}
        rb = {key(kind, r): r for r in b.get(kind, [])}
        for k in sorted(set(ra) | set(rb), key=lambda k: (k[1] or "", int(k[2] or 0), int(k[3] or 0))):
            total[kind] += 1
            if ra.get(k) != rb.get(k):
                changed[kind] += 1
                x, y = ra.get(k, {}), rb.get(k, {})
                cols = [c for c in (y or x) if c not in ("start", "seed", "level", "skill") and x.get(c) != y.get(c)]
                print(f"{kind:12} start {k[1]} seed {k[2]} level {k[3]}: "
                      + ", ".join(f"{c} {x.get(c, '-')} -> {y.get(c, '-')}" for c in cols))
    for kind in KINDS.values():
        print(f"{kind}: {changed[kind]} of {total[kind]} rounds differ")


def read_steps(path):
    """[(kind, measure, skill, step, error, bound)] from the growth test's
    "step of MEASURE, skill S over T: +X better (error E), bound B" lines."""
    steps, kind = [], None
    with open(path) as f:
        for line in f:
            if line.startswith("=== "):
                kind = KINDS.get(line[4:].split(", by ")[0])
                continue
            if kind is None or not line.startswith("step of "):
                continue
            head, tail = line[len("step of "):].split(": ", 1)
            measure, over = head.rsplit(", skill ", 1)
            words = tail.replace("(", " ").replace(")", " ").replace(",", " ").split()
            # +X better error E bound B
            steps.append((kind, measure, int(over.split()[0]), float(words[0]), float(words[3]), float(words[5])))
    if not steps:
        raise ValueError(f"{path}: no growth steps; not a whole bot_matrix.sh output")
    return steps


def print_growth_steps(path):
    """Each step's clearance over its bound in its standard errors (those
    with a printed error of zero apart), the nearest first, and any that
    fails the test's allowance of three errors."""
    steps = read_steps(path)
    measured = sorted(((x - b) / e, k, m, s, x, e, b) for k, m, s, x, e, b in steps if e > 0)
    exact = [(k, m, s, x, b) for k, m, s, x, e, b in steps if e <= 0]
    failing = [f"{k} {m} skill {s}: {x:+.2f} error {e:.2f} bound {b:.2f}"
               for k, m, s, x, e, b in steps if x + 3 * e < b - 1e-9]
    if measured:
        print(f"{len(steps)} steps; over their bounds by {measured[0][0]:.1f} to {measured[-1][0]:.1f} "
              f"of their errors ({len(exact)} with an error under 0.005, "
              f"{sum(1 for k, m, s, x, b in exact if x < b)} of them under the bound)")
    for margin, k, m, s, x, e, b in measured[:5]:
        print(f"  {k} {m}, skill {s} over {s - 1}: {x:+.2f} error {e:.2f} bound {b:.2f} ({margin:.1f} errors)")
    print(f"failing the allowance: {len(failing)}" + "".join(f"\n  {f}" for f in failing))


def main():
    try:
        return run()
    except (OSError, ValueError, KeyError, IndexError) as error:
        print(f"rival_figures: {error}", file=sys.stderr)
        return 2


def run():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("sets", nargs="*")
    ap.add_argument("--check")
    ap.add_argument("--diff", nargs=2, metavar=("OLD", "NEW"))
    ap.add_argument("--steps", metavar="RUN")
    args = ap.parse_args()
    if args.steps:
        print_growth_steps(args.steps)
        return 0
    if args.diff:
        diff(*args.diff)
        return 0
    if not args.sets:
        ap.error("name the sets' files")
    sets = [read(p) for p in args.sets]
    check = read(args.check) if args.check else None
    print_figures(sets, check)
    every = sets + ([check] if check else [])
    print_tunnix(every)
    print_steps(every)
    print_dogfight_heights(every)
    return 0


if __name__ == "__main__":
    sys.exit(main())
