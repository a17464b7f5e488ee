"""The main window under openbox on a 1440 x 900 screen: its default places, docking by a drag,
click-through, geometry across a restart, one instance per user, and the end on SIGTERM."""
import json
import os
import re
import subprocess
import time
import unittest

from quillmere_harness import Desktop, exe_from_argv, read_png, run_cases, wait_for

EXE = exe_from_argv()[0]
APP_ID = "com.quillmere.desktop"




def geometry(d, xid):
    info = d.x("xwininfo", "-id", str(xid))
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", info).group(1))  # noqa: E731
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def settings(d):
    return d.invoke("get_settings")["value"]


def db_path(d):
    return os.path.join(d.env["XDG_DATA_HOME"], APP_ID, "quillmere.db")


def sql(d, query):
    out = subprocess.run(["sqlite3", "-json", db_path(d), query], capture_output=True, text=True,
                         timeout=15, check=True).stdout
    return json.loads(out) if out.strip() else []


def record_events(d):
    d.eval("const q = window.__quillmere; const dispatch = q.dispatch; window.__seen = [];"
           "q.dispatch = function (n, p) { window.__seen.push([n, p]); return dispatch.apply(this, arguments); };"
           "return true;")


def seen_events(d):
    return d.eval("return window.__seen")


def user_moves(d, xid, x, y, saved, what):
    """Moves the window to (x, y) with one step as the user's hand or keyboard would, until the
    store has `saved` it. A move that overlaps one of the program's own (the page lays the window
    out when it likes) is taken for the program's: the user's next one, well after it, counts."""
    frame = d.frame_of(xid)
    last = [0.0]

    def stored():
        if saved(settings(d)):
            return True
        if time.monotonic() - last[0] > 1.0:
            # From a point beside it, so that the window moves even when it is there already.
            d.x("xdotool", "windowmove", frame, str(x), str(y + 1))
            d.x("xdotool", "windowmove", frame, str(x), str(y))
            last[0] = time.monotonic()
        return False
    wait_for(stored, 20, what)


class MainWindow(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.d = Desktop(EXE, screen="1440x900x24")
        cls.d.start()
        cls.xid = cls.d.wait_window("main")["xid"]
        cls.d.wait_page("main")
        # The capsule page asks for a row for its first-use hint and hides a docked capsule after
        # 5 s; these cases look at the native geometry alone.
        cls.d.eval("localStorage.setItem('quillmere_capsule_first_hint_v1', '1'); return null")
        quiet = {**settings(cls.d), "capsuleAutoHide": False}
        wait_for(lambda: cls.d.invoke("save_settings", {"settings": quiet})["ok"], 10, "the settings")

    @classmethod
    def tearDownClass(cls):
        cls.d.close()

    def at(self, want, what):
        return wait_for(lambda: geometry(self.d, self.xid) == want, 10, f"{what} at {want}")

    def test_1_fresh_start_shows_the_panel_at_its_default_place(self):
        self.at((1440 - 460 - 24, 52, 460, 680), "the panel")
        state = self.d.xprop(self.xid, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)

    def test_2_capsule_docks_when_dragged_near_the_left_edge(self):
        self.assertEqual(self.d.invoke("set_window_mode", {"mode": "capsule"})["value"], "capsule")
        self.at((48, 900 - 34 - 36, 280, 34), "the capsule")
        self.assertIn("Client accepts input or input focus: False",
                      self.d.xprop(self.xid, "WM_HINTS"))
        record_events(self.d)
        user_moves(self.d, self.xid, 12, 400, lambda s: s["capsuleDockEdge"] == "left", "the dock edge")
        s = settings(self.d)
        self.assertEqual((s["capsuleX"], s["capsuleY"]), (2, 400))
        self.at((2, 400, 280, 34), "the docked capsule")
        events = wait_for(lambda: [e for e in seen_events(self.d) if e[0] == "capsule-dock-changed"],
                          10, "capsule-dock-changed")
        self.assertEqual(events[0][1], "left")

    def test_3_click_through_passes_a_click_to_the_window_below(self):
        below = subprocess.Popen(["xev", "-geometry", "400x200+0+350", "-event", "button"],
                                 stdout=subprocess.PIPE, text=True, env=self.d.env)
        try:
            wait_for(lambda: self.d.x("xdotool", "search", "--name", "Event Tester").strip(), 10,
                     "the xev window")
            time.sleep(0.3)
            self.d.x("xdotool", "windowraise", self.d.frame_of(self.xid))
            self.assertTrue(self.d.invoke("set_click_through", {"enabled": True})["value"])
            time.sleep(0.3)
            self.d.x("xdotool", "mousemove", "100", "410", "click", "1")
            time.sleep(0.5)
        finally:
            below.terminate()
            out = below.communicate(timeout=10)[0]
        self.assertIn("ButtonPress", out)
        self.assertFalse(self.d.invoke("set_click_through", {"enabled": False})["value"])


class Restart(unittest.TestCase):

    def test_geometry_survives_a_restart_and_sigterm_books_a_running_timer(self):
        with Desktop(EXE, screen="1440x900x24") as d:
            xid = d.wait_window("main")["xid"]
            d.wait_page("main")
            d.invoke("set_window_mode", {"mode": "capsule"})
            d.invoke("set_capsule_collapsed", {"collapsed": False})
            user_moves(d, xid, 1150, 300, lambda s: s["capsuleDockEdge"] == "right", "the right edge")
            task = d.invoke("create_task", {"input": {"title": "timer", "scheduledDate": "2026-03-10"}})
            d.invoke("toggle_focus", {"id": task["value"]["id"]})
            time.sleep(1.2)
            self.assertEqual(d.stop(), 0)
            row = sql(d, "SELECT focus_started_at, actual_sec FROM tasks WHERE title = 'timer'")[0]
            self.assertIsNone(row["focus_started_at"])
            self.assertGreaterEqual(row["actual_sec"], 1)

            d.launch()
            xid = d.wait_window("main")["xid"]
            seen = []

            # The place and width: its height follows what it shows (the focused task, once the
            # page has it), and five idle seconds later it hides at the edge.
            def where_it_was():
                seen.append(geometry(d, xid))
                return seen[-1][:3] == (1440 - 280 - 2, 300, 280)
            try:
                wait_for(where_it_was, 10, "the capsule where it was")
            except TimeoutError:
                # Seen once under load: say where the window was and what the store kept.
                stored = {k: v for k, v in settings(d).items() if k.startswith(("capsule", "window"))}
                self.fail(f"the capsule where it was: geometries {sorted(set(seen))}, stored {stored}")


class OneInstance(unittest.TestCase):

    def test_a_second_start_hands_over_and_exits_zero(self):
        with Desktop(EXE, screen="1440x900x24") as d:
            d.wait_window("main")
            api = os.path.join(d.env["XDG_DATA_HOME"], APP_ID, "api.json")
            wait_for(lambda: os.path.exists(api), 10, "api.json")
            before = open(api, "rb").read()
            for args in ([], ["--help"]):
                second = subprocess.run([EXE, *args], env=d.env, capture_output=True, timeout=30)
                self.assertEqual(second.returncode, 0, second.stderr)
            self.assertEqual(open(api, "rb").read(), before)
            status = subprocess.run([EXE, "cli", "status"], env=d.env, capture_output=True,
                                    text=True, timeout=30)
            self.assertEqual(status.returncode, 0, status.stderr)
            self.assertIn("Quillmere API running", status.stdout)
            self.assertIsNone(d.app.poll())


def screen_rows(d):
    shot = os.path.join(d.tmp, "screen.png")
    d.x("import", "-window", "root", "-depth", "8", "-define", "png:color-type=2", shot)
    return read_png(shot)[2]


def colours_at(d, w, h, x, y):
    out = d.x("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-format", "%k", "info:")
    return int(out) if out.strip().isdigit() else 0


def near(a, b, levels=3):
    return all(abs(p - q) <= levels for p, q in zip(a, b))


# Draws a red strip along the page's top edge, over the clear margin above the panel's card.
MARK = ("const m = document.createElement('div'); m.id = 'qm-mark';"
        "m.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:6px;background:#f00;"
        "z-index:2147483647';"
        "document.body.appendChild(m);"
        "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true")
UNMARK = ("document.getElementById('qm-mark').remove();"
          "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return true")
ACCELERATED = {"QUILLMERE_HARDWARE_ACCELERATION": "always"}


class Surfaces(unittest.TestCase):
    """What the screen shows of the windows' surfaces over a blue desktop, with and without a
    compositor. This machine renders GL in software, so views draw unaccelerated unless told."""

    def start(self, d, compositor):
        d.x("xsetroot", "-solid", "#3070c0")
        if compositor:
            d.procs.append(subprocess.Popen(["xcompmgr"], env=d.env))
        d.launch()
        xid = d.wait_window("main")["xid"]
        d.wait_page("main")
        return xid

    def surface(self, d, want):
        read = "return document.documentElement.getAttribute('data-window-surface')"
        # A compositor that starts late is followed: the window is made again for it.
        return wait_for(lambda: d.eval(read) == want and want, 20, "the surface")

    def corner_pixel(self, compositor, env=None):
        with Desktop(EXE, screen="1440x900x24", launch=False, extra_env=env) as d:
            xid = self.start(d, compositor)
            surface = self.surface(d, "translucent" if compositor else "opaque")
            d.invoke("set_window_mode", {"mode": "capsule"})
            wait_for(lambda: geometry(d, xid) == (48, 830, 280, 34), 10, "the capsule")
            time.sleep(1)
            rows = screen_rows(d)
            return surface, rows[830][48], rows[500][700]

    def test_without_a_compositor_the_window_is_opaque_with_no_black_corners(self):
        surface, corner, _ = self.corner_pixel(compositor=False)
        self.assertEqual(surface, "opaque")
        self.assertNotEqual(corner, (0, 0, 0))

    def test_with_a_compositor_the_corners_show_the_desktop(self):
        surface, corner, desktop = self.corner_pixel(compositor=True, env=ACCELERATED)
        self.assertEqual(surface, "translucent")
        # A faint edge shadow may tint the corner by a level or two; glass or black would be far off.
        self.assertTrue(near(corner, desktop), (corner, desktop))

    def test_what_a_page_stops_drawing_leaves_the_screen(self):
        # The margin above the panel's card: clear on a translucent window, the ground otherwise.
        spots = [(956 + x, 52 + 1) for x in (3, 100, 400)]
        cases = [("unaccelerated", None, "opaque"), ("accelerated", ACCELERATED, "translucent")]
        for name, env, want in cases:
            with self.subTest(name), Desktop(EXE, screen="1440x900x24", launch=False,
                                             extra_env=env) as d:
                self.start(d, compositor=True)
                self.surface(d, want)
                # The panel's first frames on GL in software take seconds.
                wait_for(lambda: colours_at(d, 460, 680, 956, 52) >= 24, 60, "the panel")
                before = wait_for(lambda: stable_pixels(d, spots), 20, "a settled panel")
                d.eval(MARK)
                wait_for(lambda: all(near(p, (255, 0, 0), 8) for p in pixels(d, spots)), 20,
                         "the red marks")
                d.eval(UNMARK)
                # Wait for the marks to go; if old pixels stay, say which.
                try:
                    wait_for(lambda: all(near(p, q) for p, q in zip(pixels(d, spots), before)), 20,
                             "the pixels from before the marks")
                except TimeoutError:
                    self.fail(f"{name}: {pixels(d, spots)} stayed, was {before}")


def pixels(d, spots):
    rows = screen_rows(d)
    return [rows[y][x] for x, y in spots]


def stable_pixels(d, spots):
    """The spots' pixels once two screenshots in a row agree (the panel has stopped changing)."""
    first = pixels(d, spots)
    time.sleep(0.2)
    return first if pixels(d, spots) == first else None


DESKTOP_BLUE = (0x30, 0x70, 0xc0)


def panel_state(d):
    """What the screen shows where the panel opens: the desktop, the page, or an empty window."""
    out = d.x("import", "-window", "root", "-crop", "460x680+956+52", "-format",
              "%k %[fx:mean.r] %[fx:mean.g] %[fx:mean.b]", "info:").split()
    if len(out) != 4:
        return None
    colours, mean = int(out[0]), tuple(round(float(v) * 255) for v in out[1:])
    if colours >= 24:
        return "page"
    # The window waiting for its page may show one pixel of itself.
    return "desktop" if colours <= 2 and near(mean, DESKTOP_BLUE, 2) else f"empty {mean}"


class FirstFrame(unittest.TestCase):
    """Without a compositor a window mapped before its page draws stands as an empty rectangle:
    the panel must appear with its page, over a desktop seen untouched until then."""

    def test_the_panel_appears_with_its_page_and_never_empty(self):
        with Desktop(EXE, screen="1440x900x24", launch=False) as d:
            d.x("xsetroot", "-solid", "#%02x%02x%02x" % DESKTOP_BLUE)
            for start in ("first", "second"):
                d.launch()
                seen = []

                def page_on_screen():
                    state = panel_state(d)
                    if state and (not seen or seen[-1] != state):
                        seen.append(state)
                    return state == "page"

                wait_for(page_on_screen, 60, "the panel on screen")
                self.assertEqual([s for s in seen if s != "desktop"], ["page"], f"{start} start")
                self.assertEqual(d.stop(), 0)


class DoubleScale(unittest.TestCase):

    def test_a_2x_screen_stores_logical_points(self):
        with Desktop(EXE, screen="2880x1800x24", extra_env={"GDK_SCALE": "2"}) as d:
            xid = d.wait_window("main")["xid"]
            d.wait_page("main")
            # Physical pixels on the X server, twice the logical points.
            wait_for(lambda: geometry(d, xid) == (2 * 956, 2 * 52, 920, 1360), 10, "the panel")
            user_moves(d, xid, 800, 400, lambda s: s.get("panelX") == 400, "the saved place")
            s = settings(d)
            self.assertEqual((s["panelX"], s["panelY"]), (400, 200))
            self.assertEqual((s["panelWidth"], s["panelHeight"]), (460, 680))


if __name__ == "__main__":
    run_cases()
