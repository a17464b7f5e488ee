"""The main window while an agent adds a batch of tasks, and with a year of unfinished history.

Build with -DQUILLMERE_TEST_HOOK=ON (scripts/build.sh test), then:
    python3 bench/pages/agent_batch_bench.py --build build/test [--batch 2000] [--history 10000]

Two runs of the real application under Xvfb, each in a fresh home:
1. Empty day: one POST /api/v1/tasks/batch of --batch tasks while the main window is open. Figures:
   the batch's answer time; how long after that answer the window's page answers a call (the test
   hook runs a script on the page's main thread); the longest such call over the next seconds; when
   every new card is on screen.
2. History: --history pending tasks spread over the past 365 days (added through the API), then the
   application restarted, so the window opens on them awaiting rollover. Figures: time to the panel,
   a call's answer time, the web process's RSS and PSS, the same batch figures again, and how long
   SIGTERM takes to end the application.
Targets: a call answered within 2 s of the batch's answer; the web process under 500 MiB; SIGTERM
ends the application at once (well under the 20 s the harness waits).
"""
import argparse
import datetime
import json
import os
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "harness"))
from quillmere_harness import Desktop, descendants, process_name, wait_for  # noqa: E402

APP_ID = "com.quillmere.desktop"
CHUNK = 2000  # tasks per seeding request: a body well under the server's 4 MiB limit


def api_server(desktop):
    """Starts the local API on a port the system picks; returns api.json's record."""
    settings = desktop.invoke("get_settings")["value"]
    settings.update({"aiApiEnabled": True, "aiApiPort": 0})
    saved = desktop.invoke("save_settings", {"settings": settings})
    assert saved["ok"], saved
    discovery = os.path.join(desktop.env["XDG_DATA_HOME"], APP_ID, "api.json")
    wait_for(lambda: os.path.exists(discovery), 60, "api.json")
    with open(discovery) as f:
        return json.load(f)


def post_batch(server, items):
    body = json.dumps({"tasks": items}).encode()
    request = urllib.request.Request(
        f"http://127.0.0.1:{server['port']}/api/v1/tasks/batch", data=body, method="POST",
        headers={"Authorization": f"Bearer {server['token']}", "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=600) as answer:
        created = json.load(answer)["data"]
    assert len(created) == len(items), f"{len(created)} of {len(items)} created"


def timed_batch_shown(desktop, label):
    """(milliseconds the page took to answer, whether a card of the batch is on screen)."""
    started = time.monotonic()
    shown = desktop.eval(
        "return [...document.querySelectorAll('[data-task-card] .qm-card-title')]"
        f".some((t) => t.textContent.startsWith({json.dumps(label + ' agent task')}))", timeout=300)
    return (time.monotonic() - started) * 1000, shown


def call_ms(desktop):
    return timed_batch_shown(desktop, "")[0]


def wait_panel(desktop):
    desktop.wait_page("main", timeout=120)
    wait_for(lambda: desktop.eval("return !!document.getElementById('qm-main-panel-card')", timeout=120),
             120, "the main panel")


def web_process_memory_mib(desktop):
    """(RSS, PSS) in MiB of the web processes under the application."""
    rss = pss = 0
    for pid in descendants(desktop.app.pid):
        if not process_name(pid).startswith("WebKitWebProces"):
            continue
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            continue
    return rss / 1024, pss / 1024


def batch_figures(desktop, server, size, label):
    """Posts one batch of `size` tasks for today and prints what the window does after its answer."""
    items = [{"title": f"{label} agent task {i}", "sourceApp": "Bench"} for i in range(size)]
    started = time.monotonic()
    post_batch(server, items)
    answered = time.monotonic()
    first_call, on_screen = timed_batch_shown(desktop, label)
    worst, shown = first_call, None
    while time.monotonic() - answered < 10 or shown is None:
        if on_screen and shown is None:
            shown = time.monotonic()
        if time.monotonic() - answered > 300:
            raise TimeoutError("the batch never reached the list")
        time.sleep(0.1)
        ms, on_screen = timed_batch_shown(desktop, label)
        worst = max(worst, ms)
    print(f"  {label}: batch of {size} answered in {(answered - started) * 1000:.0f} ms; the window "
          f"answered a call {first_call:.0f} ms after it (target <= 2000), longest call in the next "
          f"10 s {worst:.0f} ms; the batch in the list {(shown - answered) * 1000:.0f} ms after the answer")


def stop_ms(desktop):
    started = time.monotonic()
    status = desktop.stop(timeout=30)
    return (time.monotonic() - started) * 1000, status


def history_items(count, today):
    days = [today - datetime.timedelta(days=1 + i % 365) for i in range(count)]
    return [{"title": f"Unfinished task {i}", "scheduledDate": d.isoformat(), "priority": "P2"}
            for i, d in enumerate(days)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--batch", type=int, default=2000)
    parser.add_argument("--history", type=int, default=10000)
    args = parser.parse_args()
    exe = os.path.join(args.build, "quillmere")

    print("empty day:")
    with Desktop(exe) as desktop:
        wait_panel(desktop)
        server = api_server(desktop)
        batch_figures(desktop, server, args.batch, "empty day")
        ms, status = stop_ms(desktop)
        print(f"  SIGTERM ended the application in {ms:.0f} ms (status {status})")

    print(f"{args.history} pending tasks on past days:")
    with Desktop(exe) as desktop:
        wait_panel(desktop)
        server = api_server(desktop)
        today = datetime.date.today()
        items = history_items(args.history, today)
        started = time.monotonic()
        for i in range(0, len(items), CHUNK):
            post_batch(server, items[i:i + CHUNK])
        print(f"  seeded through the API in {(time.monotonic() - started):.1f} s with the window open; "
              f"a call then took {call_ms(desktop):.0f} ms")
        ms, status = stop_ms(desktop)
        print(f"  SIGTERM ended the application in {ms:.0f} ms (status {status})")

        desktop.launch()
        started = time.monotonic()
        wait_panel(desktop)
        print(f"  restarted: the panel showed {(time.monotonic() - started) * 1000:.0f} ms after the hook "
              f"was ready; a call took {call_ms(desktop):.0f} ms")
        rss, pss = web_process_memory_mib(desktop)
        print(f"  web process: RSS {rss:.0f} MiB, PSS {pss:.0f} MiB (target < 500)")
        server = api_server(desktop)
        batch_figures(desktop, server, args.batch, "history")
        rss, pss = web_process_memory_mib(desktop)
        print(f"  web process after the batch: RSS {rss:.0f} MiB, PSS {pss:.0f} MiB (target < 500)")
        ms, status = stop_ms(desktop)
        print(f"  SIGTERM ended the application in {ms:.0f} ms (status {status}; target: at once)")


if __name__ == "__main__":
    main()
