"""The opponents a fresh game state holds beside the sample player, so that
a new player finds somebody to attack: three bases of the sample data, from
weak to strong. They live in a uid range of their own, above the players'
(a new account takes the next uid below it), each with a session nobody
holds ("O1" to "O3").
"""

import gamestate

FIRST_UID = 700000001

# name, session, the sample base file, its gold and mana, the buildings kept
# (None: all), a town-hall level of its own (None: the sample's).
_OPPONENTS = (
    # The sample base's economy without a defence, its town hall at level 4.
    ("Rookie", "O1", "base.json", 70000, 40000, (10, 20, 30, 40, 50, 60, 70), 4),
    # The walled sample base of the battle determinism samples.
    ("Warden", "O2", "determinism/walls.base.json", None, None, None, None),
    # The largest sample base.
    ("Harbour", "O3", "base_large.json", None, None, None, None),
)


def players():
    """(uid, session, user, buildings, army) of every opponent, in uid order."""
    made = []
    for i, (nick, session, name, gold, mana, kept, hall) in enumerate(_OPPONENTS):
        base = gamestate._load_sample(name)
        try:
            buildings = [{k: b[k] for k in gamestate.BUILDING_NAMES if k in b} for b in base["buildings"]
                         if kept is None or b["btype"] in kept]
            for b in buildings:
                if hall is not None and b["btype"] == 10:
                    b["blevel"] = hall
            user = dict(gamestate.USER_FIELDS, nick=nick, gold=base["gold"] if gold is None else gold,
                        mana=base["mana"] if mana is None else mana)
        except (KeyError, TypeError) as e:
            raise gamestate.StateError("samples: unexpected form (%s)" % e)
        made.append((FIRST_UID + i, session, user, buildings, []))
    return made
