"""The quick-capture window in the real desktop application: opened by its command, a typed line
is saved through the real store, the window hides, and the command-line client lists the task."""
import os
import subprocess

from quillmere_harness import DesktopCase, run_cases, wait_for

APP_ID = "com.quillmere.desktop"
WINDOW = "quick-capture"




class QuickCaptureWindow(DesktopCase):

    def test_a_captured_line_reaches_the_store_and_the_cli(self):
        # Let the system choose the API port, so parallel runs never compete for 21740.
        settings = self.d.invoke("get_settings")
        self.assertTrue(settings["ok"], settings)
        settings["value"]["aiApiPort"] = 0
        saved = self.d.invoke("save_settings", {"settings": settings["value"]})
        self.assertTrue(saved["ok"], saved)

        toggled = self.d.invoke("toggle_quick_capture")
        self.assertTrue(toggled["ok"], toggled)
        self.d.wait_window(WINDOW)
        self.d.wait_page(WINDOW)
        wait_for(lambda: self.d.eval("return !!document.querySelector('[data-capture-line]')", window=WINDOW),
                 20, "the capture line")
        self.d.eval(
            "const input = document.querySelector('[data-capture-line]');"
            "const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;"
            "set.call(input, 'Captured from the window P1 30m');"
            "input.dispatchEvent(new Event('input', {bubbles: true}));"
            "await new Promise((r) => setTimeout(r, 50));"
            "input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));"
            "return true", window=WINDOW)
        self.d.wait_window(WINDOW, visible=False)

        discovery = os.path.join(self.d.env["XDG_DATA_HOME"], APP_ID, "api.json")
        wait_for(lambda: os.path.exists(discovery), 60, "api.json; stderr:\n" + self.d.stderr())
        out = subprocess.run([self.d.exe, "cli", "list"], env=self.d.env, capture_output=True, text=True,
                             timeout=30)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.count("Captured from the window"), 1, out.stdout)

        logical = self.d.eval(
            "const d = new Date(Date.now() - 4 * 3600 * 1000);"
            "return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-"
            "${String(d.getDate()).padStart(2, '0')}`")
        snapshot = self.d.invoke("get_snapshot", {"logicalToday": logical})
        self.assertTrue(snapshot["ok"], snapshot)
        made = [t for t in snapshot["value"]["todayTasks"] if t["title"] == "Captured from the window"]
        self.assertEqual([(t["priority"], t["estimatedMin"]) for t in made], [("P1", 30)])

if __name__ == "__main__":
    run_cases()
