#!/usr/bin/env python3
"""The editor at rest with a full table of Note rules (bench_idle, offscreen): wake-ups a second
and the share of one core, over the same period for the main window alone and with the emulator
window open. Wake-ups are context switches of all its threads: each one ends a sleep.

    python3 bench/idle_cpu.py BUILD [SECONDS, default 60] [OTHER_BUILD]

With OTHER_BUILD (a build of the base commit) its bench_idle runs in the same period: a
paired before/after run under the same load.
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

SETTLE = 5


def tasks(pid):
    """tid -> (switches, nanoseconds on a processor) of every live thread."""
    found = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/status") as f:
                switches = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
            with open(f"{task}/schedstat") as f:
                ns = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
        found[os.path.basename(task)] = (switches, ns)
    return found


def delta(before, after):
    """Switches and ns since `before`; a thread born in between counts from zero, one that
    ended is lost (a thread pool's idle thread at most)."""
    switches = ns = 0
    for tid, (s, n) in after.items():
        s0, n0 = before.get(tid, (0, 0))
        switches += s - s0
        ns += n - n0
    return switches, ns


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    builds = [("", sys.argv[1])]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    if len(sys.argv) > 3:
        builds.append((" (other build)", sys.argv[3]))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    runs = []
    with tempfile.TemporaryDirectory() as cwd:
        try:
            for suffix, build in builds:
                exe = os.path.abspath(os.path.join(build, "bench", "bench_idle"))
                for name, extra in (("window", []), ("window and emulator", ["--emulator"])):
                    p = subprocess.Popen([exe] + extra, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                         cwd=cwd, env=env)
                    runs.append((name + suffix, p))
            for name, p in runs:
                if p.stdout.readline().strip() != b"ready":
                    sys.exit(f"bench_idle ({name}) did not get ready")
            time.sleep(SETTLE)
            start = [tasks(p.pid) for _, p in runs]
            t0 = time.monotonic()
            time.sleep(seconds)
            end = [tasks(p.pid) for _, p in runs]
            elapsed = time.monotonic() - t0
        finally:
            for _, p in runs:
                p.kill()
                p.wait()
    for (name, _), before, after in zip(runs, start, end):
        switches, ns = delta(before, after)
        print(f"idle with a full table of Note rules, {name}: {switches / elapsed:.2f} wake-ups/s, "
              f"{100 * ns / 1e9 / elapsed:.4f} % of a core over {elapsed:.0f} s (targets <= 1, < 0.05)")


if __name__ == "__main__":
    main()
