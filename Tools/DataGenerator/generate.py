#!/usr/bin/env python3
"""Writes the game's generated data, one module per family of files.

Every family gives its files by their paths from the repository's root; the
output is committed, and every run writes the same bytes (no clock, no
unseeded randomness, fixed compression).

Run: python3 Tools/DataGenerator/generate.py [--check]
With --check nothing is written: the files that would change are listed and
the exit status is 1 when there are any.
"""

import argparse
import os
import sys

# Nothing is left beside the modules.
sys.dont_write_bytecode = True

import interface_skins  # noqa: E402
import zero_threes_font  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FAMILIES = [zero_threes_font, interface_skins]


def generated():
    files = {}
    for family in FAMILIES:
        for path, data in family.files().items():
            if path in files:
                sys.exit("%s is made by two families" % path)
            files[path] = data
    return files


def read(path):
    try:
        with open(path, "rb") as stored:
            return stored.read()
    except FileNotFoundError:
        return None


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as output:
        output.write(data)


def main():
    parser = argparse.ArgumentParser(description="Writes the game's generated data.")
    parser.add_argument("--check", action="store_true", help="only list the files that differ")
    arguments = parser.parse_args()
    differing = []
    for path, data in sorted(generated().items()):
        target = os.path.join(ROOT, path)
        if read(target) == data:
            continue
        differing.append(path)
        if not arguments.check:
            write(target, data)
    for path in differing:
        print(("differs: " if arguments.check else "written: ") + path)
    return 1 if arguments.check and differing else 0


if __name__ == "__main__":
    sys.exit(main())
