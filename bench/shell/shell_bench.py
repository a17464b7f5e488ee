"""First paint and total PSS of the app and of the shell alone, with 1 and with 4 windows, beside
bare WebKitGTK windows from the same build (bench/shell/bare_webview.cpp), as ratios.

Build with -DQUILLMERE_BENCH=ON -DQUILLMERE_TEST_HOOK=ON, then:
    python3 bench/shell/shell_bench.py --build build/test [--runs 5]

First paint, two ways, both from starting the process: "painted" is when every window's page has
drawn its face, past the loading screen, and painted two animation frames, as each program reports
it (the probe's face is its failure screen, shown after the page's load retries); "on screen" is
when a screenshot of the X server first shows the page in the first window's place (at least 24
colours there; an empty or blank window has a handful). Each kind gets a fresh home and X server:
its first run is the cold start (empty caches), the median of the others the warm one. Everything
runs without a window manager.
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


# Where the first window's page shows, as (width, height, x, y), on the harness's 1920 x 1080
# screen without a window manager: the app's panel at its default place; the probe's and the
# bare program's first window at the top-left corner.
APP_REGION = (460, 680, 1920 - 460 - 24, 52)
CORNER_REGION = (460, 680, 0, 0)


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


def run_shell(desktop, windows, region):
    desktop.extra_env = {"QM_PROBE_EXTRA_WINDOWS": str(windows - 1)}
    desktop.launch()
    started = desktop.launched_at
    screen_ms = wait_on_screen(desktop, started, region, lambda: desktop.app.poll() is not None)
    pending = {"main"} | {f"extra-{i}" for i in range(1, windows)}
    while pending:
        pending.discard(desktop.wait_event("painted", 30)["window"])
    paint_ms = (time.monotonic() - started) * 1000
    time.sleep(2)
    pss = total_pss_kib(desktop.app.pid)
    desktop.stop()
    time.sleep(1)  # let the last run's helper processes go
    return paint_ms, screen_ms, pss


def run_bare(desktop, exe, windows, flags):
    started = time.monotonic()
    proc = subprocess.Popen([exe, str(windows), *flags],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=desktop.env,
                            cwd=desktop.home)
    screen_ms = wait_on_screen(desktop, started, CORNER_REGION, lambda: proc.poll() is not None)
    line = proc.stdout.readline().decode()
    if not line.startswith("painted"):
        raise RuntimeError("bare_webview did not paint")
    paint_ms = float(line.split()[1])  # from its own start: the line may have waited in the pipe
    time.sleep(2)
    pss = total_pss_kib(proc.pid)
    proc.send_signal(signal.SIGTERM)
    proc.wait(10)
    time.sleep(1)
    return paint_ms, screen_ms, pss


# The pairs compared: the app's panel beside bare windows showing the page's in-browser preview
# of the same panel (the same three starter tasks); and the shell probe (the shell without the
# app: its pages show their failure screen) beside bare windows whose stand-in bridge knows no
# command, so they show that screen too. The bare views composite with GL as WebKit chooses; the
# app's draw without it on a software renderer, so the app is also set beside bare views told so.
PAIRS = [("app", "bare", 1), ("app", "bare-no-gl", 1), ("probe", "bare-no-commands", 1),
         ("probe", "bare-no-commands", 4)]
BARE_FLAGS = {"bare": [], "bare-no-gl": ["--no-gl"], "bare-no-commands": ["--no-commands"]}


def run_group(exes, kind, windows, runs):
    """One fresh home and X server per group: run 0 is the cold start (empty caches), the rest warm."""
    samples = []
    exe = exes["app"] if kind == "app" else exes["probe"]
    with Desktop(exe, window_manager=False, launch=False) as desktop:
        for i in range(runs + 1):
            if kind == "app":
                sample = run_shell(desktop, windows, APP_REGION)
            elif kind == "probe":
                sample = run_shell(desktop, windows, CORNER_REGION)
            else:
                sample = run_bare(desktop, exes["bare"], windows, BARE_FLAGS[kind])
            paint, screen, pss = sample
            print(f"  {kind} x{windows} run {i}: painted {paint:.0f} ms, on screen "
                  f"{screen:.0f} ms, {pss / 1024:.1f} MiB", file=sys.stderr)
            samples.append(sample)
    warm = samples[1:] or samples
    return {"cold": samples[0],
            "warm": tuple(statistics.median(s[k] for s in warm) for k in range(3))}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    exes = {"app": os.path.join(args.build, "quillmere"),
            "probe": os.path.join(args.build, "tests", "e2e", "shell_probe"),
            "bare": os.path.abspath(os.path.join(args.build, "bench", "shell", "bare_webview"))}
    print(f"load average at the start: {os.getloadavg()[0]:.2f}")
    results = {}
    for shell, bare, windows in PAIRS:
        for kind in (shell, bare):
            if (kind, windows) not in results:
                results[(kind, windows)] = run_group(exes, kind, windows, args.runs)
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")
    print(f"{'':26}{'painted ms':>12}{'on screen ms':>14}{'PSS MiB':>10}")
    for shell, bare, windows in PAIRS:
        for start in ("cold", "warm"):
            for kind in (shell, bare):
                if kind == "app" and bare != "bare":
                    continue  # printed with the first pair
                paint, screen, pss = results[(kind, windows)][start]
                print(f"{kind + ' x' + str(windows) + ' ' + start:26}{paint:12.0f}{screen:14.0f}"
                      f"{pss / 1024:10.1f}")
            s, b = results[(shell, windows)][start], results[(bare, windows)][start]
            print(f"ratio {shell}/{bare} x{windows} {start}: painted {s[0] / b[0]:.2f}, on screen "
                  f"{s[1] / b[1]:.2f} (target <= 1.20), PSS {s[2] / b[2]:.2f} (target <= 1.15)")


if __name__ == "__main__":
    main()
