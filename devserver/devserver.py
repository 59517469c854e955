#!/usr/bin/env python3
"""A small stand-in for the game server, for development and tests.

Listens on 127.0.0.1 only. The client's requests go to any path whose last
component is the endpoint name ("/velk/upgrade_building.php"). Every such
request is recorded: endpoint, method, parameters in the order they were sent
(form body of a POST, query of a GET) and the raw body.

Each endpoint answers from its script of answers when a test has set one,
otherwise from its built-in handler in ENDPOINTS, otherwise with HTTP 404.
The built-in game-table endpoints answer from assets/Table.json.
An answer is a JSON object:

    {"status": 200,            HTTP status (default 200)
     "json": {...},            body written as JSON, or
     "body": "text",           body written as it stands (UTF-8), or
     "base64": "iVBORw0K...",  body of these bytes (an image, say)
     "drop": true,             close the connection without any answer
     "delay": 0.5}             seconds to wait before answering (or dropping)

A script is a list of answers taken one per request; the last one stays and
answers every later request.

Control interface, on the same port (never recorded):

    POST /_control/reset                 forget every script and the record
    POST /_control/script                {"endpoint": "x.php", "answers": [...]}
    GET  /_control/requests[?count=N&timeout=S]
                                         {"requests": [...]}; with count, waits
                                         up to S seconds for N requests first

The same scripts can be given at start-up with --config FILE holding
{"scripts": {"x.php": [answers...]}}.

The game endpoints answer from the game state (accounts, sessions, bases),
kept in --state DIR or in memory; README.md lists them and their control calls.
Faults on the wire (an answer withheld or spoilt after the request was carried
out) are set with /_control/fault; see faults.py.

Usage: devserver.py [--port N] [--config FILE] [--state DIR] [--battle-runner PATH] [--watch-stdin] [--verbose]
With --port 0 a free port is taken. The first line written to stdout is
"PORT <n>". With --watch-stdin the server ends when its stdin closes, so a
test that dies cannot leave it running.
"""

import argparse
import base64
import binascii
import json
import os
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.dont_write_bytecode = True  # keep the source folder clean
import faults  # noqa: E402
import gamestate  # noqa: E402

HOST = "127.0.0.1"
CONTROL_PREFIX = "/_control/"
MAX_BODY = 64 * 1024 * 1024

TABLE_DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Table.json")
_table_lock = threading.Lock()
_table_cache = []


def _table_document():
    """The sample game-table document, read once."""
    with _table_lock:
        if not _table_cache:
            with open(TABLE_DOCUMENT, "r", encoding="utf-8") as f:
                _table_cache.append(json.load(f))
        return _table_cache[0]


def _table_element(name):
    for element in _table_document():
        if isinstance(element, dict) and element.get("name") == name:
            return element
    return None


_param = gamestate.param


def _const_table_all(record):
    return {"json": _table_document()}


def _const_table_ver(record):
    version = _table_element("version")
    if _param(record, "table") != "version" or version is None:
        return {"json": {"error": -1}}
    return {"json": {"error": 0, "version": version["version"]}}


def _const_table(record):
    """The named table elements in the order asked; unknown names are left out."""
    names = _param(record, "table")
    if not names:
        return {"json": {"error": -1}}
    elements = [_table_element(name) for name in names.split(",")]
    return {"json": [e for e in elements if e is not None]}


# Built-in answers by endpoint name: handler(record) -> answer. Endpoints join
# as the client starts sending them.
ENDPOINTS = {
    "get_const_table_all.php": _const_table_all,
    "get_const_table_ver.php": _const_table_ver,
    "get_const_table.php": _const_table,
}


def _validate_answer(answer):
    if not isinstance(answer, dict):
        raise ValueError("an answer must be an object")
    known = {"status", "json", "body", "base64", "drop", "delay"}
    unknown = set(answer) - known
    if unknown:
        raise ValueError("unknown answer fields: " + ", ".join(sorted(unknown)))
    status = answer.get("status", 200)
    if not isinstance(status, int) or not 100 <= status <= 599:
        raise ValueError("status must be an HTTP status code")
    if len({"json", "body", "base64"} & set(answer)) > 1:
        raise ValueError("json, body and base64 exclude each other")
    if "body" in answer and not isinstance(answer["body"], str):
        raise ValueError("body must be a string")
    if "base64" in answer:
        _decode_base64(answer["base64"])
    delay = answer.get("delay", 0)
    if not isinstance(delay, (int, float)) or delay < 0 or delay > 600:
        raise ValueError("delay must be 0 to 600 seconds")
    if not isinstance(answer.get("drop", False), bool):
        raise ValueError("drop must be true or false")


def _decode_base64(text):
    if not isinstance(text, str):
        raise ValueError("base64 must be a string")
    try:
        return base64.b64decode(text, validate=True)
    except binascii.Error as e:
        raise ValueError("base64: " + str(e))


class State:
    """Scripts and the request record, shared by the handler threads."""

    def __init__(self):
        self._cond = threading.Condition()
        self._scripts = {}
        self._requests = []

    def reset(self):
        with self._cond:
            self._scripts.clear()
            self._requests.clear()

    def set_script(self, endpoint, answers):
        if not isinstance(endpoint, str) or not endpoint:
            raise ValueError("endpoint must be a non-empty string")
        if not isinstance(answers, list) or not answers:
            raise ValueError("answers must be a non-empty list")
        for answer in answers:
            _validate_answer(answer)
        with self._cond:
            self._scripts[endpoint] = list(answers)

    def record(self, entry):
        """Records a request and takes its scripted answer (None: no script)."""
        with self._cond:
            self._requests.append(entry)
            self._cond.notify_all()
            script = self._scripts.get(entry["endpoint"])
            if not script:
                return None
            return script.pop(0) if len(script) > 1 else script[0]

    def requests(self, count=0, timeout=0.0):
        deadline = time.monotonic() + timeout
        with self._cond:
            while len(self._requests) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self._cond.wait(left)
            return list(self._requests)


class Handler(BaseHTTPRequestHandler):
    server_version = "devserver/1"
    # HTTP/1.1 for "Expect: 100-continue"; every answer closes its connection,
    # so a client never re-sends a request on a reused connection by itself.
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)

    def do_GET(self):
        self._handle()

    def do_POST(self):
        self._handle()

    def _read_body(self):
        length = self.headers.get("Content-Length")
        if length is None:
            return b""
        try:
            n = int(length)
        except ValueError:
            n = -1
        if n < 0 or n > MAX_BODY:
            raise ValueError("bad Content-Length")
        return self.rfile.read(n)

    def _handle(self):
        split = urllib.parse.urlsplit(self.path)
        try:
            body = self._read_body()
        except ValueError as e:
            self._send(400, str(e).encode(), "text/plain")
            return
        if split.path.startswith(CONTROL_PREFIX):
            self._control(split, body)
        else:
            self._game(split, body)

    def _game(self, split, body):
        text = body.decode("utf-8", errors="replace")
        form = text if self.command == "POST" else split.query
        entry = {
            "endpoint": split.path.rsplit("/", 1)[-1],
            "path": split.path,
            "method": self.command,
            "query": split.query,
            "body": text,
            "params": [list(p) for p in urllib.parse.parse_qsl(form, keep_blank_values=True)],
        }
        fault = self.server.faults.take(entry["endpoint"])

        def work():
            answer = self.server.state.record(entry)
            if answer is None:
                builtin = ENDPOINTS.get(entry["endpoint"]) or self.server.game.handler(entry["endpoint"])
                answer = builtin(entry) if builtin else {"status": 404, "body": "unknown endpoint"}
            return answer
        answer = faults.carry_out(fault, work)
        if fault is None or not faults.answer(self, fault, answer):
            self._answer(answer)

    def _answer(self, answer):
        delay = answer.get("delay", 0)
        if delay:
            time.sleep(delay)
        if answer.get("drop"):
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if "json" in answer:
            payload, kind = json.dumps(answer["json"]).encode(), "application/json"
        elif "base64" in answer:
            payload, kind = _decode_base64(answer["base64"]), "application/octet-stream"
        else:
            payload, kind = answer.get("body", "").encode(), "text/plain"
        self._send(answer.get("status", 200), payload, kind)

    def _control(self, split, body):
        state = self.server.state
        command = split.path[len(CONTROL_PREFIX):]
        try:
            if command == "reset" and self.command == "POST":
                state.reset()
                self.server.faults.reset()
                reply = {"ok": True}
            elif command == "script" and self.command == "POST":
                request = json.loads(body.decode("utf-8"))
                if not isinstance(request, dict):
                    raise ValueError("expected an object")
                state.set_script(request.get("endpoint"), request.get("answers"))
                reply = {"ok": True}
            elif command == "requests" and self.command == "GET":
                query = dict(urllib.parse.parse_qsl(split.query))
                count = int(query.get("count", 0))
                timeout = min(float(query.get("timeout", 0)), 60.0)
                reply = {"requests": state.requests(count, timeout)}
            elif (command, self.command) in faults.COMMANDS:
                reply = self.server.faults.control(command, self.command, body)
            elif (command, self.command) in gamestate.CONTROLS:
                reply = self.server.game.control(command, self.command, body, split.query)
            else:
                self._send(404, b"unknown control command", "text/plain")
                return
        except ValueError as e:  # json.JSONDecodeError is a ValueError too
            self._send(400, json.dumps({"ok": False, "reason": str(e)}).encode(), "application/json")
            return
        self._send(200, json.dumps(reply).encode(), "application/json")

    def _send(self, status, payload, kind):
        try:
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(payload)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(payload)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up first (a time-out)


class DevServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port=0, verbose=False, game=None):
        super().__init__((HOST, port), Handler)
        self.state = State()
        self.faults = faults.Faults()
        self.game = game if game is not None else gamestate.GameState()
        self.verbose = verbose

    def server_close(self):
        super().server_close()
        self.game.close()

    @property
    def port(self):
        return self.server_address[1]

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


def load_config(state, path):
    with open(path, "r", encoding="utf-8") as f:
        config = json.load(f)
    scripts = config.get("scripts", {}) if isinstance(config, dict) else None
    if not isinstance(scripts, dict):
        raise ValueError("config: \"scripts\" must be an object")
    for endpoint, answers in scripts.items():
        state.set_script(endpoint, answers)


def _watch_stdin(server):
    try:
        while sys.stdin.buffer.read(4096):
            pass
    except OSError:
        pass
    server.shutdown()


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local game server for development and tests.")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: a free one)")
    parser.add_argument("--config", help="JSON file with answer scripts")
    parser.add_argument("--watch-stdin", action="store_true", help="end when stdin closes")
    parser.add_argument("--verbose", action="store_true", help="log every request to stderr")
    parser.add_argument("--state", metavar="DIR", help="folder of the game state (default: in memory)")
    parser.add_argument("--battle-runner", metavar="PATH", help="the battle runner that re-runs every battle's record")
    args = parser.parse_args(argv)

    try:
        game = gamestate.GameState(args.state, args.battle_runner)
    except (OSError, ValueError) as e:
        print("devserver: " + str(e), file=sys.stderr)
        return 2
    server = DevServer(args.port, args.verbose, game)
    try:
        if args.config:
            load_config(server.state, args.config)
    except (OSError, ValueError) as e:
        print("devserver: " + str(e), file=sys.stderr)
        server.server_close()
        return 2
    print("PORT %d" % server.port, flush=True)
    if args.watch_stdin:
        threading.Thread(target=_watch_stdin, args=(server,), daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
