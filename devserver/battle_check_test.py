#!/usr/bin/env python3
"""Tests of the server's re-run of a battle's record (battle_check.py).

The battle runner comes from the environment (QV_BATTLE_RUNNER), as the
build's test command gives it."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gamestate_test  # noqa: E402
import battle_check  # noqa: E402
import devserver  # noqa: E402
import gamestate  # noqa: E402
import opponents  # noqa: E402

RUNNER = os.environ.get("QV_BATTLE_RUNNER", "")

# Ten troops of type 1 on two corners of the weakest opponent's base.
ARMY = {"deploys": [{"tick": 1, "ttype": 1, "tlevel": 3, "x": 4, "y": 16, "count": 5},
                    {"tick": 3, "ttype": 1, "tlevel": 3, "x": 4, "y": 44, "count": 5}]}


class MineStockTest(unittest.TestCase):
    def test_the_stock_follows_the_clients_single_precision_rule(self):
        cases = [
            # per hour, capacity, since, now, stock
            (1400, 5857, None, 1700000000, 5857.0),  # never collected: full
            (1400, 5857, 1700000000, 1700000000, 0.0),
            (1400, 5857, 1700000000, 1700000001, 0.3888888955116272),  # 1400/3600 in single precision
            (200, 500, 1700000000, 1700003600, 200.0),
            (200, 500, 1700003600, 1700000000, 0.0),  # a clock behind the collection
        ]
        for per_hour, capacity, since, now, stock in cases:
            self.assertEqual(stock, battle_check.mine_stock(per_hour, capacity, since, now),
                             (per_hour, capacity, since, now))


@unittest.skipUnless(RUNNER, "QV_BATTLE_RUNNER names no battle runner")
class BattleCheckTest(gamestate_test.GameStateCase):
    def start(self):
        self.server = devserver.DevServer(0, game=gamestate.GameState(self.state_dir, RUNNER))
        self.thread = gamestate_test.threading.Thread(target=self.server.serve_forever,
                                                      kwargs={"poll_interval": 0.05})
        self.thread.start()

    def play(self, base):
        """The battle runner's outcome and record of the army on the kept base."""
        with tempfile.TemporaryDirectory() as folder:
            base_file, army_file = os.path.join(folder, "base.json"), os.path.join(folder, "army.json")
            with open(base_file, "w") as f:
                json.dump({k: base[k] for k in ("gold", "mana", "buildings")}, f)
            with open(army_file, "w") as f:
                json.dump(ARMY, f)
            text = subprocess.run([RUNNER, "--base", base_file, "--army", army_file, "--attacker-level",
                                   str(base["attacker_level"])], capture_output=True, text=True, check=True).stdout
        lines = dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)
        return lines

    def attack(self, target):
        """A started battle of S1 on the target: its cid and the base the server kept."""
        self.ok("POST", "clock", {"time": 1700000000})
        self.ok("POST", "account", {"session": "S1", "army": [{"ttype": 1, "tlevel": 3, "cnt": 10}]})
        cid = self.game("combat_start.php", "session=S1&target=%d" % target)["cid"]
        with self.server.game._lock:
            kept = self.server.game._db.execute("SELECT base FROM battle_checks WHERE cid = ?", (cid,)).fetchone()
        return cid, json.loads(kept[0])

    def result(self, cid, target, lines, replay):
        fields = [("session", "S1"), ("cid", cid), ("target", target), ("expend_army", "(1,10)"),
                  ("steal_depot", lines["steal_depot"]), ("steal_mine", lines["steal_mine"]),
                  ("destroy", lines["destroyed"]), ("tomb", ""), ("expend_army_allied", 0), ("killed", ""),
                  ("revenge", 0), ("replay_ver", 10), ("replay", replay)]
        self.assertEqual(0, self.game("combat_result.php", urllib.parse.urlencode(fields))["error"])
        return self.ok("GET", "replay?cid=%d" % cid)

    def test_the_kept_base_is_the_one_the_client_fights(self):
        cid, base = self.attack(opponents.FIRST_UID)
        rookie = self.ok("GET", "account?session=O1")
        self.assertEqual((70000, 40000, 5), (base["gold"], base["mana"], base["attacker_level"]))
        self.assertEqual([b["bid"] for b in rookie["building"]], [b["bid"] for b in base["buildings"]])
        # Never collected, each producer is full.
        stocks = {b["bid"]: b.get("gold", b.get("mana")) for b in base["buildings"] if b["btype"] in (20, 40)}
        self.assertEqual({70: 5857.0, 71: 5857.0, 72: 5857.0, 73: 5857.0, 74: 5857.0, 75: 5857.0}, stocks)

    def test_a_true_record_agrees_and_a_moved_deploy_or_a_changed_loot_is_a_mismatch(self):
        cases = [
            # what is changed, the keys found to differ
            ("nothing", []),
            ("a deploy moved", ["destroyed"]),
            ("the loot reported", ["steal_depot"]),
            ("nothing, a second time", []),
        ]
        for change, mismatch in cases:
            cid, base = self.attack(opponents.FIRST_UID)
            lines = self.play(base)
            replay = lines["replay"]
            if change == "a deploy moved":
                moved = replay.replace("D,1,1,3,4,16,", "D,1,1,3,4,80,", 1)
                self.assertNotEqual(replay, moved)
                replay = moved
            if change == "the loot reported":
                gold, mana = lines["steal_depot"].split(",")
                lines["steal_depot"] = "%d,%s" % (int(gold) + 1, mana)
            kept = self.result(cid, opponents.FIRST_UID, lines, replay)
            if not mismatch:
                self.assertEqual([], kept["mismatch"])
                rerun = kept["rerun"]
                self.assertEqual(lines["destroyed"], ",".join(str(b) for b in rerun["destroyed"]))
                self.assertEqual(lines["steal_depot"], "%d,%d" % tuple(rerun["steal_depot"]))
                self.assertEqual(int(lines["stars"]), rerun["stars"])
                self.assertEqual(kept["reported"], rerun)
                self.assertGreater(rerun["steal_depot"][0], 0)
                self.assertTrue(rerun["steal_mine"], "the full mines were robbed")
            for key in mismatch:
                self.assertIn(key, kept["mismatch"], change)

    def test_the_base_control_gives_a_battles_and_a_stages_base(self):
        cid, base = self.attack(opponents.FIRST_UID)
        self.assertEqual(dict(base, ok=True), self.ok("GET", "battle_base?cid=%d" % cid))
        stage = self.ok("GET", "battle_base?singleplay_id=1")
        self.assertEqual((500, 500, 0), (stage["gold"], stage["mana"], stage["attacker_level"]))
        self.assertEqual([b["bid"] for b in base["buildings"]], [b["bid"] for b in stage["buildings"]])
        for bad in ("battle_base?cid=99", "battle_base?singleplay_id=99", "battle_base"):
            self.assertEqual(400, self.control("GET", bad)[0], bad)

    def test_a_record_the_runner_refuses_is_a_mismatch_and_the_result_stands(self):
        cid, base = self.attack(opponents.FIRST_UID)
        lines = self.play(base)
        kept = self.result(cid, opponents.FIRST_UID, lines, "V,10;T,5;N,1;D,1,1,3,44,44,1;A,-1,0,0;M,0;")
        self.assertEqual(list(battle_check.COMPARED), kept["mismatch"])
        self.assertIn("error", kept["rerun"])
        self.assertEqual(lines["destroyed"], kept["destroy"])


if __name__ == "__main__":
    unittest.main()
