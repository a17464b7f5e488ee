#!/usr/bin/env python3
"""Whole-process wall time of `quillmere cli list --json` beside curl of the same route.

Starts the desktop application under Xvfb (tests/e2e/harness), adds a few tasks, then runs both
commands alternately and prints the median times and their ratio (target: at most 1.2).

Usage: bench/cli_list_vs_curl.py --exe build/release/quillmere [--runs 60] [--tasks 50]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "harness"))
from quillmere_harness import Desktop  # noqa: E402


def wall(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--runs", type=int, default=60)
    parser.add_argument("--tasks", type=int, default=50)
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    with Desktop(exe) as app:
        app.wait_page("main")
        settings = app.invoke("get_settings")["value"]
        settings["aiApiPort"] = 0  # a free port, whatever else runs on this machine
        app.invoke("save_settings", {"settings": settings})
        discovery = os.path.join(app.env["XDG_DATA_HOME"], "com.quillmere.desktop", "api.json")
        deadline = time.monotonic() + 30
        while not os.path.exists(discovery) and time.monotonic() < deadline:
            time.sleep(0.1)
        with open(discovery) as f:
            server = json.load(f)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": app.home,
               "XDG_DATA_HOME": app.env["XDG_DATA_HOME"]}
        batch = json.dumps([{"title": f"Bench task {i}", "estimatedMin": i} for i in range(args.tasks)])
        subprocess.run([exe, "cli", "batch-add", "--stdin"], input=batch.encode(), env=env, check=True,
                       stdout=subprocess.DEVNULL)
        cli = [exe, "cli", "list", "--json"]
        curl = ["curl", "-s", "-H", f"Authorization: Bearer {server['token']}",
                f"http://{server['host']}:{server['port']}/api/v1/tasks"]
        for _ in range(5):  # warm the page cache and the server
            wall(cli, env)
            wall(curl, env)
        cli_times, curl_times = [], []
        for _ in range(args.runs):
            cli_times.append(wall(cli, env))
            curl_times.append(wall(curl, env))
    cli_median = statistics.median(cli_times)
    curl_median = statistics.median(curl_times)
    ratio = cli_median / curl_median
    print(f"cli list --json: median {cli_median * 1000:.2f} ms over {args.runs} runs")
    print(f"curl same route: median {curl_median * 1000:.2f} ms over {args.runs} runs")
    print(f"ratio: {ratio:.2f} (target <= 1.2)")
    return 0 if ratio <= 1.2 else 1


if __name__ == "__main__":
    sys.exit(main())
