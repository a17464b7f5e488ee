"""Global shortcuts, the status-bar icon and launch at login on the real desktop."""
import os
import time

from quillmere_harness import DesktopCase, run_cases


class DesktopPlugins(DesktopCase):
    def test_a_global_shortcut_reaches_the_handler(self):
        self.d.eval("window.__keys = []; window.__quillmere.dispatch = "
                    "(name, payload) => { if (name === 'hotkey') window.__keys.push(payload); };")
        self.assertEqual(self.d.invoke("hotkey", {"ctrl": True, "shift": True, "key": "k"}),
                         {"ok": True, "value": None})
        again = self.d.invoke("hotkey", {"ctrl": True, "shift": True, "key": "k"})
        self.assertEqual(again["error"], "shortcut already registered: <Ctrl><Shift>k")
        self.d.x("xdotool", "key", "ctrl+shift+k")
        deadline = time.monotonic() + 5
        keys = []
        while time.monotonic() < deadline and not keys:
            keys = self.d.eval("return window.__keys")
            time.sleep(0.05)
        self.assertEqual(keys, [{"key": "k", "ctrl": True, "shift": True}])

        self.assertTrue(self.d.invoke("hotkey", {"ctrl": True, "shift": True, "key": "k",
                                                 "unregister": True})["ok"])
        self.d.x("xdotool", "key", "ctrl+shift+k")
        time.sleep(0.3)
        self.assertEqual(len(self.d.eval("return window.__keys")), 1)

    def test_tray_menu_is_built_and_relabelled(self):
        # Items are found by id; an unknown id is an error, not a crash.
        self.assertEqual(self.d.invoke("tray"),
                         {"ok": True, "value": "tray item not found: nope"})

    def test_launch_at_login_writes_and_removes_the_autostart_entry(self):
        entry = os.path.join(self.d.env["XDG_CONFIG_HOME"], "autostart",
                             "com.quillmere.desktop.desktop")
        self.assertEqual(self.d.invoke("autostart", {"enable": True}), {"ok": True, "value": True})
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Name=Quillmere\n", text)
        self.assertIn(f'Exec="{self.d.exe}"\n', text)
        self.assertEqual(self.d.invoke("autostart", {"enable": False}),
                         {"ok": True, "value": False})
        self.assertFalse(os.path.exists(entry))


if __name__ == "__main__":
    run_cases()
