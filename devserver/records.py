"""The player's record counters and experience, kept from what the server sees.

The record is the user data's "record" object, which achievements of types 2
to 15 count: battles won (attacks, defences, revenges, perfect and friend
victories), gold and mana looted, town halls, walls and builder's huts
destroyed, the most crowns held, obstacles removed, troops donated to
friends and to the clan, invitations and the campaign's stars. Experience
comes from the table rows: a building's "exp_build" when its level is done
(not while the tutorial runs: the tutorial plays its own script), a
destroyed building's "exp_destroy" in an attack. The counters are kept in a
table of this module; each wrapped endpoint is answered first and counted
after, and an answer's "user" then shows the new experience. Every
statement binds its values as parameters.
"""

import json

import buildings
import clan_actions
import combat
import gamestate

SCHEMA = """
CREATE TABLE IF NOT EXISTS records (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (uid, name)
);
"""

NAMES = ("remove_obstacles", "steal_gold", "steal_mana", "win_multi", "win_defend", "win_revenge", "win_perfect",
         "win_friend", "donate_friends", "destroy_townhall", "destroy_defense", "destroy_workerhouse", "max_crown",
         "invite_cnt", "get_star_single", "donate_clan")

# Destroyed buildings counted, by type.
DESTROYED = {10: "destroy_townhall", 11: "destroy_townhall", 110: "destroy_defense", 60: "destroy_workerhouse"}
ATTACKS = {"combat_result.php": False, "quill_combat_result.php": True}
DONATIONS = {"quill_give_troop.php": "donate_friends", "clan_donate_troop.php": "donate_clan"}


def record(state, uid):
    """The account's record as the user-data answer carries it."""
    counted = dict(state._db.execute("SELECT name, value FROM records WHERE uid = ?", (uid,)))
    counted["get_star_single"] = state._db.execute(
        "SELECT COALESCE(SUM(star), 0) FROM singleplay_stars WHERE uid = ?", (uid,)).fetchone()[0]
    counted["invite_cnt"] = state._db.execute("SELECT COUNT(*) FROM quill_invites WHERE uid = ?",
                                              (uid,)).fetchone()[0]
    return {name: counted.get(name, 0) for name in NAMES}


def _add(state, uid, name, amount):
    if amount:
        state._db.execute("INSERT INTO records (uid, name, value) VALUES (?, ?, ?) ON CONFLICT (uid, name) "
                          "DO UPDATE SET value = value + excluded.value", (uid, name, amount))


def _raise_to(state, uid, name, value):
    state._db.execute("INSERT INTO records (uid, name, value) VALUES (?, ?, ?) ON CONFLICT (uid, name) "
                      "DO UPDATE SET value = MAX(value, excluded.value)", (uid, name, value))


def gain_exp(state, uid, amount):
    """Experience for an action, but while the account plays the tutorial."""
    if amount > 0 and state._user(uid)["tutorial"] == -1:
        state._db.execute("UPDATE accounts SET exp = exp + ? WHERE uid = ?", (amount, uid))


def completed(state, uid, btype, blevel):
    """A building's level done (the building's new level), or an obstacle removed (None)."""
    if blevel is None:
        _add(state, uid, "remove_obstacles", 1)
        return
    gain_exp(state, uid, buildings.tables().building.get((btype, blevel), {}).get("exp_build", 0))


def handler(state, endpoint, inner):
    """The endpoint's handler, counting what it did; inner itself for an endpoint not counted."""
    if inner is None:
        return None
    if endpoint in ATTACKS:
        return lambda record: _attack(state, record, ATTACKS[endpoint], inner)
    if endpoint in DONATIONS:
        return lambda record: _counted(state, record, inner, DONATIONS[endpoint], _troops(record))
    return inner


def _troops(record):
    troops = clan_actions.parse_troop_list(gamestate.param(record, "troop_list")) or []
    return sum(count for _, count in troops)


def _succeeded(answer):
    return isinstance(answer.get("json"), dict) and answer["json"].get("error") == 0


def _counted(state, record, inner, name, amount):
    answer = inner(record)
    if _succeeded(answer):
        with state._lock, state._db:
            uid = state._uid(gamestate.param(record, "session"))
            if uid is not None:
                _add(state, uid, name, amount)
    return answer


def _attack(state, record, friend, inner):
    """Wins, loot, destroyed buildings and their experience of a reported battle."""
    cid = combat._int_param(record, "cid")
    with state._lock:
        started = state._db.execute("SELECT attacker_uid, defender_uid, base FROM combat_starts WHERE cid = ?",
                                    (cid,)).fetchone()
    answer = inner(record)
    if started is None or not _succeeded(answer):
        return answer
    attacker, defender, base = started[0], started[1], {b["bid"]: b for b in json.loads(started[2])}
    result = answer["json"].get("result", {})
    stars = result.get("star", 0)
    destroyed = [base[int(bid)] for bid in (gamestate.param(record, "destroy") or "").split(",") if bid]
    rows = buildings.tables().building
    with state._lock, state._db:
        if stars > 0:
            _add(state, attacker, "win_friend" if friend else "win_multi", 1)
            _add(state, attacker, "win_perfect", 1 if stars == 3 else 0)
            _add(state, attacker, "win_revenge", 1 if gamestate.param(record, "revenge") == "1" else 0)
        else:
            _add(state, defender, "win_defend", 1)
        _add(state, attacker, "steal_gold", result.get("gold", 0))
        _add(state, attacker, "steal_mana", result.get("mana", 0))
        for b in destroyed:
            _add(state, attacker, DESTROYED.get(b["btype"], ""), 1 if b["btype"] in DESTROYED else 0)
        gain_exp(state, attacker, sum(rows.get((b["btype"], b["blevel"]), {}).get("exp_destroy", 0)
                                      for b in destroyed))
        for uid in (attacker, defender):
            _raise_to(state, uid, "max_crown", state._user(uid)["crown"])
        answer["json"]["user"] = state._user(attacker)
    return answer
