"""The settings drawer in the real desktop application: a new token from the AI tab reaches
api.json and the command-line client keeps working with it; the backup buttons export through
the real file chooser."""
import json
import os
import re
import subprocess
import tempfile

from quillmere_harness import DesktopCase, run_cases, wait_for

APP_ID = "com.quillmere.desktop"




def click(desktop, selector):
    """Clicks the first element matching a CSS selector; false when there is none."""
    return desktop.eval(
        f"const el = document.querySelector({json.dumps(selector)});"
        "if (!el) return false; el.click(); return true")


def click_text(desktop, selector, text):
    """Clicks the first element matching the selector whose text contains `text`."""
    return desktop.eval(
        f"const el = [...document.querySelectorAll({json.dumps(selector)})]"
        f".find((e) => e.textContent.includes({json.dumps(text)}));"
        "if (!el) return false; el.click(); return true")


class SettingsDrawer(DesktopCase):
    # The drawer is driven by its English texts.
    DESKTOP_OPTIONS = {"extra_env": {"LANG": "en_US.UTF-8"}}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        wait_for(lambda: cls.d.eval("return !!document.getElementById('qm-main-panel-card')"), 20,
                 "the main panel")
        cls.d.wait_onboarding_seeded()

    def discovery(self):
        path = os.path.join(self.d.env["XDG_DATA_HOME"], APP_ID, "api.json")
        wait_for(lambda: os.path.exists(path), 10, "api.json")
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def open_drawer_tab(self, tab):
        if not self.d.eval("return !!document.querySelector('[data-testid=\"settings-drawer\"]')"):
            self.assertTrue(click(self.d, "[data-open-settings]"), "the settings button")
            wait_for(lambda: self.d.eval(
                "return !!document.querySelector('[data-testid=\"settings-drawer\"]')"), 10, "the drawer")
        self.assertTrue(click_text(self.d, "[role=tab]", tab), f"the {tab} tab")

    def test_a_shortcut_the_window_manager_holds_is_marked_and_not_advertised(self):
        # Openbox takes Alt+Space for its window menu: the default stays the setting, marked as not working.
        self.open_drawer_tab("General")
        mark = wait_for(lambda: self.d.eval(
            "return document.querySelector('[data-shortcut-refusal=\"quickCapture\"]')?.textContent ?? ''"), 10,
            "the quick-capture shortcut marked")
        self.assertTrue(mark.startswith("极速录入 快捷键已被系统或其他应用占用 ("), mark)
        self.assertEqual(self.d.eval("return document.querySelectorAll('[data-shortcut-refusal]').length"), 1)
        self.assertEqual(self.d.eval(
            "return document.querySelector('.qm-keycap[data-slot=\"quickCapture\"]').textContent"), "Alt + Space")
        # The starter task of the first start does not name it either.
        titles = [t["title"] for t in self.d.invoke("list_recent_tasks")["value"]]
        self.assertIn('Open Quick Capture and try typing "Tomorrow 14:00 !must Ship plan"', titles)
        self.assertFalse([t for t in titles if "Space" in t], titles)

    def press(self, keys):
        self.d.x("xdotool", "key", "--clearmodifiers", keys)

    def click_by_hand(self, selector):
        """A pointer click on the element: the window takes the keyboard as it does for a user."""
        where = (f"const e = document.querySelector({json.dumps(selector)}); if (!e) return null;"
                 "const b = e.getBoundingClientRect(); return [Math.round(b.left + b.width / 2), Math.round(b.top + b.height / 2)]")
        last = [None]

        def settled():
            # The drawer slides in: the element is aimed at once it stays where it was last seen.
            now = self.d.eval(where)
            seen, last[0] = last[0], now
            return now if now is not None and now == seen else None
        centre = wait_for(settled, 10, f"{selector} in place")
        xid = self.d.windows()["main"]["xid"]
        at = dict(line.split("=") for line in self.d.x("xdotool", "getwindowgeometry", "--shell", str(xid)).split())
        self.d.x("xdotool", "mousemove", str(int(at["X"]) + centre[0]), str(int(at["Y"]) + centre[1]), "click", "1")
        wait_for(lambda: self.d.x("xdotool", "getactivewindow").strip() == str(xid), 10, "the main window active")

    def test_recording_hears_our_own_shortcuts_and_gives_them_back_however_it_ends(self):
        cap = '.qm-keycap[data-slot="clickThrough"]'
        recording = f"return !!document.querySelector('{cap}.is-recording')"

        def mode():
            return self.d.invoke("get_settings")["value"]["windowMode"]

        def record():
            self.open_drawer_tab("General")
            self.click_by_hand(cap)
            wait_for(lambda: self.d.eval(recording), 10, "the key cap recording")

        def alt_m_switches_the_mode():
            # The page asked for the grabs back as the recording ended; a call answered after it
            # comes after them.
            wait_for(lambda: not self.d.eval(recording), 10, "the recording ended")
            self.assertEqual(mode(), "panel")
            for expected in ("capsule", "panel"):
                self.press("alt+m")
                wait_for(lambda: mode() == expected, 15, f"{expected} after Alt+M")
            wait_for(lambda: self.d.eval("return !!document.getElementById('qm-main-panel-card')"), 15, "the panel")

        def reload():
            self.d.eval("setTimeout(() => location.reload(), 0); return 1")
            wait_for(lambda: self.d.eval("return !document.querySelector('[data-testid=\"settings-drawer\"]')"),
                     15, "the reload")
            self.d.wait_page("main")
            wait_for(lambda: self.d.eval("return !!document.getElementById('qm-main-panel-card')"), 20, "the panel")

        # Alt+M is the mode switch's own chord: the recorder hears it and the desktop refuses it twice.
        record()
        self.press("alt+m")
        wait_for(lambda: "3 个全局快捷键不能重复" in self.d.eval(
            "return [...document.querySelectorAll('.qm-set-message')].map((e) => e.textContent).join('|')"), 10,
            "the duplicate refusal")
        self.assertEqual(self.d.invoke("get_settings")["value"]["shortcutClickThrough"], "Alt+L")
        alt_m_switches_the_mode()
        for how, end in (("Escape", lambda: self.press("Escape")),
                         ("a second click", lambda: self.click_by_hand(cap)),
                         ("the drawer closing", lambda: click(self.d, ".qm-set-header button")),
                         ("a reload", reload)):
            with self.subTest(ended_by=how):
                record()
                end()
                alt_m_switches_the_mode()

    def test_regenerated_token_reaches_the_discovery_file(self):
        before = self.discovery()["token"]
        self.open_drawer_tab("AI")
        self.assertTrue(click_text(self.d, ".qm-set-collapse-head", "Developer Access"))
        wait_for(lambda: click(self.d, "[aria-label='Regenerate token']"), 10, "the regenerate button")
        wait_for(lambda: click_text(self.d, ".qm-set-confirm button", "Confirm"), 10, "the confirmation")
        after = wait_for(lambda: (t := self.discovery()["token"]) != before and t, 15, "a new token")
        self.assertRegex(after, r"^[0-9a-f]{32}$")
        wait_for(lambda: self.d.eval(
            "return document.querySelector('.qm-set-message')?.textContent ?? ''") == "Bearer token regenerated",
            10, "the regenerated notice")
        out = subprocess.run([self.d.exe, "cli", "status"], env=self.d.env, capture_output=True, text=True,
                             timeout=30)
        self.assertEqual(out.returncode, 0, out.stderr)

    def test_backup_buttons_export_through_the_file_chooser(self):
        self.assertTrue(self.d.invoke("create_task", {"input": {"title": "Backed up from the drawer",
                                                                "scheduledDate": "2026-03-14"}})["ok"])
        for button, fmt, name in (("Markdown", "md", "report.md"), ("JSON", "json", "backup.json")):
            with self.subTest(format=fmt):
                self.open_drawer_tab("General")
                if not self.d.eval("return !!document.querySelector('.qm-set-buttons')"):
                    self.assertTrue(click_text(self.d, ".qm-set-collapse-head", "Backup & Data"))
                typed = os.path.join(tempfile.mkdtemp(dir=self.d.tmp), name)
                wait_for(lambda: click_text(self.d, ".qm-set-buttons button", button), 10, f"the {button} button")
                self.d.choose_file(typed)
                wait_for(lambda: self.d.eval("return document.querySelector('.qm-set-notice')?.textContent")
                         == f"Exported to {typed}", 10, "the exported notice")
                with open(typed, encoding="utf-8") as f:
                    got = f.read()
                # The store's own export of the same day, answered by the test hook.
                day = re.search(r"\((\d{4}-\d\d-\d\d)\)", got).group(1) if fmt == "md" else "2026-03-14"
                reference = os.path.join(tempfile.mkdtemp(dir=self.d.tmp), name)
                self.d.start_invoke("export_to_file", {"format": fmt, "logicalToday": day})
                wait_for(lambda: self.d.call("dialog") == "save", 30, "the save dialog")
                self.d.call("answer_dialog", accept=True, path=reference)
                self.assertEqual(self.d.invoked(), {"ok": True, "value": reference})
                with open(reference, encoding="utf-8") as f:
                    want = f.read()
                if fmt == "json":
                    got, want = json.loads(got), json.loads(want)
                    self.assertIn("Backed up from the drawer", [t["title"] for t in got["tasks"]])
                    got.pop("exportedAt")
                    want.pop("exportedAt")
                self.assertEqual(got, want)


if __name__ == "__main__":
    run_cases()
