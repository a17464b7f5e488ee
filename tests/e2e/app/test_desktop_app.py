"""The desktop application on a real X server: first start in an empty home, the window "main",
a page call that reaches the real database file, and an orderly end on SIGTERM."""
import json
import os
import re
import shutil
import signal
import sqlite3
import stat
import subprocess
import unittest

from quillmere_harness import Desktop, DesktopCase, exe_from_argv, run_cases, wait_for

APP_ID = "com.quillmere.desktop"


def data_dir(desktop):
    return os.path.join(desktop.env["XDG_DATA_HOME"], APP_ID)


def query(db_path, sql, *params):
    """Reads the application's database file as another program would (sqlite3 CLI)."""
    out = subprocess.run(["sqlite3", "-json", db_path, sql, *params], capture_output=True,
                         text=True, timeout=15, check=True).stdout
    return json.loads(out) if out.strip() else []


class FirstStart(DesktopCase):

    def test_private_folder_database_and_token(self):
        folder = data_dir(self.d)
        self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700)
        db = os.path.join(folder, "quillmere.db")
        self.assertTrue(os.path.exists(db))
        rows = query(db, "SELECT value FROM settings WHERE key = 'app_settings'")
        self.assertEqual(len(rows), 1)
        token = json.loads(rows[0]["value"])["aiApiToken"]
        self.assertRegex(token, r"^[0-9a-f]{32}$")

    def test_main_is_shown_at_its_size_where_a_panel_goes(self):
        main = self.d.windows()["main"]
        self.assertTrue(main["visible"])
        info = self.d.x("xwininfo", "-id", str(main["xid"]))
        self.assertIn("Width: 460", info)
        self.assertIn("Height: 680", info)
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        self.assertEqual((x, y), (1920 - 460 - 24, 52))

    def test_page_call_stores_a_task_in_the_real_file(self):
        created = self.d.invoke("create_task", {"input": {"title": "  e2e task ",
                                                          "scheduledDate": "2026-03-10"}})
        self.assertTrue(created["ok"], created)
        self.assertEqual(created["value"]["title"], "e2e task")
        db = os.path.join(data_dir(self.d), "quillmere.db")
        rows = query(db, "SELECT id, title, scheduled_date FROM tasks")
        self.assertIn({"id": created["value"]["id"], "title": "e2e task",
                       "scheduled_date": "2026-03-10"}, rows)

    def test_the_settings_event_reaches_the_page_in_the_records_key_order(self):
        self.d.eval("const q = window.__quillmere; const dispatch = q.dispatch; window.__keys = null;"
                    "q.dispatch = function (name, payload) {"
                    "  if (name === 'settings-updated') window.__keys = Object.keys(payload);"
                    "  return dispatch.apply(this, arguments); }; return null")
        # The keys as the pages read a reply (the hook's own answers come back with sorted keys).
        answered = self.d.eval("const text = await window.webkit.messageHandlers.quillmereJson.postMessage("
                               "{cmd: 'get_settings', args: {}}); return Object.keys(JSON.parse(text))")
        settings = self.d.invoke("get_settings")["value"]
        self.assertTrue(self.d.invoke("save_settings", {"settings": settings})["ok"])
        keys = wait_for(lambda: self.d.eval("return window.__keys"), 10, "the settings event")
        self.assertEqual(keys, answered)
        self.assertEqual(keys[0], "opacity")

    def test_bridge_refusals_reach_the_page_as_text(self):
        missing = self.d.invoke("create_task", {})
        self.assertEqual(missing, {"ok": False, "kind": "string", "error":
                                   "invalid args `input` for command `create_task`: "
                                   "command create_task missing required key input"})
        unknown = self.d.invoke("Create_task", {})
        self.assertEqual(unknown["error"], "Command Create_task not found")

    def test_launch_at_login_follows_the_saved_settings(self):
        entry = os.path.join(self.d.env["XDG_CONFIG_HOME"], "autostart", APP_ID + ".desktop")
        settings = self.d.invoke("get_settings")["value"]
        stored_token = settings["aiApiToken"]
        for enabled in (True, False):
            settings["autostartEnabled"] = enabled
            settings["aiApiToken"] = ""
            saved = self.d.invoke("save_settings", {"settings": settings})
            self.assertTrue(saved["ok"], saved)
            self.assertEqual(saved["value"]["aiApiToken"], stored_token)
            self.assertEqual(os.path.exists(entry), enabled)

    def test_zz_sigterm_exits_cleanly(self):
        self.assertEqual(self.d.stop(), 0)


class QuitFromThePage(unittest.TestCase):

    def test_quit_app_pauses_running_timers_and_exits_zero(self):
        d = Desktop(exe_from_argv()[0])
        try:
            d.start()
            d.wait_window("main")
            d.wait_page("main")
            ids = []
            for title in ("first", "second"):
                created = d.invoke("create_task", {"input": {"title": title,
                                                             "scheduledDate": "2026-03-10"}})
                ids.append(created["value"]["id"])
                self.assertTrue(d.invoke("toggle_focus", {"id": ids[-1]})["ok"])
            # The page's call may lose its answer to the ending process; the exit status tells.
            try:
                d.invoke("quit_app", timeout=5)
            except Exception:  # noqa: BLE001
                pass
            self.assertEqual(d.app.wait(30), 0)
            db = os.path.join(data_dir(d), "quillmere.db")
            # the first start's starter tasks aside
            rows = query(db, "SELECT id, focus_started_at FROM tasks WHERE COALESCE(source_app, '') != 'onboarding'")
            self.assertEqual({r["id"] for r in rows}, set(ids))
            self.assertTrue(all(r["focus_started_at"] is None for r in rows), rows)
        finally:
            d.close()


class OrderlyEnds(unittest.TestCase):
    """Quit (also once the main window is closed, which ends nothing) and SIGTERM each close the
    store: the database file alone, copied after the end, holds every task (nothing is left in
    the write-ahead log)."""

    def end_and_check(self, end):
        d = Desktop(exe_from_argv()[0])
        try:
            d.start()
            d.wait_window("main")
            d.wait_page("main")
            d.wait_onboarding_seeded()
            titles = {f"kept {i}" for i in range(30)}
            for title in sorted(titles):
                created = d.invoke("create_task", {"input": {"title": title, "scheduledDate": "2026-03-10"}})
                self.assertTrue(created["ok"], created)
            end(d)
            self.assertEqual(d.app.wait(30), 0)
            folder = data_dir(d)
            wal = os.path.join(folder, "quillmere.db-wal")
            self.assertFalse(os.path.exists(wal) and os.path.getsize(wal) > 0, "the log is merged")
            copy = os.path.join(d.tmp, "copy.db")
            shutil.copyfile(os.path.join(folder, "quillmere.db"), copy)
            rows = query(copy, "SELECT title FROM tasks WHERE title LIKE 'kept %'")
            self.assertEqual({r["title"] for r in rows}, titles)
        finally:
            d.close()

    def test_quit_from_the_page(self):
        self.end_and_check(quit_from_the_page)

    def test_sigterm(self):
        self.end_and_check(lambda d: d.app.send_signal(signal.SIGTERM))

    def test_quit_after_closing_the_main_window(self):
        def close_then_quit(d):
            xid = str(d.windows()["main"]["xid"])
            d.x("xdotool", "windowactivate", "--sync", xid)
            d.x("xdotool", "key", "--clearmodifiers", "alt+F4")
            wait_for(lambda: not d.windows()["main"]["visible"], 10, "the main window hidden")
            self.assertIsNone(d.app.poll(), "closing the window ends nothing")
            quit_from_the_page(d)
        self.end_and_check(close_then_quit)


def quit_from_the_page(d):
    try:  # the answer may be lost to the ending process; the exit status tells
        d.invoke("quit_app", timeout=5)
    except Exception:  # noqa: BLE001
        pass


class BlockedDataFolder(Desktop):
    """Starts the app where its data folder cannot be made (a file is in its place)."""

    def launch(self):
        with open(data_dir(self), "w") as blocker:
            blocker.write("not a folder")
        super().launch()


class UnusableDataFolder(unittest.TestCase):

    def test_start_up_shows_the_store_error_then_ends_with_status_one(self):
        d = BlockedDataFolder(exe_from_argv()[0])
        try:
            d.start()
            # Started from a menu, nobody reads standard error: a dialog says it, and the end
            # waits until it is closed.
            d.wait_dialog_keyboard("message")
            self.assertIsNone(d.app.poll())
            d.x("xdotool", "key", "--clearmodifiers", "Return")
            self.assertEqual(d.app.wait(60), 1)
            d.stderr_file.close()
            self.assertIn("create app data dir: ", d.stderr())
        finally:
            d.close()


if __name__ == "__main__":
    run_cases()
