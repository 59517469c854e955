"""The battle menu's endpoints: the checks of a revenge, a friend battle and
a replay (the army check before a search is the buildings module's). They read the battle log
of the combat-history module (its table "combat_history") and keep no table
of their own. Every statement binds its values as parameters.
"""

REFUSED = -1            # no such record, or not the player's to use


def handler(state, endpoint):
    """The handler of one of this module's endpoints, or None."""
    answers = {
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


def _revenge_check(state, record, uid):
    """The cid of the player's own defence not yet avenged."""
    cid = _int_param(record, "cid")
    row = state._db.execute("SELECT cid FROM combat_history WHERE cid = ? AND defender_uid = ? AND revenge = 0",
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
    row = state._db.execute("SELECT cid FROM combat_history WHERE cid = ? AND replay > 0 AND (attacker_uid = ? OR "
                            "defender_uid = ?)", (cid, uid, uid)).fetchone()
    return {"error": 0, "cid": row[0]} if row else {"error": REFUSED}
