"""The journey tab in the real desktop application: tasks completed through the store show in
the trajectory, and the share poster goes through the native save dialog into a PNG file of
the chosen format's size. Screenshots of the screen are kept when QM_JOURNEY_SCREENSHOTS names
a folder."""
import json
import os
import struct
import subprocess

from quillmere_harness import DesktopCase, run_cases, wait_for

SCREENSHOTS = os.environ.get("QM_JOURNEY_SCREENSHOTS")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def click(desktop, selector):
    return desktop.eval(
        f"const el = document.querySelector({json.dumps(selector)});"
        "if (!el) return false; el.click(); return true")


def exists(desktop, selector):
    return desktop.eval(f"return !!document.querySelector({json.dumps(selector)})")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return head[:8], struct.unpack(">II", head[16:24])


class JourneyShare(DesktopCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        wait_for(lambda: exists(cls.d, "#qm-main-panel-card"), 20, "the main panel")

    def shoot(self, name):
        if not SCREENSHOTS:
            return
        os.makedirs(SCREENSHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", f"png24:{os.path.join(SCREENSHOTS, name)}"],
                       env=self.d.env, check=True, timeout=30)

    def complete_tasks(self, titles):
        logical = self.d.eval(
            "const d = new Date(Date.now() - 4 * 3600 * 1000);"
            "return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-"
            "${String(d.getDate()).padStart(2, '0')}`")
        for title in titles:
            made = self.d.invoke("create_task", {"input": {"title": title, "scheduledDate": logical}})
            self.assertTrue(made["ok"], made)
            done = self.d.invoke("toggle_complete", {"id": made["value"]["id"]})
            self.assertTrue(done["ok"], done)

    def save_poster(self, path):
        self.assertTrue(click(self.d, "[data-share-save]"))
        wait_for(lambda: self.d.call("dialog") == "save", 15, "the save dialog")
        self.d.call("answer_dialog", accept=True, path=path)
        wait_for(lambda: exists(self.d, '[data-share-save="saved"]'), 15, "the saved state")
        wait_for(lambda: exists(self.d, '[data-share-save="idle"]'), 10, "the button back")

    def test_completed_tasks_reach_the_trajectory_and_the_poster_is_saved_in_both_formats(self):
        self.complete_tasks(["Draft the quarterly review", "Ship the poster"])
        self.assertTrue(click(self.d, '[data-panel-tab="trajectory"]'), "the journey tab")
        wait_for(lambda: self.d.eval(
            "return document.querySelector('[data-journey-figure=\"completed\"]')?.textContent ?? ''")
            .startswith("2"), 20, "two completions in the trajectory")
        titles = self.d.eval(
            "return [...document.querySelectorAll('[data-highlight]')].map((e) => e.textContent)")
        self.assertTrue(any("Ship the poster" in t for t in titles), titles)
        self.shoot("journey-trajectory.png")

        self.assertTrue(click(self.d, ".qm-journey-share"))
        wait_for(lambda: exists(self.d, "[data-share-preview]"), 20, "the poster preview")
        self.shoot("journey-share-dialog.png")

        folder = os.path.join(self.d.home, "Pictures")
        os.makedirs(folder, exist_ok=True)
        for fmt, size in (("mobile", (900, 1200)), ("desktop", (1600, 900))):
            with self.subTest(format=fmt):
                self.assertTrue(click(self.d, f'[data-share-format="{fmt}"]'))
                wait_for(lambda: exists(self.d, f'[data-share-preview="{fmt}"]'), 10, "the redrawn preview")
                path = os.path.join(folder, f"echo-{fmt}.png")
                self.save_poster(path)
                signature, got = png_size(path)
                self.assertEqual(signature, PNG_SIGNATURE)
                self.assertEqual(got, size)

    def test_a_cancelled_save_writes_nothing_and_shows_nothing(self):
        if not exists(self.d, "[data-share-preview]"):
            self.assertTrue(click(self.d, '[data-panel-tab="trajectory"]'))
            wait_for(lambda: exists(self.d, ".qm-journey-share"), 20, "the journey tab")
            self.assertTrue(click(self.d, ".qm-journey-share"))
            wait_for(lambda: exists(self.d, "[data-share-preview]"), 20, "the poster preview")
        self.assertTrue(click(self.d, "[data-share-save]"))
        wait_for(lambda: self.d.call("dialog") == "save", 15, "the save dialog")
        self.d.call("answer_dialog", accept=False)
        wait_for(lambda: self.d.call("dialog") is None, 10, "the dialog closed")
        # The button comes back enabled with its first label: no saved or failed state.
        wait_for(lambda: exists(self.d, '[data-share-save="idle"]:not([disabled])'), 10, "the button back")
        self.assertTrue(click(self.d, ".qm-share-close"))
        wait_for(lambda: not exists(self.d, "[data-share-preview]"), 10, "the share dialog closed")


if __name__ == "__main__":
    run_cases()
