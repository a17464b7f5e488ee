#!/usr/bin/env python3
"""The pages at a real user's scale, in the real application under Xvfb (tests/e2e/harness):

  rename on screen: with 10,000 pending tasks of past days waiting for rollover and 20 tasks of
  today, a today task is renamed over the bridge; timed in the page from the call to the first
  frame after the new title is in its card (the page reloads its snapshot on "tasks-updated").
  Target: at most 150 ms.
  tabs shown: with 60,000 completed tasks over the past year, the Calendar or the Journey tab is
  clicked as the first tab after start; timed in the page from the click to the first frame after
  the tab shows the history (a day's dot in the calendar, a day's intensity in the journey).
  Target: at most 1 s each.
  month switch: in that calendar, the next month's button, from the click to the first frame after
  the new month's title; beside the same with 50 tasks (the switch should not grow with the store).

Build with -DQUILLMERE_BENCH=ON (bench/bridge/fill_store) and a test build (the hook), then:
    python3 bench/bridge/page_bench.py --exe build/test/quillmere --fill build/bench/bench/bridge/fill_store
Prints medians; exits 0 whatever they are.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "harness"))
from quillmere_harness import Desktop, wait_for  # noqa: E402

UNTIL_SHOWN = """
  await new Promise((resolve) => {
    const look = () => (shown() ? requestAnimationFrame(() => resolve()) : requestAnimationFrame(look));
    look();
  });
"""

RENAME = """
  const card = () => document.querySelector('[data-task-card="day-3"]');
  const title = 'Renamed ' + Math.random().toString(36).slice(2);
  const shown = () => (card()?.textContent ?? '').includes(title);
  const started = performance.now();
  const call = window.webkit.messageHandlers.quillmereJson ?? window.webkit.messageHandlers.quillmere;
  await call.postMessage({cmd: 'update_task', args: {input: {id: 'day-3', title}}});
  const replied = performance.now();
""" + UNTIL_SHOWN + """
  return {total: performance.now() - started, update: replied - started};
"""

SNAPSHOT = """
  const call = window.webkit.messageHandlers.quillmereJson;
  const started = performance.now();
  const raw = await call.postMessage({cmd: "get_snapshot", args: {logicalToday: TODAY}});
  const text = typeof raw === "string" ? raw : new TextDecoder().decode(raw);
  const received = performance.now();
  const value = JSON.parse(text);
  return {reply: received - started, parse: performance.now() - received, bytes: text.length,
          rollover: value.rolloverTasks.length};
"""

TAB = """
  const shown = () => document.querySelector(SELECTOR) !== null;
  const started = performance.now();
  document.querySelector('[data-panel-tab="TAB"]').click();
""" + UNTIL_SHOWN + """
  return performance.now() - started;
"""

MONTH_SWITCH = """
  const title = () => document.querySelector('[data-cal-month]').textContent;
  const before = title();
  const shown = () => title() !== before;
  const started = performance.now();
  document.querySelector('.qm-cal-nav:last-of-type').click();
""" + UNTIL_SHOWN + """
  return performance.now() - started;
"""

TABS = {
    "calendar": '[data-calendar-view] [data-dot="done"]',
    "trajectory": '.qm-journey-day:not([data-intensity="0"])',
}


def started_on(exe, fill, counts):
    d = Desktop(exe, launch=False)
    d.start()
    today = subprocess.run([fill, d.env["XDG_DATA_HOME"], *map(str, counts)], check=True,
                           capture_output=True, text=True).stdout.strip()
    d.launch()
    d.wait_page("main")
    wait_for(lambda: d.eval("return document.querySelector('[data-task-card=\"day-3\"]') !== null"), 60,
             "the day's tasks on screen")
    return d, today


def rename_on_screen(exe, fill, runs):
    d, today = started_on(exe, fill, (20, 10000, 0))
    try:
        snapshot = d.eval(SNAPSHOT.replace("TODAY", json.dumps(today)), timeout=60)
        totals, updates = [], []
        for _ in range(runs):
            got = d.eval(RENAME, timeout=60)
            totals.append(got["total"])
            updates.append(got["update"])
            d.eval("await new Promise((r) => setTimeout(r, 300)); return null")  # the second reload settles
    finally:
        d.close()
    print(f"rename on screen, 10,000 pending tasks of past days ({snapshot['rollover']} in the snapshot, "
          f"{snapshot['bytes'] / 1e6:.2f} MB):")
    print(f"  get_snapshot reply {snapshot['reply']:.0f} ms, its JSON.parse {snapshot['parse']:.0f} ms")
    print(f"  update_task reply: median {statistics.median(updates):.0f} ms")
    print(f"  on screen: median {statistics.median(totals):.0f} ms over {runs} runs (target <= 150), "
          f"max {max(totals):.0f} ms")


def tab_shown(exe, fill, tab, runs, history=60000):
    times, switches = [], []
    for _ in range(runs):
        d, _ = started_on(exe, fill, (20, 0, history))
        try:
            times.append(d.eval(TAB.replace("SELECTOR", json.dumps(TABS[tab])).replace("TAB", tab), timeout=120))
            if tab == "calendar":
                for _ in range(4):
                    switches.append(d.eval(MONTH_SWITCH, timeout=60))
        finally:
            d.close()
    name = "Calendar" if tab == "calendar" else "Journey"
    print(f"{name} tab shown, {history} completed tasks: median {statistics.median(times):.0f} ms over {runs} "
          f"starts (target <= 1000), max {max(times):.0f} ms")
    return statistics.median(switches) if switches else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--fill", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--starts", type=int, default=3)
    parser.add_argument("--only", choices=["rename", "tabs"])
    args = parser.parse_args()
    exe, fill = os.path.abspath(args.exe), os.path.abspath(args.fill)
    if args.only != "tabs":
        rename_on_screen(exe, fill, args.runs)
    if args.only != "rename":
        switch = tab_shown(exe, fill, "calendar", args.starts)
        tab_shown(exe, fill, "trajectory", args.starts)
        small = tab_shown(exe, fill, "calendar", 1, history=50)
        print(f"month switch: median {switch:.0f} ms at 60,000 tasks, {small:.0f} ms at 50 ({switch / small:.1f}x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
