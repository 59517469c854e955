"""Self-test of the nickname endpoint over HTTP."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gamestate_test  # noqa: E402


class NicknameTest(gamestate_test.GameStateCase):
    def setUp(self):
        super().setUp()
        self.ok("POST", "account", {"session": "T1", "sample": "new_player"})

    def set_nick(self, nick):
        return self.game("set_nickname.php", "session=T1&nick=" + nick)

    def test_a_name_is_stored_and_answered_in_the_user(self):
        answer = self.set_nick("Bo%20Rae")
        self.assertEqual(answer["error"], 0)
        self.assertEqual(answer["user"]["nick"], "Bo Rae")
        self.assertEqual(self.account("T1")["user"]["nick"], "Bo Rae")

    def test_refusals_change_nothing(self):
        before = self.account("T1")
        for nick, error in (("", -111), ("B", -111), ("ABCDEFGHIJKLM", -112), ("Admin", -120), ("tutor", -120)):
            self.assertEqual(self.set_nick(nick), {"error": error}, nick)
        self.assertEqual(self.account("T1"), before)
        self.assertEqual(self.game("set_nickname.php", "session=nobody&nick=Bo")["error"], -24)

    def test_the_limits_count_characters(self):
        self.assertEqual(self.set_nick("%ED%95%9C%EA%B8%80")["error"], 0)  # two Korean letters
        self.assertEqual(self.set_nick("ABCDEFGHIJKL")["error"], 0)


if __name__ == "__main__":
    unittest.main()
