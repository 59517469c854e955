"""Self-test of the building, move and training endpoints over HTTP."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buildings  # noqa: E402
import gamestate_test  # noqa: E402

NOW = 1700000000
MINE, HUT, BARRACKS, CAMP = 70, 78, 95, 76  # bids of the sample base (95 added below)


def assert_refusals(case, cases):
    """Each (endpoint, body, code) answers only its error; the account stays as it was."""
    before = case.account("S1")
    for endpoint, body, code in cases:
        with case.subTest(endpoint=endpoint, body=body):
            case.assertEqual({"error": code}, case.call(endpoint, body))
    case.assertEqual(before, case.account("S1"))


class BuildingsTest(gamestate_test.GameStateCase):
    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        self.ok("POST", "clock", {"time": NOW})
        # Mines at level 4, which the town hall (level 5) lets rise.
        base = [dict(b, blevel=4) if b["btype"] == 20 else b for b in self.account("S1")["building"]]
        self.ok("POST", "account", {"session": "S1", "building": base})

    def at(self, seconds):
        self.ok("POST", "clock", {"time": NOW + seconds})

    def call(self, endpoint, body):
        return self.game(endpoint, "session=S1&" + body if body else "session=S1")

    def stored(self, bid):
        return [b for b in self.account("S1")["building"] if b["bid"] == bid]

    def test_gold_mine_upgrade_is_paid_then_finished_by_the_update(self):
        row = buildings.tables().building[(20, 5)]
        mana = self.account("S1")["user"]["mana"]
        answer = self.call("upgrade_building.php", "bid=%d&use_gem=0" % MINE)
        self.assertEqual((0, NOW), (answer["error"], answer["building"][0]["upgrade_start"]))
        self.assertEqual(mana - row["build_mana"], answer["user"]["mana"])
        self.at(row["build_time_sec_"] - 1)
        self.assertEqual([], self.call("update_building.php", "")["building"])
        self.at(row["build_time_sec_"])
        done = self.call("update_building.php", "")["building"]
        self.assertEqual([(MINE, 5)], [(b["bid"], b["blevel"]) for b in done])
        self.assertNotIn("upgrade_start", self.stored(MINE)[0])

    def test_refusals_are_negative_and_change_nothing(self):
        assert_refusals(self, [
            ("upgrade_building.php", "bid=999&use_gem=0", buildings.REQUEST_ERROR),
            ("upgrade_building.php", "bid=x&use_gem=0", buildings.REQUEST_ERROR),
            ("upgrade_building.php", "bid=%d" % MINE, buildings.REQUEST_ERROR),
            ("remove_obstacle.php", "bid=%d" % MINE, buildings.REQUEST_ERROR),
            ("harvest_mana.php", "bid=%d" % MINE, buildings.REQUEST_ERROR),
            ("finish_build.php", "bid=%d" % MINE, buildings.REQUEST_ERROR),
            ("move_building.php", "building=(70,1,2)(71,3,4)", buildings.REQUEST_ERROR),
            ("move_building.php", "building=(70,1,2),(999,3,4)", buildings.REQUEST_ERROR),
            ("training_push_pop.php", "bid=%d&list=(1,1" % MINE, buildings.REQUEST_ERROR),
            ("training_push_pop.php", "bid=%d&list=(1,1)" % MINE, buildings.REQUEST_ERROR),
        ])

    def test_a_second_upgrade_waits_for_the_builders(self):
        self.assertEqual(0, self.call("upgrade_building.php", "bid=70&use_gem=0")["error"])
        self.assertEqual(0, self.call("upgrade_building.php", "bid=72&use_gem=0")["error"])
        self.assertEqual({"error": buildings.WORKER_ERROR}, self.call("upgrade_building.php", "bid=74&use_gem=0"))

    def test_harvest_is_capped_at_the_mine_store(self):
        row = buildings.tables().building[(20, 4)]
        gold = self.account("S1")["user"]["gold"]
        self.call("harvest_gold.php", "bid=%d" % MINE)  # the sample mine has produced since 0
        self.assertEqual(gold + row["store_gold"], self.account("S1")["user"]["gold"])
        self.at(10)
        answer = self.call("harvest_gold.php", "bid=%d" % MINE)
        self.assertEqual(gold + row["store_gold"] + int(10 * row["produce_gold_sec_"]), answer["user"]["gold"])
        self.assertEqual(NOW + 10, self.stored(MINE)[0]["var_time"])

    def test_moves_are_stored(self):
        self.assertEqual(0, self.call("move_building.php", "building=(70,1,2),(71,3,4)")["error"])
        self.assertEqual((1, 2), (self.stored(70)[0]["pos_x"], self.stored(70)[0]["pos_y"]))
        self.assertEqual((3, 4), (self.stored(71)[0]["pos_x"], self.stored(71)[0]["pos_y"]))


    def test_a_changed_base_has_a_new_building_version(self):
        def version():
            return self.game("get_world_data.php", "session=S1")["user"]["ver_building"]
        first = version()
        answer = self.call("upgrade_building.php", "bid=%d&use_gem=0" % MINE)
        self.assertEqual(first + 1, answer["user"]["ver_building"])
        self.assertEqual(first + 1, version())
        self.call("move_building.php", "building=(70,1,2)")
        self.assertEqual(first + 2, version())
        self.assertEqual(0, self.call("update_building.php", "")["error"])  # nothing done yet
        self.assertEqual(first + 2, version())


class TrainingTest(gamestate_test.GameStateCase):
    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        self.ok("POST", "clock", {"time": NOW})
        account = self.account("S1")
        base = account["building"] + [{"bid": BARRACKS, "btype": 80, "blevel": 1, "pos_x": 5, "pos_y": 40,
                                       "destroy": 0}]
        self.ok("POST", "account", {"session": "S1", "building": base, "army": []})

    def call(self, endpoint, body=""):
        return self.game(endpoint, "session=S1" + ("&" + body if body else ""))

    @staticmethod
    def queue(answer):
        item = [t for t in answer["training"] if t["bid"] == BARRACKS][0]
        return [(item["ttype%d" % i], item["cnt%d" % i]) for i in range(1, 6) if item["cnt%d" % i] > 0]

    def test_plain_update_answers_user_army_and_training(self):
        answer = self.call("update_training.php")
        self.assertEqual({"error", "user", "army", "training"}, set(answer))
        self.assertEqual([], self.queue(answer))

    def test_queue_changes_train_into_the_army_over_time(self):
        row = buildings.tables().troop[(1, 1)]
        mana = self.account("S1")["user"]["mana"]
        self.assertEqual([(1, 1)], self.queue(self.call("training_push_pop.php", "bid=95&list=%281%2C1%29")))
        answer = self.call("update_training.php", "bid=95&list=%281%2C2%29%284%2C1%29")
        self.assertEqual([(1, 3), (4, 1)], self.queue(answer))
        spent = 3 * row["train_mana"] + buildings.tables().troop[(4, 1)]["train_mana"]
        self.assertEqual(mana - spent, answer["user"]["mana"])
        self.ok("POST", "clock", {"time": NOW + 2 * row["train_time_sec_"]})
        answer = self.call("update_training.php")
        self.assertEqual([(1, 1), (4, 1)], self.queue(answer))
        self.assertEqual([(1, 2)], [(a["ttype"], a["cnt"]) for a in answer["army"]])

    def test_clear_and_finish(self):
        self.call("training_push_pop.php", "bid=95&list=%281%2C2%29")
        self.assertEqual([], self.queue(self.call("training_clear.php", "bid=95")))
        self.call("training_push_pop.php", "bid=95&list=%281%2C2%29")
        gem = self.account("S1")["user"]["gem"]
        answer = self.call("finish_training.php", "bid=95")
        self.assertEqual(BARRACKS, answer["training"]["bid"])
        self.assertEqual([(1, 2)], [(a["ttype"], a["cnt"]) for a in answer["army"]])
        self.assertLess(answer["user"]["gem"], gem)

    def test_past_capacity_is_refused(self):
        cap = buildings.tables().building[(80, 1)]["cap_troop"]
        self.assertEqual({"error": buildings.QUEUE_ERROR},
                         self.call("training_push_pop.php", "bid=95&list=%%281%%2C%d%%29" % (cap + 1)))


FACTORY, LAB = 96, 97


class SpellAndResearchTest(gamestate_test.GameStateCase):
    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        self.ok("POST", "clock", {"time": NOW})
        account = self.account("S1")
        base = account["building"] + [
            {"bid": FACTORY, "btype": 100, "blevel": 1, "pos_x": 5, "pos_y": 40, "destroy": 0},
            {"bid": LAB, "btype": 90, "blevel": 3, "pos_x": 10, "pos_y": 40, "destroy": 0}]
        self.ok("POST", "account", {"session": "S1", "building": base, "army": [],
                                    "user": {"gold": 1000, "mana": 60000, "gem": 10 ** 4}})

    def call(self, endpoint, body=""):
        return self.game(endpoint, "session=S1" + ("&" + body if body else ""))

    @staticmethod
    def queue(answer):
        item = answer["training"][0]
        return [(item["ttype%d" % i], item["cnt%d" % i]) for i in range(1, 6) if item["cnt%d" % i] > 0]

    def test_spells_brew_into_the_army_and_stop_at_the_capacity(self):
        row = buildings.tables().troop[(51, 1)]
        room = buildings.tables().building[(100, 1)]["store_spell"]
        mana = self.account("S1")["user"]["mana"]
        for _ in range(room):
            answer = self.call("summoning_push.php", "bid=%d&ttype=51&use_gem=0" % FACTORY)
        self.assertEqual(([(51, room)], mana - room * row["train_mana"]), (self.queue(answer), answer["user"]["mana"]))
        self.assertEqual({"error": buildings.QUEUE_ERROR},
                         self.call("summoning_push.php", "bid=%d&ttype=51&use_gem=0" % FACTORY))
        self.ok("POST", "clock", {"time": NOW + row["train_time_sec_"]})
        answer = self.call("update_summoning.php")
        self.assertEqual([(51, room - 1)], self.queue(answer))
        self.assertEqual([(51, 1)], [(a["ttype"], a["cnt"]) for a in answer["army"]])
        self.assertEqual(NOW + row["train_time_sec_"], answer["training"][0]["enque_time"])

    def test_cancel_refunds_and_finish_pays_gems(self):
        row = buildings.tables().troop[(51, 1)]
        self.call("summoning_push.php", "bid=%d&ttype=51&use_gem=0" % FACTORY)
        self.call("summoning_push.php", "bid=%d&ttype=51&use_gem=0" % FACTORY)
        mana = self.account("S1")["user"]["mana"]
        answer = self.call("summoning_pop.php", "bid=%d&ttype=51" % FACTORY)
        self.assertEqual([(51, 1)], self.queue(answer))
        share = 1.0 - buildings.tables().glob["cancel_spell_penalty"]
        self.assertEqual(mana + int(row["train_mana"] * share), answer["user"]["mana"])
        gem = answer["user"]["gem"]
        answer = self.call("finish_summoning.php", "bid=%d" % FACTORY)
        self.assertEqual(([], [(51, 1)]), (self.queue(answer), [(a["ttype"], a["cnt"]) for a in answer["army"]]))
        self.assertEqual(gem - buildings.tables().gem_from_sec(row["train_time_sec_"]), answer["user"]["gem"])

    def test_research_runs_until_its_time_and_levels_the_type(self):
        tables = buildings.tables()
        ttype = 5  # the highest type a laboratory of level 3 lets rise
        target = tables.troop[(ttype, 2)]
        self.assertEqual(3, target["trooplab_blevel"])
        self.assertEqual({"error": buildings.RESEARCH_ERROR}, self.call("start_research.php", "ttype=8&bid=%d" % LAB))
        answer = self.call("start_research.php", "ttype=%d&bid=%d" % (ttype, LAB))
        self.assertEqual({"research_start": NOW, "ttype": ttype, "target_tlevel": 2, "proceed_time": 0},
                         answer["research"])
        self.assertEqual({"error": buildings.RESEARCH_ERROR},
                         self.call("start_research.php", "ttype=%d&bid=%d" % (ttype, LAB)))
        self.ok("POST", "clock", {"time": NOW + target["research_time"] - 1})
        self.assertEqual(NOW, self.call("update_research.php")["research"]["research_start"])
        self.ok("POST", "clock", {"time": NOW + target["research_time"]})
        answer = self.call("update_research.php")
        self.assertEqual(0, answer["research"]["research_start"])
        self.assertEqual([(ttype, 2)], [(a["ttype"], a["tlevel"]) for a in answer["army"]])

    def test_research_by_gem_and_finish(self):
        before = self.account("S1")["user"]["gem"]
        # 200000 mana for the spell, 60000 held: the rest is paid in gems.
        self.assertEqual({"error": buildings.MANA_ERROR}, self.call("start_research.php", "ttype=51&bid=%d" % LAB))
        answer = self.call("start_research.php", "ttype=51&bid=%d&use_gem=1" % LAB)
        self.assertEqual((0, 0), (answer["error"], answer["user"]["mana"]))
        answer = self.call("finish_research.php")
        self.assertEqual(0, answer["research"]["research_start"])
        self.assertLess(answer["user"]["gem"], before)
        self.assertEqual({"error": buildings.RESEARCH_ERROR}, self.call("finish_research.php"))

    def test_refusals_change_nothing(self):
        assert_refusals(self, [
            ("summoning_push.php", "bid=%d&ttype=51&use_gem=0" % LAB, buildings.REQUEST_ERROR),
            ("summoning_push.php", "bid=%d&ttype=1&use_gem=0" % FACTORY, buildings.REQUEST_ERROR),
            ("summoning_push.php", "bid=%d&ttype=51" % FACTORY, buildings.REQUEST_ERROR),
            ("summoning_pop.php", "bid=%d&ttype=51" % FACTORY, buildings.REQUEST_ERROR),
            ("finish_summoning.php", "", buildings.REQUEST_ERROR),
            ("start_research.php", "ttype=1&bid=-1", buildings.REQUEST_ERROR),
            ("start_research.php", "ttype=1&bid=%d" % FACTORY, buildings.RESEARCH_ERROR),
            ("start_research.php", "ttype=x&bid=%d" % LAB, buildings.REQUEST_ERROR),
        ])


class ShopTest(gamestate_test.GameStateCase):
    """build_building.php and buy_cash_item.php on the sample base (town hall 5, two huts)."""

    def setUp(self):
        gamestate_test.GameStateCase.setUp(self)
        self.ok("POST", "clock", {"time": NOW})
        self.base = self.account("S1")["building"]

    def call(self, endpoint, body):
        return self.game(endpoint, "session=S1&" + body)

    def use(self, buildings_=None, **user):
        self.ok("POST", "account", {"session": "S1", "building": self.base if buildings_ is None else buildings_,
                                    "user": user})

    def test_a_wall_is_built_at_once_and_paid(self):
        gold = self.account("S1")["user"]["gold"]
        answer = self.call("build_building.php", "btype=110&pos_x=12&pos_y=10")
        self.assertEqual(0, answer["error"])
        built = answer["building"]
        self.assertEqual((110, 1, 12, 10, 1 + max(b["bid"] for b in self.base)), (built["btype"], built["blevel"], built["pos_x"], built["pos_y"],
                                               built["bid"]))
        self.assertNotIn("upgrade_start", built)
        self.assertEqual(gold - buildings.tables().building[(110, 1)]["build_gold"], answer["user"]["gold"])
        self.assertIn(built, self.account("S1")["building"])

    def test_a_timed_building_takes_a_free_builder(self):
        answer = self.call("build_building.php", "btype=80&pos_x=2&pos_y=2")
        self.assertEqual((0, NOW), (answer["building"]["blevel"], answer["building"]["upgrade_start"]))
        # Finished for gems: the answer says that no construction runs any more.
        finished = self.call("finish_build.php", "bid=%d" % answer["building"]["bid"])["building"]
        self.assertEqual((1, 0), (finished[0]["blevel"], finished[0]["upgrade_start"]))
        busy = [dict(b, upgrade_start=NOW) if b["bid"] in (2, 3) else b for b in self.base]
        self.use(busy)
        before = self.account("S1")
        self.assertEqual({"error": buildings.WORKER_ERROR}, self.call("build_building.php", "btype=80&pos_x=2&pos_y=2"))
        self.assertEqual(before, self.account("S1"))

    def test_the_hut_doubles_its_gem_price_with_every_one_owned(self):
        huts = [b for b in self.base if b["btype"] == 60]
        others = [b for b in self.base if b["btype"] != 60]
        for owned, price in ((0, 0), (1, 250), (2, 500)):
            self.use(others + huts[:owned], gem=1000)
            answer = self.call("build_building.php", "btype=60&pos_x=1&pos_y=1")
            self.assertEqual((0, 1000 - price), (answer["error"], answer["user"]["gem"]), owned)

    def test_refusals_change_nothing(self):
        self.use(gem=0)
        before = self.account("S1")
        cases = [
            ("btype=15020&pos_x=1&pos_y=1", buildings.LIMIT_ERROR),   # none allowed at town hall 5
            ("btype=60&pos_x=1&pos_y=1", buildings.GEM_ERROR),        # the third hut costs 500 gems
            ("btype=9999&pos_x=1&pos_y=1", buildings.REQUEST_ERROR),  # no such building
            ("btype=110&pos_x=1", buildings.REQUEST_ERROR),
            ("btype=110&pos_x=1&pos_y=500", buildings.REQUEST_ERROR),
            ("btype=110&pos_x=1&pos_y=1%20OR%201", buildings.REQUEST_ERROR),
        ]
        for body, code in cases:
            self.assertEqual({"error": code}, self.call("build_building.php", body), body)
        self.assertEqual(before, self.account("S1"))

    def test_resources_are_sold_at_the_gem_rate(self):
        t = buildings.tables()
        most = sum(t.building[(b["btype"], b["blevel"])].get("store_gold", 0) for b in self.base
                   if b["btype"] in (10, 30))
        self.use(gold=most - 1000, gem=5000)
        answer = self.call("buy_cash_item.php", "gid=9")   # fill-up
        self.assertEqual((most, 5000 - t.gem_from_resource(1000)), (answer["user"]["gold"], answer["user"]["gem"]))
        self.assertEqual({"error": buildings.REQUEST_ERROR}, self.call("buy_cash_item.php", "gid=7"))  # 10 % overflows
        self.use(gold=0, gem=5000)
        answer = self.call("buy_cash_item.php", "gid=7")
        self.assertEqual((int(most * 0.1), 5000 - t.gem_from_resource(int(most * 0.1))),
                         (answer["user"]["gold"], answer["user"]["gem"]))

    def test_a_shield_runs_on_and_cools_down(self):
        self.use(gem=1000, shield=NOW + 3600)
        answer = self.call("buy_cash_item.php", "gid=14")   # two days
        self.assertEqual((NOW + 3600 + 2 * 86400, NOW + 10 * 86400, 850),
                         tuple(answer["user"][k] for k in ("shield", "cooltime2", "gem")))
        self.assertEqual({"error": buildings.SHIELD_COOLTIME_ERROR}, self.call("buy_cash_item.php", "gid=14"))
        self.assertEqual(0, self.call("buy_cash_item.php", "gid=13")["error"])  # another kind, its own cool-down
        for body in ("gid=1", "gid=100", "gid=999", "gid=x"):
            self.assertEqual({"error": buildings.REQUEST_ERROR}, self.call("buy_cash_item.php", body), body)


if __name__ == "__main__":
    unittest.main()
