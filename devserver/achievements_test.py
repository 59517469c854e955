"""Self-test of the achievement claims and the level-up reward over HTTP."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import achievements  # noqa: E402
import gamestate_test  # noqa: E402


class AchievementsTest(gamestate_test.GameStateCase):
    def call(self, endpoint, body):
        return self.game(endpoint, "session=S1&" + body)

    def user(self):
        return self.account("S1")["user"]

    def set_user(self, **fields):
        user = {k: v for k, v in self.user().items() if k != "uid"}
        self.ok("POST", "account", {"session": "S1", "user": dict(user, **fields)})

    def test_a_met_goal_pays_once_and_a_second_claim_is_refused(self):
        row = achievements.tables()[0][(1, 1)]  # type 0: the player's level
        self.set_user(exp=100000)
        before = self.user()
        answer = self.call("achievement_complete.php", "aid=1&alevel=1")
        self.assertEqual(answer["error"], 0)
        self.assertEqual(answer["achievement"], {"aid": 1, "alevel": 1})
        self.assertEqual(answer["reward"]["reward_gem"], row["gem"])
        self.assertEqual(answer["user"]["gem"], before["gem"] + row["gem"])
        self.assertEqual(answer["user"]["exp"], before["exp"] + row["exp"])
        self.assertLess(self.call("achievement_complete.php", "aid=1&alevel=1")["error"], 0)
        self.assertEqual(self.user()["gem"], before["gem"] + row["gem"])
        # Every achievement of the tables is listed, the one claimed at its level.
        listed = self.game("get_user_data.php", "session=S1")["achievement"]
        aids = sorted({aid for aid, _ in achievements.tables()[0]})
        self.assertEqual([{"aid": aid, "alevel": 1 if aid == 1 else 0} for aid in aids], listed)
        self.assertEqual(13, len(aids))

    def test_refused_claims_change_nothing(self):
        before = self.user()
        for body in ("aid=1&alevel=1",          # level 1 of 10 needed
                     "aid=1&alevel=2",          # a level skipped
                     "aid=99&alevel=1",         # no such row
                     "aid=x&alevel=1", "aid=1"):
            self.assertLess(self.call("achievement_complete.php", body)["error"], 0, body)
        self.assertEqual(self.user(), before)

    def test_the_pending_level_is_paid_and_moved_on(self):
        exp_rows = achievements.tables()[1]
        self.set_user(exp=exp_rows[3]["exp"], achievement_level=2)
        gem = self.user()["gem"]
        answer = self.call("achievement.php", "type=level")
        self.assertEqual(answer["error"], 0)
        self.assertEqual(answer["user"]["gem"], gem + exp_rows[2]["gem"])
        self.assertEqual(answer["user"]["achievement_level"], 3)
        self.call("achievement.php", "type=level")
        self.assertEqual(self.user()["achievement_level"], 4)
        # Level 4 is not reached yet; nothing pending (-1) is never paid.
        for pending in (4, -1):
            self.set_user(achievement_level=pending)
            before = self.user()
            self.assertLess(self.call("achievement.php", "type=level")["error"], 0)
            self.assertEqual(self.user(), before)
        self.assertLess(self.call("achievement.php", "type=review")["error"], 0)


if __name__ == "__main__":
    unittest.main()
