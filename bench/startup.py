#!/usr/bin/env python3
"""Start-up figures of the program against minimal gtkmm programs, watched from outside.

Neither program reports anything itself. tarvik_xprobe starts each one and reports, from the X
server, when its top-level window is mapped, when it is painted and when its main loop answers a
_NET_WM_PING. Memory is the peak of the summed PSS of the whole process tree (web, network and
sandbox processes included), sampled every 20 ms, like the tree's CPU time.

The program's first three pages are its own (tarvik:start and two tips), served from inside it, so
no request shows when they are loaded. The start-up therefore ends when the whole process tree
has settled: the last moment it used CPU time before a quiet spell of SETTLE seconds, and the
window mapped. The baseline, three web views in one window each showing a small page given
inline, is timed the same way, with its web processes in the bubblewrap sandbox whenever the
program's are (wherever bubblewrap runs), so that both pay the same for their web processes.

startup     process start -> window mapped and the process tree settled (empty data dir)
first_paint process start -> window painted and answering (a stored catalogue in the data dir)
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# The baseline's three first pages, as many as the program's: the start page in the main browser
# and the first promotion step in the two small ones.
FIRST_PAGES = ["Tarvik", "Да, Нет, Не буду", "Профиль"]

# A quiet spell this long (no CPU time used by any process of the tree) ends the start-up.
SETTLE = 0.5

# The program's own check whether bubblewrap runs here.
BWRAP_TRY = ["bwrap", "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true"]


def bubblewrap_runs():
    try:
        return subprocess.run(BWRAP_TRY, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    except OSError:
        return False


def tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime + stime
        except (OSError, IndexError, ValueError):
            pass
    return total


class Sampler(threading.Thread):
    def __init__(self, root):
        super().__init__(daemon=True)
        self.root, self.peak, self.stop = root, 0, threading.Event()
        self.ticks, self.last_busy = -1, time.monotonic()

    def run(self):
        while not self.stop.is_set():
            pids = tree(self.root)
            self.peak = max(self.peak, pss_kib(pids))
            ticks = cpu_ticks(pids)
            now = time.monotonic()
            if ticks != self.ticks:
                self.ticks, self.last_busy = ticks, now
            self.stop.wait(0.02)

    def settled(self):
        """The moment the tree last used CPU time, once it has been quiet for SETTLE."""
        if time.monotonic() - self.last_busy >= SETTLE:
            return self.last_busy
        return None


def run_once(probe, command, cwd, want_loads, timeout=90):
    """Returns (seconds, peak KiB) for one start of `command`."""
    scratch = tempfile.mkdtemp(prefix="tarvik-startup-")
    runtime = os.path.join(scratch, "run")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    env.update({
        "XDG_DATA_HOME": os.path.join(scratch, "data"),
        "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "XDG_RUNTIME_DIR": runtime,
        "NO_AT_BRIDGE": "1",
    })
    proc = subprocess.Popen([probe] + command, cwd=cwd, env=env, stdout=subprocess.PIPE, text=True)
    marks, pid, sampler = {}, None, None
    deadline = time.monotonic() + timeout
    try:
        for line in proc.stdout:
            key, value = line.split()
            if key == "pid":
                pid = int(value)
                sampler = Sampler(pid)
                sampler.start()
            else:
                marks[key] = float(value)
            if want_loads and "mapped" in marks:
                break
            if not want_loads and "answered" in marks:
                break
        if want_loads:
            while sampler.settled() is None:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{command[0]} never settled")
                time.sleep(0.02)
            end = max(marks["mapped"], sampler.settled())
        else:
            if "answered" not in marks:
                raise RuntimeError(f"{command[0]} ended before answering: {marks}")
            end = marks["answered"]
        time.sleep(0.5)  # what the loads leave behind counts for memory too
        return end - marks["start"], sampler.peak
    finally:
        if sampler:
            sampler.stop.set()
        if pid:
            left = tree(pid)
            try:
                os.killpg(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            for _ in range(200):
                if not any(os.path.exists(f"/proc/{p}") and not is_zombie(p) for p in left):
                    break
                time.sleep(0.025)
            for p in left:
                try:
                    os.kill(p, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        proc.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
        return stat[stat.rindex(")") + 2] == "Z"
    except OSError:
        return False


def measure(name, runs, program, baseline, cwd_program, cwd_baseline, probe, loads):
    times = {"program": [], "baseline": []}
    memory = {"program": [], "baseline": []}
    for i in range(runs + 1):  # the first round warms the caches and is dropped
        for kind, command, cwd in (("program", program, cwd_program),
                                   ("baseline", baseline, cwd_baseline)):
            seconds, peak = run_once(probe, command, cwd, loads)
            if i:
                times[kind].append(seconds)
                memory[kind].append(peak)
    med = {k: statistics.median(v) for k, v in times.items()}
    mem = {k: statistics.median(v) for k, v in memory.items()}
    return med, mem


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the Release build directory")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--records", type=int, default=100000,
                        help="records of the catalogue shown for first_paint")
    args = parser.parse_args()
    program = [os.path.join(args.build, "tarvik")]
    probe = os.path.join(args.build, "bench", "tarvik_xprobe")
    minimal = os.path.join(args.build, "bench", "tarvik_bench_minimal")

    work = tempfile.mkdtemp(prefix="tarvik-startup-data-")
    try:
        empty = os.path.join(work, "empty")
        stored = os.path.join(work, "stored")
        os.mkdir(empty)
        os.mkdir(stored)
        subprocess.run([os.path.join(args.build, "bench", "tarvik_bench_makedata"), stored,
                        str(args.records)], check=True)
        lines, notes = [], []

        sandbox = ["--sandbox"] if bubblewrap_runs() else []
        med, mem = measure("startup", args.runs, program,
                           [minimal, "webviews"] + sandbox + FIRST_PAGES, empty, empty, probe,
                           True)
        lines.append(f"startup {med['program'] / med['baseline']:.2f}")
        lines.append(f"startup_memory {mem['program'] / mem['baseline']:.2f}")
        notes.append(f"  startup        program {med['program'] * 1e3:8.1f} ms  "
                     f"baseline {med['baseline'] * 1e3:8.1f} ms (web processes "
                     f"{'in the sandbox' if sandbox else 'without a sandbox'} in both; target 1.10)")
        notes.append(f"  startup_memory program {mem['program'] / 1024:8.1f} MiB "
                     f"baseline {mem['baseline'] / 1024:8.1f} MiB (peak PSS, process tree)")

        med, _ = measure("first_paint", args.runs, program, [minimal], stored, empty, probe,
                         False)
        lines.append(f"first_paint {med['program'] / med['baseline']:.2f}")
        notes.append(f"  first_paint    program {med['program'] * 1e3:8.1f} ms  "
                     f"baseline {med['baseline'] * 1e3:8.1f} ms ({args.records} records shown; "
                     "target 2.0)")
        print("\n".join(lines))
        print("medians:")
        print("\n".join(notes))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
