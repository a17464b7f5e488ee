"""Switching the real main window to capsule mode and back: the page shows the capsule in a
280 × 34 window, seen in a screenshot of the whole (composited) screen, then the panel again."""
import os
import re
import shutil
import subprocess
import unittest

from quillmere_harness import DesktopCase, read_png, run_cases, wait_for

SCREENSHOT_COPY = os.environ.get("QM_CAPSULE_SCREENSHOT")




class CapsuleMode(DesktopCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A compositor, as on a usual desktop: the translucent pill is then on the screen itself.
        cls.d.procs.append(subprocess.Popen(["xcompmgr"], env=cls.d.env))

    def geometry(self):
        # The window is looked up each time: a mode switch may give the main window a new X window.
        info = self.d.x("xwininfo", "-id", str(self.d.windows()["main"]["xid"]))
        values = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                                 info, re.M))
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width",
                                               "Height"))

    def screen_shot(self, name):
        path = os.path.join(self.d.tmp, name)
        subprocess.run(["import", "-window", "root", f"png24:{path}"], env=self.d.env, check=True,
                       timeout=30)
        if SCREENSHOT_COPY:
            shutil.copyfile(path, SCREENSHOT_COPY.replace(".png", f"-{name}"))
        return read_png(path)

    def test_capsule_and_back(self):
        wait_for(lambda: self.d.eval("return !!document.getElementById('qm-main-panel-card')"), 20,
                 "the main panel")
        # The first-use hint would ask for a row under the pill; this run looks at the pill alone.
        self.d.eval("localStorage.setItem('quillmere_capsule_first_hint_v1', '1'); return null")
        self.d.eval("document.querySelector('[data-collapse]').click(); return null")
        face = wait_for(lambda: self.d.eval(
            "const el = document.querySelector('[data-capsule-face]'); return el && el.dataset.capsuleFace"),
            10, "the capsule page")
        self.assertIn(face, ("idle", "focused"))
        x, y, width, height = wait_for(lambda: (g := self.geometry())[2:] == (280, 34) and g, 10,
                                       "a 280 × 34 window")

        # The screen itself: the pill's glass inside the window, the bare desktop just below it.
        def painted():
            shot = self.screen_shot("capsule.png")
            rows = shot[2]
            inside = rows[y + height // 2][x + width // 2][:3]
            below = rows[min(shot[1] - 1, y + height + 12)][x + width // 2][:3]
            return inside != below and shot
        w, h, rows = wait_for(painted, 15, "the pill on the screen")
        below = rows[min(h - 1, y + height + 12)][x + width // 2]
        right = rows[y + height // 2][min(w - 1, x + width + 12)]
        self.assertEqual(below[:3], right[:3], "nothing is drawn beside or under the window")
        lit = sum(1 for px in rows[y + height // 2][x:x + width] if px[:3] != below[:3])
        self.assertGreater(lit, width * 0.8, "the pill spans the window's width")

        self.d.eval("const t = document.querySelector('[data-capsule-face] [data-capsule-title]');"
                    "t.dispatchEvent(new MouseEvent('dblclick', {bubbles: true})); return null")
        wait_for(lambda: self.d.eval("return !!document.getElementById('qm-main-panel-card')"), 10,
                 "the panel again")
        seen = []

        def panel_sized():
            seen.append(self.geometry())
            return seen[-1][2:] == (460, 680)
        try:
            wait_for(panel_sized, 10, "the panel's size")
        except TimeoutError:
            # Seen once under load: say what the window and the stored panel geometry were.
            settings = self.d.invoke("get_settings", {})["value"]
            stored = {k: v for k, v in settings.items() if k.startswith(("panel", "window"))}
            self.fail(f"the panel's size: geometries {sorted(set(seen))}, stored {stored}")
        mode = self.d.invoke("get_snapshot", {"logicalToday": "2026-01-01"})["value"]["settings"]
        self.assertEqual(mode["windowMode"], "panel")


if __name__ == "__main__":
    run_cases()
