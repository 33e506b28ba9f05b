#!/usr/bin/env python3
"""Bank measure: flies each sample plane headless in practice, takes off with
the sample keys, holds the bank key for a given time and reports the bank
angle, the steady turn rate and the time of a full circle, from the plane's
watch log ("actor watch" with the trace on).

usage: bank_measure.py BUILD [plane ...] [--holds 0.3,0.6,1,1.5] [--key Left] [--jobs 4]
"""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import subprocess
import tempfile

PLANES = ["biplane", "corsair_plane", "f15plane", "p40plane", "sigcap231plane"]
STEP_MS = 20
BANK_FRAME = 700     # the bank key goes down here, well after take-off
AFTER_S = 30         # seconds flown after the key goes down
WATCH = re.compile(r"WATCH \S+ (\d+) pos (\S+) (\S+) (\S+) ang (\S+) (\S+) (\S+)")


def fold(a):
    a = math.fmod(a, 360.0)
    if a > 180:
        a -= 360
    if a < -180:
        a += 360
    return a


def fly(build, plane, hold_s, key, autolevel):
    work = tempfile.mkdtemp(prefix="bank_")
    try:
        shutil.copytree(os.path.join(build, "data"), work, dirs_exist_ok=True)
        with open(os.path.join(work, "config.cfg"), "a") as f:
            f.write('set sys_plane "%s"\nset sys_game_type "practice"\n'
                    'set logfile "watch.log"\nset trace 1\nset autolevel %d\n' % (plane, autolevel))
        held = max(1, int(round(hold_s * 1000 / STEP_MS)))
        lines = [
            "5 mouse move 420 428", "6 mouse button 1 down", "7 mouse button 1 up",
            "30 key down F2", "30 key up F2", "31 text actor watch [camera]",
            "32 key down Return", "32 key up Return", "33 key down F2", "33 key up F2",
            "40 key down 4", "41 key up 4",
            "260 key down Down", "335 key up Down",
            "%d key down %s" % (BANK_FRAME, key), "%d key up %s" % (BANK_FRAME + held, key),
        ]
        with open(os.path.join(work, "keys.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        frames = BANK_FRAME + AFTER_S * 1000 // STEP_MS
        env = dict(os.environ, RCV_BACKEND="headless", RCV_FIXED_STEP_MS=str(STEP_MS),
                   RCV_MAX_FRAMES=str(frames), RCV_INPUT_SCRIPT="keys.txt", RCV_SEED="4")
        subprocess.run([os.path.abspath(os.path.join(build, "rcvolaro"))], cwd=work, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        rows = []
        with open(os.path.join(work, "watch.log"), errors="replace") as f:
            for line in f:
                m = WATCH.search(line)
                if m:
                    rows.append([float(v) for v in m.groups()])
        return rows
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure(rows, hold_s):
    """The bank reached, the turn rate (deg/s) once the roll has settled,
    the seconds a full circle takes at that rate and the height won or lost.
    The watch log starts with the round (the key presses before it are the
    setup screen's), so times count back from its last line."""
    if not rows:
        return None
    end = rows[-1][0]
    press = end - AFTER_S * 1000
    settled = press + (hold_s + 3.0) * 1000
    bank = [abs(fold(r[6])) for r in rows if r[0] >= press]
    steady = [r for r in rows if r[0] >= settled]
    if len(steady) < 2 or not bank:
        return None
    turn = sum(fold(b[5] - a[5]) for a, b in zip(steady, steady[1:]))
    span = (steady[-1][0] - steady[0][0]) / 1000.0
    rate = abs(turn) / span if span > 0 else 0.0
    held = sorted(abs(fold(r[6])) for r in steady)
    circle = 360.0 / rate if rate > 0.01 else None
    height0 = [r for r in rows if r[0] >= press][0][2]
    return max(bank), held[len(held) // 2], rate, circle, rows[-1][2] - height0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("planes", nargs="*")
    p.add_argument("--holds", default="0.3,0.6,1,1.5")
    p.add_argument("--key", default="Left")
    p.add_argument("--autolevel", type=int, default=0)
    p.add_argument("--jobs", type=int, default=4)
    a = p.parse_args()
    planes = a.planes or PLANES
    runs = [(plane, float(h)) for plane in planes for h in a.holds.split(",")]
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        logs = list(pool.map(lambda r: fly(a.build, r[0], r[1], a.key, a.autolevel), runs))
    print("%-16s %5s %9s %10s %11s %9s %8s" % ("plane", "hold", "bank max", "bank then", "turn deg/s",
                                              "circle s", "height"))
    for (plane, hold), rows in zip(runs, logs):
        res = measure(rows, hold)
        if not res:
            print("%-16s %5.1f  no watch log" % (plane, hold))
            continue
        peak, steady, rate, circle, height = res
        print("%-16s %5.1f %8.0f° %9.0f° %11.1f %9s %8.1f" % (
            plane, hold, peak, steady, rate, "%.0f" % circle if circle else "-", height))


if __name__ == "__main__":
    main()
