"""The end of a battle: "combat_result.php", "quill_combat_result.php",
"singleplay_result.php" and "combat_cancel.php".

A result of a started battle (see the combat module) scores the destroyed
buildings against the base kept at the start, moves the loot from the
defender to the attacker (within the attacker's storages), moves the crowns,
takes the spent army off the attacker, writes one battle-log record under
the battle's cid (seen by both players) and keeps the replay text under that
cid; a result sent again for that cid is answered as already done ("already"
1), changing nothing. A campaign result gives the stage's loot and keeps its best stars. Every
refusal is {"error": -1} and changes nothing; every statement binds its
values as parameters.
"""

import json
import math
import re
import urllib.parse

import battle_check
import buildings
import combat
import gamestate
import visits

REFUSED = -1
REPLAY_VERSION = 10
WALL, FIRST_TRAP, LAST_TRAP = 110, 14002, 15040
FIRST_NON_OBJECTIVE, LAST_NON_OBJECTIVE = 18001, 18149
TOWN_HALLS = (10, 11)

SCHEMA = """
CREATE TABLE IF NOT EXISTS singleplay_stars (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    singleplay_id INTEGER NOT NULL,
    star INTEGER NOT NULL,
    PRIMARY KEY (uid, singleplay_id)
);
"""

CONTROLS = {("replay", "GET")}

NUMBER = r"(-?\d{1,9})"
ARMY_ITEM = re.compile(r"\(%s,%s\)" % (NUMBER, NUMBER))
MINE_ITEM = re.compile(r"\(%s,%s,%s\)" % (NUMBER, NUMBER, NUMBER))
PAIR = re.compile(r"%s,%s$" % (NUMBER, NUMBER))
IDS = re.compile(r"\d{1,6}(,\d{1,6})*$")


class Refused(Exception):
    pass


def handler(state, endpoint):
    """The handler of one of this module's endpoints, or None."""
    answers = {
        "combat_result.php": lambda s, r, uid: _combat_result(s, r, uid, friend=False),
        "quill_combat_result.php": lambda s, r, uid: _combat_result(s, r, uid, friend=True),
        "singleplay_result.php": _singleplay_result,
        "combat_cancel.php": _combat_cancel,
    }
    answer = answers.get(endpoint)
    if answer is None:
        return None

    def refusing(s, record, uid):
        try:
            return answer(s, record, uid)
        except Refused:
            return {"error": REFUSED}
    return lambda record: state._with_account(record, lambda uid: refusing(state, record, uid))


def control(state, command, method, body, query):
    """GET /_control/replay?cid=N: {"ok": true, "replay_ver", "replay", "result_star",
    "destroy_rate", "destroy"} kept for the battle, the score as the server made it, and
    the battle check's "reported", "rerun" and "mismatch" (null before a re-run)."""
    value = dict(urllib.parse.parse_qsl(query or "")).get("cid", "")
    cid = int(value) if value.isdigit() else None
    with state._lock:
        row = state._db.execute("SELECT r.replay_ver, r.replay, h.record FROM combat_replays r JOIN combat_history h "
                                "ON h.cid = r.cid WHERE r.cid = ?", (cid,)).fetchone()
        checked = battle_check.outcomes(state, cid)
    if row is None:
        raise gamestate.StateError("no replay kept for that cid")
    record = json.loads(row[2])
    return dict({"ok": True, "replay_ver": row[0], "replay": row[1], "result_star": record["result_star"],
                 "destroy_rate": record["destroy_rate"], "destroy": record.get("destroy", "")}, **checked)


# ---- parameter forms

def _text(record, key):
    value = gamestate.param(record, key)
    return "" if value is None else value


def _int(record, key):
    value = combat._int_param(record, key)
    if value is None:
        raise Refused()
    return value


def _items(pattern, text):
    """The groups of every item of a ","-joined list of "(...)" items ("" is none)."""
    if text == "":
        return []
    parts = re.split(r"(?<=\)),(?=\()", text)
    items = [pattern.fullmatch(p) for p in parts]
    if not all(items):
        raise Refused()
    return [tuple(int(g) for g in m.groups()) for m in items]


def parse_army(text):
    """{type: count} of an "(type,count),..." list; types and counts above 0, each type once."""
    army = {}
    for ttype, count in _items(ARMY_ITEM, text):
        if ttype <= 0 or count <= 0 or ttype in army:
            raise Refused()
        army[ttype] = count
    return army


def parse_pair(text):
    match = PAIR.match(text)
    if not match:
        raise Refused()
    gold, mana = (int(g) for g in match.groups())
    if gold < 0 or mana < 0:
        raise Refused()
    return gold, mana


def parse_ids(text):
    return [int(v) for v in text.split(",")] if text and IDS.match(text) else _empty_or_refused(text)


def _empty_or_refused(text):
    if text:
        raise Refused()
    return []


# ---- scoring

def _is_objective(building):
    btype = building["btype"]
    if btype == WALL or FIRST_TRAP <= btype <= LAST_TRAP or FIRST_NON_OBJECTIVE <= btype <= LAST_NON_OBJECTIVE:
        return False
    return buildings.tables().building.get((btype, building["blevel"]), {}).get("hp", 0) > 0


def score(base, destroyed):
    """(stars, destruction percent) of the destroyed ids, in order, on a base:
    a star for the town hall, one for half the objectives, one for all. A base
    without objectives is 0 % destroyed."""
    by_bid = {b["bid"]: b for b in base}
    if len(set(destroyed)) != len(destroyed) or any(bid not in by_bid for bid in destroyed):
        raise Refused()
    total = sum(1 for b in base if _is_objective(b))
    count, stars = 0, 0
    for bid in destroyed:
        building = by_bid[bid]
        if _is_objective(building):
            before = count * 100.0 / total
            count += 1
            if count == total:
                stars += 1
            elif before < 50.0 <= count * 100.0 / total:
                stars += 1
        if building["btype"] in TOWN_HALLS:
            stars += 1
    return stars, (int(count * 100 / total) if total else 0)


def win_crown(own, opponent):
    """Crowns a victory with three stars wins, as the client computes them."""
    g = buildings.tables().glob
    base, plus = float(g.get("crown_diff_mod", 0)), float(g.get("crown_diff_plus", 0))
    wide = opponent - own
    if wide == 0:
        return int(g.get("crown_diff_mod", 0))
    if wide > 0:
        return int(math.ceil(min(wide, 100) / 3.0 * plus + base))
    factors = [plus] + [float(g.get("crown_diff_m%d" % k, 0)) for k in (20, 40, 60, 80, 100)]
    factor = factors[5]
    if wide >= -100:
        for k in range(1, 6):
            if -20 * k <= wide < -20 * (k - 1):
                factor = factors[k] + (wide + 20 * k) / 20.0 * (factors[k - 1] - factors[k])
                break
    return int(math.ceil(base * factor))


# ---- effects

def _take_army(state, uid, spent):
    """Takes the spent army off; more than the account has is refused."""
    have = {a["ttype"]: a["cnt"] for a in state._army(uid)}
    if any(have.get(t, 0) < c for t, c in spent.items()):
        raise Refused()
    for ttype, count in spent.items():
        state._db.execute("UPDATE army SET cnt = cnt - ? WHERE uid = ? AND ttype = ?", (count, uid, ttype))


def _spent_rows(state, uid, spent):
    levels = {a["ttype"]: a["tlevel"] for a in state._army(uid)}
    return [{"ttype": t, "tlevel": levels.get(t, 1), "cnt": c} for t, c in sorted(spent.items())]


def _move_loot(state, attacker, defender, gold, mana):
    """Takes at most what the defender has; the attacker gets it within his storages."""
    user = state._user(defender)
    gold, mana = min(gold, user["gold"]), min(mana, user["mana"])
    state._db.execute("UPDATE accounts SET gold = gold - ?, mana = mana - ? WHERE uid = ?", (gold, mana, defender))
    state._base._credit(attacker, gold=gold, mana=mana)
    return gold, mana


def _started(state, record, uid):
    cid, target = _int(record, "cid"), _int(record, "target")
    row = state._db.execute("SELECT defender_uid, revenge_cid, start_time, base FROM combat_starts WHERE cid = ? "
                            "AND attacker_uid = ? AND defender_uid = ?", (cid, uid, target)).fetchone()
    if row is None:
        raise Refused()
    return cid, row[0], row[1], row[2], json.loads(row[3])


def _already_done(state, record, uid):
    """The answer to a result sent again for a battle already scored (the
    first answer was lost on the way): as then, with nothing done twice."""
    cid, target = _int(record, "cid"), _int(record, "target")
    row = state._db.execute("SELECT record FROM combat_history WHERE cid = ? AND attacker_uid = ? AND defender_uid = ?",
                            (cid, uid, target)).fetchone()
    if row is None:
        return None
    entry = json.loads(row[0])
    return {"error": 0, "cid": cid, "already": 1, "user": state._user(uid), "army": state._army(uid),
            "result": {"star": entry["result_star"], "destroy_rate": entry["destroy_rate"],
                       "crown": -entry["crown_diff_defender"], "gold": entry["steal_gold"],
                       "mana": entry["steal_mana"]}}


def _combat_result(state, record, uid, friend):
    done = _already_done(state, record, uid)
    if done is not None:
        return done
    cid, defender, revenge_cid, start_time, base = _started(state, record, uid)
    spent = parse_army(_text(record, "expend_army"))
    destroyed = parse_ids(_text(record, "destroy"))
    allied = _int(record, "expend_army_allied")
    if friend:
        parse_pair(_text(record, "total_steal"))
        gold = mana = 0
    else:
        depot = parse_pair(_text(record, "steal_depot"))
        mines = _items(MINE_ITEM, _text(record, "steal_mine"))
        if any(g < 0 or m < 0 for _, g, m in mines):
            raise Refused()
        gold, mana = depot[0] + sum(g for _, g, _ in mines), depot[1] + sum(m for _, _, m in mines)
    replay = gamestate.param(record, "replay")
    version = combat._int_param(record, "replay_ver")
    if replay is not None and version != REPLAY_VERSION:
        raise Refused()
    stars, percent = score(base, destroyed)

    attacker_user, defender_user = state._user(uid), state._user(defender)
    crowns = 0
    if not friend:
        if stars > 0:
            crowns = int(math.ceil(win_crown(attacker_user["crown"], defender_user["crown"]) * stars / 3.0))
        else:
            crowns = -win_crown(defender_user["crown"], attacker_user["crown"])
        crowns = max(crowns, -attacker_user["crown"]) if crowns < 0 else min(crowns, defender_user["crown"])
    _take_army(state, uid, spent)
    rows = _spent_rows(state, uid, spent)
    gold, mana = _move_loot(state, uid, defender, gold, mana)
    state._db.execute("UPDATE accounts SET crown = crown + ? WHERE uid = ?", (crowns, uid))
    state._db.execute("UPDATE accounts SET crown = crown - ? WHERE uid = ?", (crowns, defender))

    entry = {"start_time": start_time, "attacker_nick": attacker_user["nick"], "defender_nick": defender_user["nick"],
             "attacker_exp": attacker_user["exp"], "defender_exp": defender_user["exp"],
             "attacker_crown": attacker_user["crown"], "defender_crown": defender_user["crown"],
             "steal_gold": gold, "steal_mana": mana, "result_star": stars, "destroy_rate": percent,
             "destroy": ",".join(str(b) for b in destroyed),
             "crown_diff_defender": -crowns, "replay_ver": REPLAY_VERSION if replay is not None else 0,
             "expend_army": rows, "expend_army_allied": 1 if allied == 1 else 0}
    if friend:
        # Shown in both logs as a friend battle: the message, the attacker's gems.
        entry.update(mock_combat=1, message=_text(record, "victory_msg"), reward_gem=min(3, stars))
    state._db.execute("INSERT INTO combat_history (cid, attacker_uid, defender_uid, revenge, replay, record) "
                      "VALUES (?, ?, ?, 0, ?, ?)", (cid, uid, defender, 1 if replay is not None else 0,
                                                    json.dumps(entry)))
    if replay is not None:
        visits.insert_replay(state, cid, version, replay, base, defender_user)
    if revenge_cid and gamestate.param(record, "revenge") == "1":
        state._db.execute("UPDATE combat_history SET revenge = 1 WHERE cid = ? AND defender_uid = ?",
                          (revenge_cid, uid))
    state._db.execute("DELETE FROM combat_starts WHERE cid = ?", (cid,))
    answer = {"error": 0, "cid": cid, "user": state._user(uid), "army": state._army(uid),
              "result": {"star": stars, "destroy_rate": percent, "crown": crowns, "gold": gold, "mana": mana}}
    if friend:
        answer["result"]["gem"] = min(3, stars)
        answer["target_quill_id"] = _text(record, "target_quill_id")
        answer["victory_msg"] = _text(record, "victory_msg")
    return answer


_STAGES = {}


def _stage(stage):
    """The campaign row of a stage id, from the table document, or None."""
    if not _STAGES:
        with open(buildings.TABLE_DOCUMENT, "r", encoding="utf-8") as f:
            named = {e.get("name"): e.get("data", []) for e in json.load(f) if isinstance(e, dict)}
        _STAGES.update((r["singleplay_id"], r) for r in named.get("singleplay", []))
    return _STAGES.get(stage)


def _singleplay_result(state, record, uid):
    stage_id = _int(record, "singleplay_id")
    stage = _stage(stage_id)
    stars = _int(record, "result_star")
    if stage is None or not 0 <= stars <= 3:
        raise Refused()
    spent = parse_army(_text(record, "expend_army"))
    gold, mana = parse_pair(_text(record, "steal_depot"))
    gold, mana = min(gold, stage.get("gold", 0)), min(mana, stage.get("mana", 0))
    _take_army(state, uid, spent)
    state._base._credit(uid, gold=gold, mana=mana)
    row = state._db.execute("SELECT star FROM singleplay_stars WHERE uid = ? AND singleplay_id = ?",
                            (uid, stage_id)).fetchone()
    before = row[0] if row else 0
    gem = stage.get("gem", 0) if before == 0 and stars > 0 else 0
    if gem:
        state._db.execute("UPDATE accounts SET gem = gem + ? WHERE uid = ?", (gem, uid))
    state._db.execute("INSERT OR REPLACE INTO singleplay_stars (uid, singleplay_id, star) VALUES (?, ?, ?)",
                      (uid, stage_id, max(before, stars)))
    progress = [{"singleplay_id": s, "star": n} for s, n in state._db.execute(
        "SELECT singleplay_id, star FROM singleplay_stars WHERE uid = ? ORDER BY singleplay_id", (uid,))]
    return {"error": 0, "user": state._user(uid), "army": state._army(uid), "singleplay": progress,
            "result": {"star": stars, "gem": gem}}


def _combat_cancel(state, record, uid):
    """Forgets the player's started battle on the target (the one of "cid" when given)."""
    target = _int(record, "target")
    cid = combat._int_param(record, "cid")
    if cid is None and gamestate.param(record, "cid") is not None:
        raise Refused()
    if cid:
        state._db.execute("DELETE FROM combat_starts WHERE cid = ? AND attacker_uid = ? AND defender_uid = ?",
                          (cid, uid, target))
    else:
        state._db.execute("DELETE FROM combat_starts WHERE attacker_uid = ? AND defender_uid = ?", (uid, target))
    return {"error": 0}
