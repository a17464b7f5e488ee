"""A sweep of the real main window: every boolean setting on and off, every tab, mode and
language, every drawer and dialog, click-through in the panel and in the capsule, each ambient
sound played and switched. No page error and no unhandled rejection may happen on the way (the
page's own listener counts them, and the listener the shell sets before any page script sends
them to the log), and at the end the panel still shows its tasks."""
import datetime
import json

from quillmere_harness import DesktopCase, run_cases, wait_for

TITLES = ["Sweep one", "Sweep two", "Sweep three"]

# Counts the page's errors and unhandled rejections from now on.
COUNTER = """
if (!window.__sweep) {
  window.__sweep = [];
  window.addEventListener('error', (e) => window.__sweep.push('error: ' + (e.error?.stack || e.message)));
  window.addEventListener('unhandledrejection', (e) =>
    window.__sweep.push('rejection: ' + (e.reason?.stack || String(e.reason))));
}
return true"""


def wait_for_or_none(predicate, timeout):
    try:
        return wait_for(predicate, timeout, "")
    except TimeoutError:
        return None


def logical_today(rollover_hour=4):
    return (datetime.datetime.now() - datetime.timedelta(hours=rollover_hour)).date().isoformat()


class PageSweep(DesktopCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.d.wait_onboarding_seeded()
        stored = cls.d.invoke("get_settings")["value"]
        # The system picks the port: runs side by side never compete for the default one.
        stored["aiApiPort"] = 0
        assert cls.d.invoke("save_settings", {"settings": stored})["ok"]
        for title in TITLES:
            created = cls.d.invoke("create_task", {"input": {"title": title, "scheduledDate": logical_today()}})
            assert created["ok"], created
        cls.focused = created["value"]["id"]
        assert cls.d.invoke("toggle_focus", {"id": cls.focused})["ok"]
        cls.d.eval(COUNTER)

    # ---- page helpers

    def js(self, script):
        return self.d.eval(script)

    def has(self, selector):
        return self.js(f"return !!document.querySelector({json.dumps(selector)})")

    def wait(self, selector, what=None, gone=False, timeout=15):
        wait_for(lambda: self.has(selector) != gone, timeout, what or selector)

    def click(self, selector):
        """Clicks the first shown element matching the selector, once there is one."""
        wait_for(lambda: self.js(
            f"const el = [...document.querySelectorAll({json.dumps(selector)})].find((e) => e.offsetParent !== null);"
            "if (!el) return false; el.click(); return true"), 15, f"{selector} to click")

    def key(self, key, ctrl=False):
        """A key press where the page has its focus, bubbling up to the window."""
        self.js("(document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', "
                f"{{key: {json.dumps(key)}, ctrlKey: {json.dumps(ctrl)}, bubbles: true, cancelable: true}})); return 1")

    def escape(self, selector, what):
        """Presses Escape until the thing is gone, as a hand presses again: a dialog listens for
        keys from its first effect on, a moment after it shows."""
        def gone():
            if not self.has(selector):
                return True
            self.key("Escape")
            return wait_for_or_none(lambda: not self.has(selector), 1.0)
        wait_for(gone, 15, f"{what} closed by Escape")

    def page_errors(self):
        return [line for line in self.d.stderr().splitlines() if "page error in" in line]

    # ---- the sweep

    def test_every_setting_tab_mode_language_dialog_and_sound_leaves_no_page_error(self):
        try:
            self.wait("[data-task-card]", "the task cards")
            self.sweep_tabs()
            self.sweep_header_popovers_and_dialogs()
            self.sweep_ambient_sounds()
            self.sweep_settings()
            self.sweep_modes_and_click_through()
            self.wait("[data-face='panel']", "the panel face")
        except (AssertionError, TimeoutError) as e:
            # A step that cannot go on mostly follows a fault the page reported.
            raise AssertionError(f"{e}\npage errors so far:\n" + "\n".join(self.page_errors())) from e
        for title in TITLES:
            wait_for(lambda: self.js(f"return document.body.innerText.includes({json.dumps(title)})"), 15,
                     f"{title} on the panel")
        self.assertEqual(self.js("return window.__sweep"), [])
        self.assertEqual(self.page_errors(), [])

    def sweep_tabs(self):
        for tab in ("calendar", "trajectory", "today"):
            self.click(f"[data-panel-tab='{tab}']")
            self.wait(f"[data-tab-body='{tab}']")
            if tab == "trajectory":
                for days in ("30", "7"):
                    self.click(f".qm-journey-range button:nth-child({1 if days == '7' else 2})")
                    self.wait(f"[data-journey-range='{days}']", f"the {days}-day range")
                self.click(".qm-journey-share")
                self.wait(".qm-share-card", "the share dialog")
                self.click(".qm-share-close")
                self.wait(".qm-share-card", "the share dialog closed", gone=True)

    def sweep_header_popovers_and_dialogs(self):
        for opener, popover in (("[data-mute-button]", ".qm-mute-menu"), ("[data-ambient-button]", "[data-ambient-popover]")):
            self.click(opener)
            self.wait(popover)
            self.escape(popover, popover)
        self.click("[data-focus-board-toggle]")
        self.wait("[data-focus-board]", "the focus board")
        self.click("[data-focus-board-toggle]")
        self.wait("[data-focus-board]", "the focus board closed", gone=True)
        self.key("k", ctrl=True)
        self.wait("[data-quick-capture-dialog]", "the capture dialog")
        wait_for(lambda: self.js("return !!document.activeElement?.closest('[data-quick-capture-dialog]')"), 15,
                 "the capture line focused")
        self.escape("[data-quick-capture-dialog]", "the capture dialog")
        self.click(".qm-panel-header > button:last-of-type")
        self.wait("[data-exit-ritual]", "the exit ritual")
        self.escape("[data-exit-ritual]", "the exit ritual")
        for _ in range(2):  # dark and back
            self.click(".qm-theme-button")
        self.click("[data-ambient-button]")
        self.click(".qm-ambient-row:not([data-ambient-dnd])")
        self.wait(".qm-guide-card", "the quick guide")
        self.escape(".qm-guide-card", "the quick guide")

    def sweep_ambient_sounds(self):
        self.click("[data-ambient-button]")
        self.wait("[data-ambient-popover]")
        for kind in ("rain", "stream", "forest", "rain", "off"):
            self.click(f"[data-ambient-kind='{kind}']")
            wait_for(lambda: self.has(f"[data-ambient-kind='{kind}'][aria-pressed='true']"), 10, f"{kind} chosen")
        self.escape("[data-ambient-popover]", "the ambient popover")

    SWITCHES = "document.querySelectorAll('[data-testid=\"settings-drawer\"] [role=switch]')"

    def switch_state(self, index):
        return self.js(f"const s = {self.SWITCHES}[{index}]; return s ? [s.getAttribute('aria-checked'), s.disabled] : null")

    def turn(self, index):
        """Clicks the drawer's switch at `index` and waits until the page shows it turned."""
        before = self.switch_state(index)[0]
        self.js(f"{self.SWITCHES}[{index}].click(); return 1")
        wait_for(lambda: self.switch_state(index)[0] != before, 15, f"switch {index} turned")

    def open_every_section(self):
        for _ in range(2):  # an opened section may hold another
            self.js("document.querySelectorAll('.qm-set-collapse-head[aria-expanded=\"false\"]')"
                    ".forEach((b) => b.click()); return 1")

    def sweep_settings(self):
        self.click("[data-open-settings]")
        self.wait("[data-testid='settings-drawer']", "the drawer")
        turned = 0
        for tab in range(4):
            self.js(f"document.querySelectorAll('[role=tab]')[{tab}].click(); return 1")
            self.open_every_section()
            index = 0
            # A switch that hides others (auto-hide, say) is turned back before the next one is read.
            while (state := self.switch_state(index)) is not None:
                if not state[1]:
                    self.turn(index)
                    self.turn(index)
                    turned += 1
                index += 1
        # Every boolean of the drawer: the settings record's and the appearance preferences'.
        self.assertGreaterEqual(turned, 17)
        # Every language, ending where the app started (the labels are the ones the choice shows in).
        self.js("document.querySelectorAll('[role=tab]')[3].click(); return 1")
        for label in ("English", "中文", "自动"):
            self.js(f"[...document.querySelectorAll('.qm-seg-btn')].find((e) => e.textContent === {json.dumps(label)})"
                    ".click(); return 1")
            wait_for(lambda: self.js(f"return [...document.querySelectorAll('.qm-seg-btn')].some((e) => "
                                     f"e.textContent === {json.dumps(label)} && e.getAttribute('aria-pressed') === 'true')"),
                     15, f"the language {label}")
        self.js("document.querySelector('[data-testid=\"settings-drawer\"] .qm-set-header button').click(); return 1")
        self.wait("[data-testid='settings-drawer']", "the drawer closed", gone=True)

    def sweep_modes_and_click_through(self):
        for on in (True, False):
            self.assertTrue(self.d.invoke("set_click_through", {"enabled": on})["ok"])
            wait_for(lambda: self.has(".qm-banner.is-rose[data-keep-with-settings]") == on, 15, f"click-through {on} in the panel")
        self.click("[data-collapse]")
        self.wait("[data-face='capsule']", "the capsule face")
        for on in (True, False):
            self.assertTrue(self.d.invoke("set_click_through", {"enabled": on})["ok"])
        self.assertTrue(self.d.invoke("set_window_mode", {"mode": "panel"})["ok"])


if __name__ == "__main__":
    run_cases()
