#!/usr/bin/env python3
"""Tests of the search and battle-start endpoints of the local game server."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402  (before combat: the server module loads it)
import combat  # noqa: E402
import opponents  # noqa: E402


class CombatTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.bo = self.ok("POST", "account", {"session": "S2", "user": {"nick": "Bo", "gold": 700, "mana": 300}})["uid"]
        self.cy = self.ok("POST", "account", {"session": "S3", "user": {"nick": "Cy"}})["uid"]

    def test_a_search_finds_a_stored_player_neither_the_searcher_nor_in_the_sent_history(self):
        first = self.game("find_target.php", "session=S1")
        self.assertEqual(0, first["error"])
        target = first["target"]
        self.assertEqual((self.bo, "Bo", 700, 300), tuple(target["user"][k] for k in ("uid", "nick", "gold", "mana")))
        self.assertEqual(self.account("S2")["building"], target["building"])
        self.assertEqual([], target["army_allied"])
        cases = [("prev_target=%d&prev_history=" % self.bo, self.cy),
                 # Then the opponents of a fresh state, the town hall nearest the searcher's first.
                 ("prev_target=%d&prev_history=%d" % (self.cy, self.bo), opponents.FIRST_UID + 1),
                 ("prev_target=%d&prev_history=%d,%d" % (self.cy, self.bo, opponents.FIRST_UID + 1),
                  opponents.FIRST_UID),
                 ("prev_target=x&prev_history=%d,,y" % self.bo, self.cy)]
        for sent, expected in cases:
            answer = self.game("find_next_target.php", "session=S1&" + sent)
            found = answer["target"]["user"]["uid"] if answer["error"] == 0 else None
            self.assertEqual(expected, found, sent)
        self.assertEqual(1, self.game("find_target.php", "session=S2")["target"]["user"]["uid"])
        # A new player's level-1 town hall is nearest the weakest opponent's.
        self.ok("POST", "account", {"session": "N1", "sample": "new_player"})
        self.assertEqual(opponents.FIRST_UID, self.game("find_target.php", "session=N1")["target"]["user"]["uid"])
        self.assertEqual({"error": -24}, self.game("find_target.php", "session=S9"))

    def test_revenge_and_friend_searches_find_the_attacker_and_the_friend(self):
        cid = self.ok("POST", "combat", {"attacker_uid": self.cy, "defender_uid": 1})["cid"]
        self.assertEqual(self.cy, self.game("revenge.php", "session=S1&cid=%d" % cid)["target"]["user"]["uid"])
        for body in ["session=S2&cid=%d" % cid, "session=S1&cid=x", "session=S1"]:
            self.assertEqual({"error": -1}, self.game("revenge.php", body), body)
        self.assertEqual(0, self.game("quill_request_id.php", "quill_id=Q7")["error"])
        friend = self.game("quill_combat_find_target.php", "session=S2&quill_id=Q7")
        self.assertEqual(0, friend["error"])
        self.assertEqual({"error": -1}, self.game("quill_combat_find_target.php", "session=S2&quill_id=Q8"))

    def test_tutorial_targets_and_campaign_stages_come_from_seeded_bases(self):
        sample = gamestate_test.gamestate.sample_player()["building"]
        for uid in combat.TUTORIAL_TARGETS:
            answer = self.game("tutorial_find_target.php", "target_uid=%d&session=S1" % uid)
            self.assertEqual((uid, sample), (answer["target"]["user"]["uid"], answer["target"]["building"]))
        # A stage is the weakest opponent's base holding the stage's gold and mana.
        stage = self.game("singleplay_find_target.php", "session=S1&singleplay_id=3")
        self.assertEqual((self.account("O1")["building"], []), (stage["target"]["building"], stage["singleplay"]))
        self.assertEqual((0, 4500, 4500), tuple(stage["target"]["user"][k] for k in ("uid", "gold", "mana")))
        for endpoint, body in [("tutorial_find_target.php", "target_uid=5&session=S1"),
                               ("singleplay_find_target.php", "session=S1&singleplay_id=0"),
                               ("singleplay_find_target.php", "session=S1&singleplay_id=99"),
                               ("singleplay_find_target.php", "session=S1")]:
            self.assertEqual({"error": -1}, self.game(endpoint, body), body)

    def test_searches_answer_the_refusal_asked_for_until_it_is_lifted(self):
        for code in combat.REFUSALS:
            self.ok("POST", "find_refusal", {"error": code})
            for endpoint in ["find_target.php", "find_next_target.php", "revenge.php", "quill_combat_find_target.php"]:
                self.assertEqual({"error": code}, self.game(endpoint, "session=S1"), endpoint)
        self.ok("POST", "find_refusal", {"error": 0})
        self.assertEqual(0, self.game("find_target.php", "session=S1")["error"])
        for bad in [{"error": -5}, {"error": "x"}, {"code": -88}]:
            self.assertNotEqual(200, self.control("POST", "find_refusal", bad)[0], bad)

    def test_a_start_takes_a_new_cid_keeps_the_base_and_the_reported_army(self):
        logged = self.ok("POST", "combat", {"attacker_uid": self.cy, "defender_uid": 1})["cid"]
        base = self.account("S2")["building"]
        first = self.game("combat_start.php", "session=S1&target=%d" % self.bo)
        second = self.game("quill_combat_start.php", "session=S1&target=%d&revenge_cid=%d" % (self.bo, logged))
        self.assertEqual((0, logged + 1, logged + 2), (first["error"], first["cid"], second["cid"]))
        self.ok("POST", "account", {"session": "S2", "building": []})
        report = "session=S1&cid=%d&target=%d&expend_army=(1,20),(51,1)&expend_army_allied=1" % (first["cid"], self.bo)
        self.assertEqual({"error": 0}, self.game("combat_pre_expend.php", report))
        battle = combat.started(self.server.game, first["cid"])
        self.assertEqual((base, "(1,20),(51,1)", 1, 0), (battle["base"], battle["expend_army"],
                                                         battle["expend_army_allied"], battle["revenge_cid"]))
        self.assertEqual(logged, combat.started(self.server.game, second["cid"])["revenge_cid"])
        for body in ["session=S1&target=1", "session=S1&target=x", "session=S1&target=999", "session=S1"]:
            self.assertEqual({"error": -1}, self.game("combat_start.php", body), body)
        for body in [report.replace("session=S1", "session=S2"), report.replace("cid=%d" % first["cid"], "cid=999"),
                     report.replace("target=%d" % self.bo, "target=%d" % self.cy)]:
            self.assertEqual({"error": -1}, self.game("combat_pre_expend.php", body), body)


if __name__ == "__main__":
    unittest.main()
