#!/usr/bin/env python3
"""Writes the JUnit report of one test: the test run left the checkout as it found it.

Usage: checkout_report.py ROOT STATUS_AT_START REPORT.xml
STATUS_AT_START is `git status --porcelain` as the run began: when it is not empty, the test is
skipped, so that work in progress does not fail the run. A failure names the files the run
changed or added."""
import subprocess
import sys
from xml.sax.saxutils import quoteattr


def main() -> int:
    root, status_at_start, report = sys.argv[1:4]
    case = '<testcase classname="checkout" name="the run leaves git status clean">'
    if status_at_start:
        case += '<skipped message="the checkout had changes before the run"/>'
    else:
        status = subprocess.run(["git", "-C", root, "status", "--porcelain"], capture_output=True, text=True, check=True)
        changed = [line[3:] for line in status.stdout.splitlines()]
        if changed:
            case += f"<failure message={quoteattr('the run changed: ' + ', '.join(changed))}/>"
    with open(report, "w", encoding="utf-8") as out:
        out.write(f"<testsuite>{case}</testcase></testsuite>\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
