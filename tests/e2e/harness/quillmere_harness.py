"""Runs a Quillmere executable under a private X server and talks to its test hook.

Python 3 standard library only. Typical use:

    with Desktop(exe) as app:
        app.wait_page("main")
        assert app.eval("return 1 + 1") == 2
        status = app.stop()          # SIGTERM, returns the exit status

Everything the app could touch lives in a fresh temporary folder: HOME, XDG_DATA_HOME,
XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR, a private D-Bus session bus and an Xvfb display
(with openbox as window manager, for focus and stacking checks).
"""

import argparse
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest

NOTIFICATION_DAEMON = "/usr/lib/notification-daemon/notification-daemon"

# A sanitizer run (scripts/test-asan.sh, scripts/test-tsan.sh) sets these for the app (G_SLICE
# lets GLib allocate with malloc, which the sanitizers see; LD_PRELOAD brings a mend of a
# library; JSC_useGC keeps the JavaScript engine's signals away from TSan) and its
# sanitizer reports a fault on standard error in one of these forms.
SANITIZER_ENV = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "G_SLICE", "LD_PRELOAD",
                 "JSC_useGC")
SANITIZER_REPORT = re.compile(r"(ERROR|WARNING): (Address|Leak|Thread)Sanitizer|:\d+:\d+: runtime error: ")


class HookError(Exception):
    """The hook answered with an error (its text is the message)."""


def exe_from_argv():
    """The --exe argument that tests/e2e/CMakeLists.txt passes to every case."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    args, rest = parser.parse_known_args()
    return args.exe, rest


def wait_for(predicate, timeout, what):
    """Polls until `predicate` gives a true value and returns it; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    value = None
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise TimeoutError(f"timed out waiting for {what} (last: {value!r})")


# The old private name, for scripts written before wait_for was public.
_wait = wait_for


class Desktop:
    def __init__(self, exe, args=(), window_manager=True, notifications=False,
                 screen="1920x1080x24", extra_env=None, keep_temp=False, launch=True):
        self.exe = os.path.abspath(exe)
        self.args = list(args)
        self.window_manager = window_manager
        self.notifications = notifications
        self.screen = screen
        self.extra_env = dict(extra_env or {})
        self.keep_temp = keep_temp
        self.launch_on_start = launch
        self.launched_at = None
        self.procs = []
        self.app = None
        self.answers = {}
        self.events = queue.Queue()
        self.lock = threading.Condition()
        self.next_id = 1
        self.stderr_path = None

    # ---- set-up and tear-down

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self.tmp = tempfile.mkdtemp(prefix="qm-e2e-")
        self.home = os.path.join(self.tmp, "home")
        dirs = {
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.tmp, "runtime"),
        }
        for d in dirs.values():
            os.makedirs(d, mode=0o700, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            # A generated UTF-8 locale; by the language rule the pages and the tray speak Chinese.
            # A case that needs English starts with extra_env={"LANG": "en_US.UTF-8"}.
            "LANG": "C.UTF-8",
            **dirs,
            **{name: os.environ[name] for name in SANITIZER_ENV if name in os.environ},
        }
        self.display = self._start_xvfb()
        self.env["DISPLAY"] = self.display

        bus = os.path.join(self.tmp, "bus")
        dbus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--address=unix:path={bus}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        self.procs.append(dbus)
        wait_for(lambda: os.path.exists(bus), 10, "the D-Bus session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"

        if self.window_manager:
            wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, env=self.env)
            self.procs.append(wm)
            wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self._root_props(), 10, "openbox")
        if self.notifications:
            nd = subprocess.Popen([NOTIFICATION_DAEMON], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, env=self.env)
            self.procs.append(nd)
            wait_for(lambda: self._bus_has("org.freedesktop.Notifications"), 10,
                  "the notification service")
        if self.launch_on_start:
            self.launch()

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number to the pipe: no races
        # between tests running side by side.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            raise RuntimeError("Xvfb did not start")
        return f":{number.strip().decode()}"

    def gtk_settings(self, **values):
        """Writes GTK settings (dashes as underscores) for the next launch, as a user's settings.ini."""
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "gtk-3.0")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "settings.ini"), "w") as f:
            f.write("[Settings]\n" + "".join(f"{k.replace('_', '-')}={v}\n" for k, v in values.items()))

    def launch(self):
        env = dict(self.env)
        env.update(self.extra_env)
        self.stderr_path = os.path.join(self.tmp, "app.stderr")
        self.stderr_file = open(self.stderr_path, "wb")
        self.answers = {}
        self.events = queue.Queue()
        self.launched_at = time.monotonic()
        self.app = subprocess.Popen([self.exe, *self.args], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=self.stderr_file, env=env,
                                    cwd=self.home)
        threading.Thread(target=self._read_answers, daemon=True).start()
        self.wait_event("hook-ready", 30)

    def stop(self, timeout=20):
        """Ends the app with SIGTERM and returns its exit status."""
        if self.app is None:
            return None
        if self.app.poll() is None:
            self.app.send_signal(signal.SIGTERM)
        try:
            status = self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            self.app.kill()
            status = self.app.wait()
        self.stderr_file.close()
        self._fail_on_sanitizer_report()
        return status

    def _fail_on_sanitizer_report(self):
        text = self.stderr()
        report = SANITIZER_REPORT.search(text)
        if report:
            # From the start of its line, which names the source file.
            start = text.rfind("\n", 0, report.start()) + 1
            raise AssertionError("the sanitizer reported a fault:\n" + text[start:][:20000])

    def close(self):
        try:
            if self.app is not None and self.app.poll() is None:
                self.stop()
            elif self.app is not None and not self.stderr_file.closed:
                # It ended by itself (Quit, a crash): what it wrote counts all the same.
                self.stderr_file.close()
                self._fail_on_sanitizer_report()
        finally:
            for p in reversed(self.procs):
                if p.poll() is None:
                    p.terminate()
                    try:
                        p.wait(5)
                    except subprocess.TimeoutExpired:
                        p.kill()
                        p.wait()
            self.procs = []
            if not self.keep_temp:
                shutil.rmtree(self.tmp, ignore_errors=True)

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    # ---- the hook

    def _read_answers(self):
        for raw in self.app.stdout:
            line = raw.decode("utf-8", "replace").strip()
            if not line.startswith("{"):
                continue
            try:
                msg = json.loads(line)
            except ValueError:
                continue
            if "event" in msg and "id" not in msg:
                self.events.put(msg)
                continue
            with self.lock:
                self.answers[msg.get("id")] = msg
                self.lock.notify_all()
        with self.lock:
            self.lock.notify_all()

    def wait_event(self, name, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no hook event {name}; stderr:\n{self.stderr()}")
            try:
                msg = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if msg.get("event") == name:
                return msg

    def request(self, op, timeout=20, **fields):
        """Sends one request and returns the whole answer ({"ok": ..., "value"/"error": ...})."""
        with self.lock:
            rid = self.next_id
            self.next_id += 1
        line = json.dumps({"id": rid, "op": op, **fields}) + "\n"
        self.app.stdin.write(line.encode())
        self.app.stdin.flush()
        deadline = time.monotonic() + timeout
        with self.lock:
            while rid not in self.answers:
                left = deadline - time.monotonic()
                if left <= 0 or self.app.poll() is not None:
                    raise TimeoutError(f"no answer to {op}; stderr:\n{self.stderr()}")
                self.lock.wait(min(left, 0.2))
            return self.answers.pop(rid)

    def call(self, op, timeout=20, **fields):
        """Like request, but returns the value or raises HookError."""
        answer = self.request(op, timeout=timeout, **fields)
        if not answer.get("ok"):
            raise HookError(answer.get("error"))
        return answer.get("value")

    def eval(self, script, window="main", timeout=20):
        """Runs an async function body in the window's page; returns what it resolves to."""
        return self.call("eval", timeout=timeout, window=window, script=script)

    def invoke(self, cmd, args=None, window="main", timeout=20):
        """A page call over the bridge: {"ok": True, "value": v} or {"ok": False, "error": text}."""
        script = (
            "try { const v = await window.webkit.messageHandlers.quillmere.postMessage("
            f"{json.dumps({'cmd': cmd, 'args': args if args is not None else {}})});"
            " return {ok: true, value: v === undefined ? null : v}; }"
            " catch (e) { return {ok: false, error: typeof e === 'string' ? e : String(e),"
            " kind: typeof e}; }")
        return self.eval(script, window=window, timeout=timeout)

    def start_invoke(self, cmd, args=None, window="main"):
        """Starts a page call without waiting for it (one at a time per window); invoked() answers."""
        self.eval(
            "window.__qmInvoked = undefined;"
            "window.webkit.messageHandlers.quillmere.postMessage("
            f"{json.dumps({'cmd': cmd, 'args': args if args is not None else {}})})"
            ".then((v) => { window.__qmInvoked = {ok: true, value: v === undefined ? null : v}; },"
            " (e) => { window.__qmInvoked = {ok: false, error: String(e)}; }); return null",
            window=window)

    def invoked(self, window="main", timeout=30):
        """The answer of the call start_invoke began, once it has come."""
        return wait_for(lambda: self.eval("return window.__qmInvoked ?? null", window=window), timeout,
                        "the page call's answer")

    def dialog_has_keyboard(self):
        """True while a dialog of ours is mapped and the active window."""
        ours = {w["xid"] for w in self.windows().values() if w["xid"]}
        # The window manager may still name the last dialog, gone by now, as the active one.
        out = self.x("xdotool", "getactivewindow").strip()
        return (out.isdigit() and int(out) not in ours
                and "_NET_WM_WINDOW_TYPE_DIALOG" in self.xprop(out, "_NET_WM_WINDOW_TYPE")
                and "IsViewable" in self.x("xwininfo", "-id", out))

    def wait_dialog_keyboard(self, kind, timeout=30):
        """Waits until a dialog of that kind is open and has the keyboard (the active window)."""
        wait_for(lambda: self.call("dialog") == kind, timeout, f"the {kind} dialog")
        wait_for(self.dialog_has_keyboard, timeout, f"the {kind} dialog with the keyboard")

    def choose_file(self, path, kind="save", timeout=30):
        """Answers the open file chooser as a user does: types the path with xdotool and presses
        Return (an open dialog takes a path after Ctrl+L)."""
        self.wait_dialog_keyboard(kind, timeout)
        self.x("xdotool", "key", "--clearmodifiers", *(["ctrl+l"] if kind == "open" else []), "ctrl+a")
        self.x("xdotool", "type", "--clearmodifiers", path)
        self.press_until_closed("Return", timeout)

    def press_until_closed(self, key, timeout=30):
        """Presses the key in the open dialog until it closes: the chooser ignores a Return that
        comes while it still reads the typed folder, as a user would press it again."""
        last = [float("-inf")]

        def closed():
            if self.call("dialog") is None:
                return True
            # Pressed again only into the dialog: a key that lands elsewhere would act there.
            if time.monotonic() - last[0] >= 1.0 and self.dialog_has_keyboard():
                self.x("xdotool", "key", "--clearmodifiers", key)
                last[0] = time.monotonic()
            return False
        wait_for(closed, timeout, f"the dialog closed by {key}")

    def wait_onboarding_seeded(self, timeout=30):
        """Waits until the main page has added its starter tasks of a first start (or found them
        added before), so that the store's rows no longer change behind a test."""
        wait_for(lambda: self.eval("return localStorage.getItem('quillmere_onboarding_seeded_v1') === '1'"),
                 timeout, "the starter tasks seeded")

    def wait_page(self, window="main", timeout=30):
        """Waits until the window's page has loaded with the bridge in place."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            try:
                if self.eval("return document.readyState === 'complete' && "
                             "!!window.__quillmere && location.protocol === 'app:'",
                             window=window, timeout=5):
                    return
            except (HookError, TimeoutError) as e:
                last = e
            time.sleep(0.1)
        raise TimeoutError(f"page of {window} not ready ({last}); stderr:\n{self.stderr()}")

    def windows(self):
        return {w["label"]: w for w in self.call("windows")}

    def wait_window(self, label, visible=True, timeout=15):
        def ready():
            w = self.windows().get(label)
            return w is not None and w["visible"] == visible and (not visible or w["xid"])
        wait_for(ready, timeout, f"window {label}")
        return self.windows()[label]

    # ---- X11 inspection

    def x(self, *argv):
        return subprocess.run(list(argv), env=self.env, capture_output=True, text=True,
                              timeout=15).stdout

    def xprop(self, xid, *props):
        return self.x("xprop", "-id", str(xid), *props)

    def frame_of(self, xid):
        """The window manager's frame around a client window (the client itself if none)."""
        tree = self.x("xwininfo", "-children", "-id", str(xid))
        for line in tree.splitlines():
            if line.strip().startswith("Parent window id:"):
                parent = line.split(":")[1].split()[0]
                if "(the root window)" not in line:
                    return parent
        return str(xid)

    def _root_props(self):
        try:
            return self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        except Exception:  # noqa: BLE001 - the X server may still be starting
            return ""

    def _bus_has(self, name):
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
            env=self.env, capture_output=True, text=True, timeout=5).stdout
        return f'"{name}"' in out


def process_table():
    """Every process's (state letter, parent pid) by pid; one that ends while it is read is left out."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        table[int(entry)] = (fields[0], int(fields[1]))
    return table


def zombie_children(pid):
    """The children of a process that ended and were not waited for."""
    return [child for child, (state, parent) in process_table().items() if state == "Z" and parent == pid]


def descendants(pid):
    """The process and all its children, grandchildren ... (web, network, GPU processes)."""
    children = {}
    for child, (_, parent) in process_table().items():
        children.setdefault(parent, []).append(child)
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def process_name(pid):
    """The short command name of a process ("" when it is gone)."""
    try:
        with open(f"/proc/{pid}/comm", encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return ""


def read_png(path):
    """Decodes an 8-bit RGB or RGBA PNG (non-interlaced): returns (width, height, rows of pixels)."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (2, 6):
                raise ValueError("only 8-bit RGB(A) PNG files are read here")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x:x + channels]) for x in range(0, stride, channels)])
        prev = line
    return width, height, rows


class DesktopCase(unittest.TestCase):
    """A test class sharing one running app (the --exe one unless EXE is set)."""

    EXE = None
    DESKTOP_OPTIONS = {}
    WINDOW = "main"

    @classmethod
    def setUpClass(cls):
        cls.d = Desktop(cls.EXE or exe_from_argv()[0], **cls.DESKTOP_OPTIONS)
        cls.d.start()
        try:
            cls.main = cls.d.wait_window(cls.WINDOW)
            cls.d.wait_page(cls.WINDOW)
        except BaseException:
            cls.d.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.d.close()


def run_cases():
    """unittest.main with the harness's own --exe argument taken out."""
    import sys
    _, rest = exe_from_argv()
    unittest.main(module="__main__", argv=[sys.argv[0], *rest])
