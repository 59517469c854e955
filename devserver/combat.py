"""The search for an opponent and the start of a battle: the six search
endpoints, "combat_start.php", "quill_combat_start.php" and
"combat_pre_expend.php". A started battle keeps the target's base as it stood
and the army last reported spent; its cid follows those of the battle log
(table "combat_history" of the combat-history module). Every statement binds
its values as parameters.
"""

import json

import gamestate
import opponents

REFUSED = -1                                  # no such target or battle
TUTORIAL_TARGETS = (900000001, 900000002)     # the tutorial's two seeded bases
REFUSALS = (-88, -89, -90, -113, -114)        # what the search control may make it answer

SCHEMA = """
CREATE TABLE IF NOT EXISTS combat_starts (
    cid INTEGER PRIMARY KEY,
    attacker_uid INTEGER NOT NULL,
    defender_uid INTEGER NOT NULL,
    revenge_cid INTEGER NOT NULL DEFAULT 0,
    start_time INTEGER NOT NULL,
    base TEXT NOT NULL,
    expend_army TEXT NOT NULL DEFAULT '',
    expend_army_allied INTEGER NOT NULL DEFAULT 0
);
"""

CONTROLS = {("find_refusal", "POST")}


def handler(state, endpoint):
    """The handler of one of this module's endpoints, or None."""
    answers = {
        "find_target.php": _find_target,
        "find_next_target.php": _find_next_target,
        "revenge.php": _revenge,
        "quill_combat_find_target.php": _quill_find_target,
        "tutorial_find_target.php": _tutorial_find_target,
        "singleplay_find_target.php": _singleplay_find_target,
        "combat_start.php": _combat_start,
        "quill_combat_start.php": _combat_start,
        "combat_pre_expend.php": _combat_pre_expend,
    }
    answer = answers.get(endpoint)
    if answer is None:
        return None
    return lambda record: state._with_account(record, lambda uid: answer(state, record, uid))


def control(state, command, method, body, query):
    """{"error": E}: every later search answers E (one of REFUSALS; 0 lifts it)."""
    request = gamestate._parse_body(body)
    gamestate._check_object(request, "find_refusal", ["error"])
    code = request.get("error")
    if code != 0 and code not in REFUSALS:
        raise gamestate.StateError("error must be 0 or one of %s" % (REFUSALS,))
    with state._lock, state._db:
        state._set_setting("find_refusal", code)
    return {"ok": True}


def _int_param(record, key):
    value = gamestate.param(record, key)
    try:
        return int(value) if value is not None else None
    except ValueError:
        return None


def _refusal(state):
    code = state._setting("find_refusal")
    return {"error": code} if code else None


def _target(state, uid):
    """The answer's "target" for a stored player: profile, base, clan troops, robbable loot."""
    user = state._user(uid)
    return {
        "user": {"uid": uid, "nick": user["nick"], "exp": user.get("exp", 0), "crown": user.get("crown", 0),
                 "gold": user.get("gold", 0), "mana": user.get("mana", 0)},
        "building": state._buildings(uid),
        "army_allied": [],
    }


def _seeded_target(uid):
    """A tutorial target or a campaign stage: the sample base, nobody's account."""
    player = gamestate.sample_player()
    user = player["user"]
    return {"user": {"uid": uid, "nick": "", "gold": user["gold"], "mana": user["mana"]},
            "building": player["building"], "army_allied": []}


def _search(state, uid, excluded):
    refusal = _refusal(state)
    if refusal:
        return refusal
    # The town hall's level nearest the searcher's first, then by uid.
    halls = dict(state._db.execute("SELECT uid, MAX(blevel) FROM buildings WHERE btype IN (10, 11) GROUP BY uid"))
    own = halls.get(uid, 0)
    rows = state._db.execute("SELECT uid FROM accounts WHERE uid != ? ORDER BY uid", (uid,)).fetchall()
    candidates = sorted((abs(halls.get(c, 0) - own), c) for (c,) in rows if c not in excluded)
    return {"error": 0, "target": _target(state, candidates[0][1])} if candidates else {"error": REFUSED}


def _find_target(state, record, uid):
    return _search(state, uid, set())


def _find_next_target(state, record, uid):
    sent = [gamestate.param(record, "prev_target") or ""] + (gamestate.param(record, "prev_history") or "").split(",")
    excluded = {int(v) for v in sent if v.strip().lstrip("-").isdigit()}
    return _search(state, uid, excluded)


def _revenge(state, record, uid):
    refusal = _refusal(state)
    if refusal:
        return refusal
    row = state._db.execute("SELECT attacker_uid FROM combat_history WHERE cid = ? AND defender_uid = ? AND "
                            "revenge = 0", (_int_param(record, "cid"), uid)).fetchone()
    if row is None or state._db.execute("SELECT 1 FROM accounts WHERE uid = ?", (row[0],)).fetchone() is None:
        return {"error": REFUSED}
    return {"error": 0, "target": _target(state, row[0])}


def _quill_find_target(state, record, uid):
    refusal = _refusal(state)
    if refusal:
        return refusal
    row = state._db.execute("SELECT uid FROM channel_members WHERE channel = 'quill' AND member_id = ?",
                            (gamestate.param(record, "quill_id") or "",)).fetchone()
    if row is None or row[0] == uid:
        return {"error": REFUSED}
    return {"error": 0, "target": _target(state, row[0])}


def _tutorial_find_target(state, record, uid):
    target = _int_param(record, "target_uid")
    if target not in TUTORIAL_TARGETS:
        return {"error": REFUSED}
    return {"error": 0, "target": _seeded_target(target)}


def stage_target(stage):
    """A campaign stage's target, or None for a stage the tables lack: the
    weakest opponent's base, holding the stage's gold and mana."""
    import combat_result  # reads the stage rows; it builds on this module
    row = combat_result._stage(stage)
    if row is None:
        return None
    return {"user": {"uid": 0, "nick": "", "gold": row.get("gold", 0), "mana": row.get("mana", 0)},
            "building": opponents.players()[0][3], "army_allied": []}


def _singleplay_find_target(state, record, uid):
    target = stage_target(_int_param(record, "singleplay_id"))
    if target is None:
        return {"error": REFUSED}
    return {"error": 0, "target": target, "singleplay": []}


def _next_cid(state):
    row = state._db.execute("SELECT MAX(m) FROM (SELECT MAX(cid) AS m FROM combat_history UNION ALL "
                            "SELECT MAX(cid) FROM combat_starts)").fetchone()
    return (row[0] or 0) + 1


def _combat_start(state, record, uid):
    """A new cid for a battle on a stored player; the base is kept as it stood."""
    target = _int_param(record, "target")
    if target is None or target == uid or state._db.execute("SELECT 1 FROM accounts WHERE uid = ?",
                                                             (target,)).fetchone() is None:
        return {"error": REFUSED}
    cid = _next_cid(state)
    state._db.execute("INSERT INTO combat_starts (cid, attacker_uid, defender_uid, revenge_cid, start_time, base) "
                      "VALUES (?, ?, ?, ?, ?, ?)", (cid, uid, target, _int_param(record, "revenge_cid") or 0,
                                                    state._now(), json.dumps(state._buildings(target))))
    return {"error": 0, "cid": cid}


def _combat_pre_expend(state, record, uid):
    """Keeps the army spent so far in the player's started battle."""
    allied = _int_param(record, "expend_army_allied")
    updated = state._db.execute(
        "UPDATE combat_starts SET expend_army = ?, expend_army_allied = ? WHERE cid = ? AND attacker_uid = ? "
        "AND defender_uid = ?", (gamestate.param(record, "expend_army") or "", 1 if allied == 1 else 0,
                                 _int_param(record, "cid"), uid, _int_param(record, "target"))).rowcount
    return {"error": 0} if updated == 1 else {"error": REFUSED}


def started(state, cid):
    """The started battle of a cid as a dict, or None."""
    names = ("cid", "attacker_uid", "defender_uid", "revenge_cid", "start_time", "base", "expend_army",
             "expend_army_allied")
    with state._lock:
        row = state._db.execute("SELECT %s FROM combat_starts WHERE cid = ?" % ", ".join(names), (cid,)).fetchone()
    if row is None:
        return None
    battle = dict(zip(names, row))
    battle["base"] = json.loads(battle["base"])
    return battle

