"""The main window under openbox, which applies a request in its own time and keeps part of a
window on the screen: the capsule lands where it was asked at the edges, on a 1440 x 900, a
1024 x 768 and a doubled screen, also with the manager stopped for a moment across a mode switch.
Places below are logical points; the doubled screen has twice as many pixels."""
import os
import re
import signal
import time
import unittest

from quillmere_harness import Desktop, exe_from_argv, run_cases, wait_for

EXE = exe_from_argv()[0]
# The capsule's page asks for a row for its first-use hint, and hides at an edge after 5 idle
# seconds; these cases look at the native geometry alone.
QUIET_PAGE = "localStorage.setItem('quillmere_capsule_first_hint_v1', '1'); return null"
RECORD_EVENTS = ("const q = window.__quillmere; const dispatch = q.dispatch; window.__seen = [];"
                 "q.dispatch = function (n, p) { window.__seen.push([n, p]); return dispatch.apply(this, arguments); };"
                 "return true;")
# Records the names of the page's native calls as they are answered.
RECORD_CALLS = ("const proto = Object.getPrototypeOf(window.webkit.messageHandlers.quillmere);"
                "const post = proto.postMessage; window.__answered = [];"
                "proto.postMessage = function (m) {"
                "  const settle = () => window.__answered.push(m && m.cmd);"
                "  return Promise.resolve(post.call(this, m)).finally(settle); };"
                "return true;")
# Settings the cases start from: nothing remembered of either mode.
FRESH = {"capsuleAutoHide": False, "capsuleX": None, "capsuleY": None, "capsuleDockEdge": "none",
         "panelX": None, "panelY": None, "panelWidth": None, "panelHeight": None}


def geometry(d, xid, scale):
    info = d.x("xwininfo", "-id", str(xid))
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))  # noqa: E731
    return tuple(v // scale for v in (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                                      field("Width"), field("Height")))


class Screen:
    """One screen size: a running app with openbox, and its main window's geometry."""

    def __init__(self, case, width, height, scale):
        self.case, self.width, self.height, self.scale = case, width, height, scale
        env = {"GDK_SCALE": str(scale)} if scale > 1 else None
        self.d = Desktop(EXE, screen=f"{width * scale}x{height * scale}x24", extra_env=env)
        self.d.start()
        self.xid = self.d.wait_window("main")["xid"]
        self.d.wait_page("main")
        self.d.eval(QUIET_PAGE)
        self.d.eval(RECORD_EVENTS)
        self.d.eval(RECORD_CALLS)
        self.manager = next(p for p in self.d.procs if p.args[0] == "openbox")

    def close(self):
        self.d.close()

    def settings(self):
        return self.d.invoke("get_settings")["value"]

    def store(self, **fields):
        s = {**self.settings(), **FRESH, **fields}
        wait_for(lambda: self.d.invoke("save_settings", {"settings": s})["ok"], 10, "the settings")

    def frame(self):
        return geometry(self.d, self.xid, self.scale)

    def at(self, want, what):
        seen = []

        def there():
            seen.append(self.frame())
            return seen[-1] == want
        try:
            wait_for(there, 10, what)
        except TimeoutError:
            self.case.fail(f"{what}: {want} wanted, seen {sorted(set(seen))}")

    def switch(self, mode, stall_ms=0, until_laid_out=False):
        """Switches the mode, the window manager stopped meanwhile if asked: for a while, or until
        the capsule's page has had its room laid out (the answer it then reads is the manager's)."""
        stalled = stall_ms or until_laid_out
        if stalled:
            os.kill(self.manager.pid, signal.SIGSTOP)
        try:
            self.d.eval("window.__answered = []; return null")
            self.d.start_invoke("set_window_mode", {"mode": mode})
            if stall_ms:
                time.sleep(stall_ms / 1000)
            if until_laid_out:
                wait_for(lambda: "set_capsule_layout" in self.d.eval("return window.__answered"), 10,
                         "the capsule's layout asked for")
        finally:
            os.kill(self.manager.pid, signal.SIGCONT)
        answer = self.d.invoked()
        self.case.assertEqual(answer, {"ok": True, "value": mode})

    def user_moves(self, x, y, what, stored_as=None):
        """One step to (x, y), as a keyboard move through the manager makes, until the store has
        it (or `stored_as`, where the capsule snaps). A step that overlaps a move of the
        program's own is taken for the program's: the next one, well after it, counts. It starts
        from beside the place, so the window moves."""
        frame = self.d.frame_of(self.xid)
        last = [0.0]

        def stored():
            s = self.settings()
            if (s["capsuleX"], s["capsuleY"]) == (stored_as or (x, y)):
                return True
            if time.monotonic() - last[0] > 1.0:
                for to in (y + 1, y):
                    self.d.x("xdotool", "windowmove", frame, str(x * self.scale), str(to * self.scale))
                last[0] = time.monotonic()
            return False
        try:
            wait_for(stored, 20, what)
        except TimeoutError:
            s = self.settings()
            self.case.fail(f"{what}: {stored_as or (x, y)} wanted, stored ({s['capsuleX']}, {s['capsuleY']})")

    def dock_events(self):
        return [e for e in self.d.eval("return window.__seen") if e[0] == "capsule-dock-changed"]

    def settled(self):
        # A late report taken for the user's would be saved 220 ms after it.
        time.sleep(0.6)
        return self.settings()


SCREENS = [("1440x900", 1440, 900, 1), ("1024x768", 1024, 768, 1), ("1440x900 at 2x", 1440, 900, 2)]


class CapsuleAtTheEdges(unittest.TestCase):
    """The cases of each screen in one run of the app, the settings put back between them."""

    def test_the_capsule_lands_where_it_was_asked(self):
        for name, width, height, scale in SCREENS:
            screen = Screen(self, width, height, scale)
            try:
                for part in (self.edges, self.stalled_switches, self.step_back):
                    with self.subTest(f"{name}: {part.__name__}"):
                        part(screen)
            finally:
                screen.close()

    def edges(self, s):
        w, h = s.width, s.height
        low_left = (2, h - 44)
        s.store(capsuleX=low_left[0], capsuleY=low_left[1], capsuleDockEdge="left")
        s.switch("capsule")
        s.at((*low_left, 280, 34), "the capsule docked low at the left")
        s.switch("panel")
        s.at((w - 460 - 24, 52, 460, 680), "the panel")
        self.assertEqual((s.settings()["capsuleX"], s.settings()["capsuleY"]), low_left)

        # A panel the user made tall: the capsule still goes to its default place.
        s.store(panelHeight=h)
        s.switch("panel")
        s.switch("capsule")
        s.at((48, h - 34 - 36, 280, 34), "the capsule's default place after a tall panel")

        # Hidden at the right edge: a strip 14 wide, flush with the edge.
        s.switch("panel")
        s.store(capsuleX=w - 280 - 2, capsuleY=300, capsuleDockEdge="right")
        s.switch("capsule")
        s.at((w - 280 - 2, 300, 280, 34), "the capsule at the right edge")
        self.assertTrue(s.d.invoke("set_capsule_collapsed", {"collapsed": True})["ok"])
        s.at((w - 14, 300, 14, 96), "the strip at the right edge")
        self.assertTrue(s.d.invoke("set_capsule_collapsed", {"collapsed": False})["ok"])
        s.switch("panel")

    def stalled_switches(self, s):
        w, h = s.width, s.height
        s.store()
        s.switch("panel")
        s.at((w - 460 - 24, 52, 460, 680), "the panel")
        s.d.eval("window.__seen = []; return null")
        s.switch("capsule", until_laid_out=True)
        s.at((48, h - 34 - 36, 280, 34), "the capsule after the manager waited for its layout")
        s.switch("panel", stall_ms=50)
        for stall in (20, 50, 80):
            s.switch("capsule", stall_ms=stall)
            s.at((48, h - 34 - 36, 280, 34), f"the capsule after a {stall} ms stall")
            s.switch("panel", stall_ms=stall)
            s.at((w - 460 - 24, 52, 460, 680), f"the panel after a {stall} ms stall")
            stored = s.settled()
            self.assertEqual((stored["capsuleX"], stored["capsuleY"], stored["capsuleDockEdge"]),
                             (48, h - 34 - 36, "none"), f"the capsule's place after a {stall} ms stall")
            self.assertEqual((stored["panelWidth"], stored["panelHeight"]), (460, 680),
                             f"the panel's size after a {stall} ms stall")
        self.assertEqual(s.dock_events(), [])

    def step_back(self, s):
        """The capsule dragged near the left edge snaps onto it, the program's own move; a step
        away along the edge and a step back onto the snapped place are the user's, and stored."""
        s.store()
        s.switch("capsule")
        y = s.height // 2
        s.user_moves(12, y, "a drag near the left edge", stored_as=(2, y))
        s.at((2, y, 280, 34), "the capsule snapped to the left edge")
        s.user_moves(2, y - 40, "a step up along the edge")
        s.user_moves(2, y, "a step back onto the snapped place")


if __name__ == "__main__":
    run_cases()
