#!/usr/bin/env python3
"""Tests of the record counters and the experience the server keeps (records.py)."""

import os
import sys
import unittest
import urllib.parse

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402
import achievements  # noqa: E402
import buildings  # noqa: E402
import opponents  # noqa: E402

ROOKIE = opponents.FIRST_UID


class RecordsTest(gamestate_test.GameStateCase):
    def record(self, session):
        return self.game("get_user_data.php", "session=" + session)["record"]

    def attack(self, destroy, steal_depot, revenge="0"):
        cid = self.game("combat_start.php", "session=S1&target=%d" % ROOKIE)["cid"]
        fields = [("session", "S1"), ("cid", cid), ("target", ROOKIE), ("expend_army", "(1,5)"),
                  ("steal_depot", steal_depot), ("steal_mine", ""), ("destroy", destroy), ("tomb", ""),
                  ("expend_army_allied", 0), ("killed", ""), ("revenge", revenge)]
        answer = self.game("combat_result.php", urllib.parse.urlencode(fields))
        self.assertEqual(0, answer["error"], answer)
        return answer

    def test_an_attack_counts_its_win_loot_destroyed_buildings_and_experience(self):
        rookie = {b["bid"]: b for b in self.account("O1")["building"]}
        destroyed = [70, 78, 1, 2]  # a gold mine, a builder's hut, the town hall, a gold storage
        exp = sum(buildings.tables().building[(rookie[b]["btype"], rookie[b]["blevel"])]["exp_destroy"]
                  for b in destroyed)
        before = self.account("S1")["user"]
        answer = self.attack(",".join(map(str, destroyed)), "20000,150")
        self.assertEqual(before["exp"] + exp, answer["user"]["exp"], "the answer shows the experience gained")
        record = self.record("S1")
        self.assertEqual(answer["user"]["crown"], record.pop("max_crown"))
        counted = {k: v for k, v in record.items() if v}
        self.assertEqual({"win_multi": 1, "steal_gold": 20000, "steal_mana": 150, "destroy_townhall": 1,
                          "destroy_workerhouse": 1}, counted)
        self.assertEqual(0, self.record("O1")["win_defend"])

        # A battle without a star is the defender's win.
        self.attack("70", "0,0")
        self.assertEqual(1, self.record("O1")["win_defend"])
        self.assertEqual(1, self.record("S1")["win_multi"])

        # The loot's achievement can be claimed, the wins' not yet.
        claimed = self.game("achievement_complete.php", "session=S1&aid=8&alevel=1")
        self.assertEqual(0, claimed["error"], claimed)
        self.assertEqual(before["gem"] + achievements.tables()[0][(8, 1)]["gem"], claimed["user"]["gem"])
        self.assertLess(self.game("achievement_complete.php", "session=S1&aid=6&alevel=1")["error"], 0)
        self.assertLess(self.game("achievement_complete.php", "session=S1&aid=8&alevel=1")["error"], 0)

    def test_a_level_done_gives_its_experience_but_in_the_tutorial(self):
        cases = [
            # account, its tutorial step, experience gained by a cannon finished at once
            ("S1", -1, buildings.tables().building[(120, 1)]["exp_build"]),
            ("N1", 0, 0),
        ]
        self.ok("POST", "account", {"session": "N1", "sample": "new_player"})
        for session, step, gained in cases:
            user = self.account(session)["user"]
            self.assertEqual(step, user["tutorial"])
            built = self.game("build_building.php", "session=%s&btype=120&pos_x=2&pos_y=2" % session)
            self.assertEqual(0, built["error"], built)
            answer = self.game("finish_build.php", "session=%s&bid=%d" % (session, built["building"]["bid"]))
            self.assertEqual(0, answer["error"], answer)
            self.assertEqual(user["exp"] + gained, answer["user"]["exp"], session)
            self.assertEqual(user["exp"] + gained, self.account(session)["user"]["exp"], session)
        self.assertGreater(cases[0][2], 0)

    def test_the_campaigns_stars_are_counted_and_listed(self):
        for stage, star in ((1, 2), (2, 3), (1, 1)):
            body = "session=S1&singleplay_id=%d&result_star=%d&expend_army=&steal_depot=0,0" % (stage, star)
            self.assertEqual(0, self.game("singleplay_result.php", body)["error"])
        data = self.game("get_user_data.php", "session=S1")
        self.assertEqual(5, data["record"]["get_star_single"])
        self.assertEqual([{"singleplay_id": 1, "star": 2}, {"singleplay_id": 2, "star": 3}], data["singleplay"])


if __name__ == "__main__":
    unittest.main()
