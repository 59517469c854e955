#!/usr/bin/env python3
"""Tests of the session, battle-log and base-lock endpoints of the local game server."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402

NOW = 1700000000


class CombatHistoryTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.ok("POST", "clock", {"time": NOW})
        self.other = self.ok("POST", "account", {"session": "S2", "user": {"nick": "Bo"}})["uid"]

    def combat(self, attacker, defender, **more):
        return self.ok("POST", "combat", dict({"attacker_uid": attacker, "defender_uid": defender}, **more))["cid"]

    def test_refresh_answers_a_held_session_and_logout_ends_it(self):
        self.assertEqual({"error": 0, "current_unixtime": NOW}, self.game("session_refresh.php", "session_id=S1"))
        for body in ["session_id=S9", "session=S1", ""]:
            self.assertEqual({"error": -24}, self.game("session_refresh.php", body), body)
        self.assertEqual({"error": 0}, self.game("logout.php", "session=S1"))
        for endpoint, body in [("session_refresh.php", "session_id=S1"), ("get_user_data.php", "session=S1"),
                               ("logout.php", "session=S1")]:
            self.assertEqual({"error": -24}, self.game(endpoint, body), endpoint)
        self.assertEqual(0, self.game("get_user_data.php", "session=S2")["error"])  # other sessions stay

    def test_history_holds_the_players_battles_newer_than_cid_or_older_than_min_cid(self):
        cids = [self.combat(1, self.other, start_time=NOW - 60, attacker_nick="Ann", steal_gold=5,
                            expend_army=[{"ttype": 1, "tlevel": 2, "cnt": 3}]),
                self.combat(self.other, 1, revenge=0, replay=1, crown_diff_defender=-12),
                self.combat(self.other, self.other),
                self.combat(self.other, 1)]
        everything = self.game("show_combat_history.php", "cid=0&min_cid=0&session=S1")
        self.assertEqual(0, everything["error"])
        self.assertEqual([cids[3], cids[1], cids[0]], [r["cid"] for r in everything["history"]])
        self.assertEqual({"cid": cids[0], "attacker_uid": 1, "defender_uid": self.other, "revenge": 0, "replay": 0,
                          "start_time": NOW - 60, "attacker_nick": "Ann", "steal_gold": 5,
                          "expend_army": [{"ttype": 1, "tlevel": 2, "cnt": 3}]}, everything["history"][2])
        self.assertEqual(-12, everything["history"][1]["crown_diff_defender"])
        for body, expected in [("cid=%d&min_cid=%d&refresh=1&session=S1" % (cids[1], cids[1]), [cids[3], cids[0]]),
                               ("cid=%d&min_cid=%d&session=S1" % (cids[3], cids[3]), [cids[1], cids[0]]),
                               ("cid=%d&min_cid=%d&session=S1" % (cids[3], cids[0]), [])]:
            self.assertEqual(expected, [r["cid"] for r in self.game("show_combat_history.php", body)["history"]],
                             body)
        self.assertEqual({"error": -24}, self.game("show_combat_history.php", "cid=0&min_cid=0&session=S9"))
        self.assertEqual({"error": -1}, self.game("show_combat_history.php", "cid=x&min_cid=0&session=S1"))

    def test_a_locked_base_refuses_its_user_data_until_the_lock_ends(self):
        self.assertEqual({"error": 0, "current_unixtime": NOW, "user": {"lock_combat": 0}},
                         self.game("check_combat_lock.php", "session=S1"))
        self.ok("POST", "combat_lock", {"session": "S1", "lock_combat": NOW + 95})
        self.assertEqual({"error": -115, "user": {"lock_combat": NOW + 95}},
                         self.game("get_user_data.php", "session=S1"))
        self.assertEqual(0, self.game("get_user_data.php", "session=S2")["error"])
        self.assertEqual({"error": 0, "current_unixtime": NOW, "user": {"lock_combat": NOW + 95}},
                         self.game("check_combat_lock.php", "session=S1"))
        self.assertEqual({"ok": True, "lock_combat": NOW + 95}, self.ok("GET", "combat_lock?session=S1"))
        self.ok("POST", "clock", {"time": NOW + 94})
        self.assertEqual(-115, self.game("get_user_data.php", "session=S1")["error"])
        self.ok("POST", "clock", {"time": NOW + 95})
        self.assertEqual(0, self.game("get_user_data.php", "session=S1")["error"])
        self.assertEqual({"error": -24}, self.game("check_combat_lock.php", "session=S9"))

    def test_bad_control_calls_are_refused_and_change_nothing(self):
        for command, payload in [
                ("combat_lock", {"session": "S9", "lock_combat": NOW}),
                ("combat_lock", {"session": "S1", "lock_combat": -1}),
                ("combat_lock", {"session": "S1", "lock_combat": "soon"}),
                ("combat_lock", {"session": "S1", "lock_combat": NOW, "extra": 1}),
                ("combat", {"attacker_uid": 1, "defender_uid": 999}),
                ("combat", {"attacker_uid": 1}),
                ("combat", {"attacker_uid": 1, "defender_uid": self.other, "steal_gold": "many"}),
                ("combat", {"attacker_uid": 1, "defender_uid": self.other, "message": 5}),
                ("combat", {"attacker_uid": 1, "defender_uid": self.other, "cid": 4})]:
            status, text = self.control("POST", command, payload)
            self.assertEqual(400, status, (command, payload, text))
        self.assertEqual([], self.game("show_combat_history.php", "cid=0&min_cid=0&session=S1")["history"])
        self.assertEqual(0, self.game("get_user_data.php", "session=S1")["error"])

    def test_the_log_and_the_lock_survive_a_restart(self):
        cid = self.combat(self.other, 1)
        self.ok("POST", "combat_lock", {"session": "S1", "lock_combat": NOW + 10})
        self.stop()
        self.start()
        self.assertEqual([cid], [r["cid"] for r in self.game("show_combat_history.php",
                                                             "cid=0&min_cid=0&session=S1")["history"]])
        self.assertEqual(-115, self.game("get_user_data.php", "session=S1")["error"])


if __name__ == "__main__":
    unittest.main()
