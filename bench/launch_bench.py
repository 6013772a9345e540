"""Launch benchmark of the application window (see launch_bench.sh).

The third probe opens a journal of 10,000 entries and reports when the workspace shows the first
entry's title, to compare with the empty page's floor.

Each run starts a launch probe (the host plus a line at the first paint) on a data folder kept
for that probe, waits for "first-paint <epoch ms>", lets the processes settle for a second,
sums the PSS of the probe and all its descendants (WebKit's web and network processes), then
ends it. The first run of each probe warms the caches and the profile and is not counted.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE_SECONDS = 1.0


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


def one_run(binary, data_home):
    env = dict(os.environ, XDG_DATA_HOME=data_home)
    started = time.time() * 1000
    probe = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    try:
        line = probe.stdout.readline().split()
        if len(line) != 2 or line[0] != "first-paint":
            raise RuntimeError(f"{binary} ended before its first paint (status {probe.poll()})")
        first_paint_ms = float(line[1]) - started
        time.sleep(SETTLE_SECONDS)
        processes = descendants(probe.pid)
        pss = sum(pss_kib(pid) for pid in processes)
    finally:
        processes = descendants(probe.pid)
        probe.terminate()
        probe.wait()
        wait_gone(processes)
    return first_paint_ms, pss, len(processes)


def measure(binary, runs, journal_entries=0):
    with tempfile.TemporaryDirectory(prefix="brivane-bench-") as data_home:
        if journal_entries:
            put_journal(os.path.dirname(binary), journal_entries, data_home)
        one_run(binary, data_home)
        results = [one_run(binary, data_home) for _ in range(runs)]
    times = [r[0] for r in results]
    memory = [r[1] for r in results]
    return statistics.median(times), statistics.median(memory) / 1024, results[0][2]


def put_journal(build, entries, data_home):
    """The benchmark journal of `entries` entries as the application's journal in `data_home`."""
    cache = os.environ.get("BRIVANE_BENCH_DATA", os.path.join(build, "bench-data"))
    data_dir = os.path.join(data_home, "app.brivane.journal")
    subprocess.run([os.path.join(build, "brivane-bench-journal"), str(entries), cache, data_dir], check=True,
                   stdout=subprocess.DEVNULL)


def main():
    build, runs = sys.argv[1], int(sys.argv[2])
    rows = [
        ("interface (brivane://app/)", "brivane-bench-interface", 0),
        ("empty page (floor)", "brivane-bench-blank", 0),
        ("10,000 entries: first entry", "brivane-bench-first-entry", 10_000),
    ]
    print(f"median of {runs} runs after one warm-up run")
    print(f"{'page':28} {'first paint':>12} {'PSS, all processes':>20} {'processes':>10}")
    for label, name, entries in rows:
        first_paint, pss_mib, count = measure(os.path.join(build, name), runs, entries)
        print(f"{label:28} {first_paint:>9.0f} ms {pss_mib:>16.1f} MiB {count:>10}")


if __name__ == "__main__":
    main()
