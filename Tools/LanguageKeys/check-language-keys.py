#!/usr/bin/env python3
"""Checks that every language table holds every key the program sources use.

A language key is a string literal of an "l" and a capital letter followed by
letters and digits ("lPlayerJoining"). A literal that names no key itself may
be the stem of a numbered family that the code completes ("lCity" + index,
"lUnit" + type + "NC"): some key must then be the stem followed by a digit.
The families whose every member the code reaches by its value (the items of
a choice list, whose position is the value) must be whole: each table holds
the stem followed by every number of the family's range.

Usage: check-language-keys.py [--languages DIR] REPOSITORY
Exits 1 and lists each key a table lacks, with where it is used.
"""

import argparse
import pathlib
import re
import sys

# The sources whose keys the tables must hold, below the repository. Tests
# are left out: they make up keys of their own.
SOURCE_ROOTS = [
    "Nuvra/Source/Nuvra",
    "Veltrane/Source/Veltrane/Client",
    "Veltrane/Source/Veltrane/Shared",
    "Veltrane/Source/Veltrane/Server",
]
SOURCE_SUFFIXES = {".cpp", ".h"}
# Stem and number of members, counted from 0: the rules of a world, the
# handicap levels and the languages a player may choose, and the lobby's
# rule sets and slot types, and the tips, each shown by its number.
WHOLE_FAMILIES = {
    "lCivilization": 3,
    "lClimate": 4,
    "lHandicap": 6,
    "lInvasionForce": 3,
    "lLakeDensity": 4,
    "lLanguage": 1,
    "lMaxTurns": 6,
    "lMountainDensity": 4,
    "lRuleSet": 4,
    "lSize": 6,
    "lSlotType": 4,
    "lTip": 13,
    "lTurnTimeLimit": 6,
}
LANGUAGES_DIRECTORY = "Data/Languages"

KEY = re.compile(r"l[A-Z][A-Za-z0-9]*")
# Comments, character literals and string literals, in the order they start.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|\'(?:\\.|[^\'\\\n])*\'|"((?:\\.|[^"\\\n])*)"', re.S)


def string_literals(text):
    """Yields (line, text) of each plain string literal outside comments."""
    for match in TOKEN.finditer(text):
        if match.group(1) is not None:
            yield text.count("\n", 0, match.start()) + 1, match.group(1)


def used_keys(repository):
    """Maps each key-like literal to the places that use it."""
    uses = {}
    for root in SOURCE_ROOTS:
        for path in sorted((repository / root).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or "Tests" in path.relative_to(repository).parts:
                continue
            for line, literal in string_literals(path.read_text(encoding="utf-8")):
                if KEY.fullmatch(literal):
                    uses.setdefault(literal, []).append(f"{path.relative_to(repository)}:{line}")
    return uses


def table_keys(path):
    """The keys of a table, read as the game reads it: "key = text" lines, "//" comments."""
    keys = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("//", 1)[0]
        if " = " in line:
            keys.add(line.split(" = ", 1)[0])
    return keys


def is_held(literal, keys):
    return literal in keys or any(re.match(re.escape(literal) + r"[0-9]", key) for key in keys)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("repository", type=pathlib.Path)
    parser.add_argument("--languages", type=pathlib.Path, help="the tables' folder (default: Data/Languages)")
    arguments = parser.parse_args()
    languages = arguments.languages or arguments.repository / LANGUAGES_DIRECTORY
    tables = sorted(languages.glob("*.lng"))
    uses = used_keys(arguments.repository)
    if not tables:
        print(f"No language table in {languages}.")
        return 1
    missing = 0
    for table in tables:
        keys = table_keys(table)
        for literal in sorted(uses):
            if not is_held(literal, keys):
                missing += 1
                print(f'{table.name} lacks "{literal}", used at {", ".join(uses[literal])}.')
        for stem, count in sorted(WHOLE_FAMILIES.items()):
            for member in (f"{stem}{index}" for index in range(count)):
                if member not in keys:
                    missing += 1
                    print(f'{table.name} lacks "{member}" of the family "{stem}" (0 to {count - 1}).')
    print(f"{len(uses)} keys checked against {len(tables)} table(s); {missing} missing.")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
