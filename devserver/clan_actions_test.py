"""Self-test of the clan actions, the board and donations over HTTP."""

import os
import sys
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clan_actions  # noqa: E402
import gamestate_test  # noqa: E402

NOW = 1700000000
CAMP = {"bid": 500, "btype": 200, "blevel": 4, "pos_x": 2, "pos_y": 2, "destroy": 0}  # room 30


class ClanActionsTest(gamestate_test.GameStateCase):
    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        self.ok("POST", "clock", {"time": NOW})
        base = self.account("S1")["building"]
        # S1 (uid 1, the sample army) chief of clan 1; S2 a member with a camp; S3 and S4 outside.
        self.uids = [1] + [self.ok("POST", "account", {"session": "S%d" % i, "user": {"crown": 100 * i,
                                                                                    "nick": "P%d" % i},
                                                       "building": base + [CAMP] if i == 2 else base})["uid"]
                           for i in (2, 3, 4)]
        self.ok("POST", "clans", {"clans": [
            {"clan_id": 1, "clan_name": "Open", "join_method": 0, "join_crown_limit": 300,
             "members": [{"uid": 1, "grade": 0}, {"uid": self.uids[1], "grade": 2}]},
            {"clan_id": 2, "clan_name": "Asked", "join_method": 1},
            {"clan_id": 3, "clan_name": "Shut", "join_method": 2}]})

    def call(self, session, endpoint, **params):
        return self.game(endpoint, urllib.parse.urlencode(dict(session=session, **params)))

    def board(self, session, since=0):
        return self.call(session, "clan_show_board.php", clan_id=0, sn=since, refresh_clan=0)["clan_board"]

    def state(self, session):
        return self.call(session, "clan_show_board.php", clan_id=0, sn=0, refresh_clan=1)["clan"]

    def test_joins_follow_the_method_and_the_crowns(self):
        for session, clan, error, state in [
                ("S3", 1, 0, 3),                                 # open, 300 crowns: joins
                ("S4", 3, clan_actions.CLOSED_ERROR, 0),
                ("S4", 2, 0, 1),                                 # by request: a request on the board
                ("S4", 1, clan_actions.ALREADY_ERROR, 1),        # one request at a time
                ("S3", 2, clan_actions.ALREADY_ERROR, 3),
                ("S2", 9, clan_actions.ALREADY_ERROR, 3)]:
            with self.subTest(session=session, clan=clan):
                self.assertEqual(error, self.call(session, "clan_request_join.php", clan_id=clan)["error"])
                self.assertEqual(state, self.state(session)["state"])
        self.ok("POST", "account", {"session": "S4", "user": {"crown": 299}})
        self.call("S4", "clan_request_join_cancel.php")
        self.assertEqual(0, self.state("S4")["state"])
        self.assertEqual(clan_actions.CROWN_ERROR, self.call("S4", "clan_request_join.php", clan_id=1)["error"])
        self.assertEqual(clan_actions.NO_CLAN_ERROR, self.call("S4", "clan_request_join.php", clan_id=9)["error"])
        self.assertEqual(-1, self.call("S4", "clan_request_join.php", clan_id="x")["error"])
        joined = [m for m in self.board("S1") if m["type"] == clan_actions.JOINED]
        self.assertEqual([("P3", self.uids[2], 2)], [(m["nick"], m["uid"], m["grade"]) for m in joined])

    def test_requests_are_board_messages_that_chiefs_and_sub_chiefs_decide(self):
        self.ok("POST", "clans", {"clans": [{"clan_id": 2, "clan_name": "Asked", "join_method": 1, "members": [
            {"uid": 1, "grade": 0}, {"uid": self.uids[1], "grade": 2}, {"uid": self.uids[3], "grade": 1}]}]})
        self.call("S3", "clan_request_join.php", clan_id=2)
        request = [m for m in self.board("S1") if m["type"] == clan_actions.JOIN_REQUEST][0]
        self.assertEqual((self.uids[2], "P3", 0), (request["uid"], request["nick"], request["done"]))
        self.assertEqual("Asked", self.state("S3")["clan_data"]["clan_name"])
        self.assertEqual(clan_actions.GRADE_ERROR, self.call("S2", "clan_request_join_confirm.php",
                                                             request_board_sn=request["sn"], accept_state=1,
                                                             sn=0)["error"])
        answer = self.call("S4", "clan_request_join_confirm.php", request_board_sn=request["sn"], accept_state=1,
                           sn=request["sn"])
        self.assertEqual(0, answer["error"])
        done = [m for m in answer["clan_board"] if m["done"] == 1]
        self.assertEqual([request["sn"]], [m["msg_id"] for m in done])
        self.assertEqual([clan_actions.JOINED], [m["type"] for m in answer["clan_board"] if m["done"] == 0])
        self.assertEqual((3, 2), (self.state("S3")["state"], self.state("S3")["grade"]))
        self.assertEqual(clan_actions.BOARD_ERROR, self.call("S1", "clan_request_join_confirm.php",
                                                             request_board_sn=request["sn"], accept_state=0,
                                                             sn=0)["error"])

    def test_invitations_appointments_and_expulsions(self):
        self.assertEqual(clan_actions.GRADE_ERROR,
                         self.call("S2", "clan_request_invite.php", target_uid=self.uids[2])["error"])
        self.assertEqual(0, self.call("S1", "clan_request_invite.php", target_uid=self.uids[2])["error"])
        self.assertEqual(clan_actions.ALREADY_ERROR,
                         self.call("S1", "clan_request_invite.php", target_uid=self.uids[1])["error"])
        self.assertEqual((2, "Open"), (self.state("S3")["state"], self.state("S3")["clan_data"]["clan_name"]))
        self.assertNotIn(clan_actions.INVITATION, [m["type"] for m in self.board("S1")])
        self.assertEqual(0, self.call("S3", "clan_request_invite_confirm.php", accept_state=1)["error"])
        self.assertEqual(3, self.state("S3")["state"])
        self.assertEqual(clan_actions.NO_INVITATION_ERROR,
                         self.call("S3", "clan_request_invite_confirm.php", accept_state=1)["error"])

        self.assertEqual(clan_actions.GRADE_ERROR,
                         self.call("S2", "clan_appoint_member.php", target_uid=self.uids[2], grade=1)["error"])
        self.assertEqual(0, self.call("S1", "clan_appoint_member.php", target_uid=self.uids[2], grade=1)["error"])
        # A sub-chief expels members, not the chief.
        self.assertEqual(clan_actions.GRADE_ERROR, self.call("S3", "clan_ban_member.php", target_uid=1)["error"])
        self.assertEqual(0, self.call("S3", "clan_ban_member.php", target_uid=self.uids[1])["error"])
        self.assertEqual(0, self.state("S2")["state"])
        self.assertEqual(0, self.call("S1", "clan_appoint_member.php", target_uid=self.uids[2], grade=0)["error"])
        self.assertEqual([0, 1], [self.state(s)["grade"] for s in ("S3", "S1")])
        events = [(m["type"], m["target_nick"]) for m in self.board("S1") if m["type"] in (4, 5, 9)]
        self.assertEqual([(5, "P3"), (9, "P2"), (4, "P3")], events)
        self.assertEqual(clan_actions.NOT_MEMBER_ERROR,
                         self.call("S3", "clan_appoint_member.php", target_uid=self.uids[3], grade=2)["error"])

    def test_create_leave_and_what_is_stored_as_sent(self):
        name = "Bo'b\"; DROP TABLE clans;--"
        self.ok("POST", "account", {"session": "S3", "user": {"gold": 39999, "gem": 0}})
        self.assertEqual(-3, self.call("S3", "clan_create.php", clan_name=name, join_method=0, join_crown_limit=0,
                                       clan_mark=1, use_gem=0)["error"])
        self.assertEqual(-2, self.call("S3", "clan_create.php", clan_name=name, join_method=0, join_crown_limit=0,
                                       clan_mark=1, use_gem=1)["error"])
        self.ok("POST", "account", {"session": "S3", "user": {"gold": 40000}})
        answer = self.call("S3", "clan_create.php", clan_name=name, join_method=1, join_crown_limit=50, clan_mark=2,
                           use_gem=0)
        self.assertEqual((0, 0), (answer["error"], answer["user"]["gold"]))
        self.assertEqual((name, 0, 3), (answer["clan"]["clan_data"]["clan_name"], answer["clan"]["grade"],
                                        answer["clan"]["state"]))
        self.assertEqual([clan_actions.MADE], [m["type"] for m in answer["clan_board"]])
        self.assertEqual(clan_actions.NAME_TAKEN_ERROR,
                         self.call("S4", "clan_create.php", clan_name=name, join_method=0, join_crown_limit=0,
                                   clan_mark=1, use_gem=0)["error"])
        line = "'; DELETE FROM clan_board; -- \u00e9\u4e2d"
        self.assertEqual(line, self.call("S3", "clan_write_board.php", msg=line, sn=0)["clan_board"][-1]["msg"])
        for bad in [dict(join_method=3), dict(join_crown_limit=-1), dict(clan_mark="x")]:
            params = dict(dict(join_method=0, join_crown_limit=0, clan_mark=1), **bad)
            self.assertEqual(-1, self.call("S3", "clan_update_info.php", **params)["error"], bad)
        self.assertEqual(0, self.call("S3", "clan_leave.php")["error"])  # a chief alone: the clan ends
        self.assertEqual(clan_actions.NO_CLAN_ERROR, self.call("S1", "clan_info.php", clan_name=name)["error"])
        self.assertEqual(clan_actions.CHIEF_LEAVE_ERROR, self.call("S1", "clan_leave.php")["error"])
        self.assertEqual(clan_actions.NOT_IN_CLAN_ERROR, self.call("S4", "clan_write_board.php", msg="x",
                                                                   sn=0)["error"])

    def test_troop_requests_wait_their_cool_down_and_donations_fill_the_camp(self):
        self.assertEqual(clan_actions.CAMP_ERROR, self.call("S1", "clan_request_troop.php", sn=0)["error"])
        answer = self.call("S2", "clan_request_troop.php", sn=0)
        self.assertEqual(NOW, answer["clan"]["last_request_troop"])
        request = answer["clan_board"][-1]
        self.assertEqual((clan_actions.TROOP_REQUEST, 0), (request["type"], request["done"]))
        self.ok("POST", "clock", {"time": NOW + 1199})
        self.assertEqual(clan_actions.COOLTIME_ERROR, self.call("S2", "clan_request_troop.php", sn=0)["error"])
        info = self.call("S1", "clan_info.php", clan_id=1)["clan_data"]["member_list"]
        self.assertEqual(30, [m for m in info if m["uid"] == self.uids[1]][0]["max_troop_allied"])

        army = {a["ttype"]: a["cnt"] for a in self.account("S1")["army"]}
        sn = request["sn"]
        for troops, code in [("(1,31)", clan_actions.DONATION_ERROR),   # more than the room
                             ("(1,%d)" % (army[1] + 1), clan_actions.DONATION_ERROR),
                             ("(1,5),(1,2)", -1), ("(11,1)", -1), ("(1,0)", -1), ("1,5", -1), ("", -1)]:
            self.assertEqual(code, self.call("S1", "clan_donate_troop.php", request_board_sn=sn, troop_list=troops,
                                             sn=0, update_training=0)["error"], troops)
        self.assertEqual(clan_actions.BOARD_ERROR, self.call("S2", "clan_donate_troop.php", request_board_sn=sn,
                                                             troop_list="(1,1)", sn=0, update_training=0)["error"])
        answer = self.call("S1", "clan_donate_troop.php", request_board_sn=sn, troop_list="(1,5),(2,2)", sn=sn,
                           update_training=1)
        self.assertEqual(0, answer["error"])
        self.assertIn("training", answer)
        self.assertEqual(army[1] - 5, {a["ttype"]: a["cnt"] for a in answer["army"]}[1])
        camp = self.game("get_user_data.php", "session=S2")["army_allied"]
        self.assertEqual([{"ttype": 1, "tlevel": 3, "cnt": 5}, {"ttype": 2, "tlevel": 3, "cnt": 2}], camp)
        # Filling the camp ends the request with a done message.
        room = [m for m in self.call("S1", "clan_info.php", clan_id=1)["clan_data"]["member_list"]
                if m["uid"] == self.uids[1]][0]["max_troop_allied"]
        ones = min(room, army[1] - 5)  # types 1 and 2 take one space each
        answer = self.call("S1", "clan_donate_troop.php", request_board_sn=sn,
                           troop_list="(1,%d),(2,%d)" % (ones, room - ones), sn=sn, update_training=0)
        self.assertEqual(0, answer["error"], room)
        self.assertEqual([sn], [m["msg_id"] for m in answer["clan_board"] if m["done"] == 1])
        self.assertEqual(clan_actions.BOARD_ERROR, self.call("S1", "clan_donate_troop.php", request_board_sn=sn,
                                                             troop_list="(1,1)", sn=0, update_training=0)["error"])
        donors = self.call("S1", "clan_info.php", clan_id=1)["clan_data"]["member_list"]
        self.assertEqual(7 + room, [m for m in donors if m["uid"] == 1][0]["donate_cnt"])
        self.assertEqual({"clan_id": 1, "state": 3, "grade": 2, "last_request_troop": NOW},
                         {k: v for k, v in self.game("get_user_data.php", "session=S2")["clan"].items()
                          if k != "clan_data"})


if __name__ == "__main__":
    unittest.main()
