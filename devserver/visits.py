"""Visits of other players' bases and recorded battles watched again:
"visit_enemy.php", "visit_friend.php" and "show_combat_replay.php". A replay
is kept under the cid of its battle in the battle log (table
"combat_history" of the combat-history module) with the defender's base and
user as they stood when the battle started; the battle-result endpoints store
it through store_replay, the "replay" control call seeds one for tests.
Every statement binds its values as parameters.
"""

import json

import gamestate

REFUSED = -1            # no such player or replay

SCHEMA = """
CREATE TABLE IF NOT EXISTS combat_replays (
    cid INTEGER PRIMARY KEY,
    replay_ver INTEGER NOT NULL DEFAULT 0,
    replay TEXT NOT NULL,
    base TEXT NOT NULL,
    user TEXT NOT NULL
);
"""

CONTROLS = {("replay", "POST")}

# The visited player's "user" keys (the account's own fields).
USER_KEYS = ("uid", "nick", "exp", "crown", "gold", "mana")


def handler(state, endpoint):
    """The handler of one of this module's endpoints, or None."""
    answers = {
        "visit_enemy.php": _visit,
        "visit_friend.php": _visit,
        "show_combat_replay.php": _show_combat_replay,
    }
    answer = answers.get(endpoint)
    if answer is None:
        return None

    def run(record):
        with state._lock:
            state._db.executescript(SCHEMA)
        return state._with_account(record, lambda uid: answer(state, record, uid))
    return run


def _int_param(record, key):
    values = [v for k, v in record["params"] if k == key]
    try:
        return int(values[-1]) if values else None
    except ValueError:
        return None


def _user(state, uid):
    user = state._user(uid)
    return {k: user[k] for k in USER_KEYS if k in user}


def _visit(state, record, uid):
    """The target's stored base, user and troops; its clan camp and workers idle."""
    target = _int_param(record, "target_uid")
    if target is None or state._db.execute("SELECT 1 FROM accounts WHERE uid = ?", (target,)).fetchone() is None:
        return {"error": REFUSED}
    return {"error": 0, "building": state._buildings(target), "user": _user(state, target),
            "army": state._army(target), "army_allied": [], "working_bid": []}


def _show_combat_replay(state, record, uid):
    """The replay of one of the player's battles, with the defender as they stood."""
    cid = _int_param(record, "cid")
    row = state._db.execute(
        "SELECT r.replay, r.base, r.user, h.record FROM combat_replays r JOIN combat_history h ON h.cid = r.cid "
        "WHERE r.cid = ? AND (h.attacker_uid = ? OR h.defender_uid = ?)", (cid, uid, uid)).fetchone()
    if row is None:
        return {"error": REFUSED}
    battle = json.loads(row[3])
    combat = {"attacker_clan_mark": battle.get("attacker_clan_mark", 0),
              "attacker_clan_name": battle.get("attacker_clan_name", "")}
    return {"error": 0, "replay": row[0], "building": json.loads(row[1]), "user": json.loads(row[2]),
            "combat": combat}


def store_replay(state, cid, replay, defender_uid):
    """Keeps the record of a battle of the log with the defender's base and user
    as they stand now (call it before the battle's result changes them), and
    marks the battle as having a replay. The caller holds the state's lock and
    no open transaction."""
    state._db.executescript(SCHEMA)
    with state._db:
        insert_replay(state, cid, 0, replay, state._buildings(defender_uid), state._user(defender_uid))
        state._db.execute("UPDATE combat_history SET replay = 1 WHERE cid = ?", (cid,))


def insert_replay(state, cid, replay_ver, replay, base, user):
    """Keeps a battle's record with the defender's buildings and account fields
    as they stood, inside the caller's transaction."""
    state._db.execute("INSERT OR REPLACE INTO combat_replays (cid, replay_ver, replay, base, user) "
                      "VALUES (?, ?, ?, ?, ?)",
                      (cid, replay_ver, replay, json.dumps(base), json.dumps({k: user[k] for k in USER_KEYS if k in user})))


def control(state, command, method, body, query):
    """"replay" {"cid", "replay"}: a stored replay of a battle of the log, with its
    defender's base and user as they stand."""
    request = gamestate._parse_body(body)
    gamestate._check_object(request, "replay", ["cid", "replay"])
    cid = gamestate._integer(request.get("cid"), *gamestate.INT32, "cid")
    if not isinstance(request.get("replay"), str):
        raise gamestate.StateError("replay must be a string")
    with state._lock:
        row = state._db.execute("SELECT defender_uid FROM combat_history WHERE cid = ?", (cid,)).fetchone()
        if row is None:
            raise gamestate.StateError("unknown battle %d" % cid)
        store_replay(state, cid, request["replay"], row[0])
    return {"ok": True}
