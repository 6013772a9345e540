#!/usr/bin/env python3
"""Sums the JUnit reports of all suites into the closing line "N passed, N failed", naming each
failed test just above it so that the tail of a long log says what broke."""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

passed = skipped = 0
failures = []
for report in sorted(Path(sys.argv[1]).glob("*.xml")):
    for case in ET.parse(report).getroot().iter("testcase"):
        fault = case.find("failure") if case.find("failure") is not None else case.find("error")
        if fault is not None:
            first_line = (fault.get("message") or fault.text or "").strip().split("\n")[0][:300]
            failures.append(f"{report.stem}: {case.get('classname', '')} › {case.get('name', '')}: {first_line}")
        elif case.find("skipped") is not None:
            skipped += 1
        else:
            passed += 1
for failure in failures:
    print(f"FAILED {failure}")
line = f"{passed} passed, {len(failures)} failed"
print(line + (f", {skipped} skipped" if skipped else ""))
sys.exit(1 if failures or passed == 0 else 0)
