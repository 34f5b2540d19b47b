#!/usr/bin/env python3
"""Start-up to main window shown, before and after a change, in paired runs.

Build bench_startprobe in two build folders (one of the base commit, one of the change) and
pass both executables:  python3 bench/startup_pair.py BEFORE/bench_startprobe AFTER/bench_startprobe
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 41


def run(exe):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # The main window reads aliases/Aliases.txt beside the program; the folder keeps it quiet.
    os.makedirs(os.path.join(os.path.dirname(exe), "aliases"), exist_ok=True)
    with tempfile.TemporaryDirectory() as cwd:
        start = time.perf_counter()
        probe = subprocess.Popen([exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=cwd, env=env)
        line = probe.stdout.readline()
        elapsed = (time.perf_counter() - start) * 1000
        probe.wait()
    if line.strip() != b"shown":
        sys.exit(f"{exe} did not show its window")
    return elapsed


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    before, after = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    run(before)
    run(after)
    times_before, times_after = [], []
    for i in range(RUNS):
        # Which one goes first alternates, so that neither always runs second.
        if i % 2:
            times_after.append(run(after))
            times_before.append(run(before))
        else:
            times_before.append(run(before))
            times_after.append(run(after))
    b = statistics.median(times_before)
    a = statistics.median(times_after)
    # Each pair ran side by side under the same load: its ratio is steadier than the medians.
    ratio = statistics.median(x / y for x, y in zip(times_after, times_before))
    print(f"startup: main window shown, median of {RUNS} paired runs: before {b:.1f} ms, "
          f"after {a:.1f} ms ({100 * (a - b) / b:+.1f} %); median ratio of the pairs {100 * (ratio - 1):+.1f} %")


if __name__ == "__main__":
    main()
