#!/usr/bin/env python3
"""Runs every fuzz target of a fuzz build and writes one JUnit report.

For each target: every file of fuzz/regressions/<target>/ is replayed once (one test case each),
then the target fuzzes for the given time from its seed corpus (one test case). A crash, a leak,
a timeout or an out-of-memory found is saved by libFuzzer under fuzz/regressions/<target>/, so
that it is replayed on every later run once committed, and the case fails with the file's name.
Inputs that reach new code go to <build>/fuzz-corpus/<target>/, never into the committed seeds.

    run_fuzzers.py --build build-asan --seconds 30 --junit build/test-results/fuzz.xml [TARGET...]
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

FUZZ_DIR = Path(__file__).resolve().parent

# Per target: the longest input, the time one input may take (s) and the memory (MB). The JSON
# and XML readers take what a record or a listing holds; images up to a few hundred KB, decoded
# under the converter's pixel cap; archives small, their members capped by the target itself.
DEFAULT_LIMITS = {"max_len": 64 * 1024, "timeout": 20, "rss_limit_mb": 2048}
LIMITS = {
    "percent_decode": {"max_len": 4096},
    "weather_answer": {"max_len": 16 * 1024},
    "place_answer": {"max_len": 16 * 1024},
    "zip_archive": {"max_len": 128 * 1024},
    "convert_image": {"max_len": 300 * 1024, "timeout": 60, "rss_limit_mb": 3072},
}

# The sanitizers stop at the first fault, as in the C++ tests.
SANITIZER_ENV = {
    "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=1",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
}


def targets():
    return sorted(p.name[: -len("_fuzz.cpp")] for p in FUZZ_DIR.glob("*_fuzz.cpp"))


def limit_flags(target):
    limits = {**DEFAULT_LIMITS, **LIMITS.get(target, {})}
    return [f"-{name}={value}" for name, value in limits.items()]


class Case:
    def __init__(self, target, name):
        self.target, self.name = target, name
        self.seconds = 0.0
        self.failure = None  # (message, details)
        self.output = ""


def run(command, log):
    started = time.monotonic()
    with open(log, "wb") as out:
        status = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT,
                                env={**os.environ, **SANITIZER_ENV}).returncode
    return status, time.monotonic() - started, log.read_text(errors="replace")


def fault_report(text, lines=30):
    """The sanitizer's or the target's report of the fault with the top of its stack, else the
    end of the output."""
    output = text.splitlines()
    starts = [i for i, line in enumerate(output)
              if "ERROR: " in line or "fuzz fault:" in line or "runtime error:" in line]
    if not starts:
        return "\n".join(output[-lines:])
    report = output[starts[0]:starts[0] + lines]
    return "\n".join(report + [line for line in output if line.startswith("SUMMARY:")])


def replay(binary, target, regression, logs):
    case = Case(target, f"regression {regression.name}")
    status, case.seconds, output = run([str(binary), *limit_flags(target), str(regression)],
                                       logs / f"{target}-{regression.name}.log")
    if status != 0:
        case.failure = (f"fails again: fuzz/regressions/{target}/{regression.name}", fault_report(output))
    return case


def fuzz(binary, target, seconds, build, logs):
    case = Case(target, f"fuzzing {seconds} s")
    regressions = FUZZ_DIR / "regressions" / target
    regressions.mkdir(parents=True, exist_ok=True)
    work = build / "fuzz-corpus" / target
    work.mkdir(parents=True, exist_ok=True)
    before = set(regressions.iterdir())
    command = [str(binary), *limit_flags(target), f"-max_total_time={seconds}", "-print_final_stats=1",
               f"-artifact_prefix={regressions}/", str(work), str(FUZZ_DIR / "corpus" / target)]
    status, case.seconds, output = run(command, logs / f"{target}.log")
    found = sorted(str(p.relative_to(FUZZ_DIR.parent)) for p in set(regressions.iterdir()) - before)
    if found:
        case.failure = (f"found {', '.join(found)}", fault_report(output))
    elif status != 0:
        case.failure = (f"stopped with status {status} (log: {logs / (target + '.log')})", fault_report(output))
    return case


def run_target(build, target, seconds, logs):
    binary = build / "fuzz" / f"{target}_fuzz"
    if not binary.exists():
        case = Case(target, f"fuzzing {seconds} s")
        case.failure = (f"not built: {binary}", "")
        return [case]
    regressions = FUZZ_DIR / "regressions" / target
    cases = [replay(binary, target, r, logs) for r in sorted(regressions.glob("*")) if r.is_file()]
    cases.append(fuzz(binary, target, seconds, build, logs))
    return cases


def write_junit(cases, path):
    suite = ET.Element("testsuite", name="fuzz", tests=str(len(cases)),
                       failures=str(sum(1 for c in cases if c.failure)))
    for case in cases:
        element = ET.SubElement(suite, "testcase", classname=f"fuzz.{case.target}", name=case.name,
                                time=f"{case.seconds:.1f}")
        if case.failure:
            message, details = case.failure
            ET.SubElement(element, "failure", message=message).text = details
    path.parent.mkdir(parents=True, exist_ok=True)
    tree = ET.ElementTree(ET.Element("testsuites"))
    tree.getroot().append(suite)
    tree.write(path, encoding="utf-8", xml_declaration=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", type=Path, required=True, help="the build folder with the fuzz targets (build-asan)")
    parser.add_argument("--seconds", type=int, required=True, help="fuzzing time per target")
    parser.add_argument("--junit", type=Path, required=True, help="the JUnit report to write")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="targets run side by side")
    parser.add_argument("targets", nargs="*", help="the targets to run (default: all)")
    args = parser.parse_args()

    chosen = args.targets or targets()
    unknown = set(chosen) - set(targets())
    if unknown:
        parser.error(f"no such target: {', '.join(sorted(unknown))}")
    build = args.build.resolve()
    logs = build / "fuzz-logs"
    logs.mkdir(parents=True, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = [pool.submit(run_target, build, target, args.seconds, logs) for target in chosen]
        cases = [case for done in runs for case in done.result()]
    for case in cases:
        verdict = f"FAILED {case.failure[0]}" if case.failure else "ok"
        print(f"{case.target} › {case.name}: {verdict}")
    write_junit(cases, args.junit)
    return 1 if any(case.failure for case in cases) else 0


if __name__ == "__main__":
    sys.exit(main())
