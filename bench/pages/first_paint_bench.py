"""When the panel's task list first shows on screen, beside the same panel as a static page.

Build with -DQUILLMERE_TEST_HOOK=ON (scripts/build.sh test) and with -DQUILLMERE_BENCH=ON
(bench/shell/bare_webview), then:
    python3 bench/pages/first_paint_bench.py --build build/test \\
        --bare build/bench/bench/shell/bare_webview [--runs 5] [--cold 3] [--strip DIR]

1. The store: the application starts once in a scratch home and adds its three starter tasks;
   its data folder is kept, and the panel it shows is saved as a static page (the document as
   drawn, without scripts, with the style sheets it uses written into it).
2. The application starts on a copy of that store; the static page shows in a bare WebKitGTK
   window of the same size, drawing without GL as the application's windows do on a software
   renderer (bench/shell/bare_webview --page). Each kind gets --cold fresh homes and X servers,
   without a window manager, without and with a compositing manager (xcompmgr): the first run in
   each is a cold start (empty caches; the cold figure is their median), the --runs after it warm
   ones (the warm figure is the median of all of them).
3. From the process's start, frame_capture.py grabs the window's place on the screen as fast as
   the X server answers and keeps every distinct frame. First paint is the first frame whose task
   list (the cards' box) shows as it does at the end; every frame on the way is listed with its
   share of pixels equal to the final frame, and with --strip the application's are saved as
   PNG strips (one per kind of start) to look at.
Target: the application's first paint <= 1.3 x the static page's, cold and warm, with and without
the compositor; no frame on the way but the loading screen in the theme's colours and the panel.
Prints the figures and ratios; exits 0 whatever they are.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "harness"))
from frame_capture import FrameGrabber, FrameRecorder, equal_share, mean_colour, scenes, write_png  # noqa: E402
from quillmere_harness import Desktop, HookError, wait_for  # noqa: E402

APP_ID = "com.quillmere.desktop"
SETTLE_SECONDS = 2.0  # after the page says it is drawn, so the last frame is the settled panel

# The task list's box in the window, the page as a static document with the style sheets whose
# rules it uses written into it.
CARDS_BOX = """
  const cards = [...document.querySelectorAll('[data-task-card]')].map((c) => c.getBoundingClientRect());
  if (!cards.length) return null;
  const left = Math.min(...cards.map((r) => r.left)), top = Math.min(...cards.map((r) => r.top));
  const right = Math.max(...cards.map((r) => r.right)), bottom = Math.max(...cards.map((r) => r.bottom));
  return [Math.ceil(left), Math.ceil(top), Math.floor(right - left), Math.floor(bottom - top)];
"""
STATIC_PAGE = """
  const used = (sheet) => {
    try {
      return [...sheet.cssRules].some((rule) => {
        if (!rule.selectorText) return false;
        try { return document.querySelector(rule.selectorText.replace(/::?[a-z-]+(\\([^)]*\\))?/g, '')) !== null; }
        catch { return false; }
      });
    } catch { return false; }
  };
  const css = [...document.styleSheets].filter(used).map((s) => [...s.cssRules].map((r) => r.cssText).join('\\n'));
  const page = document.documentElement.cloneNode(true);
  page.querySelectorAll('script, link, style').forEach((e) => e.remove());
  const style = document.createElement('style');
  style.textContent = css.join('\\n');
  page.querySelector('head').append(style);
  return '<!doctype html>\\n' + page.outerHTML;
"""


def panel_drawn(d):
    try:
        return d.eval("return !!document.querySelector('[data-face=\"panel\"] [data-task-card]')")
    except HookError as e:
        # The hook may answer before the main window is made.
        if "window not found" in str(e):
            return False
        raise


def prepare_store(exe, workdir):
    """Runs the application once; returns (data folder copy, static page path, window box, cards box)."""
    with Desktop(exe, window_manager=False) as d:
        d.wait_page("main")
        d.wait_onboarding_seeded()
        wait_for(lambda: panel_drawn(d), 30, "the panel's cards")
        time.sleep(SETTLE_SECONDS)
        main = d.wait_window("main")
        window = (main["x"], main["y"], main["width"], main["height"])
        cards = d.eval(CARDS_BOX)
        page = d.eval(STATIC_PAGE)
        d.stop()
        store = os.path.join(workdir, "store")
        shutil.copytree(os.path.join(d.env["XDG_DATA_HOME"], APP_ID), store)
    path = os.path.join(workdir, "static.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return store, path, window, tuple(cards)


def first_paint(frames, cards, width):
    """(ms of the first frame whose task list is as in the last frame, the scenes on the way with
    their share of pixels equal to the last frame and their mean colour)."""
    final = frames[-1].pixels
    height = len(final) // 4 // width
    painted = next((f.ms for f in frames if equal_share(f.pixels, final, cards, width) >= 0.99), None)
    listed = [(f.ms, equal_share(f.pixels, final, (0, 0, width, height), width), mean_colour(f.pixels), f)
              for f in scenes(frames)]
    return painted, listed


def record(desktop, region, start, drawn):
    """Starts the program with start(), grabs until drawn() and SETTLE_SECONDS more; the frames."""
    grabber = FrameGrabber(desktop.display, region)
    recorder = FrameRecorder(grabber)
    recorder.start()
    try:
        started = start()
        drawn()
        time.sleep(SETTLE_SECONDS)
    finally:
        recorder.stop()
        grabber.close()
    for f in recorder.frames:
        f.ms = max(0.0, (f.at - started) * 1000)
    # What showed before the start is the screen without the window: the last such frame is 0 ms.
    first = max([i for i, f in enumerate(recorder.frames) if f.at <= started] or [0])
    return recorder.frames[first:]


def run_app(desktop, store, window):
    data = os.path.join(desktop.env["XDG_DATA_HOME"], APP_ID)
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(store, data)

    def start():
        desktop.launch()
        return desktop.launched_at

    frames = record(desktop, window, start, lambda: wait_for(lambda: panel_drawn(desktop), 30, "the panel"))
    desktop.stop()
    return frames


def run_static(desktop, bare, page, window):
    proc = None

    def start():
        nonlocal proc
        started = time.monotonic()
        proc = subprocess.Popen([bare, "1", "--no-gl", "--page", page, "--size", f"{window[2]}x{window[3]}"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=desktop.env,
                                cwd=desktop.home)
        return started

    def drawn():
        if not proc.stdout.readline().decode().startswith("painted"):
            raise RuntimeError("bare_webview did not paint")

    try:
        return record(desktop, (0, 0, window[2], window[3]), start, drawn)
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(10)


def run_group(kind, compositor, runs, exe, bare, store, page, window, cards):
    """A fresh home and X server: run 0 cold, the `runs` others warm. Returns [(first paint, scenes)]."""
    out = []
    with Desktop(exe, window_manager=False, launch=False) as desktop:
        if compositor:
            desktop.procs.append(subprocess.Popen(["xcompmgr"], env=desktop.env, stdout=subprocess.DEVNULL,
                                                  stderr=subprocess.DEVNULL))
            time.sleep(0.5)
        for i in range(runs + 1):
            frames = (run_app(desktop, store, window) if kind == "app"
                      else run_static(desktop, bare, page, window))
            painted, listed = first_paint(frames, cards, window[2])
            print(f"  {kind} {'composited' if compositor else 'plain'} run {i}: task list at {painted:.0f} ms, "
                  f"{len(frames)} frames", file=sys.stderr)
            out.append((painted, listed))
            time.sleep(1)  # the last run's helper processes go
    return out


def describe(listed):
    return ", ".join(f"{ms:.0f} ms {share * 100:.0f}% rgb{colour}" for ms, share, colour, _ in listed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--bare", default="build/bench/bench/shell/bare_webview")
    parser.add_argument("--runs", type=int, default=5, help="warm starts after each cold one")
    parser.add_argument("--cold", type=int, default=3, help="cold starts, each in a fresh home and X server")
    parser.add_argument("--strip", help="folder for the PNG strips of the application's starts")
    parser.add_argument("--compositor", choices=["both", "off", "on"], default="both")
    args = parser.parse_args()
    exe = os.path.abspath(os.path.join(args.build, "quillmere"))
    bare = os.path.abspath(args.bare)
    workdir = tempfile.mkdtemp(prefix="qm-first-paint-")
    try:
        store, page, window, cards = prepare_store(exe, workdir)
        print(f"load average at the start: {os.getloadavg()[0]:.2f}")
        print(f"window {window[2]}x{window[3]} at {window[0]},{window[1]}; task list {cards[2]}x{cards[3]} "
              f"at {cards[0]},{cards[1]} in it")
        results = {}
        settings = {"both": (False, True), "off": (False,), "on": (True,)}[args.compositor]
        for compositor in settings:
            # The kinds take turns, so a change of the machine's load falls on both alike.
            for _ in range(args.cold):
                for kind in ("app", "static"):
                    results.setdefault((kind, compositor), []).append(
                        run_group(kind, compositor, args.runs, exe, bare, store, page, window, cards))
        print(f"load average at the end: {os.getloadavg()[0]:.2f}")
        print(f"{'':28}{'cold ms':>10}{'warm ms':>10}")
        for compositor in settings:
            label = "composited" if compositor else "plain"
            figures = {}
            for kind in ("app", "static"):
                groups = results[(kind, compositor)]
                cold = statistics.median(g[0][0] for g in groups)
                warm = statistics.median(r[0] for g in groups for r in (g[1:] or g))
                figures[kind] = (cold, warm)
                print(f"{kind + ' ' + label:28}{cold:10.0f}{warm:10.0f}")
            (ac, aw), (sc, sw) = figures["app"], figures["static"]
            print(f"ratio app/static {label}: cold {ac / sc:.2f}, warm {aw / sw:.2f} (target <= 1.30)")
        for compositor in settings:
            label = "composited" if compositor else "plain"
            for i, (_, listed) in enumerate(results[("app", compositor)][0]):
                start = "cold" if i == 0 else f"warm {i}"
                print(f"app {label} {start}, each scene (ms, equal to the last frame, mean colour): "
                      f"{describe(listed)}")
                if args.strip and i <= 1:
                    os.makedirs(args.strip, exist_ok=True)
                    path = os.path.join(args.strip, f"app-{label}-{'cold' if i == 0 else 'warm'}.png")
                    write_png(path, window[2], window[3], [scene.pixels for *_, scene in listed])
                    print(f"  strip: {path}")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
