"""First paint and total PSS of the shell, with 1 and with 4 windows, beside bare WebKitGTK
windows from the same build (bench/shell/bare_webview.cpp), as ratios.

Build with -DQUILLMERE_BENCH=ON -DQUILLMERE_TEST_HOOK=ON, then:
    python3 bench/shell/shell_bench.py --build build/test [--runs 5]

First paint, two ways, both from starting the process: "painted" is when every window's page has
drawn its face (the shell's test hook waits past the loading screen; the bare program's pages show
no loading screen) and painted two animation frames, as each program reports it; "on screen" is
when a screenshot of the X server first shows the page in the first window's place (at least 24
colours there; an empty or blank window has a handful). The first run of each kind warms the
caches and is not counted. The shell runs without a window manager, as the bare windows do.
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


# Where the first window's page shows: the shell probe's main window, and the first bare window
# (without a window manager both sit at the top-left corner), as (width, height, x, y).
SHELL_REGION = (460, 680, 0, 0)
BARE_REGION = (460, 680, 0, 0)


def colours_at(desktop, region):
    """How many distinct colours a screenshot shows in region (w, h, x, y); 0 on failure."""
    w, h, x, y = region
    out = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-format", "%k",
                          "info:"], env=desktop.env, capture_output=True, text=True, timeout=15).stdout
    return int(out) if out.strip().isdigit() else 0


def wait_on_screen(desktop, started, region, done):
    """Milliseconds from started until the region shows the page; polls screenshots."""
    while time.monotonic() - started < 30:
        if colours_at(desktop, region) >= 24:
            return (time.monotonic() - started) * 1000
        if done():
            break
    raise RuntimeError("the page never reached the screen")


def run_shell(desktop, windows):
    desktop.extra_env = {"QM_PROBE_EXTRA_WINDOWS": str(windows - 1)}
    desktop.launch()
    started = desktop.launched_at
    screen_ms = wait_on_screen(desktop, started, SHELL_REGION, lambda: desktop.app.poll() is not None)
    pending = {"main"} | {f"extra-{i}" for i in range(1, windows)}
    while pending:
        pending.discard(desktop.wait_event("painted", 30)["window"])
    paint_ms = (time.monotonic() - started) * 1000
    time.sleep(2)
    pss = total_pss_kib(desktop.app.pid)
    desktop.stop()
    time.sleep(1)  # let the last run's helper processes go
    return paint_ms, screen_ms, pss


def run_bare(desktop, exe, windows):
    started = time.monotonic()
    proc = subprocess.Popen([exe, str(windows)], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=desktop.env, cwd=desktop.home)
    screen_ms = wait_on_screen(desktop, started, BARE_REGION, lambda: proc.poll() is not None)
    line = proc.stdout.readline().decode()
    paint_ms = (time.monotonic() - started) * 1000
    if not line.startswith("painted"):
        raise RuntimeError("bare_webview did not paint")
    time.sleep(2)
    pss = total_pss_kib(proc.pid)
    proc.send_signal(signal.SIGTERM)
    proc.wait(10)
    time.sleep(1)
    return paint_ms, screen_ms, pss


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
                paints, screens, psses = [], [], []
                for i in range(args.runs + 1):
                    if kind == "shell":
                        paint, screen, pss = run_shell(desktop, windows)
                    else:
                        paint, screen, pss = run_bare(desktop, os.path.abspath(bare), windows)
                    print(f"  {kind} x{windows} run {i}: painted {paint:.0f} ms, on screen "
                          f"{screen:.0f} ms, {pss / 1024:.1f} MiB", file=sys.stderr)
                    if i > 0:
                        paints.append(paint)
                        screens.append(screen)
                        psses.append(pss)
                results[(kind, windows)] = (statistics.median(paints), statistics.median(screens),
                                            statistics.median(psses))
    print(f"{'':10}{'painted ms':>12}{'on screen ms':>14}{'PSS MiB':>10}")
    for windows in (1, 4):
        for kind in ("shell", "bare"):
            paint, screen, pss = results[(kind, windows)]
            print(f"{kind + ' x' + str(windows):10}{paint:12.0f}{screen:14.0f}{pss / 1024:10.1f}")
        s, b = results[("shell", windows)], results[("bare", windows)]
        print(f"ratio x{windows}: painted {s[0] / b[0]:.2f}, on screen {s[1] / b[1]:.2f} "
              f"(target <= 1.20), PSS {s[2] / b[2]:.2f} (target <= 1.15)")


if __name__ == "__main__":
    main()
