"""Self-test of the social platform's friend endpoints over HTTP: two
accounts linked by platform id, invitations, gem and troop gifts and opening
the presents they make."""

import os
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildings  # noqa: E402
import friends  # noqa: E402
import gamestate_test  # noqa: E402

NOW = 1700000000
CLAN_CAMP = {"bid": 900, "btype": 200, "blevel": 1, "pos_x": 30, "pos_y": 30, "destroy": 0}  # room 15


class FriendsTest(gamestate_test.GameStateCase):
    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        self.ok("POST", "clock", {"time": NOW})
        base = self.account("S1")["building"]
        self.ok("POST", "account", {"session": "S2", "user": {"nick": "Bo"}, "building": base + [CLAN_CAMP]})
        self.ok("POST", "quill_member", {"session": "S1", "quill_id": "a1"})
        self.ok("POST", "quill_member", {"session": "S2", "quill_id": "b2"})

    def call(self, session, endpoint, **params):
        return self.game(endpoint, urllib.parse.urlencode([("session", session)] + list(params.items())))

    def glob(self, key):
        return buildings.tables().glob[key]

    def test_friends_state_reads_the_quoted_list_as_data(self):
        answer = self.call("S1", "quill_check_friends_info.php", friends_list="'b2','zz','a1'")
        self.assertEqual(0, answer["error"])
        self.assertEqual([{"quill_id": "b2", "available": 1, "max_troop_allied": 15, "last_sent_troop": 0,
                           "last_invade": 0, "exp": 0, "uid": 2, "crown": answer["friends_info"][0]["crown"],
                           "nick": "Bo"}], answer["friends_info"])
        self.assertEqual(friends.GEM_GIFT_LIMIT, answer["social"]["limit_gift_gem"])
        for bad in ["b2", "'b2',", "'b2') OR ('1'='1", "'b''2'", "'b\\'2'"]:
            with self.subTest(bad=bad):
                self.assertEqual({"error": friends.REQUEST_ERROR},
                                 self.call("S1", "quill_check_friends_info.php", friends_list=bad))
        self.assertEqual([], self.call("S1", "quill_check_friends_info.php", friends_list="")["friends_info"])

    def test_an_invitation_is_rewarded_once_and_only_for_someone_not_playing(self):
        gems = self.account("S1")["user"]["gem"]
        answer = self.call("S1", "quill_invite.php", quill_id="c3")
        self.assertEqual((0, {"quill_id": "c3"}, 1), (answer["error"], answer["friend"], answer["record"]["invite_cnt"]))
        self.assertEqual(gems + self.glob("invite_reward"), answer["user"]["gem"])
        for again in ["c3", "b2", ""]:
            self.assertEqual({"error": friends.REQUEST_ERROR}, self.call("S1", "quill_invite.php", quill_id=again))
        self.assertEqual([{"id": "a1"}, {"id": "b2"}, {"id": "c3"}],
                         self.call("S1", "quill_get_uninvitable_list.php")["list"])

    def test_a_gem_gift_arrives_as_a_present_and_opens_once(self):
        answer = self.call("S1", "quill_give_gem.php", quill_id="b2")
        self.assertEqual((0, {"quill_id": "b2"}, friends.GEM_GIFT_LIMIT - 1),
                         (answer["error"], answer["friend"], answer["social"]["limit_gift_gem"]))
        self.assertEqual({"error": friends.REQUEST_ERROR}, self.call("S1", "quill_give_gem.php", quill_id="b2"))
        self.assertEqual(0, self.call("S1", "quill_check_friends_info.php", friends_list="'b2'")
                         ["friends_info"][0]["available"])
        box = self.call("S2", "quill_check_mailbox.php")["social"]
        self.assertEqual(1, box["inbox_size"])
        present = box["inbox_contents"][0]
        self.assertEqual((127, self.glob("count_gift_gem"), "a1", NOW),
                         (present["gift_type"], present["cnt"], present["sender_quill_id"], present["recv_time"]))
        self.assertEqual({"error": friends.REQUEST_ERROR},
                         self.call("S1", "quill_open_inbox_item.php", sn=present["sn"]), "not the opener's present")
        gems = self.account("S2")["user"]["gem"]
        opened = self.call("S2", "quill_open_inbox_item.php", sn=present["sn"])
        self.assertEqual((0, present["sn"], gems + self.glob("count_gift_gem"), []),
                         (opened["error"], opened["removed_item"], opened["user"]["gem"],
                          opened["social"]["inbox_contents"]))
        self.assertEqual({"error": friends.REQUEST_ERROR},
                         self.call("S2", "quill_open_inbox_item.php", sn=present["sn"]))
        self.ok("POST", "clock", {"time": NOW + friends.DAY + 1})
        self.assertEqual(0, self.call("S1", "quill_give_gem.php", quill_id="b2")["error"])

    def test_troops_leave_the_army_and_arrive_in_the_friends_clan_camp(self):
        army = {a["ttype"]: a for a in self.account("S1")["army"]}
        answer = self.call("S1", "quill_give_troop.php", quill_id="b2", troop_list="(1,3),(4,2)", update_training=0,
                           sender_name="A")
        self.assertEqual(0, answer["error"])
        self.assertEqual([army[1]["cnt"] - 3, army[4]["cnt"] - 2],
                         [a["cnt"] for a in answer["army"] if a["ttype"] in (1, 4)])
        housing = 3 + 2 * buildings.tables().troop[(4, army[4]["tlevel"])]["space_housing"]
        self.assertEqual((NOW, 15 - 0), (answer["friends_info"][0]["last_sent_troop"],
                                         answer["friends_info"][0]["max_troop_allied"]))
        present = self.call("S2", "quill_check_mailbox.php")["social"]["inbox_contents"][0]
        self.assertEqual((1, housing, 1, 3, 4, 2, 0), (present["gift_type"], present["cnt"], present["ttype1"],
                                                       present["tcnt1"], present["ttype2"], present["tcnt2"],
                                                       present["ttype3"]))
        self.assertEqual({"error": friends.REQUEST_ERROR},
                         self.call("S1", "quill_give_troop.php", quill_id="b2", troop_list="(1,1)"), "cooling down")
        opened = self.call("S2", "quill_open_inbox_item.php", sn=present["sn"])
        troops = [{"ttype": 1, "tlevel": army[1]["tlevel"], "cnt": 3}, {"ttype": 4, "tlevel": army[4]["tlevel"],
                                                                        "cnt": 2}]
        self.assertEqual(troops, opened["army_allied"])
        self.assertEqual(troops, self.call("S2", "get_user_data.php")["army_allied"])
        self.assertEqual(15 - housing, self.call("S1", "quill_check_friends_info.php", friends_list="'b2'")
                         ["friends_info"][0]["max_troop_allied"])

    def test_bad_troop_gifts_change_nothing(self):
        before = self.account("S1")
        for troop_list in ["(1,3", "(1,3)(2,1)", "(0,1)", "(1,0)", "(1,100000)", "(1,16)", "(x,1)",
                           "(1,1),(2,1),(3,1),(4,1),(5,1),(6,1)"]:
            with self.subTest(troop_list=troop_list):
                self.assertEqual({"error": friends.REQUEST_ERROR},
                                 self.call("S1", "quill_give_troop.php", quill_id="b2", troop_list=troop_list))
        self.assertEqual({"error": friends.REQUEST_ERROR},
                         self.call("S1", "quill_give_troop.php", quill_id="a1", troop_list="(1,1)"), "oneself")
        self.assertEqual(before, self.account("S1"))
        self.assertEqual([], self.call("S2", "quill_check_mailbox.php")["social"]["inbox_contents"])

    def test_presents_of_the_control_call_open_by_kind(self):
        sn = self.ok("POST", "present", {"session": "S2", "gift_type": 102, "cnt": 0})["sn"]
        self.assertEqual({"error": friends.REQUEST_ERROR}, self.call("S2", "quill_open_inbox_item.php", sn=sn))
        gold = self.account("S2")["user"]["gold"]
        sn = self.ok("POST", "present", {"session": "S2", "gift_type": 119, "cnt": 10 ** 9})["sn"]
        opened = self.call("S2", "quill_open_inbox_item.php", sn=sn)
        self.assertLess(gold, opened["user"]["gold"])
        self.assertLess(opened["user"]["gold"], 10 ** 9, "within the storages")
        self.assertEqual({"error": friends.REQUEST_ERROR}, self.call("S2", "quill_open_inbox_item.php", sn="x"))
        for bad in [{"session": "S9", "quill_id": "q"}, {"session": "S1", "quill_id": "a'1"},
                    {"session": "S1", "quill_id": ""}]:
            status, _ = self.control("POST", "quill_member", bad)
            self.assertEqual(400, status, bad)


if __name__ == "__main__":
    unittest.main()
