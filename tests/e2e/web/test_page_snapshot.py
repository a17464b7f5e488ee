"""The pages inside the real window: the main window's day comes from the real store through
backendApi.getSnapshot, a task stored through the bridge appears after "tasks-updated", and a
title with markup shows as text."""
import datetime
import json
import time

from quillmere_harness import DesktopCase, run_cases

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

    def test_a_title_with_markup_is_shown_literally(self):
        created = self.d.invoke("create_task", {"input": {"title": MARKUP_TITLE,
                                                          "scheduledDate": logical_today()}})
        self.assertTrue(created["ok"], created)
        self.wait_for_text(MARKUP_TITLE)
        images = self.d.eval("return [...document.images].filter((i) => i.getAttribute('src') === 'x').length;")
        self.assertEqual(images, 0)


if __name__ == "__main__":
    run_cases()
