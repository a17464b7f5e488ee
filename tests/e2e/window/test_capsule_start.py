"""What the screen shows when the application starts as the capsule under openbox, with and
without a compositing manager: the desktop, then the capsule as it stays, never an empty part of
the window. On a first use the capsule's page asks for a row below the pill for its hint, which
lifts the window 6 points and makes it taller while its first frame is on the way; a home where
the hint was seen starts at the pill's size. Each start also runs with openbox stopped from just
after it mapped the window until a moment after the window asked for its new size, so that the
page's first frame comes before the manager applies that size: the window must still show only
frames its page drew for the size it has."""
import os
import signal
import subprocess
import time
import unittest

from quillmere_harness import Desktop, exe_from_argv, run_cases, wait_for
from test_window_frames import BothModes, keep_screen, mode_name, near, on_the_way, pixel, rgb, watch_screen

EXE = exe_from_argv()[0]
DESKTOP = "3070c0"
HINT_KEY = "'quillmere_capsule_first_hint_v1'"
# The starts in turn: the hint still to show or seen, openbox running or stopped.
STARTS = [(True, False), (True, True), (False, False), (False, True)]
# The default capsule place on a 1440 x 900 screen is (48, 830), 280 x 34; the hint's row takes it
# to (48, 824), 280 x 68. Spots on the pill's ground clear of its text, on the hint's ground, and
# just below the taller window (the desktop throughout).
SPOTS = [(250, 827), (250, 852), (120, 866), (250, 885), (250, 896)]
ROOM = "return !!document.querySelector('[data-capsule-face]') && {hint} === " \
       "!!document.querySelector('.qm-capsule-hint')"


def size_limits(d, xid):
    """The size the window asked for, read off the X server: the capsule keeps both limits at its
    size, and they reach the server at once, while the manager applies the size itself."""
    hints = d.xprop(xid, "WM_NORMAL_HINTS")
    for line in hints.splitlines():
        if "minimum size" in line:
            return tuple(int(v) for v in line.split(":")[1].replace("by", " ").split())
    return None


class CapsuleStart(BothModes, unittest.TestCase):

    def run_with(self, compositor):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            d.x("xsetroot", "-solid", "#" + DESKTOP)
            if compositor:
                d.procs.append(subprocess.Popen(["xcompmgr"], env=d.env))
            self.manager = next(p for p in d.procs if p.args[0] == "openbox")
            d.launch()
            d.wait_page("main")
            d.wait_onboarding_seeded()
            settings = {**d.invoke("get_settings")["value"], "capsuleAutoHide": False}
            wait_for(lambda: d.invoke("save_settings", {"settings": settings})["ok"], 10, "the settings")
            d.invoke("set_window_mode", {"mode": "capsule"})
            wait_for(lambda: d.eval(ROOM.format(hint="true")), 20, "the capsule with its first-use hint")
            name = mode_name(compositor)
            for hint, stopped in STARTS:
                self.leave_hint(d, hint)
                self.assertEqual(d.stop(), 0)
                wait_for(lambda: all(pixel(d, *spot) == pixel(d, 700, 300) for spot in SPOTS), 10,
                         "the desktop where the capsule was")
                what = f"{name}, {'first use' if hint else 'hint seen'}"
                what += ", openbox stopped" if stopped else ""
                seen = watch_screen(self, d, SPOTS, lambda: self.start(d, hint, stopped))
                self.check(seen, what)
                if not stopped:
                    keep_screen(d, f"{name}-capsule-start-{'first-use' if hint else 'hint-seen'}.png")
                self.assertEqual([line for line in d.stderr().splitlines() if "page error in" in line], [],
                                 f"{what}: page errors")

    @staticmethod
    def leave_hint(d, shown):
        """The hint shows at the next start, or was seen (it also goes by itself after a while)."""
        d.eval(f"localStorage.removeItem({HINT_KEY}); return null" if shown
               else f"localStorage.setItem({HINT_KEY}, '1'); return null")

    def start(self, d, hint, stopped):
        height = 68 if hint else 34
        d.launch()
        xid = wait_for(lambda: d.windows().get("main", {}).get("xid"), 15, "the main window made")
        if stopped:
            wait_for(lambda: "IsViewable" in d.x("xwininfo", "-id", str(xid)), 15,
                     "openbox to map the window")
            os.kill(self.manager.pid, signal.SIGSTOP)
        try:
            d.wait_page("main")
            wait_for(lambda: d.eval(ROOM.format(hint="true" if hint else "false")), 20, "the capsule's page")
            if stopped:
                wait_for(lambda: size_limits(d, xid) == (280, height), 10,
                         f"the window asked to be 280 x {height}")
                # Until the window shows, for a moment at most: it shows with its first frame once
                # the page has drawn at its new size, or after half a second without the manager.
                moment = time.monotonic() + 0.1
                while time.monotonic() < moment and "No window shape" not in d.x(
                        "xwininfo", "-shape", "-id", str(xid)):
                    pass
        finally:
            os.kill(self.manager.pid, signal.SIGCONT)
        top = 824 if hint else 830
        wait_for(lambda: d.windows()["main"]["visible"], 15, "the capsule shown")
        wait_for(lambda: (near(rgb(pixel(d, 250, top + 3)), rgb("faf9f7"), 12)
                          and near(rgb(pixel(d, 250, top + height + 4)), rgb(pixel(d, 700, 300)))), 15,
                 "the capsule at its place")
        time.sleep(0.3)  # a late frame would show now

    def check(self, seen, what):
        for spot, colours in seen.items():
            self.assertTrue(colours, f"{what}: nothing seen at {spot}")
            first, last = colours[0], colours[-1]
            # The page may fade in over the desktop; an empty window's black, or a colour of
            # another place in the capsule, lies off the way from the one to the other.
            odd = [c for c in colours if not on_the_way(c, first, last)]
            self.assertEqual(odd, [], f"{what}: at {spot} the screen showed {odd[:1]} (all: {colours})")


if __name__ == "__main__":
    run_cases()
