"""The game server's watch over a session and a base: session refresh and
logout, the battle log of attacks and defences, and the lock that keeps a
base closed while it is under attack.

Tables are made when missing, so any state database gains them. Every
statement binds its values as parameters.
"""

import json
import secrets
import urllib.parse

import gamestate

UNDER_ATTACK_ERROR = -115   # "get_user_data.php" of a locked base
HISTORY_LIMIT = 51          # records one history answer carries at most

SCHEMA = """
CREATE TABLE IF NOT EXISTS combat_history (
    cid INTEGER PRIMARY KEY AUTOINCREMENT,
    attacker_uid INTEGER NOT NULL,
    defender_uid INTEGER NOT NULL,
    revenge INTEGER NOT NULL DEFAULT 0,
    replay INTEGER NOT NULL DEFAULT 0,
    record TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS combat_locks (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    lock_combat INTEGER NOT NULL
);
"""

# The record keys a battle carries besides its cid, players, revenge and
# replay: (name, kind) with kind int or str. "expend_army" is a list.
RECORD_INTS = ("start_time", "attacker_exp", "defender_exp", "attacker_crown", "defender_crown",
               "attacker_clan_mark", "defender_clan_mark", "steal_gold", "steal_mana", "result_star",
               "crown_diff_defender", "mock_combat", "reward_gem", "replay_ver", "expend_army_allied")
RECORD_STRINGS = ("attacker_nick", "defender_nick", "attacker_clan_name", "defender_clan_name", "message")

CONTROLS = {("combat", "POST"), ("combat_lock", "POST"), ("combat_lock", "GET")}


def handler(state, endpoint):
    """The handler of an endpoint this module answers, or None."""
    return {
        "session_refresh.php": lambda record: _session_refresh(state, record),
        "logout.php": lambda record: _logout(state, record),
        "show_combat_history.php": lambda record: _show_combat_history(state, record),
        "check_combat_lock.php": lambda record: _check_combat_lock(state, record),
        "get_user_data.php": lambda record: _get_user_data(state, record),
    }.get(endpoint)


def _lock(state, uid):
    row = state._db.execute("SELECT lock_combat FROM combat_locks WHERE uid = ?", (uid,)).fetchone()
    return row[0] if row else 0


def _get_user_data(state, record):
    """-115 with the lock's end while the base is locked, else the plain answer."""
    def locked():
        uid = state._uid(gamestate.param(record, "session"))
        if uid is None:
            return None
        lock = _lock(state, uid)
        return lock if lock > state._now() else None
    answer = state._locked(locked)
    if "json" in answer and answer["json"] is not None:
        return {"json": {"error": UNDER_ATTACK_ERROR, "user": {"lock_combat": answer["json"]}}}
    return state._get_user_data(record)


def _session_refresh(state, record):
    session = gamestate.param(record, "session_id")

    def answer():
        if state._uid(session) is None:
            return {"error": gamestate.SESSION_ERROR}
        return {"error": 0, "current_unixtime": state._now()}
    return state._locked(answer)


def _logout(state, record):
    """Ends the session: the account keeps a fresh one nobody holds."""
    def answer(uid):
        state._db.execute("UPDATE sessions SET session = ? WHERE uid = ?", (secrets.token_hex(16), uid))
        return {"error": 0}
    return state._with_account(record, answer)


def _int_param(record, key):
    value = gamestate.param(record, key)
    try:
        return int(value) if value is not None else 0
    except ValueError:
        return None


def _record(row):
    cid, attacker, defender, revenge, replay, text = row
    record = json.loads(text)
    record.update(cid=cid, attacker_uid=attacker, defender_uid=defender, revenge=revenge, replay=replay)
    return record


def _show_combat_history(state, record):
    """The account's attacks and defences newer than "cid" or older than
    "min_cid" (0: none older), newest first, at most HISTORY_LIMIT."""
    newer, older = _int_param(record, "cid"), _int_param(record, "min_cid")

    def answer(uid):
        if newer is None or older is None:
            return {"error": gamestate.REQUEST_ERROR}
        rows = state._db.execute(
            "SELECT cid, attacker_uid, defender_uid, revenge, replay, record FROM combat_history "
            "WHERE (attacker_uid = ? OR defender_uid = ?) AND (cid > ? OR cid < ?) ORDER BY cid DESC LIMIT ?",
            (uid, uid, newer, older, HISTORY_LIMIT)).fetchall()
        return {"error": 0, "history": [_record(row) for row in rows]}
    return state._with_account(record, answer)


def _check_combat_lock(state, record):
    def answer(uid):
        return {"error": 0, "current_unixtime": state._now(), "user": {"lock_combat": _lock(state, uid)}}
    return state._with_account(record, answer)


# ---- control calls

def control(state, command, method, body, query):
    if command == "combat_lock" and method == "GET":
        session = dict(urllib.parse.parse_qsl(query)).get("session")
        with state._lock:
            uid = _account(state, session)
            return {"ok": True, "lock_combat": _lock(state, uid)}
    request = gamestate._parse_body(body)
    if command == "combat_lock":
        set_lock(state, request)
        return {"ok": True}
    return {"ok": True, "cid": add_combat(state, request)}


def _account(state, session):
    uid = state._uid(session)
    if uid is None:
        raise gamestate.StateError("unknown session")
    return uid


def set_lock(state, request):
    """Locks the session's base until "lock_combat" (server seconds; 0 lifts it)."""
    gamestate._check_object(request, "combat_lock", ["session", "lock_combat"])
    until = gamestate._integer(request.get("lock_combat"), *gamestate.UINT32, "lock_combat")
    with state._lock, state._db:
        uid = _account(state, request.get("session"))
        state._db.execute("INSERT OR REPLACE INTO combat_locks (uid, lock_combat) VALUES (?, ?)", (uid, until))


def add_combat(state, request):
    """Stores a battle between two accounts; returns its cid."""
    allowed = ("attacker_uid", "defender_uid", "revenge", "replay", "expend_army") + RECORD_INTS + RECORD_STRINGS
    gamestate._check_object(request, "combat", allowed)
    players = [gamestate._integer(request.get(k), *gamestate.INT32, k) for k in ("attacker_uid", "defender_uid")]
    flags = [gamestate._integer(request.get(k, 0), *gamestate.INT32, k) for k in ("revenge", "replay")]
    rest = {}
    for name in RECORD_INTS:
        if name in request:
            rest[name] = gamestate._integer(request[name], *gamestate.INT32, name)
    for name in RECORD_STRINGS:
        if name in request:
            if not isinstance(request[name], str):
                raise gamestate.StateError(name + " must be a string")
            rest[name] = request[name]
    if "expend_army" in request:
        gamestate._check_rows(request["expend_army"], "expend_army", gamestate.ARMY_FIELDS, "ttype")
        rest["expend_army"] = request["expend_army"]
    with state._lock, state._db:
        for uid in players:
            if state._db.execute("SELECT 1 FROM accounts WHERE uid = ?", (uid,)).fetchone() is None:
                raise gamestate.StateError("unknown account %d" % uid)
        return state._db.execute(
            "INSERT INTO combat_history (attacker_uid, defender_uid, revenge, replay, record) VALUES (?, ?, ?, ?, ?)",
            players + flags + [json.dumps(rest)]).lastrowid
