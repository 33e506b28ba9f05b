#!/usr/bin/env python3
"""Every ctest entry of a built tree has a time limit of its own.

    scripts/ctest_timeouts.py BUILD

Lists each entry of BUILD with its TIMEOUT in BUILD/ctest_timeouts.txt, prints
how many entries have each limit, and exits 1 naming every entry without one
(no TIMEOUT, or 0, which ctest reads as none). Run it after the build: the
GoogleTest cases of a program are only listed once the program is built.
"""
import collections
import json
import os
import subprocess
import sys


def limits(listing):
    """(name, limit or None) for every entry of a ctest json-v1 listing."""
    out = []
    for test in listing.get("tests", []):
        limit = None
        for prop in test.get("properties", []):
            if prop.get("name") == "TIMEOUT":
                try:
                    limit = float(prop.get("value"))
                except (TypeError, ValueError):
                    limit = None
        if limit is not None and limit <= 0:
            limit = None
        out.append((test.get("name", "?"), limit))
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    run = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        print(f"ctest could not list the entries of {build}", file=sys.stderr)
        return 1
    try:
        entries = limits(json.loads(run.stdout))
    except ValueError as error:
        print(f"ctest's listing of {build} is not JSON: {error}", file=sys.stderr)
        return 1
    if not entries:
        print(f"{build} has no ctest entries", file=sys.stderr)
        return 1

    with open(os.path.join(build, "ctest_timeouts.txt"), "w") as listing:
        for name, limit in entries:
            listing.write(f"{name}\t{'none' if limit is None else f'{limit:g}'}\n")
    counts = collections.Counter(limit for _, limit in entries)
    summary = ", ".join(f"{counts[limit]} at {limit:g} s" for limit in sorted(k for k in counts if k is not None))
    print(f"ctest entries of {build}: {len(entries)} ({summary}); each listed in ctest_timeouts.txt")
    missing = [name for name, limit in entries if limit is None]
    for name in missing:
        print(f"no time limit: {name}", file=sys.stderr)
    if missing:
        print(f"{len(missing)} ctest entries of {build} have no time limit (set TIMEOUT where they are added)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
