"""The declared window "main" on a real X server: size, limits, no decorations, above others,
a snapshot of its page, and an orderly end on SIGTERM."""
import os
import re
import time

from quillmere_harness import DesktopCase, read_png, run_cases


class MainWindow(DesktopCase):

    def test_size_and_limits(self):
        info = self.d.x("xwininfo", "-id", str(self.main["xid"]))
        self.assertIn("Width: 460", info)
        self.assertIn("Height: 680", info)
        hints = self.d.xprop(self.main["xid"], "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: 440 by 540", hints)
        self.assertIn("program specified maximum size: 720 by 960", hints)

    def test_undecorated_and_above(self):
        props = self.d.xprop(self.main["xid"], "_MOTIF_WM_HINTS", "_NET_WM_STATE")
        # Motif hints: flags has "decorations" (0x2) and the decorations field is 0.
        motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", props)
        self.assertIsNotNone(motif, props)
        fields = [int(v, 16) for v in motif.group(1).split(", ")]
        self.assertTrue(fields[0] & 0x2)
        self.assertEqual(fields[2], 0)
        self.assertIn("_NET_WM_STATE_ABOVE", props)
        # The window manager draws no title bar: its frame is the size of the window.
        frame = self.d.x("xwininfo", "-id", self.d.frame_of(self.main["xid"]))
        self.assertIn("Width: 460", frame)
        self.assertIn("Height: 680", frame)

    def test_opaque_visual_without_a_compositor(self):
        # No compositing manager runs here: clear pixels of an RGBA window would show as black.
        info = self.d.x("xwininfo", "-id", str(self.main["xid"]))
        self.assertIn("Depth: 24", info)

    def test_window_flags_reach_the_window_manager(self):
        self.d.invoke("open_window", {"label": "panel", "skipTaskbar": True, "focusable": False,
                                      "alwaysOnTop": True})
        panel = self.d.wait_window("panel")
        props = self.d.xprop(panel["xid"], "_NET_WM_STATE", "WM_HINTS")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", props)
        self.assertIn("_NET_WM_STATE_SKIP_PAGER", props)
        self.assertIn("_NET_WM_STATE_ABOVE", props)
        self.assertIn("Client accepts input or input focus: False", props)
        main = self.d.xprop(self.main["xid"], "_NET_WM_STATE", "WM_HINTS")
        self.assertNotIn("SKIP_TASKBAR", main)
        self.assertIn("Client accepts input or input focus: True", main)

    def test_geometry_changes_and_queries(self):
        self.d.invoke("open_window", {"label": "geo", "url": "index.html?view=quick-capture"})
        self.d.wait_window("geo")
        got = self.d.invoke("window_op", {"label": "geo", "op": "position", "x": 100, "y": 120})
        self.assertTrue(got["ok"], got)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            got = self.d.invoke("window_op", {"label": "geo", "op": "size", "width": 300,
                                              "height": 250})["value"]
            if (got["x"], got["y"], got["width"], got["height"]) == (100, 120, 300, 250):
                break
            time.sleep(0.1)
        self.assertEqual((got["x"], got["y"], got["width"], got["height"]), (100, 120, 300, 250))
        self.assertEqual(got["monitor"]["width"], 1920)
        self.assertEqual(self.d.invoke("window_op", {"label": "nope", "op": "on_top"}),
                         {"ok": False, "error": "window not found: nope", "kind": "string"})

    def test_pointer_passes_through_when_ignoring_cursor_events(self):
        # A page with no controls: a click on a button could reshape the page under the pointer.
        self.d.invoke("open_window", {"label": "through", "alwaysOnTop": True,
                                      "url": "index.html?view=capsule-preview"})
        self.d.wait_window("through")
        self.d.wait_page("through")
        self.d.invoke("window_op", {"label": "through", "op": "position", "x": 1500, "y": 800})
        self.d.eval("window.__clicks = 0; document.addEventListener('mousedown', () => "
                    "window.__clicks++); return null", window="through")

        def clicks_after_click():
            w = self.d.windows()["through"]
            self.d.x("xdotool", "mousemove", str(w["x"] + 100), str(w["y"] + 100), "click", "1")
            time.sleep(0.4)
            return self.d.eval("return window.__clicks", window="through")

        deadline = time.monotonic() + 5
        while self.d.windows()["through"]["x"] != 1500 and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(clicks_after_click(), 1)
        self.d.invoke("window_op", {"label": "through", "op": "ignore_cursor", "on": True})
        time.sleep(0.2)
        self.assertEqual(clicks_after_click(), 1)
        self.d.invoke("window_op", {"label": "through", "op": "ignore_cursor", "on": False})
        time.sleep(0.2)
        self.assertEqual(clicks_after_click(), 2)

    def test_title_and_page_address(self):
        self.assertEqual(self.main["title"], "Quillmere")
        self.assertEqual(self.d.eval("return location.href"), "app://localhost/index.html")
        self.assertEqual(self.d.eval("return window.__quillmere.windowLabel"), "main")

    def test_snapshot_shows_the_page(self):
        self.d.eval("const m = document.createElement('div'); m.id = 'qm-mark';"
                    "m.style.cssText = 'position:fixed;left:0;top:0;width:100px;height:80px;"
                    "background:rgb(255,0,0);z-index:99999'; document.body.appendChild(m);"
                    "await new Promise(r => requestAnimationFrame(() => setTimeout(r, 100)));")
        path = os.path.join(self.d.tmp, "main.png")
        shot = self.d.call("snapshot", window="main", path=path)
        self.assertEqual((shot["width"], shot["height"]), (460, 680))
        width, height, rows = read_png(path)
        self.assertEqual((width, height), (460, 680))
        self.assertEqual(rows[40][50][:3], (255, 0, 0))    # the page's element
        self.assertNotEqual(rows[400][300][:3], (255, 0, 0))

    def test_zz_sigterm_ends_the_loop_in_order(self):
        status = self.d.stop()
        self.assertEqual(status, 0)
        self.assertIn("exit event", self.d.stderr())


if __name__ == "__main__":
    run_cases()
