"""Page calls and events through the real web views, and what the pages may not do."""
import json
import time

from quillmere_harness import DesktopCase, descendants, process_name, run_cases


class BridgeAndPolicy(DesktopCase):

    def test_calls_answer_with_the_result_or_the_plain_error_text(self):
        cases = [
            ("echo", {"a": [1, "二"]}, {"ok": True, "value": {"a": [1, "二"]}}),
            ("slow_echo", {"b": None}, {"ok": True, "value": {"b": None}}),
            ("nope", {}, {"ok": False, "error": "Command nope not found", "kind": "string"}),
            ("fail", {}, {"ok": False, "error": "db lock poisoned", "kind": "string"}),
        ]
        for cmd, args, expected in cases:
            with self.subTest(cmd=cmd):
                self.assertEqual(self.d.invoke(cmd, args), expected)

    def test_text_answers_with_characters_beyond_latin1_parse_to_the_same_value(self):
        # Mostly ASCII, as records are: the answer crosses in its escaped ASCII form.
        value = {"title": "整理 — 报告 🚀 café 𝄞", "notes": "see https://tracker.example/issues/1 " * 4}
        got = self.d.eval(
            "const text = await window.webkit.messageHandlers.quillmereJson.postMessage("
            "{cmd: 'echo', args: VALUE});"
            "return {ascii: /^[\\x00-\\x7f]*$/.test(text), value: JSON.parse(text)};".replace(
                "VALUE", json.dumps(value)))
        self.assertEqual(got, {"ascii": True, "value": value})

    def test_calls_in_flight_answer_each_once_in_any_order(self):
        got = self.d.eval(
            "const post = (cmd, args) => window.webkit.messageHandlers.quillmere.postMessage("
            "{cmd, args});"
            "const order = [];"
            "const slow = post('slow_echo', {n: 1}).then(v => { order.push('slow'); return v; });"
            "const fast = post('echo', {n: 2}).then(v => { order.push('fast'); return v; });"
            "const values = await Promise.all([slow, fast]);"
            "return {values, order};")
        self.assertEqual(got["values"], [{"n": 1}, {"n": 2}])
        self.assertEqual(got["order"], ["fast", "slow"])

    def test_events_reach_the_page_dispatcher(self):
        self.d.eval("window.__got = []; window.__quillmere.dispatch = "
                    "(name, payload) => window.__got.push([name, payload]);")
        self.d.call("emit", event="tasks-updated", payload=None)
        self.d.invoke("emit", {"event": "settings-updated", "payload": {"theme": "夜"}})
        deadline = time.monotonic() + 5
        got = []
        while time.monotonic() < deadline and len(got) < 2:
            got = self.d.eval("return window.__got")
            time.sleep(0.05)
        self.assertEqual(got, [["tasks-updated", None], ["settings-updated", {"theme": "夜"}]])

    def test_eval_and_injected_inline_scripts_are_blocked(self):
        verdict = self.d.eval("try { eval('1 + 1'); return 'ran'; } catch (e) { return e.name; }")
        self.assertEqual(verdict, "EvalError")
        ran = self.d.eval(
            "window.__inline = 'no'; const s = document.createElement('script');"
            "s.textContent = \"window.__inline = 'yes'\"; document.head.appendChild(s);"
            "await new Promise(r => setTimeout(r, 200)); return window.__inline;")
        self.assertEqual(ran, "no")

    def test_policy_sources(self):
        """data: and blob: images show; loopback HTTP, foreign images and fonts are blocked."""
        got = self.d.eval(
            "const violations = [];"
            "document.addEventListener('securitypolicyviolation',"
            " e => violations.push([e.effectiveDirective, e.blockedURI]));"
            "const load = src => new Promise(r => { const i = new Image();"
            " i.onload = () => r('loaded'); i.onerror = () => r('blocked'); i.src = src; });"
            "const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE"
            "QVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';"
            "const bytes = Uint8Array.from(atob(png.split(',')[1]), c => c.charCodeAt(0));"
            "const blob = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));"
            "const images = [await load(png), await load(blob),"
            " await load('http://127.0.0.1:9/x.png'), await load('http://localhost:9/x.png')];"
            "let api = 'reached';"
            "try { await fetch('http://127.0.0.1:21740/api/v1/health'); }"
            " catch (e) { api = 'blocked'; }"
            "const font = new FontFace('Foreign', 'url(http://127.0.0.1:9/f.woff2)');"
            "let fontState = 'loaded'; try { await font.load(); } catch (e) { fontState = 'blocked'; }"
            "await new Promise(r => setTimeout(r, 100));"
            "return {images, api, font: fontState,"
            " directives: [...new Set(violations.map(v => v[0]))].sort()};")
        self.assertEqual(got["images"], ["loaded", "loaded", "blocked", "blocked"])
        self.assertEqual(got["api"], "blocked")
        self.assertEqual(got["font"], "blocked")
        self.assertEqual(got["directives"], ["connect-src", "font-src", "img-src"])

    def test_navigation_away_and_new_windows_are_refused(self):
        before = set(self.d.windows())
        self.d.eval("location.href = 'https://example.org/'; return null")
        time.sleep(0.5)
        self.assertEqual(self.d.eval("return location.href"), "app://localhost/index.html")
        self.assertIsNone(self.d.eval("return window.open('app://localhost/index.html')"))
        time.sleep(0.3)
        self.assertEqual(set(self.d.windows()), before)

    def test_pages_are_served_by_path_and_unknown_paths_are_404(self):
        got = self.d.eval(
            "const a = await fetch('/index.html?view=quick-capture');"
            "const b = await fetch('/no-such-file.js');"
            "return [a.status, a.headers.get('content-type'),"
            " !!a.headers.get('content-security-policy'), b.status];")
        self.assertEqual(got, [200, "text/html; charset=utf-8", True, 404])

    def test_later_windows_have_their_own_label_and_permissions(self):
        self.d.invoke("open_window", {"label": "second", "url": "index.html?view=quick-capture"})
        self.d.wait_page("second")
        self.assertEqual(self.d.eval("return window.__quillmere.windowLabel", window="second"),
                         "second")
        self.assertEqual(self.d.eval("return location.search", window="second"),
                         "?view=quick-capture")
        refused = self.d.invoke("shell:start_dragging", window="second")
        self.assertEqual(refused["error"], "shell:start_dragging not allowed in window second")
        self.assertEqual(self.d.invoke("echo", {"x": 1}, window="second")["value"], {"x": 1})
        self.assertTrue(self.d.invoke("shell:start_dragging", window="main")["ok"])
        # The later view shares the first view's web process.
        names = [process_name(p) for p in descendants(self.d.app.pid)]
        self.assertEqual(names.count("WebKitWebProces"), 1, names)


if __name__ == "__main__":
    run_cases()
