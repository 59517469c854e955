"""Self-test of the tutorial's step endpoint and the new player's account over HTTP."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gamestate_test  # noqa: E402
import tutorial  # noqa: E402


class TutorialTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.ok("POST", "account", {"session": "T1", "sample": "new_player",
                                    "army": [{"ttype": 1, "tlevel": 1, "cnt": 20}]})

    def step_up(self, body):
        return self.game("tutorial_step_up.php", "session=T1&" + body)

    def test_the_new_player_starts_the_tutorial_with_a_small_base(self):
        account = self.account("T1")
        self.assertEqual(account["user"]["tutorial"], 0)
        self.assertEqual(account["user"]["nick"], "")
        self.assertEqual([(b["btype"], b["blevel"]) for b in account["building"]], [(10, 1), (60, 1), (70, 1)])

    def test_the_step_is_stored_and_answered_in_the_user(self):
        for step in (1, 8, -1):
            answer = self.step_up("step=%d" % step)
            self.assertEqual(answer["error"], 0)
            self.assertEqual(answer["user"]["tutorial"], step)
            self.assertNotIn("army", answer)
            self.assertEqual(self.account("T1")["user"]["tutorial"], step)

    def test_the_battle_form_takes_the_spent_army_off(self):
        answer = self.step_up("step=5&expend_army=%281%2C5%29%2C%281%2C30%29")
        self.assertEqual(answer["error"], 0)
        self.assertEqual(answer["army"], [{"ttype": 1, "tlevel": 1, "cnt": 0}])
        self.assertEqual(self.account("T1")["user"]["tutorial"], 5)

    def test_refusals_change_nothing(self):
        before = self.account("T1")
        for body in ("step=9", "step=-2", "step=x", "", "step=2&expend_army=(1,2", "step=2&expend_army=1,2"):
            self.assertEqual(self.step_up(body)["error"], -1, body)
        self.assertEqual(self.account("T1"), before)
        self.assertEqual(self.game("tutorial_step_up.php", "session=nobody&step=1")["error"], -24)

    def test_army_texts(self):
        self.assertEqual(tutorial.parse_army("(1,20)"), {1: 20})
        self.assertEqual(tutorial.parse_army("(1,2),(4,3),(1,1)"), {1: 3, 4: 3})
        self.assertEqual(tutorial.parse_army(""), {})
        for bad in ("(1,2)(4,3)", "(1,-2)", "(a,1)", "1,2"):
            self.assertIsNone(tutorial.parse_army(bad), bad)


if __name__ == "__main__":
    unittest.main()
