#!/usr/bin/env python3
"""HUD cover: plays a round of each game type headless with the screen pilot
(which flies in the tail view, as the guide says a person should), dumps a
frame a second and counts, for each candidate place of the radar, how often
what the round asks a player to fly at (rings, balloons and target boards,
Tunnix balls and goals, the rival plane) shows under the radar's disc and
its compass letters. HUD items drawn in an objective's colour count too
(the yellow clock under "top middle", the radar's black view lines under
"lower right" in a dogfight): read those rows with that in mind.

usage: hud_cover.py BUILD [type ...] [--seconds 180] [--seed 7]
       hud_cover.py --frames DIR type      (count frames dumped before)
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import tempfile

from radar_measure import read_bmp

STEP_MS = 20
EVERY = 50            # a frame a second
REACH = 80            # the radar's 65-pixel rim, its arrow and the compass letters
# Candidate places of the radar's middle.
PLACES = {"lower right (540, 375)": (540, 375), "upper right (560, 190)": (560, 190),
          "upper left (80, 200)": (80, 200), "lower left (80, 330)": (80, 330),
          "bottom middle (320, 395)": (320, 395), "top middle (320, 110)": (320, 110)}
VIEW_TOP, VIEW_BOTTOM = 24, 470
BLIPS = [(247, 238, 72), (237, 77, 164), (255, 255, 255), (255, 0, 0), (0, 255, 0)]


def ring(r, g, b):
    return max(r, g, b) - min(r, g, b) >= 90 and r > 170 and g > 140 and b < 90 and abs(r - g) < 70


def balloon(r, g, b):
    return (b - r > 140 and b - g > 60) or (r > 150 and r - g > 120 and b < r - 60) or \
        (r > 200 and 100 < g < 190 and b < 90)


def board(r, g, b):
    return r > 50 and g * 10 > r * 6 and g * 100 < r * 92 and b * 10 < r * 3


def ball(r, g, b):
    return (b - r > 140 and b - g > 60) or (r - g > 140 and r - b > 140) or (r > 200 and g > 170 and r - b > 150)


def goal(r, g, b):
    return g - r > 90 and g - b > 70


def plane(r, g, b):
    return max(r, g, b) < 60


SIGHTS = {"balloon": lambda r, g, b: balloon(r, g, b) or board(r, g, b),
          "airrace": ring, "tunnix": lambda r, g, b: ball(r, g, b) or goal(r, g, b),
          "dogfight": plane}


def pixels(path):
    px = read_bmp(path)
    for y in range(VIEW_TOP, VIEW_BOTTOM, 2):
        for x in range(0, 640, 2):
            yield (x, y) + px(x, y)


def count(folder, kind):
    """Per place: frames with a sight under it, and sight pixels under it."""
    seen = {p: [0, 0] for p in PLACES}
    frames = 0
    sight = SIGHTS[kind]
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".bmp"):
            continue
        frames += 1
        under = {p: 0 for p in PLACES}
        for x, y, r, g, b in pixels(os.path.join(folder, name)):
            if not sight(r, g, b) or any(abs(r - c[0]) + abs(g - c[1]) + abs(b - c[2]) < 12 for c in BLIPS):
                continue
            for p, (cx, cy) in PLACES.items():
                if (x - cx) ** 2 + (y - cy) ** 2 <= REACH * REACH:
                    under[p] += 1
        for p in PLACES:
            seen[p][0] += under[p] > 0
            seen[p][1] += under[p]
    return frames, seen


def play(build, kind, seconds, seed):
    work = tempfile.mkdtemp(prefix="cover_")
    try:
        shutil.copytree(os.path.join(build, "data"), work, dirs_exist_ok=True)
        os.mkdir(os.path.join(work, "frames"))
        env = dict(os.environ, RCV_BACKEND="headless", RCV_FIXED_STEP_MS=str(STEP_MS), RCV_SEED=str(seed),
                   RCV_DATE="2026-06-21T12:00", RCV_MAX_FRAMES=str((seconds + 10) * 1000 // STEP_MS),
                   RCV_FRAME_DUMP="frames", RCV_FRAME_DUMP_EVERY=str(EVERY))
        subprocess.run([os.path.abspath(os.path.join(build, "screen_pilot")), kind],
                       cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=3600)
        return count(os.path.join(work, "frames"), kind)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(kind, frames, seen):
    print("%s: %d frames" % (kind, frames))
    for p, (n, px) in sorted(seen.items(), key=lambda i: i[1][0]):
        print("  %-26s %3d frames (%2d%%) show it there, %6d pixels" % (p, n, 100 * n // max(1, frames), px * 4))


def main():
    a = argparse.ArgumentParser()
    a.add_argument("build", nargs="?")
    a.add_argument("types", nargs="*")
    a.add_argument("--seconds", type=int, default=180)
    a.add_argument("--seed", type=int, default=7)
    a.add_argument("--frames")
    a = a.parse_args()
    if a.frames:
        report(a.types[0] if a.types else a.build, *count(a.frames, a.types[0] if a.types else a.build))
        return
    kinds = a.types or list(SIGHTS)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        runs = list(pool.map(lambda k: play(a.build, k, a.seconds, a.seed), kinds))
    for kind, (frames, seen) in zip(kinds, runs):
        report(kind, frames, seen)


if __name__ == "__main__":
    main()
