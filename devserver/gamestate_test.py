#!/usr/bin/env python3
"""Tests of the local game server's game state: accounts, bases, clock, maintenance, store channel."""

import collections
import http.client
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devserver  # noqa: E402
import devserver_test  # noqa: E402
import gamestate  # noqa: E402
import opponents  # noqa: E402
import tutorial  # noqa: E402

SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "samples")
LOADER_KEYS = ("bid", "btype", "blevel", "pos_x", "pos_y", "destroy")

# What the client reads of a user-data answer, by key.
ANSWER_TYPES = {
    "user": dict, "training": (dict, list), "army": list, "army_allied": list, "research": dict,
    "social": dict, "achievement": list, "record": dict, "singleplay": list,
    "last_defence_history": list, "current_unixtime": int, "clan": dict, "notice": list,
}
USER_TYPES = dict({k: int for k in (
    "uid", "ver_building", "exp", "crown", "gold", "mana", "shield", "gem", "tutorial",
    "achievement_review", "achievement_level", "cooltime1", "cooltime2", "cooltime3", "first_payment")},
    nick=str)


def sample(name):
    with open(os.path.join(SAMPLES, name), encoding="utf-8") as f:
        return json.load(f)


def building(bid, destroy=0, **more):
    return dict({"bid": bid, "btype": 10, "blevel": 1, "pos_x": 3 + bid, "pos_y": 3, "destroy": destroy}, **more)


class GameStateCase(unittest.TestCase):
    """A server on a new state folder for each test, and request helpers."""

    # The request helpers of the server's own test.
    request = devserver_test.DevServerTest.request
    control = devserver_test.DevServerTest.control

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.state_dir = os.path.join(self.folder.name, "new", "state")
        self.start()

    def tearDown(self):
        self.stop()
        self.folder.cleanup()

    def start(self):
        self.server = devserver.DevServer(0, game=gamestate.GameState(self.state_dir))
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05})
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(5)

    def game(self, endpoint, body=None, path="/velk/"):
        status, text = self.request("POST" if body is not None else "GET", path + endpoint, body)
        self.assertEqual(200, status, text)
        return json.loads(text)

    def ok(self, method, command, payload=None):
        status, text = self.control(method, command, payload)
        self.assertEqual(200, status, text)
        return json.loads(text)

    def account(self, session):
        return self.ok("GET", "account?session=" + session)


class GameStateTest(GameStateCase):
    def test_fresh_folder_holds_the_sample_player(self):
        base = sample("base.json")
        data = self.game("get_user_data.php", "session=S1&platform_sign=android%2Ccn_brx%2Clang_EN&imei=DEV")
        user = data["user"]
        self.assertEqual((0, base["gold"], base["mana"], -1),
                         (data["error"], user["gold"], user["mana"], user["tutorial"]))
        troops = collections.Counter()
        levels = {}
        for deploy in sample("army.json")["deploys"]:
            troops[deploy["ttype"]] += deploy["count"]
            levels[deploy["ttype"]] = deploy["tlevel"]
        self.assertEqual({t: (levels[t], n) for t, n in troops.items()},
                         {a["ttype"]: (a["tlevel"], a["cnt"]) for a in data["army"]})
        world = self.game("get_world_data.php", "session=S1")
        self.assertEqual({"error": 0, "user": {"ver_building": user["ver_building"]},
                          "building": [{k: b[k] for k in LOADER_KEYS} for b in base["buildings"]]}, world)
        self.assertTrue(os.path.isfile(os.path.join(self.state_dir, gamestate.STATE_FILE)))

    def test_user_data_answers_the_keys_the_client_reads_with_their_types(self):
        self.ok("POST", "clock", {"time": 4000000000})
        data = self.game("get_user_data.php", "session=S1&refresh=1")
        self.assertEqual(["error"] + list(ANSWER_TYPES), list(data))
        for key, kind in list(ANSWER_TYPES.items()) + [("error", int)]:
            self.assertIsInstance(data[key], kind, key)
        self.assertEqual(4000000000, data["current_unixtime"])
        self.assertEqual(set(USER_TYPES), set(data["user"]))
        for key, kind in USER_TYPES.items():
            self.assertIs(kind, type(data["user"][key]), key)
        self.assertEqual(0, data["clan"]["state"])  # no clan

    def test_an_unknown_session_gets_the_session_error_and_changes_nothing(self):
        self.ok("POST", "account", {"session": "S2", "building": [building(1, destroy=1)]})
        for endpoint in ["get_user_data.php", "get_world_data.php", "restore_building.php"]:
            for body in [None, "", "session=", "session=S9", "refresh=1&session=s2", "session=S2%20"]:
                self.assertEqual({"error": -24}, self.game(endpoint, body), (endpoint, body))
        self.assertEqual(1, self.account("S2")["building"][0]["destroy"])

    def test_seeded_account_answers_its_data_and_a_reseed_replaces_it(self):
        army = [{"ttype": 1, "tlevel": 2, "cnt": 5}, {"ttype": 51, "tlevel": 1, "cnt": 1}]
        first = self.ok("POST", "account", {
            "session": "S2", "user": {"nick": "Ada", "gold": 1234, "gem": 7, "tutorial": 3},
            "building": [building(1), building(2, upgrade_start=5, var_time=6, boost_end=7)], "army": army})
        data = self.game("get_user_data.php", "session=S2")
        self.assertEqual(("Ada", 1234, 7, 3, first["uid"], 1),
                         tuple(data["user"][k] for k in ("nick", "gold", "gem", "tutorial", "uid", "ver_building")))
        self.assertEqual(army, data["army"])
        world = self.game("get_world_data.php", "session=S2")
        self.assertEqual([building(1), building(2, upgrade_start=5, var_time=6, boost_end=7)], world["building"])
        self.assertEqual(sample("base.json")["gold"], self.game("get_user_data.php", "session=S1")["user"]["gold"])

        # Same session: same account, new content, the next building version.
        again = self.ok("POST", "account", {"session": "S2", "building": [building(9)]})
        self.assertEqual(first["uid"], again["uid"])
        stored = self.account("S2")
        self.assertEqual((sample("base.json")["gold"], 2, [building(9)]),
                         (stored["user"]["gold"], stored["user"]["ver_building"], stored["building"]))
        self.ok("POST", "account", {"session": "S2", "user": {"ver_building": 7}})
        self.assertEqual({"ver_building": 7}, self.game("get_world_data.php", "session=S2")["user"])

    def test_restore_clears_destroy_in_the_players_base_only(self):
        base = [building(1, destroy=1), building(2), building(3, destroy=5, upgrade_start=9)]
        self.ok("POST", "account", {"session": "S2", "building": base})
        self.ok("POST", "account", {"session": "S3", "building": [building(1, destroy=1)]})
        before = self.account("S2")
        self.assertEqual({"error": 0}, self.game("restore_building.php", "session=S2"))
        after = self.account("S2")
        self.assertEqual([building(1), building(2), building(3, upgrade_start=9)], after["building"])
        self.assertEqual((before["user"], before["army"]), (after["user"], after["army"]))
        self.assertEqual([building(1), building(2), building(3, upgrade_start=9)],
                         self.game("get_world_data.php", "session=S2")["building"])
        self.assertEqual(1, self.account("S3")["building"][0]["destroy"])

    def test_clock_and_maintenance_survive_a_restart_with_the_accounts(self):
        self.ok("POST", "account", {"session": "S2", "user": {"gold": 77}, "building": [building(1, destroy=1)]})
        self.game("restore_building.php", "session=S1")
        self.ok("POST", "clock", {"time": 1700000000})
        self.ok("POST", "maintenance", {"maintenance": 1})
        self.stop()
        self.start()
        self.assertEqual((1, 77), (self.account("S1")["user"]["uid"], self.account("S2")["user"]["gold"]))
        self.assertEqual([building(1, destroy=1)], self.account("S2")["building"])
        self.assertEqual(1700000000, self.game("get_user_data.php", "session=S1")["current_unixtime"])
        self.assertEqual({"maintenance": 1}, self.game("get_server_stat.php", path="/velk_notice/"))
        self.ok("POST", "clock", {"time": None})
        now = self.game("get_user_data.php", "session=S1")["current_unixtime"]
        self.assertLessEqual(abs(now - time.time()), 5)

    def test_server_status_answers_the_maintenance_flag(self):
        self.assertEqual({"maintenance": 0}, self.game("get_server_stat.php", path="/velk_notice/"))
        for flag in [1, 0]:
            self.ok("POST", "maintenance", {"maintenance": flag})
            self.assertEqual({"maintenance": flag}, self.game("get_server_stat.php", path="/velk_notice/"))
        # A script still comes first.
        self.ok("POST", "script", {"endpoint": "get_server_stat.php", "answers": [{"json": {"maintenance": "1"}}]})
        self.assertEqual({"maintenance": "1"}, self.game("get_server_stat.php", path="/velk_notice/"))

    def test_bad_control_calls_are_refused_and_change_nothing(self):
        cases = [
            ("account", {"user": {"gold": 1}}),
            ("account", {"session": ""}),
            ("account", {"session": 5}),
            ("account", {"session": "S1", "colour": 1}),
            ("account", {"session": "S1", "user": {"uid": 9}}),
            ("account", {"session": "S1", "user": {"gold": "1"}}),
            ("account", {"session": "S1", "user": {"gold": True}}),
            ("account", {"session": "S1", "user": {"gold": 2 ** 31}}),
            ("account", {"session": "S1", "user": {"nick": 5}}),
            ("account", {"session": "S1", "user": []}),
            ("account", {"session": "S1", "building": {}}),
            ("account", {"session": "S1", "building": [1]}),
            ("account", {"session": "S1", "building": [{"bid": 1}]}),
            ("account", {"session": "S1", "building": [building(1), building(1)]}),
            ("account", {"session": "S1", "building": [building(1, blevel=128)]}),
            ("account", {"session": "S1", "building": [building(1, pos_x=-129)]}),
            ("account", {"session": "S1", "building": [building(1, destroy="0")]}),
            ("account", {"session": "S1", "building": [building(1, gold=5)]}),
            ("account", {"session": "S1", "building": [building(1, upgrade_start=-1)]}),
            ("account", {"session": "S1", "army": [{"ttype": 1, "tlevel": 1}]}),
            ("account", {"session": "S1", "army": [{"ttype": 1, "tlevel": 1, "cnt": 1}] * 2}),
            ("account", [1]),
            ("clock", {"time": -1}),
            ("clock", {"time": 2 ** 32}),
            ("clock", {"time": 1.5}),
            ("clock", {"time": "1"}),
            ("clock", {"seconds": 1}),
            ("maintenance", {"maintenance": 2}),
            ("maintenance", {"maintenance": True}),
            ("maintenance", {"maintenance": "1"}),
            ("maintenance", {}),
        ]
        before = self.account("S1")
        for command, payload in cases:
            self.assertEqual(400, self.control("POST", command, payload)[0], (command, payload))
        for command in ["account", "clock", "maintenance"]:
            self.assertEqual(400, self.request("POST", "/_control/" + command, "{not json")[0])
        self.assertEqual(400, self.control("GET", "account?session=S9")[0])
        self.assertEqual(404, self.control("GET", "clock")[0])
        self.assertEqual(before, self.account("S1"))
        self.assertEqual({"maintenance": 0}, self.game("get_server_stat.php", path="/velk_notice/"))


class StoreChannelTest(GameStateCase):
    """The "cn_brx" channel's id and login requests, and the device a user-data request tells of."""

    def request_id(self, brx_id):
        return self.game("cn_brx_request_id.php", "brx_id=" + brx_id)

    def login(self, game_id, brx_id="M", token="T"):
        return self.game("cn_brx_request_login.php", "id=%s&brx_id=%s&brx_token=%s" % (game_id, brx_id, token))

    def test_one_game_id_per_member_and_a_session_per_login(self):
        first = self.request_id("M")
        self.assertEqual(first, self.request_id("M"))
        other = self.request_id("N")
        self.assertNotEqual(first["id"], other["id"])
        self.assertEqual((0, str), (first["error"], type(first["id"])))

        self.ok("POST", "clock", {"time": 1700000000})
        one = self.login(first["id"])
        two = self.login(first["id"])
        self.assertEqual((0, first["id"], 1700000000), (one["error"], one["id"], one["current_unixtime"]))
        self.assertNotEqual(one["session_id"], two["session_id"])
        # Only the newest session holds the account, a fresh player.
        self.assertEqual(gamestate.SESSION_ERROR, self.game("get_user_data.php", "session=" + one["session_id"])["error"])
        data = self.game("get_user_data.php", "session=" + two["session_id"])
        self.assertEqual((0, int(first["id"]), 0), (data["error"], data["user"]["uid"], data["user"]["tutorial"]))
        self.assertEqual({"ok": True, "id": first["id"], "session": two["session_id"], "blocked_reason": 0,
                          "blocked_time": 0}, self.ok("GET", "member?brx_id=M"))

    def test_every_channels_first_login_makes_a_player_before_the_tutorial(self):
        def two_step(id_request, id_body, login_request, login_body):
            game_id = self.game(id_request, id_body)["id"]
            return self.game(login_request, login_body % game_id)["session_id"]
        guest = self.game("request_id.php", "")
        logins = [
            ("store channel", lambda: two_step("cn_brx_request_id.php", "brx_id=M1", "cn_brx_request_login.php",
                                               "id=%s&brx_id=M1&brx_token=T")),
            ("other channel", lambda: two_step("cn_ulm_request_id.php", "ulm_id=U1", "cn_ulm_request_login.php",
                                               "id=%s&ulm_id=U1&ulm_token=T")),
            ("social platform", lambda: two_step("quill_request_id.php", "quill_id=Q1", "quill_request_login.php",
                                                 "id=%s&quill_id=Q1&token=T")),
            ("session-named channel", lambda: self.game("cn_ikr_request_login.php", "ikr_sid=K1")["session_id"]),
            ("guest", lambda: self.game("request_login.php", "id=%s&token=%s" % (guest["id"], guest["token"]))
             ["session_id"]),
        ]
        seen = set()
        for name, login in logins:
            account = self.ok("GET", "account?session=" + login())
            user = account["user"]
            self.assertEqual((0, "", [b["btype"] for b in tutorial.NEW_PLAYER["building"]], []),
                             (user["tutorial"], user["nick"], [b["btype"] for b in account["building"]],
                              account["army"]), name)
            self.assertLess(user["uid"], opponents.FIRST_UID, name)
            seen.add(user["uid"])
        self.assertEqual(len(logins), len(seen))

    def test_logins_refused(self):
        game_id = self.request_id("M")["id"]
        other_id = self.request_id("N")["id"]
        cases = [
            ("another member's id", "id=%s&brx_id=M&brx_token=T" % other_id, gamestate.UNKNOWN_ID_ERROR),
            ("unknown member", "id=%s&brx_id=X&brx_token=T" % game_id, gamestate.UNKNOWN_ID_ERROR),
            ("no token", "id=%s&brx_id=M&brx_token=" % game_id, gamestate.REQUEST_ERROR),
            ("no id", "brx_id=M&brx_token=T", gamestate.REQUEST_ERROR),
        ]
        for name, body, error in cases:
            self.assertEqual({"error": error}, self.game("cn_brx_request_login.php", body), name)
        self.assertEqual({"error": gamestate.REQUEST_ERROR}, self.game("cn_brx_request_id.php", "brx_id="))

    def test_control_blocks_a_member_and_forgets_its_id(self):
        game_id = self.request_id("M")["id"]
        self.ok("POST", "clock", {"time": 1700000000})
        self.ok("POST", "member", {"brx_id": "M", "blocked_reason": 1, "blocked_time": 1700003600})
        self.assertEqual({"error": gamestate.BLOCKED_ERROR, "blocked_reason": 1, "blocked_time": 1700003600},
                         self.login(game_id))
        self.ok("POST", "member", {"brx_id": "M", "blocked_reason": 0})
        self.assertEqual(0, self.login(game_id)["error"])

        # A block with an end holds up to the second before it; one without holds on.
        for until, clock, error in [(1700003600, 1700003599, gamestate.BLOCKED_ERROR), (1700003600, 1700003600, 0),
                                    (0, 1800000000, gamestate.BLOCKED_ERROR)]:
            self.ok("POST", "member", {"brx_id": "M", "blocked_reason": 2, "blocked_time": until})
            self.ok("POST", "clock", {"time": clock})
            self.assertEqual(error, self.login(game_id)["error"], (until, clock))
        self.ok("POST", "member", {"brx_id": "M", "blocked_reason": 0})

        self.ok("POST", "member", {"brx_id": "M", "forget": True})
        self.assertEqual({"error": gamestate.UNKNOWN_ID_ERROR}, self.login(game_id))
        new_id = self.request_id("M")["id"]
        self.assertNotEqual(game_id, new_id)
        self.assertEqual(0, self.login(new_id)["error"])

        for payload in [{"brx_id": "X", "forget": True}, {"brx_id": "M", "blocked_reason": "1"},
                        {"brx_id": "M", "blocked_time": -1}, {"brx_id": "M", "forget": 1},
                        {"brx_id": "M", "forget": True, "blocked_reason": 1}, {"brx_id": "M", "why": 1}]:
            self.assertEqual(400, self.control("POST", "member", payload)[0], payload)
        self.assertEqual(400, self.control("GET", "member?brx_id=X")[0])

    def test_user_data_keeps_the_platform_sign_and_device_id(self):
        self.assertEqual({"platform_sign": None, "imei": None}, self.account("S1")["device"])
        self.game("get_user_data.php", "session=S1&platform_sign=android%2Ccn_brx%2Clang_KO&imei=DEV-1")
        self.game("get_user_data.php", "session=S1&refresh=1")
        self.assertEqual({"platform_sign": "android,cn_brx,lang_KO", "imei": "DEV-1"}, self.account("S1")["device"])
        self.game("get_user_data.php", "session=S1&platform_sign=android%2Ccn_brx%2Clang_EN")
        self.assertEqual({"platform_sign": "android,cn_brx,lang_EN", "imei": "DEV-1"}, self.account("S1")["device"])

class OwnAccountTest(GameStateCase):
    """Guest ids with their tokens, account binding and recovery."""

    DIGEST = "81DC9BDB52D04DC20036DBD8313ED055"   # MD5 of "1234"

    def login(self, body):
        return self.game("request_login.php", body)

    def test_a_guest_logs_in_with_its_token_only(self):
        guest = self.game("request_id.php")
        self.assertEqual((0, str, str), (guest["error"], type(guest["id"]), type(guest["token"])))
        self.assertNotEqual(guest, self.game("request_id.php"))
        one = self.login("id=%s&token=%s" % (guest["id"], guest["token"]))
        self.assertEqual((0, guest["id"]), (one["error"], one["id"]))
        data = self.game("get_user_data.php", "session=" + one["session_id"])
        self.assertEqual((0, int(guest["id"])), (data["error"], data["user"]["uid"]))
        for name, body, error in [
            ("no token", "id=" + guest["id"], gamestate.REQUEST_ERROR),
            ("empty token", "id=%s&token=" % guest["id"], gamestate.REQUEST_ERROR),
            ("wrong token", "id=%s&token=x" % guest["id"], gamestate.UNKNOWN_ID_ERROR),
            ("unknown id", "id=99999&token=" + guest["token"], gamestate.UNKNOWN_ID_ERROR),
            ("not a guest", "id=1&token=" + guest["token"], gamestate.UNKNOWN_ID_ERROR),
        ]:
            self.assertEqual({"error": error}, self.login(body), name)

    def test_a_bound_account_is_recovered_with_its_password(self):
        guest = self.game("request_id.php")
        session = self.login("id=%s&token=%s" % (guest["id"], guest["token"]))["session_id"]
        bind = "session=%s&hvo_id=Abc12&hvo_password=%s" % (session, self.DIGEST)
        self.assertEqual({"error": 0, "token": guest["token"]}, self.game("hvo_bind_user.php", bind))
        self.assertEqual({"error": 0, "id": guest["id"], "token": guest["token"]},
                         self.game("hvo_recover_user.php", "session=&hvo_id=Abc12&hvo_password=" + self.DIGEST))
        # The sample player binds too; its token is made then.
        bound = self.game("hvo_bind_user.php", "session=S1&hvo_id=Other&hvo_password=" + self.DIGEST)
        self.assertEqual((0, str), (bound["error"], type(bound["token"])))
        self.assertEqual(0, self.login("id=1&token=" + bound["token"])["error"])

        wrong = "0" * 32
        for name, endpoint, body, error in [
            ("taken name", "hvo_bind_user.php", "session=%s&hvo_id=Other&hvo_password=%s" % (session, self.DIGEST),
             gamestate.ACCOUNT_TAKEN_ERROR),
            ("unknown session", "hvo_bind_user.php", "session=X&hvo_id=New1&hvo_password=" + self.DIGEST,
             gamestate.SESSION_ERROR),
            ("short name", "hvo_bind_user.php", "session=%s&hvo_id=ab&hvo_password=%s" % (session, self.DIGEST),
             gamestate.REQUEST_ERROR),
            ("clear password", "hvo_bind_user.php", "session=%s&hvo_id=New1&hvo_password=1234" % session,
             gamestate.REQUEST_ERROR),
            ("wrong password", "hvo_recover_user.php", "hvo_id=Abc12&hvo_password=" + wrong,
             gamestate.ACCOUNT_REFUSED_ERROR),
            ("unknown name", "hvo_recover_user.php", "hvo_id=Nobody&hvo_password=" + self.DIGEST,
             gamestate.ACCOUNT_REFUSED_ERROR),
            ("no password", "hvo_recover_user.php", "hvo_id=Abc12", gamestate.REQUEST_ERROR),
        ]:
            self.assertEqual({"error": error}, self.game(endpoint, body), name)

    def test_the_password_digest_is_not_stored_as_sent(self):
        self.game("hvo_bind_user.php", "session=S1&hvo_id=Abc12&hvo_password=" + self.DIGEST)
        self.stop()
        with open(os.path.join(self.state_dir, gamestate.STATE_FILE), "rb") as f:
            self.assertNotIn(self.DIGEST.encode(), f.read())
        self.start()
        self.assertEqual(0, self.game("hvo_recover_user.php", "hvo_id=Abc12&hvo_password=" + self.DIGEST)["error"])


class OtherChannelTest(GameStateCase):
    """The id and login requests of the other store channels and of the social platform."""

    # channel, member key, the login's token parameters
    CHANNELS = [
        ("cn_ulm", "ulm_id", "ulm_token=T"),
        ("cn_ejk", "ejk_id", "ejk_token=T"),
        ("cn_yul", "yul_id", "yul_session_id=T"),
        ("cn_zepo", "zepo_id", "zepo_token=T&zepo_refresh_token=R"),
        ("quill", "quill_id", "token=T"),
    ]

    def test_one_game_id_per_member_of_each_channel(self):
        ids = set()
        for channel, key, tokens in self.CHANNELS:
            first = self.game(channel + "_request_id.php", key + "=M")
            self.assertEqual(first, self.game(channel + "_request_id.php", key + "=M"), channel)
            ids.add(first["id"])
            login = self.game(channel + "_request_login.php", "id=%s&%s=M&%s" % (first["id"], key, tokens))
            self.assertEqual((0, first["id"], str), (login["error"], login["id"], type(login["session_id"])), channel)
            zepo = {k: login.get(k) for k in ("access_token", "expires_in", "refresh_token")}
            if channel == "cn_zepo":
                self.assertEqual((str, 3600, str), (type(zepo["access_token"]), zepo["expires_in"],
                                                    type(zepo["refresh_token"])))
            else:
                self.assertEqual({"access_token": None, "expires_in": None, "refresh_token": None}, zepo, channel)
            for name, body, error in [
                ("other id", "id=1&%s=M&%s" % (key, tokens), gamestate.UNKNOWN_ID_ERROR),
                ("unknown member", "id=%s&%s=X&%s" % (first["id"], key, tokens), gamestate.UNKNOWN_ID_ERROR),
                ("no token", "id=%s&%s=M" % (first["id"], key), gamestate.REQUEST_ERROR),
            ]:
                self.assertEqual({"error": error}, self.game(channel + "_request_login.php", body), channel + name)
            self.assertEqual({"error": gamestate.REQUEST_ERROR}, self.game(channel + "_request_id.php", key + "="))
        self.assertEqual(len(self.CHANNELS), len(ids))   # the same member name in each channel is another player

    def test_a_cn_ikr_session_id_names_its_member(self):
        one = self.game("cn_ikr_request_login.php", "ikr_sid=SID")
        two = self.game("cn_ikr_request_login.php", "ikr_sid=SID")
        self.assertEqual((0, one["id"]), (two["error"], two["id"]))
        self.assertNotEqual(one["session_id"], two["session_id"])
        self.assertNotEqual(one["id"], self.game("cn_ikr_request_login.php", "ikr_sid=OTHER")["id"])
        self.assertEqual({"error": gamestate.REQUEST_ERROR}, self.game("cn_ikr_request_login.php", "ikr_sid="))
class ReceiptTest(GameStateCase):
    """The receipt checks of the store channels: a receipt credits its row's gems once."""

    def check(self, receipt, session="S1", channel="cn_brx"):
        body = "session=%s&%s_receipt=%s" % (session, channel, receipt)
        return self.game(channel + "_check_receipt.php", body)

    def test_a_receipt_credits_once_on_every_channel(self):
        for i, channel in enumerate(gamestate.RECEIPT_CHANNELS):
            receipt = "R%d" % i
            self.ok("POST", "receipt", {"receipt": receipt, "gid": 7, "gem": 100})
            gem = self.account("S1")["user"]["gem"]
            first = self.check(receipt, channel=channel)
            self.assertEqual((0, gem + 100), (first["error"], first["user"]["gem"]), channel)
            again = self.check(receipt, channel=channel)
            self.assertEqual((0, gem + 100), (again["error"], again["user"]["gem"]), channel)
            self.assertEqual(gem + 100, self.account("S1")["user"]["gem"], channel)
        self.assertEqual({"ok": True, "gid": 7, "gem": 100, "uid": 1}, self.ok("GET", "receipt?receipt=R0"))

    def test_a_row_of_the_tables_gives_its_gems(self):
        self.ok("POST", "receipt", {"receipt": "R%2B1", "gid": 2})
        self.assertEqual(500, self.ok("GET", "receipt?receipt=R%252B1")["gem"])
        self.assertEqual(1000, self.check("R%252B1")["user"]["gem"])

    def test_refused_and_unconfirmed_receipts_credit_nothing(self):
        self.ok("POST", "receipt", {"receipt": "R1", "gid": 1, "gem": 80})
        other = self.ok("POST", "account", {"session": "S2"})["uid"]
        self.assertEqual(0, self.check("R1", session="S2")["error"])
        cases = [
            ("another account's", self.check("R1"), {"error": gamestate.REQUEST_ERROR}),
            ("unknown", self.check("R9"), {"error": gamestate.NOT_CONFIRMED}),
            ("empty", self.check(""), {"error": gamestate.REQUEST_ERROR}),
            ("no session", self.check("R1", session="NONE"), {"error": gamestate.SESSION_ERROR}),
        ]
        for name, answer, expected in cases:
            self.assertEqual(expected, answer, name)
        self.assertEqual(500, self.account("S1")["user"]["gem"])
        self.assertEqual(580, self.account("S2")["user"]["gem"])
        self.assertEqual(other, self.ok("GET", "receipt?receipt=R1")["uid"])

    def test_bad_receipt_control_calls_are_refused(self):
        self.ok("POST", "receipt", {"receipt": "R1", "gid": 1})
        for payload in [{"receipt": "R1", "gid": 1}, {"receipt": "", "gid": 1}, {"receipt": "R2"},
                        {"receipt": "R2", "gid": 99}, {"receipt": "R2", "gid": 1, "gem": -1},
                        {"receipt": "R2", "gid": "1"}, {"receipt": "R2", "gid": 1, "why": 1}]:
            self.assertEqual(400, self.control("POST", "receipt", payload)[0], payload)
        self.assertEqual(400, self.control("GET", "receipt?receipt=R2")[0])

    def test_the_other_channels_credit_once_too(self):
        other = self.ok("POST", "account", {"session": "S2"})["uid"]
        for receipt in ("W1", "T1", "E1", "G1", "F1"):
            self.ok("POST", "receipt", {"receipt": receipt, "gid": 7, "gem": 100})
        cases = [
            ("hvo_wop_check_receipt.php", "hvo_wop_receipt=W1&hvo_wop_tx_id=X", {"error": 0}, 600),
            ("hvo_wop_check_receipt.php", "hvo_wop_receipt=W1&hvo_wop_tx_id=X", {"error": 0}, 600),
            ("hvo_wop_check_receipt.php", "hvo_wop_receipt=W1&hvo_wop_tx_id=", {"error": gamestate.REQUEST_ERROR}, 600),
            ("hvo_wop_check_unfinished_purchase.php", "tid=T1", {"error": 0}, 700),
            ("cn_ejk_finalize_payment.php", "ejk_id=M&ejk_serial=E1", {"error": 0, "ejk_serial": "E1"}, 800),
            ("cn_ejk_finalize_payment.php", "ejk_id=M&ejk_serial=E9",
             {"error": gamestate.NOT_CONFIRMED, "ejk_serial": "E9"}, 800),
            ("buy_cash.php", "signed_data=G1&signature=S", {"error": 0, "order_id": "O-G1"}, 900),
            ("buy_cash.php", "signed_data=G1&signature=S", {"error": 0, "order_id": "O-G1"}, 900),
            ("buy_cash.php", "signed_data=G1&signature=", {"error": gamestate.REQUEST_ERROR}, 900),
            ("buy_gift_cash.php", "signed_data=F1&signature=S&friend_uid=%d" % other,
             {"error": 0, "order_id": "O-F1", "friend_uid": other, "gid": 7}, 900),
            ("buy_gift_cash.php", "signed_data=F1&signature=S&friend_uid=999", {"error": gamestate.REQUEST_ERROR}, 900),
        ]
        for endpoint, body, expected, gem in cases:
            answer = self.game(endpoint, body + "&session=S1")
            self.assertEqual(expected, {k: v for k, v in answer.items() if k != "user"}, (endpoint, body))
            self.assertEqual(gem, self.account("S1")["user"]["gem"], (endpoint, body))
        self.assertEqual(600, self.account("S2")["user"]["gem"])

    def test_receipts_survive_a_restart(self):
        self.ok("POST", "receipt", {"receipt": "R1", "gid": 1})
        self.check("R1")
        self.stop()
        self.start()
        self.assertEqual({"ok": True, "gid": 1, "gem": 80, "uid": 1}, self.ok("GET", "receipt?receipt=R1"))
        self.assertEqual(580, self.check("R1")["user"]["gem"])


class StateFolderTest(unittest.TestCase):
    def run_server(self, state):
        return subprocess.run([sys.executable, devserver_test.SCRIPT, "--state", state],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=10)

    def test_unusable_state_ends_with_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            a_file = os.path.join(folder, "file")
            with open(a_file, "w") as f:
                f.write("x")
            garbage = os.path.join(folder, "garbage")
            os.mkdir(garbage)
            with open(os.path.join(garbage, gamestate.STATE_FILE), "wb") as f:
                f.write(b"not a database, long enough to be read as a header" * 4)
            for state in [a_file, garbage]:
                result = self.run_server(state)
                self.assertEqual((2, b""), (result.returncode, result.stdout), state)
                self.assertIn(b"devserver: ", result.stderr)

    def exchange(self, port, method, path, body=None):
        conn = http.client.HTTPConnection(devserver.HOST, port, timeout=5)
        try:
            conn.request(method, path, body)
            response = conn.getresponse()
            return response.status, json.loads(response.read())
        finally:
            conn.close()

    def with_program(self, state, calls):
        """Runs the program on a state folder for the calls (method, path, body); their answers."""
        proc = subprocess.Popen([sys.executable, devserver_test.SCRIPT, "--state", state, "--watch-stdin"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            port = int(proc.stdout.readline().split()[1])
            answers = [self.exchange(port, *call) for call in calls]
            proc.stdin.close()
            self.assertEqual(0, proc.wait(timeout=10))
            return answers
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            proc.stdout.close()

    def test_the_program_keeps_its_state_in_the_folder(self):
        user_data = ("POST", "/velk/get_user_data.php", "session=S1")
        seed = ("POST", "/_control/account", json.dumps({"session": "S1", "user": {"gold": 5}}))
        with tempfile.TemporaryDirectory() as folder:
            first, seeded = self.with_program(folder, [user_data, seed])
            (second,) = self.with_program(folder, [user_data])
        self.assertEqual((200, sample("base.json")["gold"]), (first[0], first[1]["user"]["gold"]))
        self.assertEqual(200, seeded[0])
        self.assertEqual((200, 5), (second[0], second[1]["user"]["gold"]))

    def test_a_first_version_folder_gains_the_store_channel_tables(self):
        with tempfile.TemporaryDirectory() as folder:
            db = sqlite3.connect(os.path.join(folder, gamestate.STATE_FILE))
            with db:
                db.executescript("BEGIN;" + gamestate.SCHEMA)
                db.execute("PRAGMA user_version = 1")
            db.close()
            (answer,) = self.with_program(folder, [("POST", "/velk/cn_brx_request_id.php", "brx_id=M")])
        self.assertEqual((200, 0), (answer[0], answer[1]["error"]))

    def test_a_second_version_folder_gains_the_account_tables(self):
        with tempfile.TemporaryDirectory() as folder:
            db = sqlite3.connect(os.path.join(folder, gamestate.STATE_FILE))
            with db:
                db.executescript("BEGIN;" + gamestate.SCHEMA + gamestate.SCHEMA_2)
                db.execute("PRAGMA user_version = 2")
            db.close()
            (answer,) = self.with_program(folder, [("GET", "/velk/request_id.php", None)])
        self.assertEqual((200, 0), (answer[0], answer[1]["error"]))

if __name__ == "__main__":
    unittest.main()
