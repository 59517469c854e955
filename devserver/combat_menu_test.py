#!/usr/bin/env python3
"""Tests of the battle menu's endpoints of the local game server: the army check and the three battle checks."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402


class CombatMenuTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.other = self.ok("POST", "account", {"session": "S2", "user": {"nick": "Bo"}})["uid"]

    def combat(self, attacker, defender, **more):
        return self.ok("POST", "combat", dict({"attacker_uid": attacker, "defender_uid": defender}, **more))["cid"]

    def test_the_army_check_answers_the_stored_user_army_and_training(self):
        answer = self.game("update_training.php", "session=S1")
        user = self.game("get_user_data.php", "session=S1")
        self.assertEqual((0, user["user"], user["army"]), (answer["error"], answer["user"], answer["army"]))
        self.assertIn("training", answer)
        self.assertEqual({"error": -24}, self.game("update_training.php", "session=S9"))

    def test_revenge_is_open_only_on_the_players_own_unavenged_defence(self):
        open_defence = self.combat(self.other, 1)
        avenged = self.combat(self.other, 1, revenge=1)
        attack = self.combat(1, self.other)
        self.assertEqual({"error": 0, "cid": open_defence},
                         self.game("revenge_check.php", "cid=%d&session=S1" % open_defence))
        for body in ["cid=%d&session=S1" % avenged, "cid=%d&session=S1" % attack, "cid=999&session=S1",
                     "cid=x&session=S1", "session=S1", "cid=%d&session=S2" % open_defence]:
            self.assertEqual({"error": -1}, self.game("revenge_check.php", body), body)
        self.assertEqual({"error": -24}, self.game("revenge_check.php", "cid=%d&session=S9" % open_defence))

    def test_a_replay_is_open_on_the_players_own_battles_that_kept_one(self):
        kept = self.combat(self.other, 1, replay=1)
        none = self.combat(self.other, 1)
        elsewhere = self.combat(self.other, self.other, replay=1)
        self.assertEqual({"error": 0, "cid": kept}, self.game("show_combat_replay_check.php", "cid=%d&session=S1" % kept))
        self.assertEqual({"error": 0, "cid": kept}, self.game("show_combat_replay_check.php", "cid=%d&session=S2" % kept))
        for cid in [none, elsewhere, 0]:
            self.assertEqual({"error": -1}, self.game("show_combat_replay_check.php", "cid=%d&session=S1" % cid), cid)

    def test_a_friend_battle_needs_another_player_of_the_social_platform(self):
        self.assertEqual(0, self.game("quill_request_id.php", "quill_id=Q%207")["error"])
        self.assertEqual({"error": 0, "quill_id": "Q 7"}, self.game("quill_combat_check.php", "quill_id=Q%207&session=S1"))
        for body in ["quill_id=Q8&session=S1", "session=S1", "quill_id=%27%3B--&session=S1"]:
            self.assertEqual({"error": -1}, self.game("quill_combat_check.php", body), body)


if __name__ == "__main__":
    unittest.main()
