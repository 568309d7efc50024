#!/usr/bin/env python3
"""Writes the game's generated data, one module per family of files.

Every family gives its files by their paths from the repository's root,
through jobs that each make some of them; the jobs run in parallel. The
output is committed, and every run writes the same bytes: each file draws from
a random sequence seeded with its own name, nothing reads the clock, and
compression is fixed. The sounds and music are encoded by VeltraneToneEncoder
(Tools/ToneEncoder), found in build/bin/ or named with --encoder.

Run: python3 Tools/DataGenerator/generate.py [--check] [--output DIR] [--encoder PROGRAM]
With --check nothing is written: the files that would change are listed and
the exit status is 1 when there are any. With --output the whole tree is
written below DIR instead of the repository.
"""

import argparse
import concurrent.futures
import os
import sys

# Nothing is left beside the modules.
sys.dont_write_bytecode = True

import actor_textures  # noqa: E402
import animations  # noqa: E402
import city_textures  # noqa: E402
import effect_textures  # noqa: E402
import heightfields  # noqa: E402
import interface_skins  # noqa: E402
import menu_textures  # noqa: E402
import models  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402
import terrain_textures  # noqa: E402
import updater_window  # noqa: E402
import zero_threes_font  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FAMILIES = [
    zero_threes_font,
    interface_skins,
    heightfields,
    terrain_textures,
    effect_textures,
    city_textures,
    actor_textures,
    menu_textures,
    pictures,
    updater_window,
    models,
    animations,
    sounds,
]
DEFAULT_ENCODER = os.path.join(ROOT, "build", "bin", "VeltraneToneEncoder")


def jobs():
    """Every job of every family; a family without jobs of its own is one job."""
    return [job for family in FAMILIES for job in (family.jobs() if hasattr(family, "jobs") else [family.files])]


def run(job):
    return job()


def generated():
    files = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=os.cpu_count()) as pool:
        for made in pool.map(run, jobs()):
            for path, data in made.items():
                if path in files:
                    sys.exit("%s is made twice" % path)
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
    parser.add_argument("--output", help="write the whole tree below this folder")
    parser.add_argument("--encoder", default=DEFAULT_ENCODER, help="the VeltraneToneEncoder program")
    arguments = parser.parse_args()
    if not os.access(arguments.encoder, os.X_OK):
        sys.exit("The sounds need VeltraneToneEncoder: build it, or name it with --encoder (%s)." % arguments.encoder)
    # The sound jobs run in other processes, which inherit the environment.
    os.environ[sounds.ENCODER_VARIABLE] = os.path.abspath(arguments.encoder)
    root = os.path.abspath(arguments.output) if arguments.output else ROOT
    differing = []
    for path, data in sorted(generated().items()):
        target = os.path.join(root, path)
        if read(target) == data:
            continue
        differing.append(path)
        if not arguments.check:
            write(target, data)
    if not arguments.output:
        for path in differing:
            print(("differs: " if arguments.check else "written: ") + path)
    return 1 if arguments.check and differing else 0


if __name__ == "__main__":
    sys.exit(main())
