#!/usr/bin/env python3
"""The cli, notify and mcp modes of the real executable against no server and a fake one.

Usage: clients_fake_server_test.py /path/to/quillmere
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

BIN = None
NOT_RUNNING = "[APP_NOT_RUNNING] Quillmere 桌面端未运行或未开启 AI 接口，请先打开Quillmere"
HELP_LINES = [
    "Quillmere CLI (talks to running Quillmere desktop app via local HTTP API)",
    "",
    "Global flags:",
    "  --json                 Output machine-readable JSON envelope",
    "",
    "Commands:",
    "  status",
    "  summary [--date YYYY-MM-DD]",
    "  list [--date YYYY-MM-DD] [--status pending|completed|abandoned] [--priority P0|P1|P2|P3] [-q|--query TEXT] [--include-deleted]",
    "  add <title> [--priority P0..P3] [--est MIN] [--date YYYY-MM-DD] [--start ISO] [--due ISO] [--notes TEXT] [--subtask TEXT]...",
    "  batch-add --stdin | --file <path>",
    "  update <id> [--title ...] [--priority ...] [--est MIN|null] [--date ...] [--start ISO|null] [--due ISO|null] [--notes TEXT|null]",
    "  done <id> [--undo]",
    "  delete <id>",
    "  restore <id>",
    "  defer <id> <today|tomorrow|plus_1h|+1h>",
    "  notify [<task_id>] [--title TEXT] [--state needs_attention|waiting|focusing] [--message TEXT] [--app NAME] [--bundle-id ID] [--window TITLE] [--pid N] [--cwd PATH] [--no-detect] [--no-auto-focus]",
    "  subtask add <task_id> <title>",
    "  subtask toggle <subtask_id>",
    "  subtask delete <subtask_id>",
    "  help",
]
HELP = "\n".join(HELP_LINES)


class FakeServer:
    """Accepts one connection on loopback, records the request, answers canned bytes."""

    def __init__(self, response: bytes):
        self.response = response
        self.request = b""
        self.connections = 0
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(4)
        self.sock.settimeout(10)
        self.port = self.sock.getsockname()[1]
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        try:
            conn, _ = self.sock.accept()
        except OSError:
            return
        self.connections += 1
        with conn:
            wanted = None
            while wanted is None or len(self.request) < wanted:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                self.request += chunk
                end = self.request.find(b"\r\n\r\n")
                if end >= 0 and wanted is None:
                    length = 0
                    for line in self.request[:end].split(b"\r\n")[1:]:
                        name, _, value = line.partition(b":")
                        if name.strip().lower() == b"content-length":
                            length = int(value.strip())
                    wanted = end + 4 + length
            conn.sendall(self.response)

    def close(self):
        try:
            self.sock.shutdown(socket.SHUT_RDWR)  # wakes a pending accept
        except OSError:
            pass
        self.thread.join(5)
        self.sock.close()

    def body(self) -> bytes:
        return self.request.split(b"\r\n\r\n", 1)[1]

    def request_line(self) -> str:
        return self.request.split(b"\r\n", 1)[0].decode()


def ok_response(data, status="200 OK") -> bytes:
    body = json.dumps({"ok": True, "data": data}).encode()
    return f"HTTP/1.1 {status}\r\nContent-Length: {len(body)}\r\n\r\n".encode() + body


def closed_port() -> int:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class ClientCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.data_dir = self.tmp.name
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.data_dir,
                    "QUILLMERE_DATA_DIR": self.data_dir}

    def tearDown(self):
        self.tmp.cleanup()

    def point_at(self, port, host="127.0.0.1", token="tok"):
        with open(os.path.join(self.data_dir, "api.json"), "w") as f:
            json.dump({"host": host, "port": port, "token": token, "pid": 1, "version": "0.1.7"}, f)

    def run_bin(self, *args, env=None, stdin=b""):
        return subprocess.run([BIN, *args], input=stdin, capture_output=True, env=env or self.env,
                              cwd=self.data_dir, timeout=20)


class CliWithoutApp(ClientCase):
    def test_status_without_app_or_with_a_stale_file(self):
        for prepare in (lambda: None, lambda: self.point_at(closed_port())):
            prepare()
            r = self.run_bin("cli", "status")
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stdout, b"")
            self.assertEqual(r.stderr.decode(), NOT_RUNNING + "\n")

    def test_argument_refusals(self):
        cases = [
            (["cli", "add"], "[INVALID_ARGS] Usage: add <title> [flags]"),
            (["cli", "add", "Buy", "milk"], "[INVALID_ARGS] Unexpected extra positional argument: milk"),
            (["cli", "LIST"], "[UNKNOWN_COMMAND] Unknown subcommand: LIST. Run `quillmere cli help` for usage."),
            (["notify", "a", "b"], "[INVALID_ARGS] Unexpected extra positional argument: b"),
        ]
        for args, line in cases:
            r = self.run_bin(*args)
            self.assertEqual(r.returncode, 1, args)
            self.assertEqual(r.stderr.decode(), line + "\n", args)
            self.assertEqual(r.stdout, b"", args)
        r = self.run_bin("cli", "add", "--json")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode(),
                         '{"error":{"code":"INVALID_ARGS","message":"Usage: add <title> [flags]"},"ok":false}\n')

    def test_help_needs_a_data_folder(self):
        for env in ({"PATH": self.env["PATH"]}, {"PATH": self.env["PATH"], "HOME": "", "QUILLMERE_DATA_DIR": ""}):
            r = self.run_bin("cli", "help", env=env)
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr.decode(), "[PROTOCOL_ERROR] 无法解析用户目录 HOME\n")

    def test_an_answer_that_cannot_be_written_fails(self):
        for args in (["cli", "help"], ["cli", "help", "--json"], ["cli", "add", "--json"]):
            with open("/dev/full", "wb") as full:
                r = subprocess.run([BIN, *args], stdout=full, stderr=subprocess.PIPE, env=self.env,
                                   cwd=self.data_dir, timeout=20)
            self.assertEqual(r.returncode, 1, args)
            self.assertEqual(r.stderr.decode(), "[IO_ERROR] write stdout: No space left on device\n", args)

    def test_help_and_json_outputs(self):
        for args in (["cli"], ["cli", "help"], ["cli", "--help"], ["cli", "-h"], ["cli", "help", "x", "--y"]):
            r = self.run_bin(*args)
            self.assertEqual(r.returncode, 0, args)
            self.assertEqual(r.stdout.decode(), HELP + "\n", args)
        r = self.run_bin("cli", "--json")
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout.decode(), '{"data":{"help":' + json.dumps(HELP, ensure_ascii=False) + '},"ok":true}\n')


class CliAgainstFakeServer(ClientCase):
    def exchange(self, response: bytes, *args, host="127.0.0.1", env=None, stdin=b""):
        server = FakeServer(response)
        try:
            self.point_at(server.port, host=host)
            result = self.run_bin(*args, env=env, stdin=stdin)
        finally:
            server.close()
        return server, result

    def test_non_json_error_body_is_a_protocol_error(self):
        response = b"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"
        _, r = self.exchange(response, "cli", "status")
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.decode().startswith("[PROTOCOL_ERROR] invalid JSON response (500): "), r.stderr)
        self.assertTrue(r.stderr.decode().endswith(" (oops)\n"), r.stderr)

    def test_non_loopback_host_gets_no_request(self):
        server, r = self.exchange(ok_response({}), "cli", "status", host="192.0.2.1")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr.decode(), NOT_RUNNING + "\n")
        self.assertEqual(server.connections, 0)

    def test_text_outputs(self):
        task = {"id": "3f2a", "title": "Write report", "priority": "P1", "scheduledDate": "2025-03-01",
                "status": "pending", "estimatedMin": 30}
        server, r = self.exchange(ok_response([task]), "cli", "list", "--date", "2025-03-01", "-q", "write report")
        self.assertEqual(server.request_line(), "GET /api/v1/tasks?date=2025-03-01&q=write%20report HTTP/1.1")
        self.assertEqual(r.stdout.decode(), "[ ] [P1] Write report — 2025-03-01 [3f2a] (30m)\n")
        _, r = self.exchange(ok_response({"port": 21740, "version": "0.1.7", "ok": True}), "cli", "status")
        self.assertEqual(r.stdout.decode(), "Quillmere API running (port: 21740, version: 0.1.7)\n")
        _, r = self.exchange(ok_response({"z": 1, "a": [], "m": {}}), "cli", "done", "x", "--json")
        self.assertEqual(r.stdout.decode(), '{"data":{"a":[],"m":{},"z":1},"ok":true}\n')
        _, r = self.exchange(ok_response({"z": 1, "a": []}), "cli", "done", "x")
        self.assertEqual(r.stdout.decode(), '{\n  "a": [],\n  "z": 1\n}\n')

    def test_batch_add_sends_standard_input_unchanged(self):
        server, r = self.exchange(ok_response([]), "cli", "batch-add", "--stdin", stdin=b' {"tasks":[{"title":"a"}]} ')
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(server.request_line(), "POST /api/v1/tasks/batch HTTP/1.1")
        self.assertEqual(server.body(), b'{"tasks":[{"title":"a"}]}')
        server, r = self.exchange(ok_response([]), "cli", "batch-add", "--stdin", stdin=b"")
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.decode().startswith("[INVALID_ARGS] Invalid JSON input: "))
        self.assertEqual(server.connections, 0)

    def test_notify_detects_the_terminal(self):
        env = {"HOME": self.data_dir, "PATH": self.env["PATH"], "TERM_PROGRAM": " Apple_Terminal ",
               "QUILLMERE_DATA_DIR": self.data_dir}
        server, r = self.exchange(ok_response({"id": "t"}), "notify", "--title", "Write", "-m", "hi", env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(server.request_line(), "POST /api/v1/focus/notify HTTP/1.1")
        body = json.loads(server.body())
        self.assertEqual(body, {
            "autoFocus": True, "message": "hi", "state": "needs_attention", "title": "Write",
            "sourceApp": "Terminal", "sourceBundleId": "com.apple.Terminal",
            "sourceCwd": os.path.realpath(self.data_dir), "sourcePid": os.getpid(),
            "sourceWindowTitle": os.path.basename(os.path.realpath(self.data_dir)),
        })
        self.assertEqual(list(json.loads(server.body(), object_pairs_hook=lambda p: [k for k, _ in p])),
                         sorted(body.keys()))


class McpRaw(ClientCase):
    def mcp(self, lines: bytes):
        return subprocess.run([BIN, "mcp", "ignored", "words"], input=lines, capture_output=True, env=self.env,
                              timeout=20)

    def test_protocol_lines(self):
        lines = b"\n".join([
            b'{"jsonrpc":"2.0","id":1,"method":"ping"}',
            b'{"id":2,"method":"initialize"}',
            b'{"id":3,"method":"initialize","params":{"protocolVersion":"2025-06-18"}}',
            b"not json",
            b'{"id":4,"method":5}',
            b'{"id":5,"method":"Tools/List"}',
            b'{"id":6,"method":"tools/call","params":[1]}',
            b"[]",
            b'{"method":"notifications/initialized"}',
            b'{"id":7,"method":"tools/call","params":{"name":"list_tasks"}}',
            b'{"id":8,"method":"tools/list"}',
        ])
        r = self.mcp(lines)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, b"")
        replies = [json.loads(line) for line in r.stdout.decode().splitlines()]
        self.assertEqual([rep["id"] for rep in replies], [1, 2, 3, None, 4, 5, 6, 7, 8])
        self.assertEqual(r.stdout.decode().splitlines()[0], '{"id":1,"jsonrpc":"2.0","result":{}}')
        self.assertEqual(replies[1]["result"], {"capabilities": {"tools": {"listChanged": False}},
                                                "protocolVersion": "2024-11-05",
                                                "serverInfo": {"name": "quillmere", "version": "0.1.7"}})
        self.assertEqual(replies[2]["result"]["protocolVersion"], "2025-06-18")
        self.assertEqual(replies[3]["error"]["code"], -32700)
        self.assertTrue(replies[3]["error"]["message"].startswith("Parse error: "))
        self.assertEqual(replies[4]["error"], {"code": -32600, "message": "Invalid Request: missing method"})
        self.assertEqual(replies[5]["error"], {"code": -32601, "message": "Method not found: Tools/List"})
        self.assertEqual(replies[6]["error"], {"code": -32602, "message": "Invalid params: missing tool name"})
        self.assertEqual(replies[7]["result"], {"content": [{"text": NOT_RUNNING, "type": "text"}], "isError": True})
        tools = replies[8]["result"]["tools"]
        self.assertEqual(len(tools), 13)
        self.assertTrue(all(t["inputSchema"]["type"] == "object" for t in tools))

    def test_not_utf8_ends_with_status_1(self):
        r = self.mcp(b'{"id":1,"method":"ping"}\n{"id":"\xff"}\n{"id":2,"method":"ping"}\n')
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b'{"id":1,"jsonrpc":"2.0","result":{}}\n')
        self.assertTrue(r.stderr.decode().startswith("[quillmere-mcp] stdin read error: "), r.stderr)

    def test_last_line_without_line_feed_is_answered(self):
        r = self.mcp(b'{"id":1,"method":"ping"}')
        self.assertEqual((r.returncode, r.stdout), (0, b'{"id":1,"jsonrpc":"2.0","result":{}}\n'))

    def test_closed_output_is_a_write_error_not_a_signal(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        proc = subprocess.Popen([BIN, "mcp"], stdin=subprocess.PIPE, stdout=write_end, stderr=subprocess.PIPE,
                                env=self.env)
        os.close(write_end)
        _, err = proc.communicate(b'{"id":1,"method":"ping"}\n', timeout=20)
        self.assertEqual(proc.returncode, 1)
        self.assertTrue(err.decode().startswith("[quillmere-mcp] stdout write error: "), err)

    def test_without_a_data_folder_it_warns_and_serves(self):
        r = subprocess.run([BIN, "mcp"], input=b'{"id":1,"method":"ping"}\n', capture_output=True,
                           env={"PATH": self.env["PATH"]}, cwd=self.data_dir, timeout=20)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stderr.decode(),
                         "[quillmere-mcp] warning resolving data dir: [PROTOCOL_ERROR] 无法解析用户目录 HOME\n")
        self.assertEqual(r.stdout, b'{"id":1,"jsonrpc":"2.0","result":{}}\n')


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
