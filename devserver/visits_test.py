#!/usr/bin/env python3
"""Tests of the local game server's visits and replays."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402


class VisitsTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.other = self.ok("POST", "account", {
            "session": "S2", "user": {"nick": "Bo", "exp": 40, "crown": 12, "gold": 300, "mana": 200},
            "army": [{"ttype": 1, "tlevel": 2, "cnt": 5}]})["uid"]

    def test_both_visits_answer_the_targets_stored_base_user_and_troops(self):
        world = self.game("get_world_data.php", "session=S2")
        for endpoint in ("visit_enemy.php", "visit_friend.php"):
            answer = self.game(endpoint, "session=S1&target_uid=%d" % self.other)
            self.assertEqual(0, answer["error"], endpoint)
            self.assertEqual(world["building"], answer["building"])
            self.assertEqual({"uid": self.other, "nick": "Bo", "exp": 40, "crown": 12, "gold": 300, "mana": 200},
                             answer["user"])
            self.assertEqual([{"ttype": 1, "tlevel": 2, "cnt": 5}], answer["army"])
            self.assertEqual(([], []), (answer["army_allied"], answer["working_bid"]))

    def test_a_visit_of_nobody_is_refused(self):
        for body in ("session=S1&target_uid=999", "session=S1&target_uid=x", "session=S1"):
            self.assertEqual({"error": -1}, self.game("visit_enemy.php", body), body)
        self.assertEqual({"error": -24}, self.game("visit_friend.php", "session=S9&target_uid=1"))

    def test_a_replay_keeps_the_defenders_base_and_user_as_they_stood(self):
        cid = self.ok("POST", "combat", {"attacker_uid": 1, "defender_uid": self.other,
                                         "attacker_clan_mark": 7, "attacker_clan_name": "Reds"})["cid"]
        base = self.game("get_world_data.php", "session=S2")["building"]
        self.ok("POST", "replay", {"cid": cid, "replay": "REC"})
        self.assertEqual({"error": 0, "cid": cid},
                         self.game("show_combat_replay_check.php", "cid=%d&session=S1" % cid))
        self.ok("POST", "account", {"session": "S2", "user": {"nick": "Bo", "gold": 5}})
        for session in ("S1", "S2"):
            answer = self.game("show_combat_replay.php", "session=%s&cid=%d" % (session, cid))
            self.assertEqual((0, "REC", base), (answer["error"], answer["replay"], answer["building"]))
            self.assertEqual((300, "Bo"), (answer["user"]["gold"], answer["user"]["nick"]))
            self.assertEqual({"attacker_clan_mark": 7, "attacker_clan_name": "Reds"}, answer["combat"])

    def test_a_replay_is_only_its_players_to_watch(self):
        third = self.ok("POST", "account", {"session": "S3"})["uid"]
        cid = self.ok("POST", "combat", {"attacker_uid": self.other, "defender_uid": third})["cid"]
        plain = self.ok("POST", "combat", {"attacker_uid": 1, "defender_uid": self.other})["cid"]
        self.ok("POST", "replay", {"cid": cid, "replay": "REC"})
        for body in ("session=S1&cid=%d" % cid, "session=S1&cid=%d" % plain, "session=S1&cid=x", "session=S1"):
            self.assertEqual({"error": -1}, self.game("show_combat_replay.php", body), body)
        for bad in ({"cid": 999, "replay": "R"}, {"cid": cid, "replay": 3}, {"cid": cid}):
            self.assertEqual(400, self.control("POST", "replay", bad)[0], bad)


if __name__ == "__main__":
    unittest.main()
