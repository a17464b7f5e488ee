"""The main window comes back where it was under openbox on a 1440 x 900 screen, with and
without a compositor, on a 1024 x 768 one and on a screen scaled by 2: closing it only hides it (its timer runs on; a second start or the mode
shortcut brings it back), do-not-disturb and a second start show it at its own place and store
nothing the window manager chose, also with the manager stopped for a moment, a minimised window
is brought back, and the reminder popup keeps the place it was dragged to once hidden."""
import os
import re
import signal
import subprocess
import time

from quillmere_harness import DesktopCase, exe_from_argv, read_png, run_cases, wait_for

EXE = exe_from_argv()[0]
APP_ID = "com.quillmere.desktop"
REMINDER = {"kind": "task", "id": "r1", "title": "Write the report", "subtitle": "due 18:00",
            "taskId": None, "isPreview": False}


def xwininfo(d, xid):
    info = d.x("xwininfo", "-id", str(xid))
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))  # noqa: E731
    frame = (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
             field("Height"))
    return frame, "IsViewable" in info


def window_manager(d):
    return next(p for p in d.procs if p.args[0] == "openbox")


class ComingBack(DesktopCase):
    """Places are physical pixels on the X server: the logical points times the scale."""
    WIDTH, HEIGHT, SCALE = 1440, 900, 1
    COMPOSITOR = False

    @classmethod
    def setUpClass(cls):
        s = cls.SCALE
        cls.DESKTOP_OPTIONS = {"screen": f"{cls.WIDTH * s}x{cls.HEIGHT * s}x24",
                               "extra_env": {"GDK_SCALE": str(s)} if s != 1 else None}
        cls.PANEL = (s * (cls.WIDTH - 460 - 24), s * 52, s * 460, s * 680)
        cls.CAPSULE = (s * 48, s * (cls.HEIGHT - 34 - 36), s * 280, s * 34)
        super().setUpClass()
        cls.d.x("xsetroot", "-solid", "#3070c0")
        if cls.COMPOSITOR:
            cls.d.procs.append(subprocess.Popen(["xcompmgr"], env=cls.d.env))
        cls.d.eval("localStorage.setItem('quillmere_capsule_first_hint_v1', '1'); return null")
        quiet = {**cls.d.invoke("get_settings")["value"], "capsuleAutoHide": False}
        wait_for(lambda: cls.d.invoke("save_settings", {"settings": quiet})["ok"], 10, "the settings")

    def setUp(self):
        self.ok("set_presentation_dnd", {"enabled": False})
        self.ok("set_window_mode", {"mode": "panel"})
        self.on_screen_at(self.PANEL, "the panel")

    def ok(self, command, args=None):
        got = self.d.invoke(command, args)
        self.assertTrue(got["ok"], f"{command}: {got}")
        return got["value"]

    @property
    def xid(self):
        return self.d.windows()["main"]["xid"]

    def frame(self):
        return xwininfo(self.d, self.xid)

    def on_screen_at(self, want, what):
        seen = []

        def there():
            seen.append(self.frame())
            return seen[-1] == (want, True)
        try:
            wait_for(there, 10, what)
        except TimeoutError:
            self.fail(f"{what}: {want} on screen wanted, seen {sorted(set(seen))}")

    def off_screen(self, what):
        wait_for(lambda: not self.frame()[1], 10, what)

    def drawn_at(self, want, what):
        """The screen itself: the window's pixels at its place, the bare ground (as a corner free
        of windows shows it; a compositor paints its own) in the middle of the screen, where
        openbox puts a window mapped without a place of its own."""
        x, y, w, h = want
        inside = (x + w // 2, y + h // 2)
        elsewhere = (self.WIDTH * self.SCALE // 2, self.HEIGHT * self.SCALE // 2)
        shot = os.path.join(self.d.tmp, "screen.png")

        def seen():
            self.d.x("import", "-window", "root", "-depth", "8", "-define", "png:color-type=2", shot)
            rows = read_png(shot)[2]
            ground = rows[5][300]
            return rows[inside[1]][inside[0]] != ground and rows[elsewhere[1]][elsewhere[0]] == ground
        wait_for(seen, 10, f"{what} drawn at its place")

    def second_start(self):
        second = subprocess.run([EXE], env=self.d.env, capture_output=True, timeout=30)
        self.assertEqual(second.returncode, 0, second.stderr)

    def stored(self, *keys):
        s = self.ok("get_settings")
        return tuple(s[k] for k in keys)

    def settled(self):
        # A move taken for the user's is saved 220 ms after it.
        time.sleep(0.6)

    def close_with_alt_f4(self):
        self.d.x("xdotool", "windowactivate", "--sync", str(self.xid))
        self.d.x("xdotool", "key", "--clearmodifiers", "alt+F4")
        self.off_screen("the main window hidden by the close")

    def test_closing_hides_the_window_until_a_second_start_or_the_mode_shortcut(self):
        task = self.ok("create_task", {"input": {"title": "timer", "scheduledDate": "2026-03-10"}})
        self.ok("toggle_focus", {"id": task["id"]})
        discovery = os.path.join(self.d.env["XDG_DATA_HOME"], APP_ID, "api.json")
        ways = (("a second start", self.second_start, self.PANEL),
                ("the mode shortcut", lambda: self.d.x("xdotool", "key", "--clearmodifiers", "alt+m"),
                 self.CAPSULE))
        for way, bring_back, place in ways:
            with self.subTest(way):
                self.close_with_alt_f4()
                self.assertIsNone(self.d.app.poll(), "the application goes on")
                self.assertTrue(os.path.exists(discovery), "the local API still runs")
                mine = [t for t in self.ok("list_recent_tasks") if t["id"] == task["id"]][0]
                self.assertIsNotNone(mine["focusStartedAt"], "its timer still runs")
                bring_back()
                self.on_screen_at(place, f"back by {way}")
                self.drawn_at(place, f"back by {way}")
        self.ok("toggle_focus", {"id": task["id"]})

    def test_do_not_disturb_and_a_second_start_show_the_window_at_its_own_place(self):
        # The panel after a mode switch, then the capsule at its default place.
        for mode, place in (("capsule", self.CAPSULE), ("panel", self.PANEL)):
            with self.subTest(mode):
                self.ok("set_window_mode", {"mode": mode})
                self.on_screen_at(place, f"the {mode}")
                self.settled()
                before = self.stored("capsuleX", "capsuleY", "panelX", "panelY", "capsuleDockEdge")
                self.ok("set_presentation_dnd", {"enabled": True})
                self.off_screen(f"the {mode} hidden")
                self.ok("set_presentation_dnd", {"enabled": False})
                self.on_screen_at(place, f"the {mode} back after do-not-disturb")
                self.drawn_at(place, f"the {mode} back after do-not-disturb")
                self.ok("set_presentation_dnd", {"enabled": True})
                self.off_screen(f"the {mode} hidden")
                self.second_start()
                self.on_screen_at(place, f"the {mode} back after a second start")
                self.settled()
                self.assertEqual(
                    self.stored("capsuleX", "capsuleY", "panelX", "panelY", "capsuleDockEdge"),
                    before, f"nothing stored for the {mode}")

    def test_shown_again_while_the_window_manager_is_stopped(self):
        self.ok("set_window_mode", {"mode": "capsule"})
        self.on_screen_at(self.CAPSULE, "the capsule")
        self.settled()
        before = self.stored("capsuleX", "capsuleY", "capsuleDockEdge")
        wm = window_manager(self.d)
        for stop_ms in (20, 80):
            with self.subTest(stop_ms=stop_ms):
                self.ok("set_presentation_dnd", {"enabled": True})
                self.off_screen("the capsule hidden")
                wm.send_signal(signal.SIGSTOP)
                try:
                    self.ok("set_presentation_dnd", {"enabled": False})
                    time.sleep(stop_ms / 1000)
                finally:
                    wm.send_signal(signal.SIGCONT)
                self.on_screen_at(self.CAPSULE, "the capsule back once the manager goes on")
                self.settled()
                self.assertEqual(self.stored("capsuleX", "capsuleY", "capsuleDockEdge"), before)

    def test_a_second_start_brings_a_minimised_window_back(self):
        for mode, place in (("panel", self.PANEL), ("capsule", self.CAPSULE)):
            with self.subTest(mode):
                self.ok("set_window_mode", {"mode": mode})
                self.on_screen_at(place, f"the {mode}")
                self.d.x("xdotool", "windowminimize", "--sync", str(self.xid))
                self.off_screen(f"the minimised {mode}")
                self.second_start()
                self.on_screen_at(place, f"the {mode} back from being minimised")

    def test_the_popup_hidden_keeps_the_place_it_was_dragged_to(self):
        settings = self.ok("get_settings")
        self.ok("save_settings", {"settings": {**settings, "reminderPosition": "bottom-left",
                                               "reminderX": None, "reminderY": None}})
        self.ok("show_reminder_popup", {"payload": REMINDER})
        popup = self.d.wait_window("reminder-popup")
        s = self.SCALE
        wait_for(lambda: xwininfo(self.d, popup["xid"])[0][:2] == (s * 20, s * (self.HEIGHT - 54 - 24)),
                 10, "the popup at its preset")
        self.settled()
        self.d.x("xdotool", "windowmove", self.d.frame_of(popup["xid"]), str(s * 320), str(s * 422))
        wait_for(lambda: self.stored("reminderX", "reminderY") == (320, 422), 10,
                 "the dragged place")
        self.ok("hide_reminder_popup")
        wait_for(lambda: not xwininfo(self.d, popup["xid"])[1], 10, "the popup hidden")
        saved = self.ok("save_reminder_popup_position")
        self.assertEqual((saved["reminderPosition"], saved["reminderX"], saved["reminderY"]),
                         ("custom", 320, 422))


class ComingBackComposited(ComingBack):
    COMPOSITOR = True


class ComingBackOnASmallScreen(ComingBack):
    WIDTH, HEIGHT = 1024, 768


class ComingBackScaled(ComingBack):
    SCALE = 2


if __name__ == "__main__":
    run_cases()
