#!/usr/bin/env python3
"""Tests of the battle result and cancel endpoints of the local game server."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402  (before the server modules: it loads them)
import combat  # noqa: E402
import combat_result  # noqa: E402

# Town hall 1, gold storage 2, gold mine 3 (the three objectives) and a wall 4.
BASE = [{"bid": 1, "btype": 10, "blevel": 1, "pos_x": 10, "pos_y": 10, "destroy": 0},
        {"bid": 2, "btype": 30, "blevel": 1, "pos_x": 14, "pos_y": 10, "destroy": 0},
        {"bid": 3, "btype": 20, "blevel": 1, "pos_x": 18, "pos_y": 10, "destroy": 0},
        {"bid": 4, "btype": 110, "blevel": 1, "pos_x": 9, "pos_y": 9, "destroy": 0}]


class CombatResultTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.bo = self.ok("POST", "account", {"session": "S2", "user": {"nick": "Bo", "gold": 700, "mana": 300,
                                                                          "crown": 500}, "building": BASE})["uid"]
        self.ok("POST", "account", {"session": "S1", "user": {"gold": 100, "mana": 100, "crown": 500},
                                    "army": [{"ttype": 1, "tlevel": 2, "cnt": 30}, {"ttype": 51, "tlevel": 1,
                                                                                     "cnt": 2}]})

    def begin(self):
        return self.game("combat_start.php", "session=S1&target=%d" % self.bo)["cid"]

    def result(self, battle, **changes):
        fields = {"session": "S1", "cid": battle, "target": self.bo, "expend_army": "(1,20),(51,1)",
                  "steal_depot": "300,100", "steal_mine": "(3,50,0)", "destroy": "4,3,1", "tomb": "",
                  "expend_army_allied": 0, "killed": "", "revenge": "0", "replay_ver": 10, "replay": "R{x}"}
        fields.update(changes)
        return "&".join("%s=%s" % (k, v) for k, v in fields.items() if v is not None)

    def test_a_result_moves_loot_and_crowns_takes_the_army_and_logs_the_battle_for_both(self):
        cid = self.begin()
        answer = self.game("combat_result.php", self.result(cid))
        self.assertEqual(0, answer["error"])
        # Wall, mine (1 of 3), town hall (2 of 3, past half): a star for half and one for the town hall.
        self.assertEqual({"star": 2, "destroy_rate": 66, "crown": 20, "gold": 350, "mana": 100}, answer["result"])
        attacker, defender = self.account("S1"), self.account("S2")
        self.assertEqual((450, 200, 520), tuple(attacker["user"][k] for k in ("gold", "mana", "crown")))
        self.assertEqual((350, 200, 480), tuple(defender["user"][k] for k in ("gold", "mana", "crown")))
        self.assertEqual({1: 10, 51: 1}, {a["ttype"]: a["cnt"] for a in attacker["army"]})
        self.assertEqual(attacker["army"], answer["army"])
        for session in ("S1", "S2"):
            history = self.game("show_combat_history.php", "session=%s&cid=0&min_cid=0" % session)["history"]
            self.assertEqual(1, len(history), session)
            record = history[0]
            self.assertEqual((cid, 1, self.bo, 1, 2, 350, -20),
                             tuple(record[k] for k in ("cid", "attacker_uid", "defender_uid", "replay", "result_star",
                                                       "steal_gold", "crown_diff_defender")))
            self.assertEqual([{"ttype": 1, "tlevel": 2, "cnt": 20}, {"ttype": 51, "tlevel": 1, "cnt": 1}],
                             record["expend_army"])
        self.assertEqual({"ok": True, "replay_ver": 10, "replay": "R{x}", "result_star": 2, "destroy_rate": 66,
                          "destroy": "4,3,1", "reported": None, "rerun": None, "mismatch": None},
                         self.ok("GET", "replay?cid=%d" % cid), "no battle runner: nothing re-run")
        self.assertIsNone(combat.started(self.server.game, cid))
        # Sent again (its answer lost): answered as then, nothing done twice.
        again = self.game("combat_result.php", self.result(cid))
        self.assertEqual((0, 1, answer["result"], answer["user"], answer["army"]),
                         (again["error"], again["already"], again["result"], again["user"], again["army"]))
        self.assertEqual((attacker, defender), (self.account("S1"), self.account("S2")))
        self.assertEqual(1, len(self.game("show_combat_history.php", "session=S1&cid=0&min_cid=0")["history"]))
        self.assertEqual({"error": -1}, self.game("combat_result.php", self.result(cid, target=1)), "not that one's")

    def test_loot_is_at_most_what_the_defender_has_and_a_defeat_loses_crowns(self):
        cid = self.begin()
        answer = self.game("combat_result.php", self.result(cid, steal_depot="5000,5000", steal_mine="",
                                                            destroy="4", replay=None, replay_ver=None))
        self.assertEqual((0, 0, -30, 700, 300), tuple(answer["result"][k] for k in ("star", "destroy_rate", "crown",
                                                                                    "gold", "mana")))
        self.assertEqual((800, 400, 470), tuple(self.account("S1")["user"][k] for k in ("gold", "mana", "crown")))
        self.assertEqual((0, 0, 530), tuple(self.account("S2")["user"][k] for k in ("gold", "mana", "crown")))
        history = self.game("show_combat_history.php", "session=S2&cid=0&min_cid=0")["history"]
        self.assertEqual((0, 0), (history[0]["replay"], history[0]["replay_ver"]))

    def test_a_malformed_or_foreign_result_is_refused_and_changes_nothing(self):
        cid = self.begin()
        before = (self.account("S1"), self.account("S2"))
        cases = [{"session": "S2"}, {"session": "S9"}, {"cid": cid + 1}, {"cid": "x"}, {"target": 1},
                 {"expend_army": "(1,31)"}, {"expend_army": "(1,2)(51,1)"}, {"expend_army": "(1,-2)"},
                 {"expend_army": "(1,2),(1,2)"}, {"steal_depot": "1"}, {"steal_depot": "-1,0"},
                 {"steal_mine": "(3,50)"}, {"steal_mine": "(3,-5,0)"}, {"destroy": "9"}, {"destroy": "1,1"},
                 {"destroy": "1;2"}, {"replay_ver": 9}, {"expend_army_allied": "y"}]
        for change in cases:
            answer = self.game("combat_result.php", self.result(cid, **change))
            self.assertEqual({"error": -24 if change.get("session") == "S9" else -1}, answer, change)
        self.assertEqual(before, (self.account("S1"), self.account("S2")))
        self.assertEqual(0, self.game("combat_result.php", self.result(cid))["error"])

    def test_a_friend_battle_takes_no_loot_and_answers_the_gem_and_the_message(self):
        cid = self.game("quill_combat_start.php", "session=S1&target=%d" % self.bo)["cid"]
        body = self.result(cid, steal_depot=None, steal_mine=None, killed=None, revenge=None, total_steal="350,100",
                           victory_msg="gg", target_quill_id="Q7")
        answer = self.game("quill_combat_result.php", body)
        self.assertEqual((2, 2, "Q7", "gg"), (answer["result"]["star"], answer["result"]["gem"],
                                              answer["target_quill_id"], answer["victory_msg"]))
        self.assertEqual((100, 500), tuple(self.account("S1")["user"][k] for k in ("gold", "crown")))
        self.assertEqual(700, self.account("S2")["user"]["gold"])
        history = self.game("show_combat_history.php", "session=S2&cid=0&min_cid=0")["history"]
        self.assertEqual(("gg", 1, 2), tuple(history[0][k] for k in ("message", "mock_combat", "reward_gem")))

    def test_a_revenge_result_marks_the_avenged_defence(self):
        logged = self.ok("POST", "combat", {"attacker_uid": self.bo, "defender_uid": 1})["cid"]
        cid = self.game("combat_start.php", "session=S1&target=%d&revenge_cid=%d" % (self.bo, logged))["cid"]
        self.assertEqual(0, self.game("combat_result.php", self.result(cid, revenge="1"))["error"])
        history = self.game("show_combat_history.php", "session=S1&cid=0&min_cid=0")["history"]
        self.assertEqual({logged: 1, cid: 0}, {r["cid"]: r["revenge"] for r in history})

    def test_a_campaign_stage_gives_its_loot_and_its_gem_on_the_first_clear_only(self):
        gem = self.account("S1")["user"]["gem"]
        body = "session=S1&expend_army=(1,5)&expend_army_allied=0&singleplay_id=1&steal_depot=900,20&result_star=%d"
        lost = self.game("singleplay_result.php", body % 0)
        self.assertEqual(({"star": 0, "gem": 0}, [{"singleplay_id": 1, "star": 0}]), (lost["result"], lost["singleplay"]))
        first = self.game("singleplay_result.php", body % 2)
        self.assertEqual({"star": 2, "gem": 1}, first["result"])
        again = self.game("singleplay_result.php", body % 1)
        self.assertEqual(({"star": 1, "gem": 0}, [{"singleplay_id": 1, "star": 2}]), (again["result"], again["singleplay"]))
        user = self.account("S1")["user"]
        # The stage's row holds 500 gold and 500 mana: a larger claim gets the row's.
        self.assertEqual((100 + 3 * 500, 100 + 3 * 20, gem + 1), (user["gold"], user["mana"], user["gem"]))
        self.assertEqual(15, {a["ttype"]: a["cnt"] for a in self.account("S1")["army"]}[1])
        for bad in [body.replace("singleplay_id=1", "singleplay_id=999") % 1, body % 4,
                    body.replace("(1,5)", "(1,99)") % 1, "session=S1&singleplay_id=1"]:
            self.assertEqual({"error": -1}, self.game("singleplay_result.php", bad), bad)

    def test_a_cancel_forgets_the_started_battle_with_or_without_its_cid(self):
        for body in ["session=S1&target=%d", "session=S1&target=%d&cid=0"]:
            cid = self.begin()
            self.assertEqual({"error": 0}, self.game("combat_cancel.php", body % self.bo), body)
            self.assertIsNone(combat.started(self.server.game, cid), body)
        cid = self.begin()
        self.assertEqual({"error": 0}, self.game("combat_cancel.php", "session=S1&target=%d&cid=%d" % (self.bo, cid)))
        self.assertEqual({"error": -1}, self.game("combat_result.php", self.result(cid)))
        for bad in ["session=S1", "session=S1&target=x", "session=S1&target=%d&cid=y" % self.bo]:
            self.assertEqual({"error": -1}, self.game("combat_cancel.php", bad), bad)
        self.assertEqual(100, self.account("S1")["user"]["gold"])


class ScoreTest(unittest.TestCase):
    def test_stars_and_destruction_follow_the_order_of_destruction(self):
        cases = [([], (0, 0)), ([4], (0, 0)), ([3], (0, 33)), ([3, 2], (1, 66)), ([1], (1, 33)),
                 ([3, 2, 1], (3, 100)), ([1, 2, 3, 4], (3, 100))]
        for destroyed, expected in cases:
            self.assertEqual(expected, combat_result.score(BASE, destroyed), destroyed)
        self.assertEqual((0, 0), combat_result.score([BASE[3]], [4]), "no objectives: 0 %")

    def test_win_crowns_follow_the_crown_difference(self):
        for own, opponent, expected in [(500, 500, 30), (500, 530, 40), (500, 480, 24), (0, 1000, 64)]:
            self.assertEqual(expected, combat_result.win_crown(own, opponent), (own, opponent))


if __name__ == "__main__":
    unittest.main()
