#!/usr/bin/env python3
"""The agent clients over 10,000 tasks, against the running application under Xvfb:

  `quillmere cli list --json` (no date: every task) beside curl of the same route: wall time, CPU
  time and peak memory of the whole process, medians, run alternately. Target: wall <= 1.5x curl.
  MCP `list_tasks` (no arguments) through one `quillmere mcp` process beside a stdio echo
  (bench/bridge/stdio_echo) answering each line with the same reply bytes: one line in, the reply
  line read back, medians, alternately. Target: <= 3x the echo.

Build the test build (the hook) and the benchmarks (-DQUILLMERE_BENCH=ON), then:
    python3 bench/bridge/clients_bench.py --exe build/test/quillmere --bench build/bench/bench/bridge
Prints its figures and ratios; exits 0 whatever they are.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "harness"))
from quillmere_harness import Desktop, wait_for  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def run_once(argv, env):
    """Wall seconds, CPU seconds (user + system) and peak resident KiB of one process."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        raise RuntimeError(f"{argv[0]} failed")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class LineServer:
    """A process answering one line with one line on its standard streams."""

    def __init__(self, argv, env):
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0)
        self.out = os.fdopen(self.proc.stdout.fileno(), "rb", buffering=1 << 20, closefd=False)

    def ask(self, line):
        start = time.perf_counter()
        self.proc.stdin.write(line.encode() + b"\n")
        reply = self.out.readline()
        return time.perf_counter() - start, reply

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(10)


def median_ms(values):
    return statistics.median(values) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--bench", required=True, help="the folder of fill_store and stdio_echo")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--tasks", type=int, default=10000)
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    bench = os.path.abspath(args.bench)
    with Desktop(exe, launch=False) as app:
        subprocess.run([os.path.join(bench, "fill_store"), app.env["XDG_DATA_HOME"], "0", "0", str(args.tasks)],
                       check=True, stdout=subprocess.DEVNULL)
        app.launch()
        app.wait_page("main")
        discovery = os.path.join(app.env["XDG_DATA_HOME"], "com.quillmere.desktop", "api.json")
        wait_for(lambda: os.path.exists(discovery), 30, "the discovery file")
        with open(discovery) as f:
            server = json.load(f)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": app.home,
               "XDG_DATA_HOME": app.env["XDG_DATA_HOME"]}

        cli = [exe, "cli", "list", "--json"]
        curl = ["curl", "-s", "-o", "/dev/null", "-H", f"Authorization: Bearer {server['token']}",
                f"http://{server['host']}:{server['port']}/api/v1/tasks"]
        for _ in range(3):  # warm the page cache and the server's kept answer
            run_once(cli, env)
            run_once(curl, env)
        cli_runs, curl_runs = [], []
        for _ in range(args.runs):
            cli_runs.append(run_once(cli, env))
            curl_runs.append(run_once(curl, env))
        size = len(subprocess.run(cli, env=env, capture_output=True, check=True).stdout)

        mcp = LineServer([exe, "mcp"], env)
        mcp.ask(json.dumps({"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {}}))
        call = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "tools/call",
                           "params": {"name": "list_tasks", "arguments": {}}})
        _, reply = mcp.ask(call)
        if b'"isError":false' not in reply:
            raise RuntimeError("list_tasks failed: " + reply[:300].decode(errors="replace"))
        with tempfile.NamedTemporaryFile(delete=False) as f:
            f.write(reply.rstrip(b"\n"))
            reply_file = f.name
        echo = LineServer([os.path.join(bench, "stdio_echo"), reply_file], env)
        mcp_runs, echo_runs = [], []
        cpu_before = cpu_seconds(mcp.proc.pid)
        for _ in range(args.runs):
            mcp_runs.append(mcp.ask(call)[0])
            echo_runs.append(echo.ask(call)[0])
        mcp_cpu = (cpu_seconds(mcp.proc.pid) - cpu_before) / args.runs
        mcp.close()
        echo.close()
        os.unlink(reply_file)

    def column(runs, i):
        return [r[i] for r in runs]

    cli_wall, curl_wall = median_ms(column(cli_runs, 0)), median_ms(column(curl_runs, 0))
    cli_cpu, curl_cpu = median_ms(column(cli_runs, 1)), median_ms(column(curl_runs, 1))
    cli_rss = statistics.median(column(cli_runs, 2)) / 1024
    curl_rss = statistics.median(column(curl_runs, 2)) / 1024
    print(f"cli list --json, {args.tasks} tasks ({size / 1e6:.2f} MB printed), medians of {args.runs}:")
    print(f"  wall {cli_wall:.1f} ms, CPU {cli_cpu:.1f} ms, peak {cli_rss:.1f} MiB")
    print(f"  curl: wall {curl_wall:.1f} ms, CPU {curl_cpu:.1f} ms, peak {curl_rss:.1f} MiB")
    print(f"  ratios: wall {cli_wall / curl_wall:.2f} (target <= 1.5), CPU {cli_cpu / curl_cpu:.2f}, "
          f"memory {cli_rss / curl_rss:.2f}")
    mcp_ms, echo_ms = median_ms(mcp_runs), median_ms(echo_runs)
    print(f"MCP list_tasks, {args.tasks} tasks ({len(reply) / 1e6:.2f} MB reply), medians of {args.runs}:")
    print(f"  round trip {mcp_ms:.1f} ms (server CPU {mcp_cpu * 1000:.1f} ms); stdio echo of the same bytes "
          f"{echo_ms:.1f} ms; ratio {mcp_ms / echo_ms:.2f} (target <= 3)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
