#!/usr/bin/env python3
"""Prints, for each test of ctest's last run that failed, the lines in which
GoogleTest and the sanitizers said why, so that the end of a long run's output
holds the reasons and not only the names.

Usage: failure-reasons.py <build directory>
"""
import re
import sys
from pathlib import Path

LINES_PER_TEST = 12
REASON = re.compile(r"(: Failure$|^Expected|^Value of|^\s*Actual|^\s*Which is|"
                    r"^C\+\+ exception|^unknown file|ERROR: AddressSanitizer|runtime error:|"
                    r"ERROR: LeakSanitizer|^SUMMARY:)")


def outputs_by_test(log):
    """Each test's output in the log, by its name; the last run of a name wins."""
    outputs, name, lines = {}, None, []
    for line in log.splitlines():
        started = re.match(r"^\d+/\d+ Testing: (\S+)$", line)
        if started:
            name, lines = started.group(1), []
        elif name and line.startswith(("Test Failed", "Test Passed")):
            outputs[name] = lines
            name = None
        elif name:
            lines.append(line)
    return outputs


def main():
    temporary = Path(sys.argv[1]) / "Testing" / "Temporary"
    failed_list = temporary / "LastTestsFailed.log"
    if not failed_list.exists():
        return
    failed = [line.split(":", 1)[1] for line in failed_list.read_text().splitlines() if ":" in line]
    outputs = outputs_by_test((temporary / "LastTest.log").read_text(errors="replace"))
    print("== Why the failed tests failed")
    for name in failed:
        lines = outputs.get(name, [])
        shown = sorted({near for index, line in enumerate(lines) if REASON.search(line)
                        for near in range(index, min(index + 3, len(lines)))})
        reasons = [lines[index] for index in shown]
        print("-- " + name)
        for line in (reasons or lines[-LINES_PER_TEST:])[:LINES_PER_TEST]:
            print("   " + line[:300])


if __name__ == "__main__":
    main()
