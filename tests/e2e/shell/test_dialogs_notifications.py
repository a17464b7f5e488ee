"""Dialogs answered through the hook in the real window, and desktop notifications with and
without a notification service."""
import time
import unittest

from quillmere_harness import Desktop, DesktopCase, exe_from_argv, run_cases


def start_call(d, cmd, args=None):
    """Starts a page call without waiting; its outcome lands in window.__outcome."""
    d.eval("window.__outcome = undefined;"
           f"window.webkit.messageHandlers.quillmere.postMessage({{cmd: '{cmd}', args: {args or {}}}})"
           ".then(v => { window.__outcome = {ok: true, value: v}; },"
           " e => { window.__outcome = {ok: false, error: e}; }); return null;")


def wait_outcome(d, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        got = d.eval("return window.__outcome === undefined ? null : window.__outcome")
        if got is not None:
            return got
        time.sleep(0.1)
    raise TimeoutError("the call did not answer")


def wait_dialog(d, kind, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if d.call("dialog") == kind:
            return
        time.sleep(0.1)
    raise TimeoutError(f"no {kind} dialog opened")


class WithNotificationService(DesktopCase):
    DESKTOP_OPTIONS = {"notifications": True}

    def test_save_dialog_answered_and_cancelled(self):
        start_call(self.d, "save_dialog")
        wait_dialog(self.d, "save")
        self.d.call("answer_dialog", accept=True, path="/tmp/qm-export.json")
        self.assertEqual(wait_outcome(self.d), {"ok": True, "value": "/tmp/qm-export.json"})
        self.assertIsNone(self.d.call("dialog"))

        start_call(self.d, "save_dialog")
        wait_dialog(self.d, "save")
        self.d.call("answer_dialog", accept=False)
        self.assertEqual(wait_outcome(self.d), {"ok": True, "value": None})

    def test_message_dialog(self):
        for accept in (True, False):
            with self.subTest(accept=accept):
                start_call(self.d, "confirm")
                wait_dialog(self.d, "message")
                self.d.call("answer_dialog", accept=accept)
                self.assertEqual(wait_outcome(self.d), {"ok": True, "value": accept})

    def test_answering_with_no_dialog_open_is_an_error(self):
        answer = self.d.request("answer_dialog", accept=True, path="/tmp/x")
        self.assertEqual(answer, {"id": answer["id"], "ok": False, "error": "no dialog is open"})

    def test_notifications(self):
        self.assertEqual(self.d.invoke("shell:notification_permission"),
                         {"ok": True, "value": "granted"})
        self.assertEqual(self.d.invoke("shell:notification_request"),
                         {"ok": True, "value": "granted"})
        self.assertEqual(self.d.invoke("shell:notify", {"title": "Quillmere", "body": "到点了"}),
                         {"ok": True, "value": None})


class WithoutNotificationService(unittest.TestCase):
    def test_notify_fails_with_a_clear_error(self):
        with Desktop(exe_from_argv()[0], window_manager=False) as d:
            d.wait_window("main")
            d.wait_page("main")
            self.assertEqual(d.invoke("shell:notification_permission"),
                             {"ok": True, "value": "denied"})
            self.assertEqual(d.invoke("shell:notify", {"title": "T", "body": "B"}),
                             {"ok": False, "error": "notify: no notification service is running",
                              "kind": "string"})


if __name__ == "__main__":
    run_cases()
