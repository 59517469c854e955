"""The server's own re-run of every battle it is told the end of.

At a battle's start ("combat_start.php", "quill_combat_start.php") the
defender's base is kept as the client fights it: its gold and mana, the stock
of each mine and collector as the client works it out from the server clock,
and the attacker's town-hall level (the loot's level factor). At the result
("combat_result.php", "quill_combat_result.php") the replay record sent is
played on that base by the battle runner of the same build, and its outcome
(stars, destruction, destroyed ids in order, loot) is kept beside the one
reported (the server's score of the reported destroyed ids, the loot sent).
A difference is kept as a mismatch and logged to stderr; the result itself
is answered as before. Without a battle runner (devserver.py
--battle-runner) nothing is re-run. Every statement binds its values as
parameters.
"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import urllib.parse

import buildings
import combat
import combat_result
import gamestate

SCHEMA = """
CREATE TABLE IF NOT EXISTS battle_checks (
    cid INTEGER PRIMARY KEY,
    base TEXT NOT NULL,
    reported TEXT,
    rerun TEXT,
    mismatch TEXT
);
"""

STARTS = ("combat_start.php", "quill_combat_start.php")
CONTROLS = {("battle_base", "GET")}
RESULTS = {"combat_result.php": False, "quill_combat_result.php": True}
COMPARED = ("stars", "destruction", "destroyed", "steal_depot", "steal_mine")
RUN_SECONDS = 120


def _f32(value):
    """The value as a single-precision float holds it."""
    return struct.unpack("f", struct.pack("f", value))[0]


def mine_stock(per_hour, capacity, since, now):
    """A producer's stock as the client computes it, in single precision."""
    elapsed = max(0, now - (since or 0))
    amount = _f32(_f32(_f32(float(per_hour)) / _f32(3600.0)) * _f32(float(elapsed)))
    return max(0.0, min(amount, _f32(float(capacity))))


def _hall_level(state, uid):
    levels = [b["blevel"] for b in state._buildings(uid) if b["btype"] in combat_result.TOWN_HALLS]
    return max(levels) if levels else 0


def start_base(state, attacker, defender, now):
    """The base file of a battle starting now: the defender's buildings, gold and
    mana, each producer's stock, and the attacker's town-hall level."""
    user = state._user(defender)
    return dict(base_file(user["gold"], user["mana"], state._buildings(defender), now),
                attacker_level=_hall_level(state, attacker))


def base_file(gold, mana, base, now):
    """The battle runner's base of buildings holding gold and mana, each
    producer's stock as the client works it out at now."""
    rows = buildings.tables().building
    kept = []
    for b in base:
        entry = {k: b[k] for k in ("bid", "btype", "blevel", "pos_x", "pos_y", "destroy")}
        row = rows.get((b["btype"], b["blevel"]), {})
        if b["btype"] == buildings.GOLD_MINE and not b.get("upgrade_start"):
            entry["gold"] = mine_stock(row.get("produce_gold_h", 0), row.get("store_gold", 0), b.get("var_time"), now)
        elif b["btype"] == buildings.MANA_COLLECTOR and not b.get("upgrade_start"):
            entry["mana"] = mine_stock(row.get("produce_mana_h", 0), row.get("store_mana", 0), b.get("var_time"), now)
        kept.append(entry)
    return {"gold": gold, "mana": mana, "buildings": kept}


def _parse_outcome(text):
    """The battle runner's printout as an outcome; None when a line is missing."""
    lines = dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)
    try:
        mines = lines["steal_mine"]
        return {
            "stars": int(lines["stars"]),
            "destruction": int(lines["destruction"].split("%", 1)[0]),
            "destroyed": [int(v) for v in lines["destroyed"].split(",") if v],
            "steal_depot": [int(v) for v in lines["steal_depot"].split(",")],
            "steal_mine": [list(item) for item in combat_result._items(combat_result.MINE_ITEM, mines)],
        }
    except (KeyError, ValueError, combat_result.Refused):
        return None


def rerun(runner, base, record):
    """The battle runner's outcome of the record on the base, or {"error": text}."""
    with tempfile.TemporaryDirectory(prefix="devserver_battle_") as folder:
        base_file, record_file = os.path.join(folder, "base.json"), os.path.join(folder, "replay.txt")
        with open(base_file, "w", encoding="utf-8") as f:
            json.dump({k: base[k] for k in ("gold", "mana", "buildings")}, f)
        with open(record_file, "w", encoding="utf-8") as f:
            f.write(record)
        try:
            done = subprocess.run([runner, "--base", base_file, "--replay", record_file, "--attacker-level",
                                   str(base["attacker_level"])], capture_output=True, text=True,
                                  timeout=RUN_SECONDS)
        except (OSError, subprocess.TimeoutExpired) as e:
            return {"error": "the battle runner did not run: %s" % e}
    if done.returncode != 0:
        return {"error": (done.stderr.strip() or "exit code %d" % done.returncode)}
    outcome = _parse_outcome(done.stdout)
    return outcome if outcome is not None else {"error": "unexpected battle runner output"}


def _reported(record, friend, base):
    """The outcome the client reported: the server's score of its destroyed ids and the loot it sent."""
    destroyed = combat_result.parse_ids(combat_result._text(record, "destroy"))
    stars, percent = combat_result.score(base["buildings"], destroyed)
    reported = {"stars": stars, "destruction": percent, "destroyed": destroyed}
    if not friend:
        reported["steal_depot"] = list(combat_result.parse_pair(combat_result._text(record, "steal_depot")))
        reported["steal_mine"] = [list(m) for m in combat_result._items(combat_result.MINE_ITEM,
                                                                         combat_result._text(record, "steal_mine"))]
    return reported


def handler(state, endpoint):
    """Wraps the battle start and result endpoints; None for another endpoint."""
    if endpoint in STARTS:
        inner = combat.handler(state, endpoint)
        return lambda record: _after_start(state, record, inner(record))
    if endpoint in RESULTS:
        inner = combat_result.handler(state, endpoint)
        return lambda record: _after_result(state, record, RESULTS[endpoint], inner(record))
    return None


def _after_start(state, record, answer):
    reply = answer.get("json", {})
    if reply.get("error") != 0:
        return answer
    with state._lock, state._db:
        battle = state._db.execute("SELECT attacker_uid, defender_uid, start_time FROM combat_starts WHERE cid = ?",
                                   (reply["cid"],)).fetchone()
        if battle is not None:
            base = start_base(state, *battle)
            state._db.execute("INSERT OR REPLACE INTO battle_checks (cid, base) VALUES (?, ?)",
                              (reply["cid"], json.dumps(base)))
    return answer


def _after_result(state, record, friend, answer):
    reply = answer.get("json", {})
    cid = reply.get("cid")
    replay = gamestate.param(record, "replay")
    if reply.get("error") != 0 or replay is None:
        return answer
    with state._lock:
        row = state._db.execute("SELECT base FROM battle_checks WHERE cid = ?", (cid,)).fetchone()
    if row is None or not state.battle_runner:
        return answer
    base = json.loads(row[0])
    reported = _reported(record, friend, base)
    outcome = rerun(state.battle_runner, base, replay)
    mismatch = [k for k in COMPARED if k in reported and reported[k] != outcome.get(k)]
    if mismatch:
        print("devserver: battle %d: the re-run of its record differs in %s: reported %s, re-run %s"
              % (cid, ", ".join(mismatch), json.dumps(reported), json.dumps(outcome)), file=sys.stderr, flush=True)
    with state._lock, state._db:
        state._db.execute("UPDATE battle_checks SET reported = ?, rerun = ?, mismatch = ? WHERE cid = ?",
                          (json.dumps(reported), json.dumps(outcome), json.dumps(mismatch), cid))
    return answer


def control(state, command, method, body, query):
    """GET /_control/battle_base?cid=N: the base a started battle's record is
    re-run on; ?singleplay_id=N: a campaign stage's, its producers' stock as
    of now. Both as the battle runner's --base file, with "attacker_level"."""
    asked = dict(urllib.parse.parse_qsl(query or ""))
    with state._lock:
        if asked.get("cid", "").isdigit():
            row = state._db.execute("SELECT base FROM battle_checks WHERE cid = ?", (int(asked["cid"]),)).fetchone()
            if row is None:
                raise gamestate.StateError("no battle kept for that cid")
            return dict(json.loads(row[0]), ok=True)
        target = combat.stage_target(int(asked["singleplay_id"])) if asked.get("singleplay_id", "").isdigit() else None
        if target is None:
            raise gamestate.StateError("cid or singleplay_id of a stage needed")
        user = target["user"]
        return dict(base_file(user["gold"], user["mana"], target["building"], state._now()), attacker_level=0,
                    ok=True)


def outcomes(state, cid):
    """{"reported", "rerun", "mismatch"} kept for a battle (each None before it was checked)."""
    row = state._db.execute("SELECT reported, rerun, mismatch FROM battle_checks WHERE cid = ?", (cid,)).fetchone()
    names = ("reported", "rerun", "mismatch")
    return {n: (json.loads(v) if v is not None else None) for n, v in zip(names, row or (None,) * 3)}
