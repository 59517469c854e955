"""The local game server's building, move, troop-training, spell-brewing
and research endpoints.

Prices, times and capacities come from the table document
(assets/Table.json); the base and the army are the game state's own tables,
the barracks' training queues, the spell factory's queue and the running
research live in tables of this module, made when missing as the state opens. Every refusal is an answer with a negative
"error" and changes nothing. Every statement binds its values as parameters.
"""

import json
import math
import os
import re

import gamestate

TABLE_DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Table.json")

REQUEST_ERROR = -1   # a missing or malformed parameter, or an action the building does not allow
GEM_ERROR = -2       # too few gems
GOLD_ERROR = -3      # too little gold
MANA_ERROR = -4      # too little mana
WORKER_ERROR = -5    # no free builder
LIMIT_ERROR = -7     # the town hall is too low, or the level is the last
QUEUE_ERROR = -8     # a training queue past its capacity or its five kinds
SHIELD_COOLTIME_ERROR = -229  # a shield of that kind bought again within its cool-down

TOWN_HALL, GOLD_MINE, GOLD_STORAGE, MANA_COLLECTOR, MANA_STORAGE = 10, 20, 30, 40, 50
BUILDERS_HUT, TROOP_CAMP, BARRACKS = 60, 70, 80
LABORATORY, SPELL_FACTORY = 90, 100
FIRST_SPELL, LAST_SPELL = 51, 53
RESEARCH_ERROR = -9  # a research already running, or a type that cannot rise here
FIRST_OBSTACLE, LAST_OBSTACLE = 15042, 17051
MAX_QUEUE_KINDS = 5
FIRST_DECO, LAST_DECO = 18111, 18149   # counted together, under the row of 18111
# Shield kinds: (days of shield, days of cool-down, the cool-time field).
SHIELDS = {8: (1, 5, "cooltime1"), 9: (2, 10, "cooltime2"), 10: (7, 35, "cooltime3")}

SCHEMA = """
CREATE TABLE IF NOT EXISTS training_queue (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    bid INTEGER NOT NULL, pos INTEGER NOT NULL,
    ttype INTEGER NOT NULL, cnt INTEGER NOT NULL,
    PRIMARY KEY (uid, bid, pos)
);
CREATE TABLE IF NOT EXISTS training_start (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    bid INTEGER NOT NULL, enque_time INTEGER NOT NULL,
    PRIMARY KEY (uid, bid)
);
CREATE TABLE IF NOT EXISTS research (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    research_start INTEGER NOT NULL, ttype INTEGER NOT NULL, target_tlevel INTEGER NOT NULL
);
"""

QUEUE_ITEM = re.compile(r"\((-?\d{1,6}),(-?\d{1,6})\)")
MOVE_ITEM = re.compile(r"\((\d{1,5}),(-?\d{1,3}),(-?\d{1,3})\)")


class Refused(Exception):
    """An action the server refuses, with its error code."""

    def __init__(self, code):
        Exception.__init__(self, code)
        self.code = code


class Tables:
    """The rows the endpoints read, from one table document."""

    def __init__(self, path=TABLE_DOCUMENT):
        with open(path, "r", encoding="utf-8") as f:
            document = json.load(f)
        named = {e.get("name"): e.get("data", []) for e in document if isinstance(e, dict)}
        self.building = {(r["btype"], r["blevel"]): r for r in named.get("building", [])}
        self.townhouse = {(r["blevel"], r["btype"]): r["count"] for r in named.get("townhouse", [])}
        self.shop = {r["gid"]: r for r in named.get("shop", [])}
        self.troop = {(r["ttype"], r["tlevel"]): r for r in named.get("troop", [])}
        self.troop.update({(r["ttype"], r["tlevel"]): r for r in named.get("spell", [])})
        rows = named.get("global", [])
        self.glob = rows[0] if rows else {}

    def gem_from_sec(self, seconds):
        """The gem price of a time left, as the client computes it."""
        g = self.glob
        m, h, d, w = (float(g.get(k, 0)) for k in ("gem_cost_1m", "gem_cost_1h", "gem_cost_1d", "gem_cost_1w"))
        if seconds <= 0:
            return 0
        if seconds < 60:
            price = seconds * m / 60.0
        elif seconds < 3600:
            price = (seconds - 60) * (h - m) / 3540.0 + m
        elif seconds < 86400:
            price = (seconds - 3600) * (d - h) / 82800.0 + h
        else:
            price = (seconds - 86400) * (w - d) / 518400.0 + d
        return int(math.ceil(price - 1e-6))

    def gem_from_resource(self, amount):
        """The gem price of an amount of gold or mana, as the client computes it."""
        if amount <= 0:
            return 0
        g = self.glob
        anchors = [(100, g.get("gem_cost_100r", 0)), (1000, g.get("gem_cost_1000r", 0)),
                   (10000, g.get("gem_cost_10000r", 0)), (100000, g.get("gem_cost_100000r", 0)),
                   (1000000, g.get("gem_cost_1000000r", 0)), (10000000, g.get("gem_cost_10000000r", 0))]
        if amount <= 100:
            price = amount * anchors[0][1] / 100.0
        else:
            price = float(anchors[-1][1])
            for (low, low_price), (high, high_price) in zip(anchors, anchors[1:]):
                if amount <= high or high == anchors[-1][0]:
                    price = low_price + (amount - low) / float(high - low) * (high_price - low_price)
                    break
        return int(math.ceil(price - 1e-6))

    def max_building_num(self, hall_level, btype):
        """How many of a type the town-hall level allows."""
        key = FIRST_DECO if FIRST_DECO <= btype <= LAST_DECO else btype
        return self.townhouse.get((hall_level, key), 0)


_TABLES = None


def tables():
    global _TABLES
    if _TABLES is None:
        _TABLES = Tables()
    return _TABLES


def _int_param(record, key, low=-2 ** 31, high=2 ** 31 - 1):
    value = gamestate.param(record, key)
    if value is None or not re.fullmatch(r"-?\d{1,10}", value) or not low <= int(value) <= high:
        raise Refused(REQUEST_ERROR)
    return int(value)


def parse_queue_list(text):
    """(type, count) pairs of a queue text "(1,2)(4,-1)"; None when malformed."""
    if text is None:
        return None
    items = QUEUE_ITEM.findall(text)
    if "".join("(%s,%s)" % item for item in items) != text:
        return None
    return [(int(t), int(c)) for t, c in items]


def parse_move_list(text):
    """(bid, x, y) of a move text "(12,20,31),(15,8,9)"; None when malformed."""
    if not text:
        return None
    items = MOVE_ITEM.findall(text)
    if ",".join("(%s,%s,%s)" % item for item in items) != text:
        return None
    return [(int(b), int(x), int(y)) for b, x, y in items]


class Buildings:
    """The endpoints of this module over a GameState (its database and lock)."""

    def __init__(self, state):
        self.state = state
        self.db = state._db

    def handler(self, endpoint):
        return {
            "upgrade_building.php": self._upgrade,
            "update_building.php": self._update,
            "finish_build.php": self._finish,
            "cancel_build.php": self._cancel,
            "sell_building.php": self._sell,
            "boost_building.php": self._boost,
            "remove_obstacle.php": self._remove_obstacle,
            "harvest_gold.php": lambda r: self._harvest(r, GOLD_MINE),
            "harvest_mana.php": lambda r: self._harvest(r, MANA_COLLECTOR),
            "move_building.php": self._move,
            "update_training.php": self._update_training,
            "training_push_pop.php": self._push_pop,
            "training_clear.php": self._clear_training,
            "finish_training.php": self._finish_training,
            "summoning_push.php": self._summoning_push,
            "summoning_pop.php": self._summoning_pop,
            "finish_summoning.php": self._finish_summoning,
            "update_summoning.php": lambda r: self._answer(r, self._spell_answer),
            "start_research.php": self._start_research,
            "finish_research.php": lambda r: self._answer(r, lambda uid, now: self._research_action(uid, now, True)),
            "update_research.php": lambda r: self._answer(r, lambda uid, now: self._research_action(uid, now, False)),
            "build_building.php": self._build,
            "buy_cash_item.php": self._buy_item,
        }.get(endpoint)

    # ---- plumbing

    def _answer(self, record, action):
        """action(uid, now) under the state's lock in one transaction; a
        refusal rolls back and answers its code."""
        def answer(uid):
            self.db.execute("SAVEPOINT building_action")
            before = self.state._buildings(uid)
            try:
                result = action(uid, self.state._now())
            except Refused as refused:
                self.db.execute("ROLLBACK TO building_action")
                self.db.execute("RELEASE building_action")
                return {"error": refused.code}
            if self.state._buildings(uid) != before:
                # A changed base has a new building version, so no client
                # keeps its cached copy of the old one.
                self.db.execute("UPDATE accounts SET ver_building = ver_building + 1 WHERE uid = ?", (uid,))
                if isinstance(result.get("user"), dict) and "ver_building" in result["user"]:
                    result["user"]["ver_building"] = self.state._user(uid)["ver_building"]
            self.db.execute("RELEASE building_action")
            return result
        return self.state._with_account(record, answer)

    def _building(self, uid, bid):
        rows = [b for b in self.state._buildings(uid) if b["bid"] == bid]
        if not rows:
            raise Refused(REQUEST_ERROR)
        return rows[0]

    def _set(self, uid, bid, **values):
        names = sorted(values)
        self.db.execute("UPDATE buildings SET %s WHERE uid = ? AND bid = ?" % ", ".join(n + " = ?" for n in names),
                        [values[n] for n in names] + [uid, bid])

    def _user_answer(self, uid, **more):
        answer = {"error": 0, "user": self.state._user(uid)}
        answer.update(more)
        return answer

    def _max_resource(self, uid, kind):
        """Capacity of gold (kind "gold") or mana: town hall and storages."""
        storage = GOLD_STORAGE if kind == "gold" else MANA_STORAGE
        total = 0
        for b in self.state._buildings(uid):
            if b["btype"] in (TOWN_HALL, storage):
                total += tables().building.get((b["btype"], b["blevel"]), {}).get("store_" + kind, 0)
        return total

    def _pay(self, uid, gold=0, mana=0, gem=0, use_gem=False):
        """Takes the price from the account; with use_gem a shortfall of gold
        or mana is paid in gems at the client's rate."""
        user = self.state._user(uid)
        short = max(0, gold - user["gold"]) + max(0, mana - user["mana"])
        if short and not use_gem:
            raise Refused(GOLD_ERROR if gold > user["gold"] else MANA_ERROR)
        gem += tables().gem_from_resource(short) if short else 0
        if gem > user["gem"]:
            raise Refused(GEM_ERROR)
        self.db.execute("UPDATE accounts SET gold = ?, mana = ?, gem = ? WHERE uid = ?",
                        (max(0, user["gold"] - gold), max(0, user["mana"] - mana), user["gem"] - gem, uid))

    def _credit(self, uid, gold=0, mana=0):
        user = self.state._user(uid)
        self.db.execute("UPDATE accounts SET gold = ?, mana = ? WHERE uid = ?",
                        (min(self._max_resource(uid, "gold"), user["gold"] + gold) if gold else user["gold"],
                         min(self._max_resource(uid, "mana"), user["mana"] + mana) if mana else user["mana"], uid))

    def _check_worker(self, uid):
        buildings = self.state._buildings(uid)
        busy = sum(1 for b in buildings if b.get("upgrade_start"))
        if busy >= sum(1 for b in buildings if b["btype"] == BUILDERS_HUT):
            raise Refused(WORKER_ERROR)

    @staticmethod
    def _is_obstacle(btype):
        return FIRST_OBSTACLE <= btype <= LAST_OBSTACLE

    def _duration(self, b):
        """Seconds of the running upgrade or removal; None without a row."""
        if self._is_obstacle(b["btype"]):
            row = tables().building.get((b["btype"], b["blevel"]))
            return row.get("remove_time", 0) if row else None
        row = tables().building.get((b["btype"], b["blevel"] + 1))
        return row.get("build_time_sec_", 0) if row else None

    def _complete(self, uid, b, now):
        """Ends a running upgrade or removal: the building one level up (a
        producer starts producing again), or the obstacle gone. Returns the
        building's new object, or None for a removed obstacle."""
        import records  # counts the level done; it reads this module's tables
        if self._is_obstacle(b["btype"]):
            self.db.execute("DELETE FROM buildings WHERE uid = ? AND bid = ?", (uid, b["bid"]))
            records.completed(self.state, uid, b["btype"], None)
            return None
        records.completed(self.state, uid, b["btype"], b["blevel"] + 1)
        values = {"blevel": b["blevel"] + 1, "upgrade_start": None}
        if b["btype"] in (GOLD_MINE, MANA_COLLECTOR):
            values["var_time"] = now
        self._set(uid, b["bid"], **values)
        # Said outright: a client that applies the object over its own copy
        # keeps a start time the object leaves out.
        return dict(self._building(uid, b["bid"]), upgrade_start=0)

    # ---- buildings

    def _upgrade(self, record):

        def action(uid, now):
            bid = _int_param(record, "bid")
            use_gem = _int_param(record, "use_gem", 0, 1) == 1
            b = self._building(uid, bid)
            row = tables().building.get((b["btype"], b["blevel"]))
            nxt = tables().building.get((b["btype"], b["blevel"] + 1))
            if b.get("upgrade_start") or self._is_obstacle(b["btype"]):
                raise Refused(REQUEST_ERROR)
            if row is None or nxt is None or row.get("upgradable", 0) < 1:
                raise Refused(LIMIT_ERROR)
            hall = max([x["blevel"] for x in self.state._buildings(uid) if x["btype"] == TOWN_HALL] or [0])
            if b["btype"] != TOWN_HALL and nxt.get("limit_blevel", 0) > hall:
                raise Refused(LIMIT_ERROR)
            if nxt.get("build_time_sec_", 0) > 0:
                self._check_worker(uid)
            self._pay(uid, nxt.get("build_gold", 0), nxt.get("build_mana", 0), nxt.get("build_gem", 0), use_gem)
            if nxt.get("build_time_sec_", 0) > 0:
                self._set(uid, bid, upgrade_start=now)
                updated = self._building(uid, bid)
            else:
                updated = self._complete(uid, b, now)
            return self._user_answer(uid, building=[updated])
        return self._answer(record, action)

    def _update(self, record):
        def action(uid, now):
            changed, removed = [], []
            for b in self.state._buildings(uid):
                start = b.get("upgrade_start")
                duration = self._duration(b) if start else None
                if start and duration is not None and now - start >= duration:
                    updated = self._complete(uid, b, now)
                    if updated is None:
                        removed.append(b["bid"])
                    else:
                        changed.append(updated)
            answer = self._user_answer(uid, building=changed)
            if removed:
                answer["remove_bid_list"] = removed
            return answer
        return self._answer(record, action)

    def _running(self, uid, bid):
        b = self._building(uid, bid)
        if not b.get("upgrade_start") or self._duration(b) is None:
            raise Refused(REQUEST_ERROR)
        return b

    def _finish(self, record):

        def action(uid, now):
            bid = _int_param(record, "bid")
            b = self._running(uid, bid)
            self._pay(uid, gem=tables().gem_from_sec(b["upgrade_start"] + self._duration(b) - now))
            updated = self._complete(uid, b, now)
            if updated is None:
                return self._user_answer(uid, building=[], remove_bid_list=[bid])
            return self._user_answer(uid, building=[updated])
        return self._answer(record, action)

    def _cancel(self, record):

        def action(uid, now):
            bid = _int_param(record, "bid")
            b = self._running(uid, bid)
            key = (b["btype"], b["blevel"] if self._is_obstacle(b["btype"]) else b["blevel"] + 1)
            row = tables().building[key]
            share = 1.0 - float(tables().glob.get("cancel_build_penalty", 0))
            prefix = "remove_" if self._is_obstacle(b["btype"]) else "build_"
            self._set(uid, bid, upgrade_start=None)
            self._credit(uid, int(row.get(prefix + "gold", 0) * share), int(row.get(prefix + "mana", 0) * share))
            return self._user_answer(uid, building=[self._building(uid, bid)])
        return self._answer(record, action)

    def _sell(self, record):

        def action(uid, now):
            bid = _int_param(record, "bid")
            b = self._building(uid, bid)
            row = tables().building.get((b["btype"], b["blevel"]))
            if row is None or float(row.get("sell_ratio", 0)) <= 0 or b.get("upgrade_start"):
                raise Refused(REQUEST_ERROR)
            ratio = float(row["sell_ratio"])
            self.db.execute("DELETE FROM buildings WHERE uid = ? AND bid = ?", (uid, bid))
            self._credit(uid, int(row.get("build_gold", 0) * ratio), int(row.get("build_mana", 0) * ratio))
            return self._user_answer(uid, building=[], remove_bid=bid)
        return self._answer(record, action)

    def _boost(self, record):

        def action(uid, now):
            bid = _int_param(record, "bid")
            b = self._building(uid, bid)
            row = tables().building.get((b["btype"], b["blevel"]))
            if row is None or row.get("boost_gem", 0) <= 0 or row.get("boost_time", 0) <= 0:
                raise Refused(REQUEST_ERROR)
            if (b.get("boost_end") or 0) > now:
                raise Refused(REQUEST_ERROR)
            self._pay(uid, gem=row["boost_gem"])
            self._set(uid, bid, boost_end=now + row["boost_time"])
            return self._user_answer(uid, building=[self._building(uid, bid)])
        return self._answer(record, action)

    def _remove_obstacle(self, record):

        def action(uid, now):
            bid = _int_param(record, "bid")
            b = self._building(uid, bid)
            row = tables().building.get((b["btype"], b["blevel"]))
            if not self._is_obstacle(b["btype"]) or row is None or b.get("upgrade_start"):
                raise Refused(REQUEST_ERROR)
            self._check_worker(uid)
            self._pay(uid, row.get("remove_gold", 0), row.get("remove_mana", 0))
            if row.get("remove_time", 0) <= 0:
                self._complete(uid, b, now)
                return self._user_answer(uid, building=[], remove_bid_list=[bid])
            self._set(uid, bid, upgrade_start=now)
            return self._user_answer(uid, building=[self._building(uid, bid)])
        return self._answer(record, action)

    def _harvest(self, record, btype):

        def action(uid, now):
            bid = _int_param(record, "bid")
            kind = "gold" if btype == GOLD_MINE else "mana"
            b = self._building(uid, bid)
            row = tables().building.get((b["btype"], b["blevel"]))
            if b["btype"] != btype or row is None or b.get("upgrade_start"):
                raise Refused(REQUEST_ERROR)
            since = b.get("var_time") or 0
            produced = max(0, now - since) * float(row.get("produce_%s_sec_" % kind, 0))
            stock = int(min(produced, row.get("store_" + kind, 0)))
            self._credit(uid, **{kind: stock})
            self._set(uid, bid, var_time=now)
            return self._user_answer(uid, building=[self._building(uid, bid)])
        return self._answer(record, action)

    def _move(self, record):
        moves = parse_move_list(gamestate.param(record, "building"))

        def action(uid, now):
            if moves is None:
                raise Refused(REQUEST_ERROR)
            for bid, x, y in moves:
                self._building(uid, bid)
                self._set(uid, bid, pos_x=x, pos_y=y)
            return self._user_answer(uid)
        return self._answer(record, action)

    # ---- the shop

    def _count(self, uid, btype):
        deco = FIRST_DECO <= btype <= LAST_DECO
        return sum(1 for b in self.state._buildings(uid)
                   if b["btype"] == btype or deco and FIRST_DECO <= b["btype"] <= LAST_DECO)

    def _hall_level(self, uid):
        return max([b["blevel"] for b in self.state._buildings(uid) if b["btype"] == TOWN_HALL] or [0])

    def _build(self, record):
        """A new building at level 1, or under construction from level 0
        when it takes time (then with a free builder)."""

        def action(uid, now):
            btype = _int_param(record, "btype", 0, 2 ** 15 - 1)
            x = _int_param(record, "pos_x", -128, 127)
            y = _int_param(record, "pos_y", -128, 127)
            row = tables().building.get((btype, 1))
            if row is None or self._is_obstacle(btype):
                raise Refused(REQUEST_ERROR)
            hall = self._hall_level(uid)
            owned = self._count(uid, btype)
            if owned >= tables().max_building_num(hall, btype) or row.get("limit_blevel", 0) > hall:
                raise Refused(LIMIT_ERROR)
            gem = row.get("build_gem", 0)
            if gem > 0 and row.get("build_mod", 0) > 0:
                gem = gem * 2 ** (owned - 1) if owned >= 1 else 0
            timed = row.get("build_time_sec_", 0) > 0
            if timed:
                self._check_worker(uid)
            self._pay(uid, row.get("build_gold", 0), row.get("build_mana", 0), gem)
            bid = 1 + max([b["bid"] for b in self.state._buildings(uid)] or [-1])
            self.db.execute("INSERT INTO buildings (uid, bid, btype, blevel, pos_x, pos_y, destroy, upgrade_start, "
                            "var_time) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)",
                            (uid, bid, btype, 0 if timed else 1, x, y, now if timed else None,
                             now if btype in (GOLD_MINE, MANA_COLLECTOR) else None))
            return self._user_answer(uid, building=self._building(uid, bid))
        return self._answer(record, action)

    def _buy_item(self, record):
        """Gold or mana at the gem rate, or a shield with its cool-down."""

        def action(uid, now):
            row = tables().shop.get(_int_param(record, "gid"))
            kind = row["gtype"] if row else -1
            user = self.state._user(uid)
            if 2 <= kind <= 7:
                resource = "gold" if kind <= 4 else "mana"
                most = self._max_resource(uid, resource)
                have = user[resource]
                step = (kind - 2) % 3
                amount = int(int(most) * (0.1, 0.5)[step]) if step < 2 else most - have
                if amount <= 0 or have + amount > most:
                    raise Refused(REQUEST_ERROR)
                self._pay(uid, gem=tables().gem_from_resource(amount))
                self._credit(uid, **{resource: amount})
            elif kind in SHIELDS:
                days, cool_days, cool_field = SHIELDS[kind]
                if now < user[cool_field]:
                    raise Refused(SHIELD_COOLTIME_ERROR)
                self._pay(uid, gem=row.get("gem", 0))
                self.db.execute("UPDATE accounts SET shield = ?, %s = ? WHERE uid = ?" % cool_field,
                                (max(user["shield"], now) + days * 86400, now + cool_days * 86400, uid))
            else:
                raise Refused(REQUEST_ERROR)
            return self._user_answer(uid)
        return self._answer(record, action)

    # ---- training

    def _queue(self, uid, bid):
        rows = self.db.execute("SELECT ttype, cnt FROM training_queue WHERE uid = ? AND bid = ? ORDER BY pos",
                               (uid, bid)).fetchall()
        return [[t, c] for t, c in rows]

    def _enque_time(self, uid, bid):
        row = self.db.execute("SELECT enque_time FROM training_start WHERE uid = ? AND bid = ?", (uid, bid)).fetchone()
        return row[0] if row else 0

    def _store_queue(self, uid, bid, queue, enque_time):
        self.db.execute("DELETE FROM training_queue WHERE uid = ? AND bid = ?", (uid, bid))
        self.db.executemany("INSERT INTO training_queue (uid, bid, pos, ttype, cnt) VALUES (?, ?, ?, ?, ?)",
                            [(uid, bid, i, t, c) for i, (t, c) in enumerate(queue)])
        self.db.execute("INSERT OR REPLACE INTO training_start (uid, bid, enque_time) VALUES (?, ?, ?)",
                        (uid, bid, enque_time if queue else 0))

    def _level(self, uid, ttype):
        row = self.db.execute("SELECT tlevel FROM army WHERE uid = ? AND ttype = ?", (uid, ttype)).fetchone()
        return row[0] if row else 1

    def _troop_row(self, uid, ttype):
        row = tables().troop.get((ttype, self._level(uid, ttype)))
        if row is None:
            raise Refused(REQUEST_ERROR)
        return row

    def _housing(self, uid):
        used = sum(c * tables().troop.get((t, lv), {}).get("space_housing", 0)
                   for t, lv, c in self.db.execute("SELECT ttype, tlevel, cnt FROM army WHERE uid = ? AND ttype <= 10",
                                                   (uid,)))
        room = sum(tables().building.get((b["btype"], b["blevel"]), {}).get("store_troop", 0)
                   for b in self.state._buildings(uid) if b["btype"] == TROOP_CAMP)
        return used, room

    def _add_to_army(self, uid, ttype, count):
        if self.db.execute("UPDATE army SET cnt = cnt + ? WHERE uid = ? AND ttype = ?", (count, uid, ttype)).rowcount == 0:
            self.db.execute("INSERT INTO army (uid, ttype, tlevel, cnt) VALUES (?, ?, 1, ?)", (uid, ttype, count))

    def _barracks(self, uid, bid):
        b = self._building(uid, bid)
        if b["btype"] != BARRACKS:
            raise Refused(REQUEST_ERROR)
        return b

    def _advance(self, uid, bid, now):
        """Moves the front troops whose time has passed into the army while
        the camps have room."""
        queue, start = self._queue(uid, bid), self._enque_time(uid, bid)
        while queue and start:
            row = self._troop_row(uid, queue[0][0])
            used, room = self._housing(uid)
            if start + row.get("train_time_sec_", 0) > now or used + row.get("space_housing", 0) > room:
                break
            self._add_to_army(uid, queue[0][0], 1)
            start += row.get("train_time_sec_", 0)
            queue[0][1] -= 1
            if queue[0][1] <= 0:
                queue.pop(0)
        self._store_queue(uid, bid, queue, start)

    def _apply_diff(self, uid, bid, diff, now):
        """Applies a difference list to a barracks' queue, charging added
        troops and refunding removed ones at the cancel share."""
        b = self._barracks(uid, bid)
        queue = self._queue(uid, bid)
        front = queue[0][0] if queue else None
        gold = mana = 0
        refund_share = 1.0 - float(tables().glob.get("cancel_train_penalty", 0))
        for ttype, delta in diff:
            if not 1 <= ttype <= 10 or delta == 0:
                raise Refused(REQUEST_ERROR)
            row = self._troop_row(uid, ttype)
            entry = next((e for e in queue if e[0] == ttype), None)
            if entry is None:
                if delta < 0:
                    raise Refused(REQUEST_ERROR)
                entry = [ttype, 0]
                queue.append(entry)
            if entry[1] + delta < 0:
                raise Refused(REQUEST_ERROR)
            entry[1] += delta
            price_gold, price_mana = row.get("train_gold", 0) * delta, row.get("train_mana", 0) * delta
            if delta < 0:
                price_gold, price_mana = int(price_gold * refund_share), int(price_mana * refund_share)
            gold += price_gold
            mana += price_mana
        queue = [e for e in queue if e[1] > 0]
        cap = tables().building.get((b["btype"], b["blevel"]), {}).get("cap_troop", 0)
        space = sum(c * self._troop_row(uid, t).get("space_housing", 0) for t, c in queue)
        if len(queue) > MAX_QUEUE_KINDS or space > cap:
            raise Refused(QUEUE_ERROR)
        if gold > 0 or mana > 0:
            self._pay(uid, max(0, gold), max(0, mana))
        if gold < 0 or mana < 0:
            self._credit(uid, max(0, -gold), max(0, -mana))
        start = self._enque_time(uid, bid)
        if queue and (not start or queue[0][0] != front):
            start = now
        self._store_queue(uid, bid, queue, start)

    def _training(self, uid):
        out = []
        for b in self.state._buildings(uid):
            if b["btype"] != BARRACKS:
                continue
            out.append(self._queue_item(uid, b))
        return out

    def _queue_item(self, uid, b):
        """The training object of a barracks or the spell factory."""
        item = {"bid": b["bid"], "btype": b["btype"], "enque_time": self._enque_time(uid, b["bid"])}
        queue = self._queue(uid, b["bid"])
        for i in range(MAX_QUEUE_KINDS):
            t, c = queue[i] if i < len(queue) else (0, 0)
            item["ttype%d" % (i + 1)] = t
            item["cnt%d" % (i + 1)] = c
        return item

    def _training_answer(self, uid, now, bid=None):
        for b in self.state._buildings(uid):
            if b["btype"] == BARRACKS:
                self._advance(uid, b["bid"], now)
        training = self._training(uid)
        if bid is not None:
            training = next((t for t in training if t["bid"] == bid), {})
        return self._user_answer(uid, army=self.state._army(uid), training=training)

    def _diff_request(self, record, required):
        has_bid = gamestate.param(record, "bid") is not None
        bid = _int_param(record, "bid") if has_bid or required else None
        text = gamestate.param(record, "list")
        diff = parse_queue_list(text) if text is not None else []
        if bid is not None and text is None and required:
            raise Refused(REQUEST_ERROR)
        return bid, diff

    def _training_action(self, record, required, finish=False, clear=False):
        try:
            bid, diff = self._diff_request(record, required)
        except Refused as refused:
            return self.state._with_account(record, lambda uid: {"error": refused.code})

        def action(uid, now):
            if diff is None:
                raise Refused(REQUEST_ERROR)
            if bid is not None:
                self._advance(uid, self._barracks(uid, bid)["bid"], now)
                if clear:
                    self._apply_diff(uid, bid, [(t, -c) for t, c in self._queue(uid, bid)], now)
                elif diff:
                    self._apply_diff(uid, bid, diff, now)
            if finish:
                queue, start = self._queue(uid, bid), self._enque_time(uid, bid)
                left = sum(c * self._troop_row(uid, t).get("train_time_sec_", 0) for t, c in queue)
                self._pay(uid, gem=tables().gem_from_sec(left - (now - start if start else 0)))
                for t, c in queue:
                    self._add_to_army(uid, t, c)
                self._store_queue(uid, bid, [], 0)
            return self._training_answer(uid, now, bid if finish else None)
        return self._answer(record, action)

    def _update_training(self, record):
        return self._training_action(record, required=False)

    def _push_pop(self, record):
        return self._training_action(record, required=True)

    def _clear_training(self, record):
        return self._training_action(record, required=False, clear=True) if _has(record, "bid") else \
            self.state._with_account(record, lambda uid: {"error": REQUEST_ERROR})

    def _finish_training(self, record):
        if not _has(record, "bid"):
            return self.state._with_account(record, lambda uid: {"error": REQUEST_ERROR})
        return self._training_action(record, required=False, finish=True)

    # ---- spells (the factory's queue is the training queue of its bid)

    def _factory(self, uid, bid=None):
        rows = [b for b in self.state._buildings(uid) if b["btype"] == SPELL_FACTORY and bid in (None, b["bid"])]
        if not rows:
            raise Refused(REQUEST_ERROR)
        return rows[0]

    def _spell_room(self, uid, b):
        """Spells queued and owned, and the factory's capacity."""
        queued = sum(c for _, c in self._queue(uid, b["bid"]))
        owned = self.db.execute("SELECT COALESCE(SUM(cnt), 0) FROM army WHERE uid = ? AND ttype BETWEEN ? AND ?",
                                (uid, FIRST_SPELL, LAST_SPELL)).fetchone()[0]
        return queued + owned, tables().building.get((b["btype"], b["blevel"]), {}).get("store_spell", 0)

    def _advance_spells(self, uid, b, now):
        queue, start = self._queue(uid, b["bid"]), self._enque_time(uid, b["bid"])
        while queue and start:
            seconds = self._troop_row(uid, queue[0][0]).get("train_time_sec_", 0)
            if start + seconds > now:
                break
            self._add_to_army(uid, queue[0][0], 1)
            start += seconds
            queue[0][1] -= 1
            if queue[0][1] <= 0:
                queue.pop(0)
        self._store_queue(uid, b["bid"], queue, start if queue else 0)

    def _spell_answer(self, uid, now):
        training = []
        for b in self.state._buildings(uid):
            if b["btype"] != SPELL_FACTORY:
                continue
            self._advance_spells(uid, b, now)
            training.append(self._queue_item(uid, b))
        return self._user_answer(uid, army=self.state._army(uid), training=training)

    def _spell_request(self, record, action):
        """action(uid, now, factory, ttype) after the queue has caught up."""
        def run(uid, now):
            b = self._factory(uid, _int_param(record, "bid", 0, 2 ** 15 - 1))
            self._advance_spells(uid, b, now)
            ttype = _int_param(record, "ttype", FIRST_SPELL, LAST_SPELL) if action is not None else None
            if action is not None:
                action(uid, now, b, ttype)
            return self._spell_answer(uid, now)
        return self._answer(record, run)

    def _summoning_push(self, record):
        def push(uid, now, b, ttype):
            use_gem = _int_param(record, "use_gem", 0, 1) == 1
            row = self._troop_row(uid, ttype)
            count, room = self._spell_room(uid, b)
            queue = self._queue(uid, b["bid"])
            entry = next((e for e in queue if e[0] == ttype), None)
            if b["blevel"] < row.get("spelllab_blevel", 0) or count + 1 > room or \
                    (entry is None and len(queue) >= MAX_QUEUE_KINDS):
                raise Refused(QUEUE_ERROR)
            self._pay(uid, row.get("train_gold", 0), row.get("train_mana", 0), use_gem=use_gem)
            if entry is None:
                queue.append([ttype, 0])
                entry = queue[-1]
            entry[1] += 1
            self._store_queue(uid, b["bid"], queue, self._enque_time(uid, b["bid"]) or now)
        return self._spell_request(record, push)

    def _summoning_pop(self, record):
        def pop(uid, now, b, ttype):
            queue = self._queue(uid, b["bid"])
            entry = next((e for e in queue if e[0] == ttype), None)
            if entry is None:
                raise Refused(REQUEST_ERROR)
            row = self._troop_row(uid, ttype)
            share = 1.0 - float(tables().glob.get("cancel_spell_penalty", 0))
            self._credit(uid, int(row.get("train_gold", 0) * share), int(row.get("train_mana", 0) * share))
            front = queue[0][0]
            entry[1] -= 1
            queue = [e for e in queue if e[1] > 0]
            start = self._enque_time(uid, b["bid"])
            self._store_queue(uid, b["bid"], queue, now if queue and queue[0][0] != front else start)
        return self._spell_request(record, pop)

    def _finish_summoning(self, record):
        def finish(uid, now, b, _ttype):
            queue, start = self._queue(uid, b["bid"]), self._enque_time(uid, b["bid"])
            left = sum(c * self._troop_row(uid, t).get("train_time_sec_", 0) for t, c in queue) - (now - start)
            self._pay(uid, gem=tables().gem_from_sec(left))
            for t, c in queue:
                self._add_to_army(uid, t, c)
            self._store_queue(uid, b["bid"], [], 0)

        def run(uid, now):
            b = self._factory(uid, _int_param(record, "bid", 0, 2 ** 15 - 1))
            self._advance_spells(uid, b, now)
            finish(uid, now, b, None)
            return self._spell_answer(uid, now)
        return self._answer(record, run)

    # ---- research

    def _research(self, uid):
        row = self.db.execute("SELECT research_start, ttype, target_tlevel FROM research WHERE uid = ?",
                              (uid,)).fetchone()
        return row if row else (0, 0, 0)

    def _research_object(self, uid):
        start, ttype, level = self._research(uid)
        return {"research_start": start, "ttype": ttype, "target_tlevel": level, "proceed_time": 0}

    def _end_research(self, uid):
        _, ttype, level = self._research(uid)
        if self.db.execute("UPDATE army SET tlevel = ? WHERE uid = ? AND ttype = ?", (level, uid, ttype)).rowcount == 0:
            self.db.execute("INSERT INTO army (uid, ttype, tlevel, cnt) VALUES (?, ?, ?, 0)", (uid, ttype, level))
        self.db.execute("DELETE FROM research WHERE uid = ?", (uid,))

    def _research_answer(self, uid):
        return self._user_answer(uid, research=self._research_object(uid), army=self.state._army(uid))

    def _research_action(self, uid, now, finish):
        start, ttype, level = self._research(uid)
        if start:
            left = start + tables().troop.get((ttype, level), {}).get("research_time", 0) - now
            if finish:
                self._pay(uid, gem=tables().gem_from_sec(left))
            if finish or left <= 0:
                self._end_research(uid)
        elif finish:
            raise Refused(RESEARCH_ERROR)
        return self._research_answer(uid)

    def _start_research(self, record):
        def start(uid, now):
            ttype = _int_param(record, "ttype", 1, LAST_SPELL)
            lab = self._building(uid, _int_param(record, "bid", -1, 2 ** 15 - 1))
            use_gem = gamestate.param(record, "use_gem") is not None and _int_param(record, "use_gem", 0, 1) == 1
            level = self._level(uid, ttype)
            row, target = tables().troop.get((ttype, level)), tables().troop.get((ttype, level + 1))
            if lab["btype"] != LABORATORY or lab.get("upgrade_start") or self._research(uid)[0] or row is None or \
                    target is None or target.get("researchable", 0) <= 0 or \
                    lab["blevel"] < target.get("trooplab_blevel", 0):
                raise Refused(RESEARCH_ERROR)
            self._pay(uid, target.get("research_gold", 0), target.get("research_mana", 0), use_gem=use_gem)
            self.db.execute("INSERT INTO research (uid, research_start, ttype, target_tlevel) VALUES (?, ?, ?, ?)",
                            (uid, now, ttype, level + 1))
            return self._research_answer(uid)
        return self._answer(record, start)


def _has(record, key):
    return gamestate.param(record, key) is not None
