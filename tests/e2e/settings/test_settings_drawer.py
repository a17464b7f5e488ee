"""The settings drawer in the real desktop application: a new token from the AI tab reaches
api.json and the command-line client keeps working with it."""
import json
import os
import subprocess
import unittest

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


if __name__ == "__main__":
    run_cases()
