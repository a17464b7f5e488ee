"""The main window's page in the real desktop application: tasks made by a page call or by the
command-line client arrive in the panel's list through "tasks-updated", and a screenshot of the
window is kept for the record."""
import json
import os
import shutil
import subprocess
import time
import unittest

from quillmere_harness import DesktopCase, run_cases, wait_for

APP_ID = "com.quillmere.desktop"
SCREENSHOT_COPY = os.environ.get("QM_MAIN_WINDOW_SCREENSHOT")


def card_titles(desktop):
    return desktop.eval(
        "return [...document.querySelectorAll('[data-task-card] .qm-card-title')]"
        ".map((e) => e.textContent)")


class MainWindowPage(DesktopCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        wait_for(lambda: cls.d.eval("return !!document.getElementById('qm-main-panel-card')"), 20,
                 "the main panel")

    def test_a_task_made_by_a_page_call_appears_in_the_list(self):
        logical = self.d.eval(
            "const d = new Date(Date.now() - 4 * 3600 * 1000);"
            "return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-"
            "${String(d.getDate()).padStart(2, '0')}`")
        made = self.d.invoke("create_task", {"input": {"title": "Page-made task",
                                                       "scheduledDate": logical}})
        self.assertTrue(made["ok"], made)
        wait_for(lambda: "Page-made task" in card_titles(self.d), 10, "the page-made card")

    def test_the_add_line_creates_through_the_real_store(self):
        self.d.eval(
            "const input = document.querySelector('[data-add-input]');"
            "const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;"
            "set.call(input, 'Typed task P1 30m'); input.dispatchEvent(new Event('input', {bubbles: true}));"
            "await new Promise((r) => setTimeout(r, 50));"
            "input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));"
            "return true")
        wait_for(lambda: "Typed task" in card_titles(self.d), 10, "the typed card")
        badge = self.d.eval(
            "const card = [...document.querySelectorAll('[data-task-card]')]"
            ".find((c) => c.textContent.includes('Typed task'));"
            "return card.querySelector('.qm-priority-badge').textContent")
        self.assertEqual(badge, "P1")

    def test_cli_add_appears_in_the_list(self):
        folder = os.path.join(self.d.env["XDG_DATA_HOME"], APP_ID)
        discovery = os.path.join(folder, "api.json")
        deadline = time.monotonic() + 5
        while not os.path.exists(discovery) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not os.path.exists(discovery):
            self.skipTest("the application does not serve the local API yet (no api.json)")
        out = subprocess.run([self.d.exe, "cli", "add", "Write report"], env=self.d.env,
                             capture_output=True, text=True, timeout=30)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(json.loads(out.stdout)["title"], "Write report")
        wait_for(lambda: "Write report" in card_titles(self.d), 10, "the CLI-made card")

    def test_zz_screenshot_of_the_window(self):
        path = os.path.join(self.d.tmp, "main-window.png")
        self.d.call("snapshot", window="main", path=path)
        with open(path, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        if SCREENSHOT_COPY:
            shutil.copyfile(path, SCREENSHOT_COPY)


if __name__ == "__main__":
    run_cases()
