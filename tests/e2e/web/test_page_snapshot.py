"""The pages inside the real window: the main window's day comes from the real store, asked for
by the shell's start-up script before the page's own script runs, a task stored through the
bridge appears after "tasks-updated", a title with markup shows as text, and the page's uncaught
faults reach the application's log."""
import datetime
import json
import time

from quillmere_harness import DesktopCase, run_cases, wait_for

MARKUP_TITLE = "<img src=x onerror=alert(1)>"


def logical_today(rollover_hour=4):
    return (datetime.datetime.now() - datetime.timedelta(hours=rollover_hour)).date().isoformat()


class PageOnRealStore(DesktopCase):

    def wait_for_text(self, text, timeout=15):
        script = f"return document.body.innerText.includes({json.dumps(text)});"
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.d.eval(script):
                return
            time.sleep(0.1)
        body = self.d.eval("return document.body.innerText;")
        self.fail(f"{text!r} not shown; page text:\n{body}\nstderr:\n{self.d.stderr()}")

    def test_a_stored_task_reaches_the_main_window(self):
        created = self.d.invoke("create_task", {"input": {"title": "e2e from the real store",
                                                          "scheduledDate": logical_today()}})
        self.assertTrue(created["ok"], created)
        self.wait_for_text("e2e from the real store")
        self.assertEqual(self.d.eval("return document.documentElement.getAttribute('data-runtime');"),
                         "webkitgtk")

    def test_the_start_up_script_asks_for_the_day_before_the_page_runs(self):
        read = ("const f = window.__quillmere.firstSnapshot;"
                "return f ? {day: f.logicalToday, text: f.text} : null;")
        wait_for(lambda: (self.d.eval(read) or {}).get("text") is not None, 15, "the start-up snapshot")
        first = self.d.eval(read)
        self.assertEqual(first["day"], logical_today())
        snapshot = json.loads(first["text"])
        self.assertEqual(snapshot["logicalToday"], first["day"])
        self.assertEqual(sorted(snapshot), sorted(["logicalToday", "todayTasks", "rolloverTasks", "upcomingTasks",
                                                   "todayFocusedSec", "settings", "backupStatus"]))

    def test_a_title_with_markup_is_shown_literally(self):
        created = self.d.invoke("create_task", {"input": {"title": MARKUP_TITLE,
                                                          "scheduledDate": logical_today()}})
        self.assertTrue(created["ok"], created)
        self.wait_for_text(MARKUP_TITLE)
        images = self.d.eval("return [...document.images].filter((i) => i.getAttribute('src') === 'x').length;")
        self.assertEqual(images, 0)

    def test_an_uncaught_error_and_an_unhandled_rejection_reach_the_log(self):
        self.d.eval("setTimeout(() => { throw new TypeError('thrown by the test'); });"
                    "Promise.reject(new RangeError('rejected by the test')); return null")
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            log = self.d.stderr()
            if "rejected by the test" in log and "thrown by the test" in log:
                break
            time.sleep(0.1)
        lines = [line for line in self.d.stderr().splitlines() if "by the test" in line]
        self.assertEqual(len(lines), 2, self.d.stderr())
        self.assertTrue(any(line.startswith("quillmere: page error in main (uncaught): TypeError: thrown by the test")
                            for line in lines), lines)
        self.assertTrue(any(line.startswith("quillmere: page error in main (unhandled rejection): "
                                            "RangeError: rejected by the test") for line in lines), lines)


if __name__ == "__main__":
    run_cases()
