#!/usr/bin/env python3
"""The cli, notify and mcp modes against the running desktop application under Xvfb."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from quillmere_harness import Desktop, exe_from_argv

EXE = None
MCP_CLIENT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mcp-client")

RECORD_EVENTS = """
if (!window.__qmSeen) {
  window.__qmSeen = [];
  const forward = window.__quillmere.dispatch;
  window.__quillmere.dispatch = (name, payload) => { window.__qmSeen.push([name, payload]); return forward(name, payload); };
}
return true;
"""


class RunningApp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = Desktop(EXE)
        cls.app.start()
        cls.app.wait_page("main")
        # Let the system choose the port, so parallel runs on one machine never compete for 21740.
        settings = cls.app.invoke("get_settings")
        assert settings["ok"], settings
        settings["value"]["aiApiPort"] = 0
        saved = cls.app.invoke("save_settings", {"settings": settings["value"]})
        assert saved["ok"], saved
        cls.data_dir = os.path.join(cls.app.env["XDG_DATA_HOME"], "com.quillmere.desktop")
        cls.discovery = os.path.join(cls.data_dir, "api.json")
        deadline = time.monotonic() + 60
        while not os.path.exists(cls.discovery):
            if time.monotonic() > deadline:
                raise TimeoutError("no api.json; stderr:\n" + cls.app.stderr())
            time.sleep(0.1)
        with open(cls.discovery) as f:
            cls.server = json.load(f)

    @classmethod
    def tearDownClass(cls):
        cls.app.close()

    def client_env(self, **extra):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.app.home,
               "XDG_DATA_HOME": self.app.env["XDG_DATA_HOME"]}
        env.update(extra)
        return env

    def cli(self, *words, env=None, stdin=b"", cwd=None):
        return subprocess.run([EXE, "cli", *words], input=stdin, capture_output=True, timeout=30,
                              env=env or self.client_env(), cwd=cwd or self.app.home)

    def test_1_status(self):
        r = self.cli("status")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), f"Quillmere API running (port: {self.server['port']}, version: 0.1.7)\n")

    def test_2_add_list_summary(self):
        r = self.cli("add", "Write report", "--priority", "P1", "--est", "30", "--date", "2025-03-01")
        self.assertEqual(r.returncode, 0, r.stderr)
        task = json.loads(r.stdout)
        self.assertEqual((task["title"], task["priority"], task["estimatedMin"], task["scheduledDate"]),
                         ("Write report", "P1", 30, "2025-03-01"))
        self.assertTrue(r.stdout.decode().startswith('{\n  "actualSec": 0,\n'), r.stdout)
        r = self.cli("list", "--date", "2025-03-01")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), f"[ ] [P1] Write report — 2025-03-01 [{task['id']}] (30m)\n")
        r = self.cli("summary", "--date=2025-03-01")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), "Date: 2025-03-01 | Total: 1 (Pending: 1, Completed: 0) | Rollover: 0 | "
                                            "Est: 30m / 480m (Rem: 450m) | Overdue: 0\n")
        r = self.cli("list", "--date", "2025-03-01", "--json")
        envelope = json.loads(r.stdout)
        self.assertEqual(envelope["ok"], True)
        self.assertEqual([t["id"] for t in envelope["data"]], [task["id"]])

    def test_3_server_refusals(self):
        r = self.cli("batch-add", "--stdin", stdin=b"[]")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), "[HTTP_ERROR] tasks list cannot be empty\n")
        r = self.cli("defer", "no-such-id", "soon")
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.decode().startswith("[HTTP_ERROR] "), r.stderr)
        with tempfile.TemporaryDirectory() as other:
            with open(os.path.join(other, "api.json"), "w") as f:
                json.dump({**self.server, "token": "0" * 32}, f)
            r = self.cli("status", env=self.client_env(QUILLMERE_DATA_DIR=other))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), "[HTTP_ERROR] Missing or invalid Bearer token\n")

    def test_4_notify_flags_the_task_with_its_source(self):
        self.assertTrue(self.app.eval(RECORD_EVENTS))
        r = self.cli("add", "Write notes", "--date", "2025-03-02")
        self.assertEqual(r.returncode, 0, r.stderr)
        work = os.path.join(self.app.home, "proj")
        os.makedirs(work, exist_ok=True)
        # Only HOME and PATH: the data folder follows from HOME alone.
        env = {"HOME": self.app.home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
               "TERM_PROGRAM": " Apple_Terminal "}
        r = subprocess.run(["env", "-i", *[f"{k}={v}" for k, v in env.items()], EXE, "notify", "--title",
                            "Write notes", "-m", "hi"], capture_output=True, timeout=30, cwd=work)
        self.assertEqual(r.returncode, 0, r.stderr)
        task = json.loads(r.stdout)
        self.assertEqual(task["title"], "Write notes")
        self.assertEqual(task["focusState"], "needs_attention")
        self.assertEqual(task["attentionMessage"], "hi")
        self.assertEqual(task["sourceApp"], "Terminal")
        self.assertEqual(task["sourceBundleId"], "com.apple.Terminal")
        self.assertEqual(task["sourceWindowTitle"], "proj")
        self.assertEqual(task["sourceCwd"], os.path.realpath(work))
        self.assertIsInstance(task["sourcePid"], int)
        listed = json.loads(self.cli("list", "--date", "2025-03-02", "--json").stdout)["data"]
        self.assertEqual([t["focusState"] for t in listed if t["id"] == task["id"]], ["needs_attention"])
        deadline = time.monotonic() + 10
        pulses = []
        while not pulses and time.monotonic() < deadline:
            pulses = self.app.eval("return window.__qmSeen.filter(e => e[0] === 'focus-attention-pulse')")
            time.sleep(0.1)
        self.assertTrue(pulses, "no focus-attention-pulse reached the window")

    def test_5_mcp_sdk_client(self):
        node = shutil.which("node")
        if node is None:
            self.skipTest("node is not installed")
        env = self.client_env()
        r = subprocess.run([node, os.path.join(MCP_CLIENT_DIR, "mcp_sdk_test.mjs"), EXE, "running"],
                           capture_output=True, timeout=60, env=env, cwd=MCP_CLIENT_DIR)
        self.assertEqual(r.returncode, 0, r.stdout.decode() + r.stderr.decode())


if __name__ == "__main__":
    EXE, rest = exe_from_argv()
    EXE = os.path.abspath(EXE)
    unittest.main(argv=[sys.argv[0], *rest])
