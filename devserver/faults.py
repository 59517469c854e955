"""Faults on the wire: a request is carried out as usual, then its answer is
withheld or spoilt, or the request is delivered twice.

A fault names an endpoint and the n-th call of it counted from when the fault
was set (1 the next one); it fires once. Control calls (never recorded):

    POST /_control/fault   {"endpoint": "x.php", "call": 1, "fault": "503"}
                           optional "seconds" (hold) and "bytes" (oversized)
    GET  /_control/faults  {"pending": [...], "fired": [...]}, each
                           {"endpoint", "call", "fault"}

/_control/reset forgets them too. The faults (FAULTS):

    "500", "503"     that HTTP status, an empty body
    "hold"           the answer written only after "seconds" (default 45, past
                     the client's time-out)
    "drop"           the connection closed without an answer
    "maintenance"    {"error": -113}, the maintenance refusal
    "truncated"      the first half of the answer's JSON text
    "garbage"        64 bytes that are no JSON
    "wrong_types"    the answer's members with values of the wrong kinds:
                     numbers as strings, strings as numbers, objects as arrays
                     and arrays as objects ("error" a string)
    "oversized"      a JSON object of "bytes" bytes (default 20 MB), streamed
                     without a length, the connection's end ending it
    "twice"          the whole HTTP answer written twice on the connection
    "deliver_twice"  the request carried out twice, as a proxy that sent it
                     again would; the second answer is given
"""

import json
import socket
import threading
import time

FAULTS = ("500", "503", "hold", "drop", "maintenance", "truncated", "garbage", "wrong_types", "oversized", "twice",
          "deliver_twice")
COMMANDS = {("fault", "POST"), ("faults", "GET")}
MAINTENANCE = -113
GARBAGE = bytes((i * 73 + 41) % 256 for i in range(64)).replace(b"{", b"\xff").replace(b"[", b"\xfe")
DEFAULT_HOLD = 45.0
DEFAULT_OVERSIZED = 20 * 1024 * 1024


class Faults:
    """The faults set and fired, shared by the handler threads."""

    def __init__(self):
        self._lock = threading.Lock()
        self._pending = []  # {"endpoint", "call", "fault", "seconds", "bytes", "seen"}
        self._fired = []

    def reset(self):
        with self._lock:
            self._pending.clear()
            self._fired.clear()

    def control(self, command, method, body):
        if (command, method) == ("faults", "GET"):
            with self._lock:
                return {"pending": [_public(f) for f in self._pending], "fired": list(self._fired)}
        request = json.loads(body.decode("utf-8"))
        if not isinstance(request, dict):
            raise ValueError("expected an object")
        unknown = set(request) - {"endpoint", "call", "fault", "seconds", "bytes"}
        if unknown:
            raise ValueError("unknown fault fields: " + ", ".join(sorted(unknown)))
        endpoint, call, kind = request.get("endpoint"), request.get("call", 1), request.get("fault")
        if not isinstance(endpoint, str) or not endpoint:
            raise ValueError("endpoint must be a non-empty string")
        if not isinstance(call, int) or isinstance(call, bool) or call < 1:
            raise ValueError("call must be 1 or more")
        if kind not in FAULTS:
            raise ValueError("fault must be one of " + ", ".join(FAULTS))
        seconds = request.get("seconds", DEFAULT_HOLD)
        if not isinstance(seconds, (int, float)) or not 0 <= seconds <= 600:
            raise ValueError("seconds must be 0 to 600")
        size = request.get("bytes", DEFAULT_OVERSIZED)
        if not isinstance(size, int) or not 64 <= size <= 512 * 1024 * 1024:
            raise ValueError("bytes must be 64 to 512 MB")
        with self._lock:
            self._pending.append({"endpoint": endpoint, "call": call, "fault": kind, "seconds": seconds,
                                  "bytes": size, "seen": 0})
        return {"ok": True}

    def take(self, endpoint):
        """Counts a call of the endpoint; the fault that fires on it, or None."""
        with self._lock:
            fired = None
            for fault in self._pending:
                if fault["endpoint"] != endpoint:
                    continue
                fault["seen"] += 1
                if fired is None and fault["seen"] == fault["call"]:
                    fired = fault
            if fired is not None:
                self._pending.remove(fired)
                self._fired.append(_public(fired))
            return fired


def _public(fault):
    return {"endpoint": fault["endpoint"], "call": fault["call"], "fault": fault["fault"]}


def wrong_types(value):
    """The value with every member's kind changed; "error" becomes a string."""
    if isinstance(value, dict):
        return {key: _wrong(item) for key, item in value.items()}
    return _wrong(value)


def _wrong(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return str(value)
    if isinstance(value, str):
        return len(value)
    if isinstance(value, dict):
        return [wrong_types(v) for v in value.values()]
    if isinstance(value, list):
        return {str(i): wrong_types(v) for i, v in enumerate(value)}
    return 0


def _text(answer):
    """The body an answer of the answer language would have (bytes)."""
    if "json" in answer:
        return json.dumps(answer["json"]).encode()
    return answer.get("body", "").encode()


def carry_out(fault, work):
    """Runs work() (the request carried out) once, or twice for "deliver_twice"."""
    answer = work()
    if fault is not None and fault["fault"] == "deliver_twice":
        answer = work()
    return answer


def answer(handler, fault, answer):
    """Writes the spoilt answer of a carried-out request on the handler's
    connection; False when the fault leaves the answer as it is."""
    kind = fault["fault"]
    if kind == "deliver_twice":
        return False
    if kind in ("500", "503"):
        handler._send(int(kind), b"", "text/plain")
    elif kind == "hold":
        time.sleep(fault["seconds"])
        handler._answer(answer)
    elif kind == "drop":
        handler._answer({"drop": True})
    elif kind == "maintenance":
        handler._send(200, json.dumps({"error": MAINTENANCE}).encode(), "application/json")
    elif kind == "truncated":
        text = _text(answer)
        handler._send(200, text[:len(text) // 2], "application/json")
    elif kind == "garbage":
        handler._send(200, GARBAGE, "application/octet-stream")
    elif kind == "wrong_types":
        value = answer.get("json", {"error": 0})
        handler._send(200, json.dumps(wrong_types(value)).encode(), "application/json")
    elif kind == "oversized":
        _stream_oversized(handler, fault["bytes"])
    elif kind == "twice":
        text = _text(answer)
        handler._send(answer.get("status", 200), text, "application/json")
        try:
            handler.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(text) + text)
        except (BrokenPipeError, ConnectionResetError):
            pass
    return True


def _stream_oversized(handler, size):
    head, tail = b'{"error":0,"pad":"', b'"}'
    chunk = b"x" * 65536
    left = size - len(head) - len(tail)
    handler.close_connection = True
    try:
        handler.send_response(200)
        handler.send_header("Content-Type", "application/json")
        handler.send_header("Connection", "close")
        handler.end_headers()
        handler.wfile.write(head)
        while left > 0:
            handler.wfile.write(chunk[:left])
            left -= len(chunk)
        handler.wfile.write(tail)
    except (BrokenPipeError, ConnectionResetError, socket.timeout):
        pass  # the client stopped reading: what a cap should do
