#!/usr/bin/env python3
"""Self-test of the local game server: records, scripts and start-up."""

import base64
import http.client
import json
import os
import subprocess
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devserver  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "devserver.py")


class DevServerTest(unittest.TestCase):
    def setUp(self):
        self.server = devserver.DevServer(0)
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05})
        self.thread.start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(5)

    def request(self, method, path, body=None, timeout=5):
        conn = http.client.HTTPConnection(devserver.HOST, self.server.port, timeout=timeout)
        try:
            headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
            conn.request(method, path, body=body, headers=headers)
            response = conn.getresponse()
            return response.status, response.read().decode()
        finally:
            conn.close()

    def control(self, method, command, payload=None):
        body = json.dumps(payload) if payload is not None else None
        return self.request(method, "/_control/" + command, body)

    def script(self, endpoint, *answers):
        status, text = self.control("POST", "script", {"endpoint": endpoint, "answers": list(answers)})
        self.assertEqual(200, status, text)

    def recorded(self, count=0, timeout=0):
        status, text = self.control("GET", "requests?count=%d&timeout=%g" % (count, timeout))
        self.assertEqual(200, status)
        return json.loads(text)["requests"]

    def test_records_endpoint_method_and_parameters_in_order(self):
        self.script("a.php", {"json": {"error": 0}})
        self.request("POST", "/velk/a.php", "session=s1&pos=%281%2C2%29&b=&a=x%20y")
        self.request("GET", "/velk/a.php?z=1&y=2")
        first, second = self.recorded()
        self.assertEqual("a.php", first["endpoint"])
        self.assertEqual("/velk/a.php", first["path"])
        self.assertEqual("POST", first["method"])
        self.assertEqual("session=s1&pos=%281%2C2%29&b=&a=x%20y", first["body"])
        self.assertEqual([["session", "s1"], ["pos", "(1,2)"], ["b", ""], ["a", "x y"]], first["params"])
        self.assertEqual(("GET", [["z", "1"], ["y", "2"]]), (second["method"], second["params"]))

    def test_script_answers_in_turn_and_keeps_the_last(self):
        self.script("s.php", {"status": 500}, {"status": 408}, {"body": "not json"}, {"json": {"error": 3}})
        answers = [self.request("POST", "/velk/s.php", "k=v") for _ in range(5)]
        self.assertEqual([(500, ""), (408, ""), (200, "not json"),
                          (200, '{"error": 3}'), (200, '{"error": 3}')], answers)

    def test_unknown_endpoint_is_404_and_still_recorded(self):
        self.assertEqual(404, self.request("GET", "/velk/nothing.php")[0])
        self.assertEqual(["nothing.php"], [r["endpoint"] for r in self.recorded()])

    def test_dropped_connection_gets_no_answer(self):
        self.script("d.php", {"drop": True})
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            self.request("GET", "/velk/d.php")

    def test_delay_outlasts_a_short_client_time_out(self):
        self.script("slow.php", {"delay": 2, "json": {}})
        with self.assertRaises(TimeoutError):
            self.request("GET", "/velk/slow.php", timeout=0.3)
        self.script("slow.php", {"delay": 0.05, "json": {}})
        self.assertEqual((200, "{}"), self.request("GET", "/velk/slow.php"))

    def test_base64_answers_carry_any_bytes(self):
        raw = bytes(range(256)) + b"\x89PNG\r\n\x1a\n"
        self.script("pic.png", {"base64": base64.b64encode(raw).decode()}, {"status": 500, "base64": ""})
        conn = http.client.HTTPConnection(devserver.HOST, self.server.port, timeout=5)
        try:
            conn.request("GET", "/velk/pic.png")
            response = conn.getresponse()
            self.assertEqual((200, "application/octet-stream", raw),
                             (response.status, response.getheader("Content-Type"), response.read()))
        finally:
            conn.close()
        self.assertEqual((500, ""), self.request("GET", "/velk/pic.png"))

    def test_waiting_for_requests_returns_when_they_arrived(self):
        self.script("w.php", {"json": {}})
        threading.Timer(0.1, lambda: self.request("GET", "/velk/w.php")).start()
        self.assertEqual(1, len(self.recorded(count=1, timeout=5)))
        self.assertEqual(1, len(self.recorded(count=2, timeout=0.1)))  # gives up, says what it has

    def test_reset_forgets_scripts_and_record(self):
        self.script("r.php", {"json": {}})
        self.request("GET", "/velk/r.php")
        self.assertEqual(200, self.control("POST", "reset")[0])
        self.assertEqual([], self.recorded())
        self.assertEqual(404, self.request("GET", "/velk/r.php")[0])

    def test_table_endpoints_answer_from_the_sample_document(self):
        with open(devserver.TABLE_DOCUMENT, encoding="utf-8") as f:
            document = json.load(f)
        by_name = {e["name"]: e for e in document}
        status, text = self.request("GET", "/velk/get_const_table_all.php")
        self.assertEqual((200, document), (status, json.loads(text)))
        status, text = self.request("POST", "/velk/get_const_table_ver.php", "table=version")
        self.assertEqual({"error": 0, "version": by_name["version"]["version"]}, json.loads(text))
        listed = {d["id"]: d["version"] for d in by_name["version"]["data"]}
        self.assertEqual({n: e["version"] for n, e in by_name.items() if n != "version"}, listed)
        status, text = self.request("POST", "/velk/get_const_table.php", "table=version")
        self.assertEqual([by_name["version"]], json.loads(text))
        status, text = self.request("POST", "/velk/get_const_table.php", "table=shop%2Cnothing%2Cexp")
        self.assertEqual([by_name["shop"], by_name["exp"]], json.loads(text))
        for body in ["", "table="]:
            status, text = self.request("POST", "/velk/get_const_table.php", body)
            self.assertEqual({"error": -1}, json.loads(text))

    def test_bad_control_requests_are_refused(self):
        cases = [
            {"endpoint": "", "answers": [{}]},
            {"endpoint": "x.php", "answers": []},
            {"endpoint": "x.php", "answers": [{"status": 99}]},
            {"endpoint": "x.php", "answers": [{"json": {}, "body": ""}]},
            {"endpoint": "x.php", "answers": [{"body": "", "base64": ""}]},
            {"endpoint": "x.php", "answers": [{"base64": "not base64!"}]},
            {"endpoint": "x.php", "answers": [{"base64": 12}]},
            {"endpoint": "x.php", "answers": [{"delay": -1}]},
            {"endpoint": "x.php", "answers": [{"colour": "red"}]},
            [1, 2],
        ]
        for case in cases:
            self.assertEqual(400, self.control("POST", "script", case)[0], case)
        self.assertEqual(400, self.request("POST", "/_control/script", "{not json")[0])
        self.assertEqual(404, self.control("GET", "unknown")[0])
        self.assertEqual([], self.recorded())


class StartUpTest(unittest.TestCase):
    def test_free_port_config_and_end_on_stdin_close(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump({"scripts": {"c.php": [{"json": {"error": 7}}]}}, f)
        try:
            proc = subprocess.Popen([sys.executable, SCRIPT, "--port", "0", "--config", f.name, "--watch-stdin"],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            try:
                line = proc.stdout.readline().decode()
                self.assertRegex(line, r"^PORT \d+\n$")
                conn = http.client.HTTPConnection(devserver.HOST, int(line.split()[1]), timeout=5)
                conn.request("GET", "/velk/c.php")
                self.assertEqual('{"error": 7}', conn.getresponse().read().decode())
                conn.close()
                proc.stdin.close()
                self.assertEqual(0, proc.wait(timeout=10))
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
                proc.stdout.close()
        finally:
            os.unlink(f.name)

    def test_bad_config_ends_with_an_error(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump({"scripts": {"c.php": [{"status": "ok"}]}}, f)
        try:
            result = subprocess.run([sys.executable, SCRIPT, "--config", f.name],
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
            self.assertEqual(2, result.returncode)
            self.assertEqual(b"", result.stdout)
        finally:
            os.unlink(f.name)


if __name__ == "__main__":
    unittest.main()
