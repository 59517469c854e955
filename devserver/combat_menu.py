"""The battle menu's endpoints: the army check before a search, and the
checks of a revenge, a friend battle and a replay.

The battle log lives in the table "combats", made when missing so any state
database gains it; the control call "combat" adds a record.
"""

import sqlite3

SCHEMA = """
CREATE TABLE IF NOT EXISTS combats (
    cid INTEGER PRIMARY KEY,
    attacker_uid INTEGER NOT NULL,
    defender_uid INTEGER NOT NULL,
    revenge INTEGER NOT NULL DEFAULT 0,
    replay INTEGER NOT NULL DEFAULT 0
);
"""

REFUSED = -1            # no such record, or not the player's to use
CONTROLS = {("combat", "POST")}
_COMBAT_KEYS = ("cid", "attacker_uid", "defender_uid", "revenge", "replay")


def handler(state, endpoint):
    """The handler of one of this module's endpoints, or None."""
    answers = {
        "update_training.php": _update_training,
        "revenge_check.php": _revenge_check,
        "quill_combat_check.php": _quill_combat_check,
        "show_combat_replay_check.php": _show_combat_replay_check,
    }
    answer = answers.get(endpoint)
    if answer is None:
        return None
    return lambda record: state._with_account(record, lambda uid: answer(state, record, uid))


def _int_param(record, key):
    values = [v for k, v in record["params"] if k == key]
    try:
        return int(values[-1]) if values else None
    except ValueError:
        return None


def _update_training(state, record, uid):
    """The stored user, army and (none kept) training."""
    return {"error": 0, "user": state._user(uid), "army": state._army(uid), "training": []}


def _revenge_check(state, record, uid):
    """The cid of the player's own defence not yet avenged."""
    cid = _int_param(record, "cid")
    row = state._db.execute("SELECT cid FROM combats WHERE cid = ? AND defender_uid = ? AND revenge = 0",
                            (cid, uid)).fetchone()
    return {"error": 0, "cid": row[0]} if row else {"error": REFUSED}


def _quill_combat_check(state, record, uid):
    """A social-platform member other than the player can be attacked."""
    values = [v for k, v in record["params"] if k == "quill_id"]
    quill_id = values[-1] if values else ""
    row = state._db.execute("SELECT uid FROM channel_members WHERE channel = 'quill' AND member_id = ?",
                            (quill_id,)).fetchone()
    return {"error": 0, "quill_id": quill_id} if row and row[0] != uid else {"error": REFUSED}


def _show_combat_replay_check(state, record, uid):
    """The cid of a stored replay of one of the player's battles."""
    cid = _int_param(record, "cid")
    row = state._db.execute("SELECT cid FROM combats WHERE cid = ? AND replay > 0 AND (attacker_uid = ? OR "
                            "defender_uid = ?)", (cid, uid, uid)).fetchone()
    return {"error": 0, "cid": row[0]} if row else {"error": REFUSED}


def add_combat(db, request):
    """Stores a log record {"cid", "attacker_uid", "defender_uid", "revenge", "replay"}; ValueError on a bad one."""
    if not isinstance(request, dict):
        raise ValueError("combat: an object is needed")
    values = []
    for key in _COMBAT_KEYS:
        value = request.get(key, 0 if key in ("revenge", "replay") else None)
        if not isinstance(value, int) or isinstance(value, bool):
            raise ValueError("combat: %s must be an integer" % key)
        values.append(value)
    try:
        db.execute("INSERT OR REPLACE INTO combats (%s) VALUES (?, ?, ?, ?, ?)" % ", ".join(_COMBAT_KEYS), values)
    except sqlite3.Error as e:
        raise ValueError("combat: %s" % e)
