"""The local HTTP API of the running desktop application, from curl and Python's http.client.

Run as: test_api_server.py --exe path/to/quillmere (with tests/e2e/harness on PYTHONPATH).
Every port it uses is one the system found free: other applications on the machine may hold the
default range at any time.
"""

import http.client
import json
import os
import random
import re
import resource
import signal
import socket
import stat
import subprocess
import sys
import threading

from quillmere_harness import Desktop, exe_from_argv, wait_for

DEFAULT_FIRST, DEFAULT_LAST = 21740, 21760
FAILURES = []
PASSED = []


def case(fn):
    """Runs one case, recording a failure instead of stopping the run."""
    def run(*args):
        try:
            fn(*args)
            PASSED.append(fn.__name__)
            print(f"ok   {fn.__name__}", flush=True)
        except Exception as e:  # noqa: BLE001 - every failure is reported the same way
            FAILURES.append(fn.__name__)
            print(f"FAIL {fn.__name__}: {type(e).__name__}: {e}", flush=True)
    return run


def eq(actual, expected, what=""):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def discovery_path(app):
    return os.path.join(app.env["XDG_DATA_HOME"], "com.quillmere.desktop", "api.json")


def read_discovery(app):
    path = discovery_path(app)
    wait_for(lambda: os.path.exists(path), 30, "api.json")
    with open(path, "rb") as f:
        return f.read().decode("utf-8")


def raw_request(port, data, shut_write=False, timeout=10):
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(data)
        if shut_write:
            s.shutdown(socket.SHUT_WR)
        chunks = []
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            chunks.append(chunk)
    reply = b"".join(chunks)
    head, _, body = reply.partition(b"\r\n\r\n")
    status = int(head.split(b" ")[1]) if head else 0
    return status, head.decode("latin-1"), body.decode("utf-8")


def api(port, token, method, path, body=None, headers=None):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    all_headers = {"Authorization": f"Bearer {token}"}
    all_headers.update(headers or {})
    payload = body.encode("utf-8") if isinstance(body, str) else body
    conn.request(method, path, body=payload, headers=all_headers)
    response = conn.getresponse()
    text = response.read().decode("utf-8")
    conn.close()
    return response.status, json.loads(text) if text else None


# ---- the discovery file and the lifecycle


@case
def discovery_file_is_private_and_ordered(app, info):
    text = read_discovery(app)
    mode = stat.S_IMODE(os.stat(discovery_path(app)).st_mode)
    eq(mode, 0o600, "mode")
    keys = re.findall(r'^  "(\w+)":', text, re.M)
    eq(keys, ["host", "port", "token", "pid", "version"], "keys")
    eq(text.startswith("{\n  \"host\": \"127.0.0.1\",\n"), True, "layout")
    eq(text.endswith("\n}"), True, "no line feed at the end")
    eq(bool(re.fullmatch(r"[0-9a-f]{32}", info["token"])), True, "token form")
    eq(info["pid"], app.app.pid, "pid")
    eq(info["version"], "0.1.7", "version")


@case
def health_from_curl(app, info):
    out = subprocess.run(["curl", "-s", "-H", f"Authorization: Bearer {info['token']}",
                          f"http://127.0.0.1:{info['port']}/api/v1/health"],
                         capture_output=True, text=True, timeout=20)
    eq(out.stdout, '{"data":{"port":%d,"status":"ok","version":"0.1.7"},"ok":true}' % info["port"], "body")


@case
def bad_tokens_are_refused(app, info):
    token, port = info["token"], info["port"]
    refused = ['{"error":{"code":"UNAUTHORIZED","message":"Missing or invalid Bearer token"},"ok":false}']
    table = [
        (None, 401),
        (f"Basic {token}", 401),
        (f"Bearer {token}x", 401),
        (f"Bearer\t{token}", 401),
        ("Bearer 00000000000000000000000000000000", 401),
        (f"bearer {token}", 200),
        (f"BEARER    {token}", 200),
    ]
    for header, status in table:
        lines = ["GET /api/v1/health HTTP/1.1", "Host: 127.0.0.1"]
        if header is not None:
            lines.append(f"Authorization: {header}")
        got, _, body = raw_request(port, ("\r\n".join(lines) + "\r\n\r\n").encode())
        eq(got, status, repr(header))
        if status == 401:
            eq([body], refused, repr(header))


@case
def browser_requests_are_forbidden(app, info):
    for extra in ("Origin: http://example.com\r\n", "Host: evil.example\r\n"):
        status, _, body = raw_request(
            info["port"], f"GET /api/v1/health HTTP/1.1\r\n{extra}Authorization: Bearer {info['token']}\r\n\r\n".encode())
        eq(status, 403, extra)
        eq(json.loads(body)["error"]["code"], "FORBIDDEN", extra)


@case
def limits(app, info):
    port, token = info["port"], info["token"]
    # A body over 4 MiB: http.client sends it all and still reads the 413.
    status, body = api(port, token, "POST", "/api/v1/tasks", body=b"x" * (4 * 1024 * 1024 + 1))
    eq(status, 413, "413")
    eq(body["error"], {"code": "BAD_REQUEST", "message": "request body too large"}, "413 body")
    status, _, body = raw_request(port, b"GET / HTTP/1.1\r\nX: " + b"a" * 70000)
    eq(status, 431, "431")
    eq(json.loads(body)["error"]["message"], "HTTP headers too large", "431 text")
    for request, message in ((b"\r\n\r\n", "missing HTTP method"), (b"GET\r\n\r\n", "missing HTTP target"),
                             (b"GET /\xff HTTP/1.1\r\n\r\n", "non-UTF8 HTTP headers")):
        status, _, body = raw_request(port, request)
        eq((status, json.loads(body)["error"]["message"]), (400, message), repr(request))
    # A client that sends nothing gets the idle time-out's answer, not the request deadline's.
    status, _, body = raw_request(port, b"", timeout=60)
    eq(status, 400, "silent client")
    eq(json.loads(body)["error"]["message"], "read request: Resource temporarily unavailable (os error 11)",
       "time-out text")


@case
def body_refusals(app, info):
    port, token = info["port"], info["token"]
    table = [
        ("", "EOF while parsing a value at line 1 column 0"),
        ("{}", "missing field `title` at line 1 column 2"),
        ('{"title":5}', "invalid type: integer `5`, expected a string at line 1 column 10"),
        ('{"title":"a","estimatedMin":1.5}', "invalid type: floating point `1.5`, expected i64 at line 1 column 31"),
        ('{"title":"a","title":"b"}', "duplicate field `title` at line 1 column 20"),
        ('{"title":"a"} x', "trailing characters at line 1 column 15"),
    ]
    for body, text in table:
        status, answer = api(port, token, "POST", "/api/v1/tasks", body=body)
        eq((status, answer["error"]["message"]), (400, "Invalid JSON body: " + text), body)
    status, answer = api(port, token, "POST", "/api/v1/tasks/batch", body="[" * 200 + "]" * 200)
    eq(answer["error"]["message"], "Invalid JSON body: recursion limit exceeded at line 1 column 128", "nesting")


@case
def routes(app, info):
    port, token = info["port"], info["token"]
    status, created = api(port, token, "POST", "/api/v1/tasks",
                          body='{"title":"  Plan  ","scheduledDate":" 2025-03-01 ","estimatedMin":30}')
    eq(status, 201, "create")
    task = created["data"]
    eq((task["title"], task["scheduledDate"]), ("Plan", "2025-03-01"), "trimmed")
    tid = task["id"]
    status, listed = api(port, token, "GET", "/api/v1/tasks?date=2025-03-01&q=PLAN")
    eq([t["id"] for t in listed["data"]], [tid], "list")
    status, updated = api(port, token, "PATCH", f"/api/v1/tasks/{tid}", body='{"notes":"n"}')
    eq(updated["data"]["notes"], "n", "update")
    status, answer = api(port, token, "POST", f"/api/v1/tasks/{tid}/defer", body='{"mode":"soon"}')
    eq((status, answer["error"]["message"]), (400, "unknown defer mode: soon"), "defer")
    status, answer = api(port, token, "POST", f"/api/v1/tasks/{tid}/subtasks", body='{"title":"step"}')
    eq(status, 201, "subtask")
    status, answer = api(port, token, "POST", f"/api/v1/tasks/{tid}/complete")
    eq(answer["data"]["status"], "completed", "complete")
    status, answer = api(port, token, "POST", f"/api/v1/tasks/{tid}/delete")
    eq(answer["data"], {"deleted": True, "id": tid}, "trash")
    status, answer = api(port, token, "POST", f"/api/v1/tasks/{tid}/restore")
    eq(answer["data"]["deletedAt"], None, "restore")
    status, answer = api(port, token, "POST", "/api/v1/tasks/batch", body='[{"title":"a"},{"title":"b"},{"title":"   "}]')
    eq((status, answer["error"]["message"]), (400, "task at index 2 has empty title"), "batch blank")
    status, answer = api(port, token, "POST", "/api/v1/tasks/batch", body='{"tasks":[]}')
    eq(answer["error"]["message"], "tasks list cannot be empty", "batch empty")
    status, answer = api(port, token, "POST", "/api/v1/focus/notify")
    eq((status, answer["error"]["message"]), (500, "No focused task found; pass a task ID or --title"), "notify none")
    status, answer = api(port, token, "POST", "/api/v1/tasks", body='{"title":"Review"}')
    status, answer = api(port, token, "POST", "/api/v1/focus/notify", body='{"title":"review","message":"ok?"}')
    eq((status, answer["data"]["focusState"], answer["data"]["isFocused"]), (200, "needs_attention", True), "notify")
    status, answer = api(port, token, "GET", "/api/v1/summary?date=2000-01-01")
    eq(answer, {"data": {"capacityRatio": 0.0, "completedTasks": 0, "dailyCapacityMin": 480, "estimatedTotalMin": 0,
                         "logicalToday": "2000-01-01", "overdueCount": 0, "pendingTasks": 0,
                         "remainingCapacityMin": 480, "rolloverTasks": 0, "totalTasks": 0}, "ok": True}, "summary")


def thread_count(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def trickle(sockets, stop):
    """One more header byte now and then, so that the slow clients stay below the server's idle
    time-out until stop is set."""
    while not stop.wait(1.0):
        for s in sockets:
            try:
                s.sendall(b"x")
            except OSError:
                pass  # cut off: still_waiting reports it


def still_waiting(s):
    """The server has neither answered nor closed this connection."""
    s.setblocking(False)
    try:
        s.recv(1)  # an answer's first byte, or b"" once closed
        return False
    except BlockingIOError:
        return True
    except OSError:
        return False
    finally:
        s.setblocking(True)


@case
def load(app, info):
    port, token = info["port"], info["token"]
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(max(soft, 4096), hard), hard))
    baseline = thread_count(app.app.pid)
    request = (f"GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer {token}\r\n\r\n").encode()
    sockets = []
    for _ in range(1000):
        s = socket.create_connection(("127.0.0.1", port), timeout=30)
        s.sendall(request)
        sockets.append(s)
    answered = 0
    for s in sockets:
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
        s.close()
        if data.startswith(b"HTTP/1.1 200 OK"):
            answered += 1
    eq(answered, 1000, "answers")

    # Slow header clients do not keep others waiting: curl is answered while every one of them
    # still holds its connection, its head unfinished.
    slow = []
    for _ in range(100):
        s = socket.create_connection(("127.0.0.1", port), timeout=30)
        s.sendall(b"GET /api/v1/health HTTP/1.1\r\nX-Slow: ")
        slow.append(s)
    stop = threading.Event()
    trickler = threading.Thread(target=trickle, args=(slow, stop), daemon=True)
    trickler.start()
    # -m only guards against a hang; the check is what is still open once curl has its answer.
    out = subprocess.run(["curl", "-s", "-m", "60", "-H", f"Authorization: Bearer {token}",
                          f"http://127.0.0.1:{port}/api/v1/health"], capture_output=True, text=True, timeout=90)
    stop.set()
    trickler.join()
    eq('"status":"ok"' in out.stdout, True, "curl answered")
    eq(sum(1 for s in slow if still_waiting(s)), 100, "slow clients still waiting when curl was answered")
    for s in slow:
        s.close()
    wait_for(lambda: thread_count(app.app.pid) <= baseline, 30, "the thread count to return to its baseline")


def invoke(app, cmd, args=None):
    answer = app.invoke(cmd, args or {})
    if not answer.get("ok"):
        raise AssertionError(f"{cmd}: {answer.get('error')}")
    return answer["value"]


@case
def agent_sessions_over_bridge_and_http(app, info):
    port, token = info["port"], info["token"]
    session = invoke(app, "upsert_ai_squad_event",
                     {"event": {"sessionId": "e2e", "tool": "  Claude ", "status": "waiting"}})
    eq((session["tool"], session["status"], session["promoted"]), ("claude", "needs_approval", True), "upsert")
    listed = invoke(app, "list_ai_squad_sessions")
    status, over_http = api(port, token, "GET", "/api/v1/agents")
    eq([s["sessionId"] for s in listed["sessions"]], [s["sessionId"] for s in over_http["data"]["sessions"]], "same")
    refused = app.invoke("upsert_ai_squad_event", {"event": ["only-one"]})
    eq(refused["ok"], False, "short positional report refused")
    eq("invalid length 1, expected struct AiSquadEventInput with 14 elements" in refused["error"], True, refused["error"])
    eq(invoke(app, "dismiss_ai_squad_session", {"sessionId": " e2e"}), False, "not trimmed")
    eq(invoke(app, "dismiss_ai_squad_session", {"sessionId": "e2e"}), True, "dismissed")
    eq(invoke(app, "list_ai_squad_sessions", {"quietFilter": False})["totalTracked"], 0, "gone")


@case
def detection_and_integration_info(app, info):
    rows = invoke(app, "detect_local_ai_tools")
    eq([r["id"] for r in rows], ["claude-code", "cursor", "codex", "opencode", "claude-desktop", "gemini-cli"], "rows")
    eq(rows[4]["configPath"], os.path.join(app.home, ".config/Claude/claude_desktop_config.json"), "desktop path")
    got = invoke(app, "get_ai_integration_info")
    eq((got["running"], got["port"], got["token"]), (True, info["port"], info["token"]), "info")
    eq(got["baseUrl"], f"http://127.0.0.1:{info['port']}", "base url")
    eq(json.loads(got["mcpConfigJson"]), {"mcpServers": {"quillmere": {"args": ["mcp"], "command": got["binaryPath"]}}},
       "mcp config")
    eq(os.path.realpath(got["binaryPath"]), os.path.realpath(app.exe), "binary path")


@case
def settings_changes_follow_the_server(app, info):
    fresh = invoke(app, "regenerate_ai_api_token")
    eq(fresh["token"] != info["token"] and len(fresh["token"]) == 32, True, "new token")
    wait_for(lambda: json.loads(read_discovery(app))["token"] == fresh["token"], 10, "the new token in api.json")
    status, _ = api(fresh["port"], info["token"], "GET", "/api/v1/health")
    eq(status, 401, "old token refused")
    settings = invoke(app, "get_settings")
    settings["aiApiEnabled"] = False
    invoke(app, "save_settings", {"settings": settings})
    eq(os.path.exists(discovery_path(app)), False, "switched off: no api.json")
    settings["aiApiEnabled"] = True
    invoke(app, "save_settings", {"settings": settings})
    back = json.loads(read_discovery(app))
    eq(back["token"], fresh["token"], "back on with the stored token")
    info.update(back)


@case
def stops_on_sigterm(app, info):
    path = discovery_path(app)
    status = app.stop()
    eq(status, 0, "exit status")
    eq(os.path.exists(path), False, "api.json removed")


# ---- the port range rule, on a range of ports the test holds itself


def hold(port):
    """Holds a port with a listener; None when something else holds it."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # Connections of earlier cases may linger in TIME_WAIT on these ports.
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        s.close()
        return None
    s.listen(1)
    return s


def release(sockets):
    for s in sockets:
        if s is not None:
            s.close()


def hold_free_range(size=21):
    """Holds `size` consecutive ports below those the system hands to outgoing connections, so
    nothing takes one of them while the test runs; the default range is left to applications."""
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        ephemeral_low = int(f.read().split()[0])
    choose = random.Random(os.getpid())
    for _ in range(200):
        first = choose.randrange(1024, ephemeral_low - size)
        if first <= DEFAULT_LAST and first + size > DEFAULT_FIRST:
            continue
        held = [hold(p) for p in range(first, first + size)]
        if all(s is not None for s in held):
            return first, held
        release(held)
    raise AssertionError(f"no {size} consecutive free ports found")


def set_api_port(app, port):
    settings = invoke(app, "get_settings")
    settings["aiApiPort"] = port
    return app.invoke("save_settings", {"settings": settings})


def restart(app):
    app.stop()
    app.launch()
    app.wait_window("main", visible=True, timeout=30)


@case
def whole_range_taken_refuses_and_warns_at_start(app, first, held):
    refusal = f"无法绑定本地 AI API 端口 ({first}..={first + 20})"
    answer = set_api_port(app, first)
    eq((answer["ok"], refusal in answer.get("error", "")), (False, True), f"save_settings: {answer}")
    eq(os.path.exists(discovery_path(app)), False, "no api.json after the refusal")
    restart(app)
    wait_for(lambda: "AI API server startup warning" in app.stderr(), 20, "the warning")
    lines = [l for l in app.stderr().splitlines() if "AI API server startup warning" in l]
    eq(lines, [f"AI API server startup warning: {refusal}"], "warning")
    eq(os.path.exists(discovery_path(app)), False, "no api.json")


@case
def next_port_when_the_first_is_taken(app, first, held):
    release(held[1:])  # the first port stays held
    restart(app)
    info = json.loads(read_discovery(app))
    # The next free port up (something else may take one of them meanwhile).
    eq(first < info["port"] <= first + 20, True, f"port {info['port']} after {first}")
    status, _ = api(info["port"], info["token"], "GET", "/api/v1/health")
    eq(status, 200, "served on it")


def port_range_rule(exe):
    with Desktop(exe) as app:
        app.wait_page("main")
        first, held = hold_free_range()
        try:
            whole_range_taken_refuses_and_warns_at_start(app, first, held)
            next_port_when_the_first_is_taken(app, first, held)
        finally:
            release(held)


def main():
    exe, _ = exe_from_argv()
    with Desktop(exe) as app:
        app.wait_page("main")
        # The system's choice of port: the default range may be held by other applications.
        answer = set_api_port(app, 0)
        eq(answer["ok"], True, f"save_settings: {answer}")
        info = json.loads(read_discovery(app))
        for run in (discovery_file_is_private_and_ordered, health_from_curl, bad_tokens_are_refused,
                    browser_requests_are_forbidden, limits, body_refusals, routes, load,
                    agent_sessions_over_bridge_and_http, detection_and_integration_info,
                    settings_changes_follow_the_server, stops_on_sigterm):
            run(app, info)
    port_range_rule(exe)
    print(f"{len(PASSED)} passed, {len(FAILURES)} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
