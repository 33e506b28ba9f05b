#!/usr/bin/env python3
"""Radar measure: plays a round of each game type headless (take-off, then
a slow turn), dumps frames twice a second and reports, from the drawn radar,
how many objective blips it shows, how far apart the closest two are and how
many pixels a second the blips move.

usage: radar_measure.py BUILD [type ...] [--range METRES] [--seed N]
With --range the sample layouts' radar ranges are replaced by that one.
"""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import struct
import subprocess
import tempfile

TYPES = {"balloon": (100, 172), "dogfight": (100, 208), "airrace": (100, 244), "tunnix": (100, 280)}
CENTRE = (540, 378)      # the own blip's middle
RADIUS = 70
EVERY = 25               # frames between dumps: half a second at 20 ms
FIRST, LAST = 900, 2700  # the frames measured, after the take-off
# Objective blips: yellow, the purple highlight and the white goals.
COLOURS = [(247, 238, 72), (237, 77, 164), (255, 255, 255)]


def read_bmp(path):
    d = open(path, "rb").read()
    off = struct.unpack_from("<I", d, 10)[0]
    w, h = struct.unpack_from("<ii", d, 18)
    bpp = struct.unpack_from("<H", d, 28)[0]
    row = ((w * bpp // 8) + 3) // 4 * 4

    def px(x, y):
        yy = h - 1 - y if h > 0 else y
        o = off + yy * row + x * bpp // 8
        return d[o + 2], d[o + 1], d[o]
    return px


def near(a, b, tol=12):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def blips(path):
    px = read_bmp(path)
    lit = set()
    cx, cy = CENTRE
    for y in range(cy - RADIUS, cy + RADIUS):
        for x in range(cx - RADIUS, cx + RADIUS):
            if (x - cx) ** 2 + (y - cy) ** 2 > RADIUS ** 2:
                continue
            c = px(x, y)
            if any(near(c, k) for k in COLOURS):
                lit.add((x, y))
    found = []
    while lit:
        stack = [lit.pop()]
        part = []
        while stack:
            p = stack.pop()
            part.append(p)
            for q in ((p[0] + 1, p[1]), (p[0] - 1, p[1]), (p[0], p[1] + 1), (p[0], p[1] - 1)):
                if q in lit:
                    lit.remove(q)
                    stack.append(q)
        # A blip is a 4 x 4 square; text strokes of the compass are thinner.
        xs = [p[0] for p in part]
        ys = [p[1] for p in part]
        if 3 <= max(xs) - min(xs) + 1 <= 8 and 3 <= max(ys) - min(ys) + 1 <= 8 and len(part) >= 9:
            found.append((sum(xs) / len(xs), sum(ys) / len(ys)))
    return found


def play(build, kind, radar, seed):
    work = tempfile.mkdtemp(prefix="radar_")
    try:
        shutil.copytree(os.path.join(build, "data"), work, dirs_exist_ok=True)
        if radar:
            p = os.path.join(work, "screens.scr")
            text = open(p, "rb").read().decode("latin-1")
            text = re.sub(r"radar\((\d+), (\d+), \d+\)", r"radar(\1, \2, %d)" % radar, text)
            open(p, "wb").write(text.encode("latin-1"))
        x, y = TYPES[kind]
        lines = ["5 mouse move %d %d" % (x, y), "6 mouse button 1 down", "7 mouse button 1 up",
                 "20 mouse move %d %d" % (296 - x, 428 - y), "21 mouse button 1 down", "22 mouse button 1 up",
                 "150 key down 4", "151 key up 4", "400 key down Down", "475 key up Down",
                 "900 key down Left", "950 key up Left"]
        open(os.path.join(work, "keys.txt"), "w").write("\n".join(lines) + "\n")
        os.mkdir(os.path.join(work, "frames"))
        env = dict(os.environ, RCV_BACKEND="headless", RCV_FIXED_STEP_MS="20", RCV_MAX_FRAMES=str(LAST),
                   RCV_INPUT_SCRIPT="keys.txt", RCV_SEED=str(seed), RCV_FRAME_DUMP="frames",
                   RCV_FRAME_DUMP_EVERY=str(EVERY))
        subprocess.run([os.path.abspath(os.path.join(build, "rcvolaro"))], cwd=work, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)
        out = []
        for name in sorted(os.listdir(os.path.join(work, "frames"))):
            number = int(re.sub(r"\D", "", name))
            if number >= FIRST:
                out.append(blips(os.path.join(work, "frames", name)))
        return out
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(kind, frames):
    counts = [len(f) for f in frames]
    seps = []
    for f in frames:
        for i in range(len(f)):
            for j in range(i + 1, len(f)):
                seps.append(math.dist(f[i], f[j]))
    moves = []
    for a, b in zip(frames, frames[1:]):
        for p in a:
            if b:
                d = min(math.dist(p, q) for q in b)
                if d < 20:
                    moves.append(d * 1000.0 / (EVERY * 20))
    moves.sort()
    seps.sort()
    print("%-9s frames %3d  blips mean %4.1f max %2d  closest pair min %5.1f px  move median %4.1f px/s" % (
        kind, len(frames), sum(counts) / max(1, len(counts)), max(counts or [0]),
        seps[0] if seps else float("nan"), moves[len(moves) // 2] if moves else float("nan")))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("types", nargs="*")
    p.add_argument("--range", type=int, default=0)
    p.add_argument("--seed", type=int, default=5)
    p.add_argument("--jobs", type=int, default=4)
    a = p.parse_args()
    kinds = a.types or list(TYPES)
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        runs = list(pool.map(lambda k: play(a.build, k, a.range, a.seed), kinds))
    for kind, frames in zip(kinds, runs):
        report(kind, frames)


if __name__ == "__main__":
    main()
