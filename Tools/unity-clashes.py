#!/usr/bin/env python3
"""Lists the file-local names that two files of one unity batch both define.

    Tools/unity-clashes.py BUILD_FOLDER

Reads the batches of the configured build folder (the Unity/unity_*_cxx.cxx
files its Makefiles or Ninja file build; a batch of an earlier configuration
may lie beside them) and, for each batch, the names its files define
at namespace level in an anonymous namespace or as static, or bring in with a
using-declaration. A name two files of a batch hold is printed with the
files; such a batch would fail to compile. Name one of the files in
VELTRANE_BUILT_APART of cmake/FastBuild.cmake, or rename its helper. The scan
reads declarations at the start of a line, as clang-format lays them out, so
it finds most clashes before the compiler does, not every one.
"""

import re
import sys
from collections import defaultdict
from pathlib import Path

INCLUDE = re.compile(r'^#include "(.+)"$')
NAMESPACE_OPEN = re.compile(r"^namespace\s*([\w:]*)\s*\{")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace")
USING_DECLARATION = re.compile(r"^using\s+[\w:]+::(\w+);")
DEFINITIONS = [
    # A function defined on one line, or whose parameters go on past the line's end or open its body.
    re.compile(r"^(?:static\s+)?(?:inline\s+)?[\w:<>,\s*&]+?\b([A-Za-z_]\w*)\s*\([^()]*\)\s*(?:const\s*)?(?:noexcept\s*)?\{"),
    re.compile(r"^(?:static\s+)?(?:inline\s+)?(?:constexpr\s+|const\s+)*[\w:<>,\s*&]*?\b([A-Za-z_]\w*)\s*\([^;]*$"),
    re.compile(r"^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>,\s*&]*?\b([A-Za-z_]\w*)\s*(?:=|\{|\[|;|\()"),
    re.compile(r"^(?:struct|class|enum class|enum|union)\s+([A-Za-z_]\w*)\b(?!.*;\s*$)"),
    re.compile(r"^using\s+([A-Za-z_]\w*)\s*="),
    re.compile(r"^(?:std::|[\w:]+<)[\w:<>,\s*&]*\s([A-Za-z_]\w*)\s*(?:=|\{|;)"),
    # A variable of a plain type.
    re.compile(r"^[\w:]+(?:\s*[*&]+\s*|\s+)([A-Za-z_]\w*)\s*(?:=|\{|;|\[)"),
]
NOT_NAMES = {"if", "for", "while", "switch", "operator", "main", "return"}


def declared_names(source):
    """The names the file defines locally (True) or brings in by using (False)."""
    names = {}
    anonymous = []
    for line in source.read_text(errors="replace").splitlines():
        opened = NAMESPACE_OPEN.match(line)
        if opened:
            anonymous.append(opened.group(1) == "")
            continue
        if NAMESPACE_CLOSE.match(line):
            if anonymous:
                anonymous.pop()
            continue
        using = USING_DECLARATION.match(line)
        if using:
            names.setdefault(using.group(1), False)
            continue
        if not (any(anonymous) or line.startswith("static ")) or line.startswith((" ", "\t", "#", "/", "}", "TEST")):
            continue
        for definition in DEFINITIONS:
            found = definition.match(line)
            if found and found.group(1) not in NOT_NAMES:
                names[found.group(1)] = True
                break
    return names


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = Path(sys.argv[1]).resolve()
    batch_path = re.compile(re.escape(str(build)) + r"/[^\s\"]+?/Unity/unity_\d+_cxx\.cxx")
    batches = set()
    for rules in [*build.glob("**/build.make"), *build.glob("build.ninja")]:
        batches.update(batch_path.findall(rules.read_text(errors="replace")))
    clashes = 0
    for batch in sorted(Path(path) for path in batches):
        holders = defaultdict(list)
        for line in batch.read_text().splitlines():
            included = INCLUDE.match(line)
            if included:
                source = Path(included.group(1))
                for name, local in declared_names(source).items():
                    holders[name].append((source, local))
        for name, files in sorted(holders.items()):
            if len(files) > 1 and any(local for _, local in files):
                clashes += 1
                print(f"{name}: " + ", ".join(str(source) for source, _ in files))
    sys.exit(1 if clashes else 0)


if __name__ == "__main__":
    main()
