"""The reminder popup, the capsule preview, the quick-capture window and a secondary window in
the real application on a 1440 x 900 screen with openbox: their sizes and places, who takes the
keyboard, clicks through a preview, and how they look with and without a compositing manager."""
import itertools
import os
import subprocess
import time

from quillmere_harness import Desktop, DesktopCase, exe_from_argv, read_png, run_cases, wait_for

REMINDER = {"kind": "task", "id": "r1", "title": "Write the report", "subtitle": "due 18:00",
            "taskId": None, "isPreview": False}

# Counts the page's drag requests that have been answered (installed once per page).
COUNT_ANSWERED_DRAGS = """
if (window.__qmDragsAnswered === undefined) {
  window.__qmDragsAnswered = 0;
  const proto = Object.getPrototypeOf(window.webkit.messageHandlers.quillmere);
  const post = proto.postMessage;
  proto.postMessage = function (message) {
    const answer = post.call(this, message);
    if (message && message.cmd === 'shell:start_dragging') {
      const count = () => { window.__qmDragsAnswered += 1; };
      answer.then(count, count);
    }
    return answer;
  };
}
window.__qmDragsAnswered = 0;
return null
"""


class OnDemandWindows(DesktopCase):
    DESKTOP_OPTIONS = {"screen": "1440x900x24"}

    def setUp(self):
        for label, w in self.d.windows().items():
            if label != "main" and w["visible"]:
                self.d.call("window", window=label, action="hide")
        self.call_ok("hide_reminder_popup")
        self.call_ok("hide_capsule_preview")

    def call_ok(self, command, args=None):
        got = self.d.invoke(command, args)
        self.assertTrue(got["ok"], f"{command}: {got}")
        return got["value"]

    def active_window(self):
        out = self.d.x("xprop", "-root", "_NET_ACTIVE_WINDOW")
        return int(out.split("#")[-1].split(",")[0].strip(), 16) if "#" in out else 0

    def geometry(self, xid):
        info = self.d.x("xwininfo", "-id", str(xid))
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def activate(self, xid):
        self.d.x("xdotool", "windowactivate", "--sync", str(xid))
        wait_for(lambda: self.active_window() == xid, 10, f"window {xid} active")

    def test_real_reminder_is_348_by_54_at_its_preset_and_takes_no_focus(self):
        main = self.d.windows()["main"]
        self.activate(main["xid"])
        self.call_ok("show_reminder_popup", {"payload": REMINDER})
        popup = self.d.wait_window("reminder-popup")
        # top-right: 20 from the right, 48 below the top of the work area
        wait_for(lambda: self.geometry(popup["xid"]) == (1440 - 348 - 20, 48, 348, 54), 10,
                 f"the popup at its preset, not {self.geometry(popup['xid'])}")
        time.sleep(0.3)
        self.assertEqual(self.active_window(), main["xid"])
        self.d.wait_page("reminder-popup")
        shown = self.call_ok("get_reminder_popup")
        self.assertEqual(shown["dockEdge"], None)
        self.assertFalse(self.d.eval("return document.hasFocus()", window="reminder-popup"))

    def show_real_reminder_drawn(self):
        """Shows a real reminder over the active main window and waits until its pill is drawn."""
        main = self.d.windows()["main"]
        self.activate(main["xid"])
        self.call_ok("show_reminder_popup", {"payload": REMINDER})
        popup = self.d.wait_window("reminder-popup")
        self.d.wait_page("reminder-popup")
        wait_for(lambda: self.geometry(popup["xid"])[:2] == (1440 - 348 - 20, 48), 10, "the preset")
        self.assertEqual(self.active_window(), main["xid"])
        wait_for(lambda: self.d.eval("return !!document.querySelector('[data-reminder-pill]')",
                                     window="reminder-popup"), 10, "the pill drawn")
        return popup

    def popup_has_keyboard(self):
        return self.d.eval("return document.hasFocus()", window="reminder-popup")

    def drag_pill_and_bring_it_back(self, xid):
        """A press on the pill held until the window manager moves the popup with the pointer,
        brought back to its place and released. The move holds the keyboard, so a key sent before
        its end would go to the window manager."""
        start = self.geometry(xid)[:2]
        self.d.eval(COUNT_ANSWERED_DRAGS, window="reminder-popup")
        self.d.x("xdotool", "mousemove", "--window", str(xid), "100", "27", "mousedown", "1")
        try:
            wait_for(lambda: self.d.eval("return window.__qmDragsAnswered", window="reminder-popup"), 10,
                     "the page's drag request answered")

            def moved():
                self.d.x("xdotool", "mousemove_relative", "--", "1", "0")
                return self.geometry(xid)[:2] != start
            wait_for(moved, 10, "the popup moving with the pointer")
            wait_for(lambda: not self.popup_has_keyboard(), 10, "the keyboard held by the move")

            def back():
                x, y = self.geometry(xid)[:2]
                if (x, y) != start:
                    self.d.x("xdotool", "mousemove_relative", "--", str(start[0] - x), str(start[1] - y))
                return (x, y) == start
            wait_for(back, 10, "the popup back at its place")
        finally:
            self.d.x("xdotool", "mouseup", "1")

    def escape_closes_the_focused_popup(self, popup):
        wait_for(lambda: self.active_window() == popup["xid"], 10, "the popup focused")
        wait_for(self.popup_has_keyboard, 10, "the popup's page with the keyboard")
        self.d.x("xdotool", "key", "Escape")
        self.d.wait_window("reminder-popup", visible=False)
        self.assertIsNone(self.call_ok("get_reminder_popup"))

    def test_a_click_gives_a_real_reminder_the_keyboard_and_escape_closes_it(self):
        popup = self.show_real_reminder_drawn()
        # A click, press and release at once: the page takes the press for the start of a drag.
        self.d.x("xdotool", "mousemove", "--window", str(popup["xid"]), "2", "27", "click", "1")
        self.escape_closes_the_focused_popup(popup)

    def test_after_a_drag_of_the_pill_the_popup_has_the_keyboard_and_escape_closes_it(self):
        popup = self.show_real_reminder_drawn()
        # A move paused on the way may have been saved as the popup's own place.
        self.addCleanup(lambda: self.call_ok("save_settings", {
            "settings": dict(self.call_ok("get_settings"), reminderPosition="top-right")}))
        self.drag_pill_and_bring_it_back(popup["xid"])
        self.escape_closes_the_focused_popup(popup)

    def test_a_drag_asked_for_after_the_press_was_released_starts_no_move(self):
        # A quick click's release can come before the page's drag request reaches the window.
        popup = self.show_real_reminder_drawn()
        self.activate(popup["xid"])
        wait_for(self.popup_has_keyboard, 10, "the popup's page with the keyboard")
        self.assertTrue(self.d.invoke("shell:start_dragging", window="reminder-popup")["ok"])
        start = self.geometry(popup["xid"])
        self.d.x("xdotool", "mousemove", "700", "500")
        self.stays(lambda: self.geometry(popup["xid"]) == start and self.popup_has_keyboard(),
                   "the popup left in its place, with the keyboard")
        self.d.x("xdotool", "key", "Escape")
        self.d.wait_window("reminder-popup", visible=False)

    def test_a_moved_real_reminder_remembers_its_place(self):
        self.call_ok("show_reminder_popup", {"payload": REMINDER})
        popup = self.d.wait_window("reminder-popup")
        wait_for(lambda: self.geometry(popup["xid"])[:2] == (1440 - 348 - 20, 48), 10, "the preset")
        for x in (900, 700, 500):
            self.d.x("xdotool", "windowmove", str(popup["xid"]), str(x), "300")
        wait_for(lambda: self.call_ok("get_settings")["reminderPosition"] == "custom", 10,
                 "the custom place saved")
        settings = self.call_ok("get_settings")
        self.assertEqual((settings["reminderX"], settings["reminderY"]), (500, 300))
        self.call_ok("save_settings", {"settings": dict(settings, reminderPosition="top-right")})

    def test_preview_popup_sits_on_the_capsule_and_passes_clicks(self):
        # A secondary window under the popup's place records the clicks that reach it.
        self.call_ok("open_sub_window", {"label": "below", "route": "index.html", "title": "Below",
                                         "width": 600, "height": 300})
        below = self.d.wait_window("below")
        self.d.wait_page("below")
        self.d.x("xdotool", "windowmove", "--sync", str(self.d.frame_of(below["xid"])), "0", "600")
        self.d.eval("window.__clicks = 0; document.addEventListener('mousedown', () => window.__clicks++);"
                    "return null", window="below")
        self.call_ok("show_reminder_popup", {"payload": dict(REMINDER, isPreview=True)})
        popup = self.d.wait_window("reminder-popup")
        # The capsule's default place is (48, 830); the popup is centred on it.
        wait_for(lambda: self.geometry(popup["xid"]) == (14, 820, 348, 54), 10,
                 f"the preview on the capsule, not {self.geometry(popup['xid'])}")
        self.assertEqual(self.call_ok("get_reminder_popup")["dockEdge"], "none")
        self.d.wait_page("reminder-popup")
        self.d.eval("window.__clicks = 0; document.addEventListener('mousedown', () => window.__clicks++);"
                    "return null", window="reminder-popup")
        self.d.x("xdotool", "mousemove", "180", "847", "click", "1")
        wait_for(lambda: self.d.eval("return window.__clicks", window="below") == 1, 10,
                 "the click below the preview")
        self.assertEqual(self.d.eval("return window.__clicks", window="reminder-popup"), 0)

    def test_capsule_preview_takes_the_capsule_size_and_no_focus(self):
        main = self.d.windows()["main"]
        self.activate(main["xid"])
        shown = self.call_ok("show_capsule_preview", {"payload": {
            "kind": "size", "capsuleSize": "large", "dockEdge": "x", "opacity": 0.9, "locale": None,
            "runId": 1}})
        self.assertEqual(shown["dockEdge"], "none")
        preview = self.d.wait_window("capsule-preview")
        wait_for(lambda: self.geometry(preview["xid"]) == (48, 900 - 40 - 36, 340, 40), 10,
                 f"the preview at the capsule's place, not {self.geometry(preview['xid'])}")
        time.sleep(0.3)
        self.assertEqual(self.active_window(), main["xid"])

    def test_quick_capture_is_focused_and_hidden_by_the_second_toggle(self):
        self.call_ok("toggle_quick_capture")
        qc = self.d.wait_window("quick-capture")
        wait_for(lambda: self.geometry(qc["xid"]) == ((1440 - 520) // 2, 180, 520, 180), 10,
                 f"quick capture centred a fifth down, not {self.geometry(qc['xid'])}")
        wait_for(lambda: self.active_window() == qc["xid"], 10, "quick capture focused")
        self.call_ok("toggle_quick_capture")
        self.d.wait_window("quick-capture", visible=False)

    def test_quick_capture_hides_when_another_window_takes_the_focus(self):
        self.call_ok("toggle_quick_capture")
        qc = self.d.wait_window("quick-capture")
        wait_for(lambda: self.active_window() == qc["xid"], 10, "quick capture focused")
        self.d.x("xdotool", "windowactivate", str(self.d.windows()["main"]["xid"]))
        self.d.wait_window("quick-capture", visible=False)

    def stays(self, predicate, what):
        """Watches for a second that the state holds (a fault would undo it within milliseconds)."""
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            self.assertTrue(predicate(), what)
            time.sleep(0.05)

    def test_the_quick_capture_shortcut_shows_it_then_hides_it(self):
        settings = self.call_ok("get_settings")
        self.call_ok("update_shortcuts", {"quickCapture": "Alt+KeyQ",
                                          "clickThrough": settings["shortcutClickThrough"],
                                          "toggleMode": settings["shortcutToggleMode"]})
        self.activate(self.d.windows()["main"]["xid"])
        self.d.x("xdotool", "key", "alt+q")
        qc = self.d.wait_window("quick-capture")
        wait_for(lambda: self.active_window() == qc["xid"], 10, "quick capture focused")
        self.stays(lambda: self.d.windows()["quick-capture"]["visible"], "still shown after the key's release")
        # The second press: the key's grab takes the focus for a moment, the toggle hides the window.
        self.d.x("xdotool", "key", "alt+q")
        self.d.wait_window("quick-capture", visible=False)
        self.stays(lambda: not self.d.windows()["quick-capture"]["visible"], "hidden, not shown again")

    def test_secondary_window_is_opened_then_focused_on_the_second_call(self):
        args = {"label": "notes", "route": "/index.html", "title": "Notes", "width": None,
                "height": None}
        self.call_ok("open_sub_window", args)
        notes = self.d.wait_window("notes")
        self.assertEqual(notes["title"], "Notes")
        self.assertTrue(notes["uri"].endswith("/index.html"), notes["uri"])
        self.assertEqual(self.geometry(notes["xid"])[2:], (520, 620))
        wait_for(lambda: self.active_window() == notes["xid"], 10, "the new window focused")
        # Decorated: the window manager's frame is larger than the window.
        frame = self.geometry(self.d.frame_of(notes["xid"]))
        self.assertGreater(frame[3], 620)

        self.activate(self.d.windows()["main"]["xid"])
        self.call_ok("open_sub_window", dict(args, route="elsewhere.html", title="Other"))
        wait_for(lambda: self.active_window() == notes["xid"], 10, "the window focused again")
        self.assertEqual(self.d.windows()["notes"]["title"], "Notes")
        got = self.d.invoke("open_sub_window", {"label": "web", "route": "https://example.com/",
                                                "title": "x"})
        self.assertEqual(got, {"ok": False, "kind": "string",
                               "error": "create sub window web: not a page of the application: "
                                        "https://example.com/"})


# Where the popup (top-right preset), quick capture and the capsule preview (at the capsule's
# default place) show on the 1440 x 900 screen.
ON_SCREEN = (("reminder-popup", (1072, 48, 348, 54)), ("quick-capture", (460, 180, 520, 180)),
             ("capsule-preview", (48, 824, 340, 40)))
SIZE_PREVIEW = {"kind": "size", "capsuleSize": "large", "dockEdge": "x", "opacity": 0.9, "locale": None,
                "runId": 1}


def corners(x, y, w, h):
    return ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1))


def opaque_fault(rows, x, y, w, h):
    """Why the window's area is not a drawn opaque window (None when it is)."""
    if len({rows[yy][xx][:3] for yy in range(y, y + h, 3) for xx in range(x, x + w, 3)}) < 2:
        return "a flat rectangle"
    black = [c for c in corners(x, y, w, h) if rows[c[1]][c[0]][:3] == (0, 0, 0)]
    return f"black corners at {black}" if black else None


def translucent_fault(rows, x, y, w, h):
    """Why the window is not a card on a clear ground: its corners must show the desktop beside it."""
    desktop = rows[y + h // 2][x - 3][:3]

    def near_desktop(px):
        # A glow may fade out into the corner: a level or two off the desktop is still clear.
        return all(abs(a - b) <= 8 for a, b in zip(px[:3], desktop))
    ground = [(cx, cy, rows[cy][cx][:3]) for cx, cy in corners(x + 1, y + 1, w - 2, h - 2)
              if not near_desktop(rows[cy][cx])]
    if ground:
        return f"the window's ground at {ground}, not the desktop {desktop}"
    return "nothing drawn" if near_desktop(rows[y + h // 2][x + w // 2]) else None


class OnScreen(DesktopCase):
    """Screenshots of the screen itself, over the bare desktop (the main window hidden)."""
    DESKTOP_OPTIONS = {"screen": "1440x900x24"}

    def shoot(self, name):
        path = os.path.join(self.d.tmp, f"{name}.png")
        self.d.x("import", "-window", "root", "-depth", "8", f"PNG24:{path}")
        keep = os.environ.get("QM_SCREENSHOT_DIR")
        if keep:
            subprocess.run(["cp", path, os.path.join(keep, f"on-demand-{name}.png")], check=False)
        return read_png(path)[2]

    def show_all(self):
        self.d.call("window", window="main", action="hide")
        self.assertTrue(self.d.invoke("show_reminder_popup", {"payload": REMINDER})["ok"])
        self.assertTrue(self.d.invoke("show_capsule_preview", {"payload": SIZE_PREVIEW})["ok"])
        shown = self.d.windows().get("quick-capture")
        if not (shown and shown["visible"]):
            self.assertTrue(self.d.invoke("toggle_quick_capture")["ok"])
        for label, _ in ON_SCREEN:
            self.d.wait_window(label)
            self.d.wait_page(label)

    def hide_all(self):
        self.assertTrue(self.d.invoke("hide_reminder_popup")["ok"])
        self.assertTrue(self.d.invoke("hide_quick_capture")["ok"])
        self.assertTrue(self.d.invoke("hide_capsule_preview")["ok"])
        for label, _ in ON_SCREEN:
            self.d.wait_window(label, visible=False)

    def wait_drawn(self, name):
        """Waits until every window has been seen drawn as its page was told: filling its square
        when opaque, a card on a clear ground when translucent. The size preview hides itself when
        its run ends, so one not yet seen drawn by then is shown for another run."""
        surfaces = self.surfaces()
        faults = {label: "not shot" for label, _ in ON_SCREEN}
        runs = itertools.count(SIZE_PREVIEW["runId"] + 1)

        def drawn():
            if "capsule-preview" in faults and not self.d.windows()["capsule-preview"]["visible"]:
                again = dict(SIZE_PREVIEW, runId=next(runs))
                self.assertTrue(self.d.invoke("show_capsule_preview", {"payload": again})["ok"])
                self.d.wait_window("capsule-preview")
            rows = self.shoot(name)
            for label, rect in ON_SCREEN:
                if label not in faults:
                    continue
                fault_of = translucent_fault if surfaces[label] == "translucent" else opaque_fault
                fault = fault_of(rows, *rect)
                if fault:
                    faults[label] = f"{surfaces[label]}: {fault}"
                else:
                    del faults[label]
            return not faults
        try:
            wait_for(drawn, 20, f"{name}: every window drawn")
        except TimeoutError:
            self.fail(f"{name}: {faults}")

    def surfaces(self):
        return {label: self.d.eval("return document.documentElement.dataset.windowSurface ?? null",
                                   window=label) for label, _ in ON_SCREEN}

    @staticmethod
    def start_compositor(desktop):
        desktop.procs.append(subprocess.Popen(["xcompmgr"], env=desktop.env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))

        # The compositor paints the bare desktop grey where the X server leaves it black.
        def desktop_painted():
            path = os.path.join(desktop.tmp, "desktop.png")
            desktop.x("import", "-window", "root", "-crop", "4x4+0+0", "-depth", "8", f"PNG24:{path}")
            return read_png(path)[2][0][0][:3] != (0, 0, 0)
        wait_for(desktop_painted, 20, "the compositing manager running")


class WithoutACompositor(OnScreen):
    def test_opaque_windows_fill_their_squares(self):
        self.show_all()
        self.assertEqual(set(self.surfaces().values()), {"opaque"})
        self.wait_drawn("plain")


class WithACompositorComingLater(OnScreen):
    def test_drawn_once_shown_again(self):
        self.show_all()
        self.start_compositor(self.d)
        self.hide_all()
        self.show_all()
        self.wait_drawn("composited-later")


class WithACompositorFromTheStart(OnScreen):
    # Translucent where the web views composite with GL, else opaque: drawn right either way.
    @classmethod
    def setUpClass(cls):
        cls.d = Desktop(exe_from_argv()[0], screen="1440x900x24", launch=False)
        try:
            cls.d.start()
            cls.start_compositor(cls.d)
            cls.d.launch()
            cls.d.wait_window("main")
            cls.d.wait_page("main")
        except BaseException:
            cls.d.close()
            raise

    def test_drawn(self):
        self.show_all()
        self.wait_drawn("composited")


if __name__ == "__main__":
    run_cases()
