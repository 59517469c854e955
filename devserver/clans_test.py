"""Self-test of the clan pages and the world rankings over HTTP."""

import os
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clans  # noqa: E402
import gamestate_test  # noqa: E402
import opponents  # noqa: E402

NAMES = ["Ab'%_", "Ab%", "Ab_x", "AbCd", "ab'\\"]


class ClansTest(gamestate_test.GameStateCase):
    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        # Players S1 (uid 1) to S4 with crowns 300, 900, 500, 900.
        self.uids = [self.ok("POST", "account",
                             {"session": "S%d" % (i + 1), "user": {"crown": c, "nick": "P%d" % i}})["uid"]
                     for i, c in enumerate([300, 900, 500, 900])]
        self.ok("POST", "clans", {"clans": [
            {"clan_id": i + 1, "clan_name": n, "clan_crown": 100 * (i + 1), "join_crown_limit": 0,
             "members": [{"uid": self.uids[i], "grade": 0}] if i < len(self.uids) else []}
            for i, n in enumerate(NAMES)]})

    def call(self, endpoint, **params):
        return self.game(endpoint, urllib.parse.urlencode(dict(session="S1", **params)))

    def test_search_takes_the_name_as_typed(self):
        for text, found in [("%_", ["Ab'%_"]), ("b_", ["Ab_x"]), ("b%", ["Ab%"]),
                            ("'\\", ["ab'\\"]), ("zz", [])]:
            answer = self.call("clan_search.php", clan_name=text)
            self.assertEqual(0, answer["error"], text)
            names = sorted(c["clan_name"] for c in answer["clan_list"])
            self.assertEqual(sorted(found), names, text)
        self.assertEqual(-1, self.call("clan_search.php", clan_name="A")["error"])

    def test_search_cuts_long_lists_with_is_over(self):
        many = [{"clan_id": i, "clan_name": "Clan%d" % i} for i in range(1, clans.SEARCH_LIMIT + 3)]
        self.ok("POST", "clans", {"clans": many})
        answer = self.call("clan_search.php", clan_name="Clan")
        self.assertEqual((1, clans.SEARCH_LIMIT), (answer["is_over"], len(answer["clan_list"])))
        self.assertEqual(0, self.call("clan_search.php", clan_name="Clan1")["is_over"])

    def test_clan_info_by_id_and_by_name(self):
        by_id = self.call("clan_info.php", clan_id=1)["clan_data"]
        by_name = self.call("clan_info.php", clan_name="Ab'%_")["clan_data"]
        self.assertEqual(by_id, by_name)
        self.assertEqual((1, "Ab'%_", 1), (by_id["clan_id"], by_id["clan_name"], by_id["member_cnt"]))
        self.assertEqual([{"uid": self.uids[0], "exp": 0, "nick": "P0", "grade": 0, "donate_cnt": 0, "crown": 300,
                           "max_troop_allied": 0}],
                         by_id["member_list"])
        self.assertEqual(clans.NO_CLAN_ERROR, self.call("clan_info.php", clan_name="Ab%_")["error"])
        self.assertEqual(-1, self.call("clan_info.php", clan_id="x")["error"])
        self.assertEqual(5, len(self.call("clan_list.php")["clan_list"]))

    def test_rankings_follow_the_crowns(self):
        answer = self.call("get_rank_user.php", begin=0, count=30, check_my_rank=1)
        ranked = [(r["uid"], r["crown"]) for r in answer["user_rank"]]
        # Ties by the smaller uid.
        # The fresh state's opponents, without crowns, come last.
        self.assertEqual([(self.uids[1], 900), (self.uids[3], 900), (self.uids[2], 500), (self.uids[0], 300)] +
                         [(opponents.FIRST_UID + i, 0) for i in range(3)], ranked)
        self.assertEqual({"begin": 0, "count": 30}, answer["index"])
        self.assertEqual(4, answer["my_rank"]["rank"])
        self.assertEqual("Ab'%_", answer["user_rank"][3]["clan_name"])
        self.ok("POST", "account", {"session": "S1", "user": {"crown": 1000}})
        answer = self.call("get_rank_user.php", begin=0, count=1, check_my_rank=1)
        self.assertEqual([self.uids[0]], [r["uid"] for r in answer["user_rank"]])
        self.assertEqual(1, answer["my_rank"]["rank"])

        clan_answer = self.call("get_rank_clan.php", begin=1, count=2, check_my_clan=1)
        self.assertEqual([4, 3], [c["clan_id"] for c in clan_answer["clan_rank"]])
        self.assertEqual((1, 5), (clan_answer["my_clan"]["clan_id"], clan_answer["my_clan"]["rank"]))
        self.assertEqual(-1, self.call("get_rank_clan.php", begin=-1, count=2)["error"])

    def test_bad_seeds_change_nothing(self):
        for bad in [{"clans": {}}, {"clans": [{"clan_id": 9}]}, {"clans": [{"clan_id": "9", "clan_name": "N"}]},
                    {"clans": [{"clan_id": 9, "clan_name": "N", "members": [{"uid": 1, "rank": 2}]}]}]:
            status, _ = self.control("POST", "clans", bad)
            self.assertEqual(400, status, bad)
        self.assertEqual(5, len(self.call("clan_list.php")["clan_list"]))


if __name__ == "__main__":
    unittest.main()
