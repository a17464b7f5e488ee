"""What the application costs while nothing happens: CPU and wake-ups of all its processes.

Build with -DQUILLMERE_TEST_HOOK=ON (scripts/build.sh test), then:
    python3 bench/pages/idle_bench.py --build build/test [--seconds 60] [--only panel,capsule]

The real application under Xvfb with openbox, in a fresh home (the first start's three starter
tasks, the pet in its default mode). Each case is set up, left to settle, then measured over
--seconds: CPU as % of one core and wake-ups per second, summed over the application's process
and every process it started (WebKit's web and network processes). A wake-up is a thread being
put on a CPU (the third field of /proc/<pid>/task/<tid>/schedstat).
  panel    the panel shown, idle
  capsule  the capsule shown, idle, once its first-use hint has gone by itself (the hint shows
           once in a home's life; its going lays the window out anew, which is no idle cost)
  hidden   the window hidden (as from the tray)
  locked   the panel shown behind an active screen saver (the X server's, which the application
           reads as the lock when the session has none)
  reduced  the panel shown with GTK's animations off (gtk-enable-animations=false)
With --per-thread the threads that wake most are listed by process and thread name (a thread
without a name of its own carries its process's).
Targets: shown <= 2 % and <= 30 wake-ups/s; hidden or locked <= 0.3 % and <= 5 wake-ups/s.
Prints a table; exits 0 whatever the figures are.
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e", "harness"))
from quillmere_harness import Desktop, descendants, process_name, wait_for  # noqa: E402

TARGETS = {"panel": (2.0, 30), "capsule": (2.0, 30), "reduced": (2.0, 30), "hidden": (0.3, 5),
           "locked": (0.3, 5)}
SETTLE_SECONDS = 5
FIRST_HINT_KEY = "quillmere_capsule_first_hint_v1"


def thread_runs(pid):
    """Each live thread of the process, by thread id: its name and the times it was put on a CPU."""
    runs = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return runs
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                runs[tid] = (name, int(f.read().split()[2]))
        except (OSError, ValueError, IndexError):
            continue
    return runs


def process_cpu_ns(pid):
    """utime + stime of the whole process (ended threads included), in nanoseconds."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    ticks = int(fields[11]) + int(fields[12])
    return ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")


def sample(root):
    """Per process: (name, CPU ns, runs by thread)."""
    return {pid: (process_name(pid), process_cpu_ns(pid), thread_runs(pid)) for pid in descendants(root)}


def measure(root, seconds):
    """CPU % of one core and wake-ups/s over `seconds`, in total and per process name, and wake-ups/s
    per process and thread name. A thread that ends inside the window is not counted; one that
    starts inside it counts whole."""
    before = sample(root)
    started = time.monotonic()
    time.sleep(seconds)
    after = sample(root)
    elapsed = time.monotonic() - started
    per_name = {}
    per_thread = {}
    for pid, (name, cpu, runs) in after.items():
        _, cpu0, runs0 = before.get(pid, (name, 0, {}))
        woken = 0
        for tid, (thread, n) in runs.items():
            r = n - runs0.get(tid, (thread, 0))[1]
            per_thread[(name, thread)] = per_thread.get((name, thread), 0) + r
            woken += r
        c, r = per_name.get(name, (0, 0))
        per_name[name] = (c + cpu - cpu0, r + woken)
    total_cpu = sum(c for c, _ in per_name.values())
    total_runs = sum(r for _, r in per_name.values())
    share = {n: (c / elapsed / 1e7, r / elapsed) for n, (c, r) in per_name.items()}
    threads = {k: r / elapsed for k, r in per_thread.items()}
    return total_cpu / elapsed / 1e7, total_runs / elapsed, share, threads


def start_app(exe, reduced=False):
    d = Desktop(exe, launch=False)
    d.start()
    if reduced:
        d.gtk_settings(gtk_enable_animations="false")
    d.launch()
    d.wait_window("main")
    d.wait_page("main")
    d.wait_onboarding_seeded()
    wait_for(lambda: d.eval("return !!document.querySelector('[data-task-card]')"), 30, "the task cards")
    return d


def set_mode(d, mode):
    d.invoke("set_window_mode", {"mode": mode})
    face = "capsule" if mode == "capsule" else "panel"
    wait_for(lambda: d.eval(f"return !!document.querySelector('[data-face=\"{face}\"]')"), 30, f"the {face}")


def screen_saver(d, on):
    d.x("xset", "s", "activate" if on else "reset")


def run_case(exe, case, seconds):
    d = start_app(exe, reduced=case == "reduced")
    try:
        if case == "capsule":
            set_mode(d, "capsule")
            wait_for(lambda: d.eval(f"return localStorage.getItem('{FIRST_HINT_KEY}') === '1'"), 30,
                     "the capsule's first-use hint gone")
        elif case == "hidden":
            d.call("window", window="main", action="hide")
            d.wait_window("main", visible=False)
        elif case == "locked":
            screen_saver(d, True)
        time.sleep(SETTLE_SECONDS)
        return measure(d.app.pid, seconds)
    finally:
        if case == "locked":
            screen_saver(d, False)
        d.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--only", default="panel,capsule,hidden,locked,reduced")
    parser.add_argument("--per-process", action="store_true", help="also print each process's share")
    parser.add_argument("--per-thread", action="store_true",
                        help="also print the threads that wake most (by process and thread name)")
    args = parser.parse_args()
    exe = os.path.join(args.build, "quillmere")
    cases = [c for c in args.only.split(",") if c]
    print(f"load average at the start: {os.getloadavg()[0]:.2f}")
    rows = []
    for case in cases:
        cpu, wakeups, share, threads = run_case(exe, case, args.seconds)
        rows.append((case, cpu, wakeups, share, threads))
        print(f"  {case}: {cpu:.2f} % of a core, {wakeups:.1f} wake-ups/s", file=sys.stderr)
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")
    print(f"over {args.seconds:.0f} s each, all the application's processes")
    print(f"{'case':10}{'CPU %':>8}{'wake-ups/s':>12}{'target':>18}{'met':>6}")
    for case, cpu, wakeups, share, threads in rows:
        cpu_max, wake_max = TARGETS[case]
        met = "yes" if cpu <= cpu_max and wakeups <= wake_max else "no"
        print(f"{case:10}{cpu:8.2f}{wakeups:12.1f}{f'<= {cpu_max} %, <= {wake_max}/s':>18}{met:>6}")
        if args.per_process:
            for name, (c, r) in sorted(share.items(), key=lambda kv: -kv[1][0]):
                print(f"    {name:24}{c:8.2f}{r:12.1f}")
        if args.per_thread:
            for (name, thread), r in sorted(threads.items(), key=lambda kv: -kv[1])[:8]:
                print(f"    {name + ' / ' + thread:32}{r:12.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
