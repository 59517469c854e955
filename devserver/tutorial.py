"""The tutorial's step on the local game server.

"tutorial_step_up.php" stores the step the player is to play next ("step",
-1 for done, or 0 to 8) as the account's "tutorial" and answers the "user".
After the second tutorial battle the client also sends "expend_army", the
troops it spent as "(type,count)" pairs joined by ","; they are taken off the
account's army and the answer carries the "army". A refusal is {"error": -1}
and changes nothing; every statement binds its values as parameters.
"""

import re

REFUSED = -1
_PAIR = r"\((\d{1,3}),(\d{1,6})\)"

# A new player's base, away from the tutorial's invader (character tile
# (50, 3)) and its village troops (96, 50): a level-1 town hall, a builder's
# hut and an empty army camp; no nickname. Its gold pays the tutorial's
# buildings and the town hall's level 2 (3100), its mana the storage, the
# barracks and a camp of troops of type 1 (1000).
NEW_PLAYER = {
    "user": {"nick": "", "gold": 3200, "mana": 1200, "tutorial": 0},
    "building": [
        {"bid": 1, "btype": 10, "blevel": 1, "pos_x": 20, "pos_y": 20, "destroy": 0},
        {"bid": 2, "btype": 60, "blevel": 1, "pos_x": 26, "pos_y": 21, "destroy": 0},
        {"bid": 3, "btype": 70, "blevel": 1, "pos_x": 13, "pos_y": 19, "destroy": 0},
    ],
    "army": [],
}


def handler(state, endpoint):
    """The handler of this module's endpoint, or None."""
    if endpoint != "tutorial_step_up.php":
        return None
    return lambda record: state._with_account(record, lambda uid: _step_up(state, record, uid))


def _param(record, key):
    values = [v for k, v in record["params"] if k == key]
    return values[-1] if values else None


def parse_army(text):
    """{type: count} of a "(1,20),(2,5)" text; None when malformed."""
    if text == "":
        return {}
    if text is None or not re.fullmatch(_PAIR + "(," + _PAIR + ")*", text):
        return None
    spent = {}
    for ttype, count in re.findall(_PAIR, text):
        spent[int(ttype)] = spent.get(int(ttype), 0) + int(count)
    return spent


def _step_up(state, record, uid):
    step = _param(record, "step")
    if step is None or not re.fullmatch(r"-?\d{1,2}", step) or not -1 <= int(step) <= 8:
        return {"error": REFUSED}
    spent_text = _param(record, "expend_army")
    spent = parse_army(spent_text) if spent_text is not None else {}
    if spent is None:
        return {"error": REFUSED}
    for ttype, count in sorted(spent.items()):
        state._db.execute("UPDATE army SET cnt = MAX(cnt - ?, 0) WHERE uid = ? AND ttype = ?", (count, uid, ttype))
    state._db.execute("UPDATE accounts SET tutorial = ? WHERE uid = ?", (int(step), uid))
    answer = {"error": 0, "user": state._user(uid)}
    if spent_text is not None:
        answer["army"] = state._army(uid)
    return answer
