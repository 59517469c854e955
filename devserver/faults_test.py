#!/usr/bin/env python3
"""Faults on the wire: each one after the request was carried out."""

import json
import os
import socket
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402  (before the server modules: it loads them)
import devserver  # noqa: E402
import faults  # noqa: E402


class FaultsTest(gamestate_test.GameStateCase):
    def raw(self, method, path, body=b"", timeout=5):
        """The whole byte stream the server wrote before closing; None on a time-out."""
        with socket.create_connection((devserver.HOST, self.server.port), timeout=timeout) as s:
            s.sendall(b"%s %s HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n"
                      b"Content-Type: application/x-www-form-urlencoded\r\n\r\n%s"
                      % (method.encode(), path.encode(), len(body), body))
            data = b""
            try:
                while True:
                    chunk = s.recv(1 << 16)
                    if not chunk:
                        return data
                    data += chunk
            except socket.timeout:
                return None

    def ctl(self, command, payload=None):
        body = json.dumps(payload).encode() if payload is not None else b""
        data = self.raw("POST" if payload is not None else "GET", "/_control/" + command, body)
        head, _, text = data.partition(b"\r\n\r\n")
        return int(head.split()[1]), json.loads(text)

    def gems(self):
        status, text = self.body(self.raw("POST", "/velk/get_user_data.php", b"session=S1"))
        return json.loads(text)["user"]["gem"]

    @staticmethod
    def body(data):
        head, _, text = data.partition(b"\r\n\r\n")
        return int(head.split()[1]), text

    def test_each_fault_comes_after_the_purchase_was_made(self):
        # A gold pack (shop row 7, 10 % of the storages) for gems: the effect
        # shows in the gems left.
        cases = [
            ("500", lambda d: self.assertEqual(500, self.body(d)[0])),
            ("503", lambda d: self.assertEqual((503, b""), self.body(d))),
            ("drop", lambda d: self.assertEqual(b"", d)),
            ("maintenance", lambda d: self.assertEqual({"error": -113}, json.loads(self.body(d)[1]))),
            ("truncated", lambda d: self.assertRaises(ValueError, json.loads, self.body(d)[1])),
            ("garbage", lambda d: self.assertEqual(faults.GARBAGE, self.body(d)[1])),
            ("wrong_types", lambda d: self.assertEqual("0", json.loads(self.body(d)[1])["error"])),
            ("twice", lambda d: self.assertEqual(2, d.count(b"HTTP/1.1 200"))),
        ]
        for name, check in cases:
            with self.subTest(fault=name):
                self.tearDown()
                self.setUp()  # a fresh game
                before = self.gems()
                self.assertEqual((200, {"ok": True}), self.ctl("fault", {"endpoint": "buy_cash_item.php",
                                                                          "fault": name}))
                check(self.raw("POST", "/velk/buy_cash_item.php", b"session=S1&gid=7"))
                self.assertLess(self.gems(), before)
                # Fired once: the next call is answered as usual.
                status, text = self.body(self.raw("POST", "/velk/buy_cash_item.php", b"session=S1&gid=7"))
                self.assertEqual(0, json.loads(text)["error"])

    def test_a_held_answer_outlasts_the_client_and_the_purchase_is_made(self):
        before = self.gems()
        self.ctl("fault", {"endpoint": "buy_cash_item.php", "fault": "hold", "seconds": 1.5})
        self.assertIsNone(self.raw("POST", "/velk/buy_cash_item.php", b"session=S1&gid=7", timeout=0.5))
        self.assertLess(self.gems(), before)

    def test_the_nth_call_and_a_request_delivered_twice(self):
        before = self.gems()
        self.ctl("fault", {"endpoint": "buy_cash_item.php", "call": 2, "fault": "deliver_twice"})
        for _ in range(2):
            self.assertEqual(0, json.loads(self.body(self.raw("POST", "/velk/buy_cash_item.php",
                                                              b"session=S1&gid=7"))[1])["error"])
        price = before - self.gems()
        self.assertEqual(0, price % 3)  # three purchases of one price
        status, record = self.ctl("requests")
        self.assertEqual(3, sum(1 for r in record["requests"] if r["endpoint"] == "buy_cash_item.php"))
        self.assertEqual({"pending": [], "fired": [{"endpoint": "buy_cash_item.php", "call": 2,
                                                     "fault": "deliver_twice"}]}, self.ctl("faults")[1])

    def test_an_oversized_answer_streams_without_a_length(self):
        self.ctl("fault", {"endpoint": "get_user_data.php", "fault": "oversized", "bytes": 300000})
        status, text = self.body(self.raw("POST", "/velk/get_user_data.php", b"session=S1"))
        self.assertEqual(200, status)
        self.assertEqual(300000, len(text))
        self.assertEqual(0, json.loads(text)["error"])

    def test_bad_faults_are_refused_and_reset_forgets_them(self):
        for bad in ({"endpoint": "", "fault": "500"}, {"endpoint": "a.php", "fault": "404"},
                    {"endpoint": "a.php", "fault": "500", "call": 0}, {"endpoint": "a.php", "fault": "hold",
                                                                      "seconds": -1},
                    {"endpoint": "a.php", "fault": "500", "when": 1}):
            with self.subTest(fault=bad):
                self.assertEqual(400, self.ctl("fault", bad)[0])
        self.ctl("fault", {"endpoint": "a.php", "fault": "500"})
        self.ctl("reset", {})
        self.assertEqual({"pending": [], "fired": []}, self.ctl("faults")[1])

    def test_wrong_types_turns_every_member(self):
        self.assertEqual({"error": "0", "user": [3, "5"], "list": {"0": {}, "1": 2}, "ok": "true"},
                         faults.wrong_types({"error": 0, "user": {"gem": "abc", "nick": 5}, "list": [{}, "ab"],
                                             "ok": True}))


if __name__ == "__main__":
    unittest.main()
