#!/usr/bin/env python3
"""Sanitized coverage: which lines and branches of the game's code the given
tests reach that the sanitized tree's ctest entries leave unreached. A test
that reaches none gives the sanitizers nothing the others do not, and may
run in the plain tree only.

It configures and builds COVERAGE (clang's source coverage, lightly
optimised as the sanitized tree is), runs there every test the ctest entries
of SANITIZED run (each entry's own filter, with the environment of a
sanitized run), then each named test alone, and compares the lines and
branches each reached outside the test code.

usage: sanitized_coverage.py SANITIZED COVERAGE PROGRAM:TEST ... [--jobs 3]
  e.g. sanitized_coverage.py build-asan build-cov test_app:SaveTogetherProgram.TwoGamesExitingTogetherEachSaveWhole
"""
import argparse
import concurrent.futures
import glob
import os
import re
import shlex
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FLAGS = "-O1 -g0 -fprofile-instr-generate -fcoverage-mapping"


def configure_and_build(cov, jobs):
    env = dict(os.environ, CC="clang", CXX="clang++")
    subprocess.run(["cmake", "-S", ROOT, "-B", cov, "-G", "Ninja", "-DRCV_BENCH=OFF", "-DCMAKE_BUILD_TYPE=Debug",
                    "-DCMAKE_CXX_FLAGS_DEBUG=" + FLAGS, "-DCMAKE_C_FLAGS_DEBUG=" + FLAGS,
                    "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", cov, "-j", str(jobs), "--target", "test_programs", "rcvolaro", "round_script",
                    "sample_data"], check=True, stdout=subprocess.DEVNULL)


def sanitized_entries(san):
    """(program, gtest filter or None) of each ctest entry that runs a test program."""
    out = subprocess.run(["ctest", "-N", "-V"], cwd=san, capture_output=True, text=True, check=True).stdout
    entries = []
    for line in out.splitlines():
        m = re.search(r"Test command: (\S+)(.*)", line)
        if not m or not re.search(r"/tests/test_\w+$", m.group(1)):
            continue
        args = shlex.split(m.group(2))
        filt = next((a.split("=", 1)[1] for a in args if a.startswith("--gtest_filter=")), None)
        entry = (os.path.basename(m.group(1)), filt)
        # The shards of an entry run its whole filter once here.
        if entry not in entries:
            entries.append(entry)
    return entries


def run(cov, program, filt, folder):
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, RCV_BACKEND="headless", RCV_PROGRAM_SANITIZED="1",
               LLVM_PROFILE_FILE=os.path.join(folder, "%p.profraw"))
    command = [os.path.join(cov, "tests", program), "--gtest_brief=1"]
    if filt:
        command.append("--gtest_filter=" + filt)
    with open(os.path.join(folder, "log"), "w") as log:
        subprocess.run(command, cwd=os.path.join(cov, "tests"), env=env, stdout=log, stderr=log)


def reached(cov, folders, name):
    """Lines and branches of the game's code with a count, over the runs in the folders."""
    raws = [p for f in folders for p in glob.glob(os.path.join(f, "*.profraw"))]
    data = os.path.join(cov, "coverage", name + ".profdata")
    subprocess.run(["llvm-profdata-14", "merge", "-sparse", "-o", data] + raws, check=True)
    objects = [os.path.join(cov, "rcvolaro"), os.path.join(cov, "round_script"), os.path.join(cov, "tools", "rcvdata")]
    objects += glob.glob(os.path.join(cov, "tests", "test_*"))
    objects = [o for o in objects if os.path.isfile(o) and os.access(o, os.X_OK)]
    command = ["llvm-cov-14", "export", "-format=lcov", "-instr-profile", data, objects[0]]
    for o in objects[1:]:
        command += ["-object", o]
    lcov = subprocess.run(command, capture_output=True, text=True).stdout
    lines, branches, ours = set(), set(), False
    for line in lcov.splitlines():
        if line.startswith("SF:"):
            source = os.path.normpath(line[3:])
            ours = source.startswith(ROOT) and "/tests/" not in source and "/tools/test_pilot/" not in source
        elif not ours:
            continue
        elif line.startswith("DA:"):
            number, count = line[3:].split(",")[:2]
            if int(count) > 0:
                lines.add((source, int(number)))
        elif line.startswith("BRDA:"):
            number, block, branch, count = line[5:].split(",")
            if count not in ("-", "0"):
                branches.add((source, int(number), block, branch))
    return lines, branches


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sanitized")
    parser.add_argument("coverage")
    parser.add_argument("tests", nargs="+", help="PROGRAM:TEST, e.g. test_game:GuideRace.TheRaceStepsTurnAndTapFigures")
    parser.add_argument("--jobs", type=int, default=3)
    a = parser.parse_args()
    san, cov = os.path.abspath(a.sanitized), os.path.abspath(a.coverage)
    configure_and_build(cov, a.jobs)
    runs = os.path.join(cov, "coverage")
    subprocess.run(["rm", "-rf", runs], check=True)
    named = [t.split(":", 1) for t in a.tests]
    # The sanitized entries, without the named tests.
    kept = []
    for i, (program, filt) in enumerate(sanitized_entries(san)):
        leave = ":".join(test for p, test in named if p == program)
        if leave:
            filt = (filt or "*") + (":" if "-" in (filt or "") else "-") + leave
        kept.append((program, filt, os.path.join(runs, "kept", str(i))))
    alone = [(program, test, os.path.join(runs, "alone", str(i))) for i, (program, test) in enumerate(named)]
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        list(pool.map(lambda r: run(cov, *r), kept + alone))
    kept_lines, kept_branches = reached(cov, [f for _, _, f in kept], "kept")
    print("the sanitized entries reach %d lines and %d branches" % (len(kept_lines), len(kept_branches)))
    status = 0
    for (program, test, folder) in alone:
        lines, branches = reached(cov, [folder], os.path.basename(folder))
        new_lines, new_branches = sorted(lines - kept_lines), sorted(branches - kept_branches)
        print("%s %s: %d lines, %d branches; not reached by the sanitized entries: %d lines, %d branches" %
              (program, test, len(lines), len(branches), len(new_lines), len(new_branches)))
        for source, number in new_lines:
            print("    line %s:%d" % (os.path.relpath(source, ROOT), number))
        for source, number, _, _ in new_branches:
            print("    branch %s:%d" % (os.path.relpath(source, ROOT), number))
        if not lines or new_lines or new_branches:
            status = 1
    return status


if __name__ == "__main__":
    raise SystemExit(main())
