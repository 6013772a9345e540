"""Launch benchmark of the application window (see launch_bench.sh).

Four cases, run in turns so that the machine's load weighs on all of them alike: the empty page
in the same window and web view (the floor), the interface on an empty journal (its first screen)
and on journals of 10,000 and 100,000 entries (the first entry shown). Each case keeps its own
data folder; a first round warms the caches and the profiles and is not counted.

A run starts a probe (the host plus lines on standard output, first_paint_probe.cpp), takes
the time from the launch to "first-paint <epoch ms>", waits for "settled" (the search index built
at start is ready), lets the processes rest for a second, sums the PSS of the probe and all its
descendants (WebKit's web and network processes), then ends it. The page's own timings of the
load ("trace") give where the time went: the web process's start of the navigation, the load
event (the document, its script and the first render done), the start of the first frame.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE_SECONDS = 1.0
CASES = [
    # label, probe, journal entries
    ("empty page (floor)", "brivane-bench-blank", None),
    ("empty journal: first screen", "brivane-bench-first-entry", 0),
    ("10,000 entries: first entry", "brivane-bench-first-entry", 10_000),
    ("100,000 entries: first entry", "brivane-bench-first-entry", 100_000),
]


def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, pending = [], [root]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(children.get(pid, []))
    return found


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def wait_gone(pids, timeout=20):
    deadline = time.monotonic() + timeout
    while any(os.path.exists(f"/proc/{pid}") for pid in pids):
        if time.monotonic() > deadline:
            for pid in pids:
                try:
                    os.kill(pid, 9)
                except ProcessLookupError:
                    pass
            return
        time.sleep(0.05)


def expect_line(probe, word):
    fields = probe.stdout.readline().rstrip("\n").split(" ", 1)
    if fields[0] != word:
        raise RuntimeError(f"the probe ended before '{word}' (status {probe.poll()})")
    return fields[1] if len(fields) > 1 else ""


def phases(trace, launch_ms):
    """Milliseconds from the launch to each step of the page's load."""
    origin = trace["origin"] - launch_ms
    steps = {
        "web process and navigation start": 0,
        "load event (document, script and first render done)": trace["loaded"],
        "rendering of the frame begins": trace["shown"],
    }
    return {name: origin + at for name, at in steps.items()}


def one_run(binary, data_home):
    env = dict(os.environ, XDG_DATA_HOME=data_home)
    started = time.time() * 1000
    probe = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    try:
        first_paint_ms = float(expect_line(probe, "first-paint")) - started
        trace = json.loads(expect_line(probe, "trace"))
        expect_line(probe, "settled")
        time.sleep(SETTLE_SECONDS)
        processes = descendants(probe.pid)
        pss = sum(pss_kib(pid) for pid in processes)
    finally:
        processes = descendants(probe.pid)
        probe.terminate()
        probe.wait()
        wait_gone(processes)
    return {"first_paint": first_paint_ms, "pss_mib": pss / 1024, "processes": len(processes),
            "phases": phases(trace, started)}


def put_journal(build, entries, data_home):
    """The benchmark journal of `entries` entries as the application's journal in `data_home`."""
    cache = os.environ.get("BRIVANE_BENCH_DATA", os.path.join(build, "bench-data"))
    data_dir = os.path.join(data_home, "app.brivane.journal")
    subprocess.run([os.path.join(build, "brivane-bench-journal"), str(entries), cache, data_dir], check=True,
                   stdout=subprocess.DEVNULL)


def ratio_to_floor(rows, floor_rows, measure):
    """The median over the rounds of each run's measure over the floor's of the same round: the
    launch of the web process moves every case of a round alike, by up to 150 ms from one round
    to the next, which a ratio of medians would count in."""
    return statistics.median(row[measure] / floor[measure] for row, floor in zip(rows, floor_rows))


def median_phases(results):
    names = list(results[0]["phases"])
    return {name: statistics.median(r["phases"][name] for r in results if name in r["phases"]) for name in names}


def main():
    build, runs = sys.argv[1], int(sys.argv[2])
    cases = [c for c in CASES if len(sys.argv) <= 3 or c[2] is None or c[2] <= int(sys.argv[3])]
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="brivane-bench-") as work:
        homes = []
        for index, (_, _, entries) in enumerate(cases):
            home = os.path.join(work, str(index))
            os.makedirs(home)
            if entries:
                put_journal(build, entries, home)
            homes.append(home)
        results = [[] for _ in cases]
        for round_ in range(runs + 1):
            for index, (label, probe, _) in enumerate(cases):
                result = one_run(os.path.join(build, probe), homes[index])
                if round_ > 0:
                    results[index].append(result)
            print(f"round {round_}{' (warm-up)' if round_ == 0 else ''} done", file=sys.stderr, flush=True)
    load_after = os.getloadavg()[0]

    print(f"median of {runs} runs of each case, in turns, after one warm-up round (× floor: median of each "
          f"round's ratio to the floor's run of that round); "
          f"load average {load_before:.1f} before, {load_after:.1f} after")
    print(f"| case | first paint | × floor | PSS, all processes | × floor | processes |")
    print("|---|---:|---:|---:|---:|---:|")
    for (label, _, _), rows in zip(cases, results):
        first_paint = statistics.median(r["first_paint"] for r in rows)
        pss = statistics.median(r["pss_mib"] for r in rows)
        print(f"| {label} | {first_paint:.0f} ms | {ratio_to_floor(rows, results[0], 'first_paint'):.2f} "
              f"| {pss:.1f} MiB | {ratio_to_floor(rows, results[0], 'pss_mib'):.2f} | {rows[0]['processes']} |")
    print("\nwhere the time goes (ms from the launch, medians)")
    for (label, _, _), rows in zip(cases, results):
        steps = ", ".join(f"{name} {at:.0f}" for name, at in median_phases(rows).items())
        print(f"{label}: {steps}")


if __name__ == "__main__":
    main()
