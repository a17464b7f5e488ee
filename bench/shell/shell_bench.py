"""First paint and total PSS of the shell, with 1 and with 4 windows, beside bare WebKitGTK
windows from the same build (bench/shell/bare_webview.cpp), as ratios.

Build with -DQUILLMERE_BENCH=ON -DQUILLMERE_TEST_HOOK=ON, then:
    python3 bench/shell/shell_bench.py --build build/test [--runs 5]

First paint: from starting the process until every window's page has loaded and painted twice
(two animation frames), as the shell's test hook and the bare program each report it. The first run of each kind warms the caches and is not counted.
PSS: the sum over the process and all its children (web, network and GPU processes), read from
/proc/<pid>/smaps_rollup two seconds after the paint.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "harness"))
from quillmere_harness import Desktop, descendants  # noqa: E402



def total_pss_kib(pid):
    total = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def run_shell(desktop, windows):
    desktop.extra_env = {"QM_PROBE_EXTRA_WINDOWS": str(windows - 1)}
    desktop.launch()
    pending = {"main"} | {f"extra-{i}" for i in range(1, windows)}
    while pending:
        pending.discard(desktop.wait_event("painted", 30)["window"])
    paint_ms = (time.monotonic() - desktop.launched_at) * 1000
    time.sleep(2)
    pss = total_pss_kib(desktop.app.pid)
    desktop.stop()
    time.sleep(1)  # let the last run's helper processes go
    return paint_ms, pss


def run_bare(desktop, exe, windows):
    started = time.monotonic()
    proc = subprocess.Popen([exe, str(windows)], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=desktop.env, cwd=desktop.home)
    line = proc.stdout.readline().decode()
    paint_ms = (time.monotonic() - started) * 1000
    if not line.startswith("painted"):
        raise RuntimeError("bare_webview did not paint")
    time.sleep(2)
    pss = total_pss_kib(proc.pid)
    proc.send_signal(signal.SIGTERM)
    proc.wait(10)
    time.sleep(1)
    return paint_ms, pss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    probe = os.path.join(args.build, "tests", "e2e", "shell_probe")
    bare = os.path.join(args.build, "bench", "shell", "bare_webview")
    results = {}
    with Desktop(probe, window_manager=False, launch=False) as desktop:
        for windows in (1, 4):
            for kind in ("shell", "bare"):
                paints, psses = [], []
                for i in range(args.runs + 1):
                    if kind == "shell":
                        paint, pss = run_shell(desktop, windows)
                    else:
                        paint, pss = run_bare(desktop, os.path.abspath(bare), windows)
                    print(f"  {kind} x{windows} run {i}: {paint:.0f} ms, {pss / 1024:.1f} MiB",
                          file=sys.stderr)
                    if i > 0:
                        paints.append(paint)
                        psses.append(pss)
                results[(kind, windows)] = (statistics.median(paints), statistics.median(psses))
    print(f"{'':10}{'first paint ms':>16}{'PSS MiB':>10}")
    for windows in (1, 4):
        for kind in ("shell", "bare"):
            paint, pss = results[(kind, windows)]
            print(f"{kind + ' x' + str(windows):10}{paint:16.0f}{pss / 1024:10.1f}")
        s, b = results[("shell", windows)], results[("bare", windows)]
        print(f"ratio x{windows}: first paint {s[0] / b[0]:.2f} (target <= 1.20), "
              f"PSS {s[1] / b[1]:.2f} (target <= 1.15)")


if __name__ == "__main__":
    main()
