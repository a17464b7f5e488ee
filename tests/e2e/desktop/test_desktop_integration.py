"""The desktop integration of the real application under Xvfb: global shortcuts pressed with
xdotool (NumLock on too) and one held by another program, the screen lock from a fake login
manager on a private system bus, bringing back another program's window, web addresses opened
without leaving zombies, the clipboard read from another program, also from one that hangs, and the
tray's menu as a status-notifier host reads and clicks it over D-Bus."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

from quillmere_harness import Desktop, exe_from_argv, wait_for, zombie_children

PASSED, FAILURES = [], []
HELPERS = os.environ.get("QM_E2E_HELPERS", "")


def case(fn):
    def run(*args):
        try:
            fn(*args)
            PASSED.append(fn.__name__)
            print(f"ok {fn.__name__}")
        except Exception as e:  # noqa: BLE001 - every failure is reported, the next case runs
            FAILURES.append(fn.__name__)
            print(f"FAIL {fn.__name__}: {type(e).__name__}: {e}")
    return run


def eq(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def value(app, cmd, args=None):
    answer = app.invoke(cmd, args)
    if not answer["ok"]:
        raise AssertionError(f"{cmd} failed: {answer['error']}")
    return answer["value"]


def mode(app):
    return value(app, "get_settings")["windowMode"]


def press(app, keys):
    app.x("xdotool", "key", keys)


def numlock_on(app):
    return re.search(r"Num Lock:\s+on", app.x("xset", "q")) is not None


@case
def shortcuts_fire_from_the_keyboard_with_numlock_too(app):
    eq(mode(app), "panel", "mode at start")
    press(app, "alt+m")
    wait_for(lambda: mode(app) == "capsule", 30, "capsule after Alt+M")
    press(app, "Num_Lock")
    wait_for(lambda: numlock_on(app), 5, "NumLock on")
    try:
        press(app, "alt+m")
        wait_for(lambda: mode(app) == "panel", 30, "panel after Alt+M with NumLock on")
    finally:
        press(app, "Num_Lock")


@case
def taken_and_duplicate_shortcuts_keep_the_old_set(app):
    grab = subprocess.Popen([os.path.join(HELPERS, "grab_key"), "t", "0x0C"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True, env=app.env)
    try:
        eq(grab.stdout.readline().strip(), "grabbed", "the other program's grab")
        # (Alt+Space is the window manager's own: openbox opens its window menu on it.)
        taken = app.invoke("update_shortcuts", {"quickCapture": "Alt+KeyQ", "clickThrough": "Alt+L",
                                                "toggleMode": "Control+Alt+KeyT"})
        eq(taken["ok"], False, "taken shortcut refused")
        eq(taken["error"], "切换面板/胶囊 快捷键已被系统或其他应用占用 (cannot grab the shortcut <Ctrl><Alt>t)",
           "the taken shortcut's text")
        duplicate = app.invoke("update_shortcuts", {"quickCapture": "Alt+KeyQ", "clickThrough": "Option+q",
                                                    "toggleMode": "Alt+KeyM"})
        eq(duplicate, {"ok": False, "error": "3 个全局快捷键不能重复", "kind": "string"}, "duplicates")
        eq(value(app, "get_settings")["shortcutToggleMode"], "Alt+M", "settings untouched")
        before = mode(app)
        press(app, "alt+m")
        wait_for(lambda: mode(app) != before, 10, "the old toggle still works")
        press(app, "alt+m")
        wait_for(lambda: mode(app) == before, 10, "and back")
    finally:
        grab.stdin.close()
        grab.wait(5)


RECORD_EVENTS = """
if (!window.__qmSeen) {
  window.__qmSeen = [];
  const forward = window.__quillmere.dispatch;
  window.__quillmere.dispatch = (name, payload) => { window.__qmSeen.push(name); return forward(name, payload); };
}
return null"""


def seen(app, event):
    return app.eval(f"return window.__qmSeen.filter((n) => n === {json.dumps(event)}).length")


def tap_and_wait(app, keys, event):
    before = seen(app, event)
    press(app, keys)
    wait_for(lambda: seen(app, event) == before + 1, 10, f"{keys} acted")


@case
def a_held_shortcut_acts_once_until_its_key_is_released(app):
    app.x("xset", "r", "on")
    if not re.search(r"auto repeat:\s+on", app.x("xset", "q")):
        raise AssertionError("the X server does not repeat held keys")
    app.eval(RECORD_EVENTS)
    # Each held chord is followed by a tap of the other one: key events are handled in order, so once
    # the tap has acted every repeat of the held chord has been seen too.
    for held, event, sentinel, sentinel_event in (
            ("alt+m", "window-mode-changed", "alt+l", "click-through-changed"),
            ("alt+l", "click-through-changed", "alt+m", "window-mode-changed")):
        before = seen(app, event)
        app.x("xdotool", "keydown", held)
        wait_for(lambda: seen(app, event) == before + 1, 10, f"{held} acted on its press")
        time.sleep(1.5)  # held as a user holds it: well past the repeat delay
        app.x("xdotool", "keyup", held)
        tap_and_wait(app, sentinel, sentinel_event)
        eq(seen(app, event), before + 1, f"actions of {held} held 1.5 s")
        tap_and_wait(app, sentinel, sentinel_event)  # the sentinel undone
        tap_and_wait(app, held, event)  # a new press acts again, and undoes the held one
    eq(mode(app), "panel", "the mode after the pairs")


def api(app, method, path, body=None):
    with open(os.path.join(app.env["XDG_DATA_HOME"], "com.quillmere.desktop", "api.json")) as f:
        server = json.load(f)
    request = urllib.request.Request(
        f"http://127.0.0.1:{server['port']}{path}", method=method,
        data=None if body is None else json.dumps(body).encode(),
        headers={"Authorization": f"Bearer {server['token']}", "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read())["data"]


def active_title(app):
    return app.x("xdotool", "getactivewindow", "getwindowname").strip()


@case
def a_task_brings_back_its_source_window_by_class_and_title(app):
    helpers = [subprocess.Popen(["xmessage", "-name", "qmhelper", "-title", title, title], env=app.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
               for title in ("build log", "agent session two")]
    try:
        wait_for(lambda: len(app.x("xdotool", "search", "--classname", "qmhelper").split()) == 2, 10, "helpers")
        value(app, "set_presentation_dnd", {"enabled": False})  # the main window takes the front
        task = value(app, "create_task", {"input": {"title": "agent", "scheduledDate": "2026-01-01"}})
        flagged = api(app, "POST", "/api/v1/focus/notify",
                      {"taskId": task["id"], "state": "needs_attention", "sourceApp": "qmhelper",
                       "sourceWindowTitle": "session two"})
        eq(flagged["sourceApp"], "qmhelper", "recorded source")
        eq(value(app, "jump_to_source_window", {"id": task["id"]}), "qmhelper", "jump answer")
        wait_for(lambda: active_title(app) == "agent session two", 10, "the titled helper in front")
        back = [t for t in value(app, "list_recent_tasks") if t["id"] == task["id"]][0]
        eq(back["focusState"], "focusing", "the attention settled by the jump")
        api(app, "POST", "/api/v1/focus/notify", {"taskId": task["id"], "state": "needs_attention",
                                                   "sourceApp": "Qmhelper", "sourceWindowTitle": "build"})
        value(app, "jump_to_source_window", {"id": task["id"]})
        wait_for(lambda: active_title(app) == "build log", 10, "the other helper in front")
        missing = app.invoke("jump_to_source_window", {"id": value(app, "create_task", {
            "input": {"title": "no source", "scheduledDate": "2026-01-01"}})["id"]})
        eq(missing["error"], "No source window metadata recorded for this task", "nothing recorded")
    finally:
        for h in helpers:
            h.terminate()
            h.wait(5)


@case
def activation_never_raises_one_of_our_own_windows(app):
    helper = subprocess.Popen(["xmessage", "-name", "qmhelper", "-title", "elsewhere", "elsewhere"], env=app.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: app.x("xdotool", "search", "--classname", "qmhelper").split(), 10, "the helper")
        task = value(app, "create_task", {"input": {"title": "own", "scheduledDate": "2026-01-01"}})

        def jump(record):
            api(app, "POST", "/api/v1/focus/notify", {"taskId": task["id"], "state": "needs_attention", **record})
            return app.invoke("jump_to_source_window", {"id": task["id"]})

        main = str(app.windows()["main"]["xid"])
        app.x("xdotool", "windowactivate", main)
        wait_for(lambda: app.x("xdotool", "getactivewindow").strip() == main, 10, "the main window in front")
        # Our own process (an agent run from our process tree lands here too), title and class.
        for record in ({"sourcePid": app.app.pid}, {"sourceWindowTitle": "Quillmere"}, {"sourceApp": "quillmere"}):
            eq(jump(record), {"ok": False, "error": "Unable to activate source application", "kind": "string"},
               f"the answer for {record}")
        eq(jump({"sourcePid": app.app.pid, "sourceApp": "qmhelper"}), {"ok": True, "value": "qmhelper"},
           "past our process to the class")
        wait_for(lambda: active_title(app) == "elsewhere", 10, "the helper in front")
    finally:
        helper.terminate()
        helper.wait(5)


@case
def the_clipboard_is_read_and_an_owner_that_never_answers_gives_nothing(app):
    def owned_by(*offer):
        owner = subprocess.Popen([os.path.join(HELPERS, "clip_owner"), *offer], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True, env=app.env)
        eq(owner.stdout.readline().strip(), "owned", "the clipboard's owner")
        return owner

    # (what the owner sends, \xHH for a byte; the targets it offers) and what the page reads
    for text, targets, expected in (
            ("copied 已复制 ✓", [], "copied 已复制 ✓"),
            ("bad \\xff\\xfe bytes \\xe4\\xb8", ["UTF8_STRING"], "bad \ufffd\ufffd bytes \ufffd"),
            ("bad \\xff bytes", ["UTF8_STRING", "STRING"], "bad \ufffd bytes"),
            ("before\\x00after", ["UTF8_STRING"], "before\x00after"),
            ("caf\\xe9", ["STRING"], "café"),  # STRING is Latin-1
            (None, [], "")):
        owner = owned_by(*([text, *targets] if text else []))
        try:
            started = time.monotonic()
            eq(value(app, "read_clipboard_text"), expected, f"the clipboard held by {text!r} as {targets}")
            waited = time.monotonic() - started
            # A silent owner is given up on after its time-out (2 s), not taken for an empty clipboard.
            if text is None and waited < 1.9:
                raise AssertionError(f"answered after {waited:.2f} s, before the time-out")
        finally:
            owner.stdin.close()
            owner.wait(5)


@case
def ten_web_addresses_open_as_one_argument_each_and_leave_no_zombie(app):
    log = os.path.join(app.tmp, "xdg-open.log")
    for i in range(10):
        value(app, "open_external_url", {"url": f"  https://example.com/page {i};$(touch x)  "})
    wait_for(lambda: os.path.exists(log) and len(open(log).read().splitlines()) == 10, 10, "ten opens")
    eq(sorted(open(log).read().splitlines()), sorted(f"1|https://example.com/page {i};$(touch x)" for i in range(10)),
       "arguments")
    eq(app.invoke("open_external_url", {"url": "file:///etc/passwd"})["error"], "Only http/https URLs are supported",
       "other schemes")
    wait_for(lambda: not zombie_children(app.app.pid), 10, "no zombie")


def fake_service(env, *args):
    """The fake login manager (or with "screensaver", the session's screen saver), ready."""
    fake = subprocess.Popen([os.path.join(HELPERS, "fake_login1"), *args], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True, env=env)
    eq(fake.stdout.readline().strip(), "ready", f"fake service {args}")
    return fake


def tell(fake, command):
    fake.stdin.write(command + "\n")
    fake.stdin.flush()
    eq(fake.stdout.readline().strip(), f"ok {command}", command)


def end(fake):
    fake.stdin.close()
    fake.wait(5)


def focused_task(app):
    """A task with its focus timer running, and a reader of its stored row."""
    task = value(app, "create_task", {"input": {"title": "deep work", "scheduledDate": "2026-01-01"}})
    value(app, "toggle_focus", {"id": task["id"]})
    return lambda: [t for t in value(app, "list_recent_tasks") if t["id"] == task["id"]][0]


@case
def the_screen_lock_pauses_and_the_unlock_resumes_a_timer_once(exe):
    tmp = tempfile.mkdtemp(prefix="qm-login1-")
    bus_path = os.path.join(tmp, "system_bus")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                            f"--address=unix:path={bus_path}"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    fake = None
    try:
        wait_for(lambda: os.path.exists(bus_path), 10, "the private system bus")
        address = f"unix:path={bus_path}"
        fake = fake_service({**os.environ, "DBUS_SYSTEM_BUS_ADDRESS": address})
        with Desktop(exe, extra_env={"DBUS_SYSTEM_BUS_ADDRESS": address, "XDG_SESSION_ID": "c1"}) as app:
            app.wait_page("main")
            stored = focused_task(app)
            time.sleep(2.5)
            tell(fake, "lock")
            wait_for(lambda: stored()["focusStartedAt"] is None, 10, "paused on lock")
            paused_at = stored()["actualSec"]
            if paused_at < 2:
                raise AssertionError(f"seconds before the lock not booked: {paused_at}")
            time.sleep(5)
            eq(stored()["actualSec"], paused_at, "nothing booked behind the lock")
            tell(fake, "unlock")
            wait_for(lambda: stored()["focusStartedAt"] is not None, 10, "resumed on unlock")
            eq(stored()["isFocused"], True, "still focused")
            task_id = stored()["id"]
            value(app, "toggle_focus", {"id": task_id})
            total = stored()["actualSec"]
            if not paused_at <= total <= paused_at + 3:
                raise AssertionError(f"booked {total} after {paused_at} at the lock")
            value(app, "toggle_focus", {"id": task_id})
            tell(fake, "inactive")
            wait_for(lambda: stored()["focusStartedAt"] is None, 10, "paused while another session is on")
    finally:
        if fake is not None:
            end(fake)
        bus.terminate()
        bus.wait(5)
        shutil.rmtree(tmp, ignore_errors=True)


@case
def without_logind_the_screen_saver_tells_the_lock(exe):
    tmp = tempfile.mkdtemp(prefix="qm-no-login1-")
    # A system bus that is not there: no logind, as on a machine without systemd.
    with Desktop(exe, extra_env={"DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={tmp}/none"}) as app:
        app.wait_page("main")
        stored = focused_task(app)

        def running():
            return stored()["focusStartedAt"] is not None

        saver = fake_service(app.env, "screensaver")
        try:
            tell(saver, "lock")
            wait_for(lambda: not running(), 10, "paused while the session's screen saver is active")
            tell(saver, "unlock")
            wait_for(running, 10, "resumed when it ends")
        finally:
            end(saver)
        # No screen saver service either: the X server's own screen saver.
        app.x("xset", "s", "activate")
        wait_for(lambda: not running(), 10, "paused while the X screen saver is on")
        app.x("xset", "s", "reset")
        wait_for(running, 10, "resumed when it is off")


def gdbus(app, dest, path, method, *args):
    # gdbus writes in the locale's charset: UTF-8 keeps the labels' symbols.
    out = subprocess.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method", method,
                          "--", *args], env={**app.env, "LC_ALL": "C.UTF-8"}, capture_output=True, text=True,
                         timeout=15)
    if out.returncode != 0:
        raise AssertionError(f"{method}: {out.stderr.strip()}")
    return out.stdout


def tray_item(app):
    """The bus name and object path of the one item the watcher knows, None before it registers."""
    entries = gdbus(app, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                    "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "RegisteredSNIEntries")
    found = re.findall(r"\('([^']+)', '([^']+)'\)", entries)
    return found[0] if len(found) == 1 else None


def tray_menu(app, item):
    """The menu as a host reads it: [(id, label, toggle state or None)] of its items, separators left out."""
    props = gdbus(app, *item, "org.freedesktop.DBus.Properties.GetAll", "org.kde.StatusNotifierItem")
    menu = re.search(r"'Menu': <objectpath '([^']+)'>", props).group(1)
    layout = gdbus(app, item[0], menu, "com.canonical.dbusmenu.GetLayout", "0", "-1", "[]")
    entries = []
    for entry_id, fields in re.findall(r"<\((\d+), \{([^{}]*)\}", layout):
        label = re.search(r"'label': <'([^']*)'>", fields)
        toggle = re.search(r"'toggle-state': <(\d+)>", fields)
        if label:
            entries.append((int(entry_id), label.group(1), int(toggle.group(1)) if toggle else None))
    return menu, entries


def click_tray(app, item, label):
    menu, entries = tray_menu(app, item)
    entry = [e for e in entries if e[1] == label]
    if not entry:
        raise AssertionError(f"no item {label!r} in {entries}")
    gdbus(app, item[0], menu, "com.canonical.dbusmenu.Event", str(entry[0][0]), "clicked", "<0>", "0")


def tray_labels(app, item):
    return [(label, toggle) for _, label, toggle in tray_menu(app, item)[1]]


@case
def the_tray_menu_read_and_clicked_over_dbus(exe):
    with Desktop(exe, launch=False) as app:
        watcher = subprocess.Popen(["status-notifier-watcher"], env=app.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        app.procs.append(watcher)
        wait_for(lambda: app._bus_has("org.kde.StatusNotifierWatcher"), 10, "the status notifier watcher")
        app.launch()
        app.wait_page("main")
        item = wait_for(lambda: tray_item(app), 15, "the tray item registered")
        props = gdbus(app, *item, "org.freedesktop.DBus.Properties.GetAll", "org.kde.StatusNotifierItem")
        for field in ("'Title': <'Quillmere'>", "'Status': <'Active'>"):
            if field not in props:
                raise AssertionError(f"{field} not in {props}")
        # Openbox holds Alt+Space: the item does not name a shortcut that does nothing.
        value(app, "save_settings", {"settings": dict(value(app, "get_settings"), language="zh-CN")})
        wait_for(lambda: tray_labels(app, item) == [
            ("收起为时间胶囊", None), ("极速录入", None), ("投屏免打扰", 0), ("退出Quillmere", None)], 10,
            "the menu in Chinese")
        value(app, "save_settings", {"settings": dict(value(app, "get_settings"), language="en")})
        wait_for(lambda: tray_labels(app, item) == [
            ("Collapse to Capsule", None), ("Quick Capture", None), ("Presentation DND", 0),
            ("Quit Quillmere", None)], 10, "the menu in English")
        value(app, "update_shortcuts", {"quickCapture": "CommandOrControl+Shift+KeyK", "clickThrough": "Alt+L",
                                        "toggleMode": "Alt+M"})
        wait_for(lambda: tray_labels(app, item)[1] == ("Quick Capture (Ctrl + Shift + K)", None), 10,
                 "the registered shortcut named as the pages name it")

        click_tray(app, item, "Collapse to Capsule")
        wait_for(lambda: mode(app) == "capsule", 10, "the capsule from the menu")
        wait_for(lambda: tray_labels(app, item)[0] == ("Expand Panel", None), 10, "the primary item relabelled")
        click_tray(app, item, "Expand Panel")
        wait_for(lambda: mode(app) == "panel", 10, "the panel from the menu")
        click_tray(app, item, "Quick Capture (Ctrl + Shift + K)")
        app.wait_window("quick-capture")
        value(app, "hide_quick_capture")

        click_tray(app, item, "Presentation DND")
        app.wait_window("main", visible=False)
        wait_for(lambda: tray_labels(app, item)[0::2] == [("Open Quillmere", None), ("Presentation DND", 1)], 10,
                 "DND ticked, the primary item opening the panel")
        click_tray(app, item, "Presentation DND")
        app.wait_window("main")
        wait_for(lambda: tray_labels(app, item)[2] == ("Presentation DND", 0), 10, "DND unticked")

        click_tray(app, item, "Quit Quillmere")
        eq(app.app.wait(20), 0, "the exit status after Quit")


def main():
    exe, _ = exe_from_argv()
    with Desktop(exe, launch=False) as app:
        fake_bin = tempfile.mkdtemp(prefix="fake-bin-", dir=app.tmp)
        # xdg-open stands in as a script that logs its arguments: the count and each one.
        opener = os.path.join(fake_bin, "xdg-open")
        with open(opener, "w") as f:
            f.write(f'#!/bin/sh\necho "$#|$1" >> {app.tmp}/xdg-open.log\n')
        os.chmod(opener, 0o755)
        app.extra_env["PATH"] = fake_bin + ":" + app.env["PATH"]
        app.launch()
        app.wait_page("main")
        settings = value(app, "get_settings")
        settings["aiApiPort"] = 0
        value(app, "save_settings", {"settings": settings})
        wait_for(lambda: os.path.exists(os.path.join(app.env["XDG_DATA_HOME"], "com.quillmere.desktop", "api.json")),
              30, "api.json")
        for run in (shortcuts_fire_from_the_keyboard_with_numlock_too, taken_and_duplicate_shortcuts_keep_the_old_set,
                    a_held_shortcut_acts_once_until_its_key_is_released,
                    a_task_brings_back_its_source_window_by_class_and_title,
                    activation_never_raises_one_of_our_own_windows,
                    ten_web_addresses_open_as_one_argument_each_and_leave_no_zombie,
                    the_clipboard_is_read_and_an_owner_that_never_answers_gives_nothing):
            run(app)
    the_screen_lock_pauses_and_the_unlock_resumes_a_timer_once(exe)
    without_logind_the_screen_saver_tells_the_lock(exe)
    the_tray_menu_read_and_clicked_over_dbus(exe)
    print(f"{len(PASSED)} passed, {len(FAILURES)} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
