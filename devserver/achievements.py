"""The local game server's achievement claims and the level-up reward.

"achievement_complete.php" pays one achievement level once its goal is met;
"achievement.php" with type "level" pays the level whose reward the account
still holds ("achievement_level") and moves it on. Goals and rewards come
from the table document (assets/Table.json); the reached levels live in a
table of this module, made when missing as the state opens. Goals of types
2 to 15 count the account's record (the records module). Every refusal is
an answer with a negative "error" and changes nothing; every statement
binds its values as parameters.
"""

import json

import buildings
import gamestate
import records

# The record counter each type counts; type 2 by the row's building type.
RECORD_OF_TYPE = {3: "remove_obstacles", 4: "max_crown", 5: "win_multi", 6: "win_defend", 7: "steal_gold",
                  8: "steal_mana", 9: "donate_friends", 10: "invite_cnt", 11: "donate_clan", 12: "get_star_single",
                  13: "win_perfect", 14: "win_revenge", 15: "win_friend"}

SCHEMA = """
CREATE TABLE IF NOT EXISTS achievements (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    aid INTEGER NOT NULL, alevel INTEGER NOT NULL,
    PRIMARY KEY (uid, aid)
);
"""

_TABLES = None


def tables():
    """(achievement rows by (aid, alevel), exp rows by level), read once."""
    global _TABLES
    if _TABLES is None:
        with open(buildings.TABLE_DOCUMENT, "r", encoding="utf-8") as f:
            document = json.load(f)
        named = {e.get("name"): e.get("data", []) for e in document if isinstance(e, dict)}
        _TABLES = ({(r["aid"], r["alevel"]): r for r in named.get("achievement", [])},
                   {r["level"]: r for r in named.get("exp", [])})
    return _TABLES


def level_from_exp(exp):
    """The highest level whose experience the amount reaches (1 at least)."""
    reached = [level for level, row in tables()[1].items() if exp >= row["exp"]]
    return max(reached) if reached else 1


class Achievements:
    """The endpoints of this module over a GameState (its database and lock)."""

    def __init__(self, state):
        self.state = state
        self.db = state._db

    def handler(self, endpoint):
        return {
            "achievement_complete.php": self._complete,
            "achievement.php": self._achievement,
        }.get(endpoint)

    def levels(self, uid):
        """Every achievement of the tables with the account's reached level (0
        before the first), as the user-data answer lists them."""
        reached = dict(self.db.execute("SELECT aid, alevel FROM achievements WHERE uid = ?", (uid,)))
        aids = sorted({aid for aid, _ in tables()[0]} | set(reached))
        return [{"aid": aid, "alevel": reached.get(aid, 0)} for aid in aids]

    def _reached(self, uid, aid):
        row = self.db.execute("SELECT alevel FROM achievements WHERE uid = ? AND aid = ?", (uid, aid)).fetchone()
        return row[0] if row else 0

    def _progress(self, uid, row):
        if row["atype"] == 0:
            return level_from_exp(self.state._user(uid)["exp"])
        if row["atype"] == 1:
            levels = [b["blevel"] for b in self.state._buildings(uid) if b["btype"] == row["btype"]]
            return max(levels) if levels else 0
        counted = records.record(self.state, uid)
        if row["atype"] == 2:
            return counted.get(records.DESTROYED.get(row["btype"], ""), 0)
        return counted.get(RECORD_OF_TYPE.get(row["atype"], ""), 0)

    def _pay(self, uid, gem=0, exp=0, **user):
        names = ["gem = gem + ?", "exp = exp + ?"] + [n + " = ?" for n in sorted(user)]
        self.db.execute("UPDATE accounts SET %s WHERE uid = ?" % ", ".join(names),
                        [gem, exp] + [user[n] for n in sorted(user)] + [uid])

    def _complete(self, record):
        def action(uid, now):
            aid = buildings._int_param(record, "aid")
            alevel = buildings._int_param(record, "alevel")
            row = tables()[0].get((aid, alevel))
            if row is None or alevel != self._reached(uid, aid) + 1 or self._progress(uid, row) < row["count"]:
                raise buildings.Refused(buildings.REQUEST_ERROR)
            self.db.execute("INSERT OR REPLACE INTO achievements (uid, aid, alevel) VALUES (?, ?, ?)",
                            (uid, aid, alevel))
            self._pay(uid, gem=row["gem"], exp=row["exp"])
            return {"error": 0, "user": self.state._user(uid), "achievement": {"aid": aid, "alevel": alevel},
                    "reward": {"reward_gem": row["gem"], "reward_exp": row["exp"]}}
        return self.state._base._answer(record, action)

    def _achievement(self, record):
        def action(uid, now):
            if gamestate.param(record, "type") != "level":
                raise buildings.Refused(buildings.REQUEST_ERROR)
            user = self.state._user(uid)
            pending = user["achievement_level"]
            if pending == -1 or level_from_exp(user["exp"]) < pending:
                raise buildings.Refused(buildings.REQUEST_ERROR)
            exp_rows = tables()[1]
            reward = exp_rows[pending]["gem"] if pending in exp_rows else 0
            self._pay(uid, gem=reward, achievement_level=pending + 1 if pending + 1 in exp_rows else -1)
            return {"error": 0, "user": self.state._user(uid)}
        return self.state._base._answer(record, action)
