"""Friends on the social platform: the friends' game state, invitations and
their reward, gem and troop gifts that arrive as presents in the receiver's
box, and opening presents (troops go into the clan camp, "army_allied").

Accounts are linked to platform ids by the social platform's members
("channel_members", channel "quill"); the member control call links a
session's account. Presents, invitations and the gifts given live in this
module's tables, made when missing; the clan camp with its room is the clan
actions' ("clan_camps"). Every statement binds its values as parameters.
"""

import re

import buildings
import clan_actions
import gamestate

REQUEST_ERROR = -1        # a missing or malformed parameter, or an action refused
GEM_GIFT_LIMIT = 5        # gem gifts an account may give a day
DAY = 24 * 3600
TROOP_KINDS = 5
GEM_KINDS = {100, 118, 123, 124, 125, 126, 127}
GOLD_KINDS = {119, 121}
MANA_KINDS = {120, 122}
TROOP_GIFTS = {1, 2}
FRIEND_GEM = 127
FRIEND_TROOPS = 1

SCHEMA = """
CREATE TABLE IF NOT EXISTS quill_invites (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    quill_id TEXT NOT NULL,
    PRIMARY KEY (uid, quill_id)
);
CREATE TABLE IF NOT EXISTS quill_gifts (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    friend_uid INTEGER NOT NULL REFERENCES accounts(uid),
    last_gem INTEGER NOT NULL DEFAULT 0,
    last_troop INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (uid, friend_uid)
);
CREATE TABLE IF NOT EXISTS quill_inbox (
    sn INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    recv_time INTEGER NOT NULL,
    sender_quill_id TEXT NOT NULL,
    gift_type INTEGER NOT NULL,
    cnt INTEGER NOT NULL,
    nick TEXT NOT NULL,
    exp INTEGER NOT NULL,
    troops TEXT NOT NULL DEFAULT '',
    clan_mark INTEGER NOT NULL DEFAULT 0
);
"""

CONTROLS = {("quill_member", "POST"), ("present", "POST")}

_QUOTED_ID = re.compile(r"'([^'\\,\x00-\x1f\x7f]+)'")


def handler(state, endpoint):
    """The handler of one of this module's endpoints, or None."""
    answers = {
        "quill_get_uninvitable_list.php": _uninvitable_list,
        "quill_check_friends_info.php": _check_friends_info,
        "quill_check_mailbox.php": _check_mailbox,
        "quill_open_inbox_item.php": _open_inbox_item,
        "quill_invite.php": _invite,
        "quill_give_gem.php": _give_gem,
        "quill_give_troop.php": _give_troop,
    }
    answer = answers.get(endpoint)
    if answer is None:
        return None

    def guarded(record):
        def checked(uid):
            try:
                return answer(state, record, uid)
            except buildings.Refused as e:
                return {"error": e.code}
        return state._with_account(record, lambda uid: _in_transaction(state, lambda: checked(uid)))
    return guarded


def _in_transaction(state, action):
    with state._db:
        return action()


def control(state, command, method, body, query):
    """POST quill_member {"session", "quill_id"}: links the session's account
    to the platform id (replacing its link). POST present {"session",
    "gift_type", "cnt", optional "sender_quill_id", "nick", "exp"}: a present
    in the account's box; {"ok": true, "sn"}."""
    request = gamestate._parse_body(body)
    if command == "quill_member":
        gamestate._check_object(request, "quill_member", ["session", "quill_id"])
        quill_id = request.get("quill_id")
        if not isinstance(quill_id, str) or not _QUOTED_ID.fullmatch("'%s'" % quill_id):
            raise gamestate.StateError("quill_id must be a non-empty id without quotes, commas or controls")
        with state._lock, state._db:
            uid = _control_uid(state, request)
            state._db.execute("DELETE FROM channel_members WHERE uid = ? OR (channel = 'quill' AND member_id = ?)",
                              (uid, quill_id))
            state._db.execute("INSERT INTO channel_members (channel, member_id, uid) VALUES ('quill', ?, ?)",
                              (quill_id, uid))
        return {"ok": True, "uid": uid}
    gamestate._check_object(request, "present", ["session", "gift_type", "cnt", "sender_quill_id", "nick", "exp"])
    kind = gamestate._integer(request.get("gift_type"), 0, 255, "gift_type")
    cnt = gamestate._integer(request.get("cnt"), 0, 2 ** 31 - 1, "cnt")
    with state._lock, state._db:
        uid = _control_uid(state, request)
        cursor = state._db.execute(
            "INSERT INTO quill_inbox (uid, recv_time, sender_quill_id, gift_type, cnt, nick, exp) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            (uid, state._now(), str(request.get("sender_quill_id", "")), kind, cnt, str(request.get("nick", "")),
             gamestate._integer(request.get("exp", 0), 0, 2 ** 31 - 1, "exp")))
        return {"ok": True, "sn": cursor.lastrowid}


def _control_uid(state, request):
    uid = state._uid(request.get("session"))
    if uid is None:
        raise gamestate.StateError("no account has that session")
    return uid


# ---- what user data and answers carry

def social(state, uid):
    """The "social" object: the presents in the box and the gem gifts left today."""
    rows = state._db.execute("SELECT sn, recv_time, sender_quill_id, gift_type, cnt, nick, exp, troops, clan_mark "
                             "FROM quill_inbox WHERE uid = ? ORDER BY sn", (uid,)).fetchall()
    contents = []
    for sn, recv_time, sender, kind, cnt, nick, exp, troops, clan_mark in rows:
        present = {"sn": sn, "recv_time": recv_time, "gift_type": kind, "cnt": cnt, "sender_quill_id": sender,
                   "nick": nick, "exp": exp}
        if kind in TROOP_GIFTS:
            entries = _parse_troops(troops)
            for i in range(TROOP_KINDS):
                ttype, tlevel, tcnt = entries[i] if i < len(entries) else (0, 0, 0)
                present.update({"ttype%d" % (i + 1): ttype, "tlevel%d" % (i + 1): tlevel, "tcnt%d" % (i + 1): tcnt})
            present["clan_mark"] = clan_mark
        contents.append(present)
    return {"inbox_size": sum(1 for p in contents if p["gift_type"] not in TROOP_GIFTS),
            "inbox_contents": contents, "limit_gift_gem": _gem_gifts_left(state, uid)}


def _parse_troops(text):
    entries = []
    for part in text.split(";") if text else []:
        ttype, tlevel, tcnt = (int(v) for v in part.split(","))
        entries.append((ttype, tlevel, tcnt))
    return entries


def _gem_gifts_left(state, uid):
    given = state._db.execute("SELECT COUNT(*) FROM quill_gifts WHERE uid = ? AND last_gem > ?",
                              (uid, state._now() - DAY)).fetchone()[0]
    return max(0, GEM_GIFT_LIMIT - given)


def _quill_id(state, uid):
    row = state._db.execute("SELECT member_id FROM channel_members WHERE channel = 'quill' AND uid = ?",
                            (uid,)).fetchone()
    return row[0] if row else ""


def _member_uid(state, quill_id):
    row = state._db.execute("SELECT uid FROM channel_members WHERE channel = 'quill' AND member_id = ?",
                            (quill_id,)).fetchone()
    return row[0] if row else None


def _friend_info(state, uid, friend_uid, quill_id):
    row = state._db.execute("SELECT last_gem, last_troop FROM quill_gifts WHERE uid = ? AND friend_uid = ?",
                            (uid, friend_uid)).fetchone()
    last_gem, last_troop = row if row else (0, 0)
    user = state._user(friend_uid)
    return {"quill_id": quill_id, "available": 1 if last_gem <= state._now() - DAY else 0,
            "max_troop_allied": state._clan_actions.camp_room(friend_uid), "last_sent_troop": last_troop, "last_invade": 0,
            "exp": user["exp"], "uid": friend_uid, "crown": user["crown"], "nick": user["nick"]}


def _param(record, key):
    value = gamestate.param(record, key)
    if value is None or value == "":
        raise buildings.Refused(REQUEST_ERROR)
    return value


def _friend(state, record, uid):
    """The uid and platform id of the "quill_id" friend, another account."""
    quill_id = _param(record, "quill_id")
    friend_uid = _member_uid(state, quill_id)
    if friend_uid is None or friend_uid == uid:
        raise buildings.Refused(REQUEST_ERROR)
    return friend_uid, quill_id


def _note_gift(state, uid, friend_uid, column, now):
    state._db.execute("INSERT OR IGNORE INTO quill_gifts (uid, friend_uid) VALUES (?, ?)", (uid, friend_uid))
    state._db.execute("UPDATE quill_gifts SET %s = ? WHERE uid = ? AND friend_uid = ?" % column,
                      (now, uid, friend_uid))


def _deliver(state, friend_uid, sender_uid, kind, cnt, troops=""):
    sender = state._user(sender_uid)
    state._db.execute("INSERT INTO quill_inbox (uid, recv_time, sender_quill_id, gift_type, cnt, nick, exp, troops) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      (friend_uid, state._now(), _quill_id(state, sender_uid), kind, cnt, sender["nick"],
                       sender["exp"], troops))


def _record(state, uid):
    import records  # the record counters; it wraps this module's endpoints
    return records.record(state, uid)


# ---- endpoints

def _uninvitable_list(state, record, uid):
    """The ids the player invited and every member who plays already."""
    invited = {r[0] for r in state._db.execute("SELECT quill_id FROM quill_invites WHERE uid = ?", (uid,))}
    playing = {r[0] for r in state._db.execute("SELECT member_id FROM channel_members WHERE channel = 'quill'")}
    return {"error": 0, "list": [{"id": i} for i in sorted(invited | playing)]}


def _check_friends_info(state, record, uid):
    """"friends_list" 'a1','b2': each id, quoted, split as data; members of other accounts are described."""
    text = gamestate.param(record, "friends_list") or ""
    parts = text.split(",") if text else []
    ids = []
    for part in parts:
        match = _QUOTED_ID.fullmatch(part)
        if match is None:
            return {"error": REQUEST_ERROR}
        ids.append(match.group(1))
    friends = []
    for quill_id in ids:
        friend_uid = _member_uid(state, quill_id)
        if friend_uid is not None and friend_uid != uid:
            friends.append(_friend_info(state, uid, friend_uid, quill_id))
    return {"error": 0, "social": social(state, uid), "friends_info": friends}


def _check_mailbox(state, record, uid):
    return {"error": 0, "social": social(state, uid)}


def _open_inbox_item(state, record, uid):
    """Opens one of the player's presents: gems, gold or mana (within the
    storages) to the account, troops into the clan camp if they fit."""
    try:
        sn = int(_param(record, "sn"))
    except ValueError:
        return {"error": REQUEST_ERROR}
    row = state._db.execute("SELECT gift_type, cnt, troops FROM quill_inbox WHERE sn = ? AND uid = ?",
                            (sn, uid)).fetchone()
    if row is None:
        return {"error": REQUEST_ERROR}
    kind, cnt, troops = row
    if kind in GEM_KINDS:
        state._db.execute("UPDATE accounts SET gem = gem + ? WHERE uid = ?", (cnt, uid))
    elif kind in GOLD_KINDS or kind in MANA_KINDS:
        state._base._credit(uid, **({"gold": cnt} if kind in GOLD_KINDS else {"mana": cnt}))
    elif kind in TROOP_GIFTS:
        if cnt > state._clan_actions.camp_room(uid):
            return {"error": REQUEST_ERROR}
        for ttype, tlevel, tcnt in _parse_troops(troops):
            if state._db.execute("UPDATE clan_camps SET cnt = cnt + ? WHERE uid = ? AND ttype = ? AND tlevel = ?",
                                 (tcnt, uid, ttype, tlevel)).rowcount == 0:
                state._db.execute("INSERT INTO clan_camps (uid, ttype, tlevel, cnt) VALUES (?, ?, ?, ?)",
                                  (uid, ttype, tlevel, tcnt))
    else:
        return {"error": REQUEST_ERROR}  # event prizes are not opened here
    state._db.execute("DELETE FROM quill_inbox WHERE sn = ?", (sn,))
    return {"error": 0, "user": state._user(uid), "social": social(state, uid),
            "army_allied": state._clan_actions.camp_troops(uid), "removed_item": sn}


def _invite(state, record, uid):
    """A platform friend who does not play yet, invited once: the global row's
    "invite_reward" in gems."""
    quill_id = _param(record, "quill_id")
    if _member_uid(state, quill_id) is not None or state._db.execute(
            "SELECT 1 FROM quill_invites WHERE uid = ? AND quill_id = ?", (uid, quill_id)).fetchone():
        return {"error": REQUEST_ERROR}
    state._db.execute("INSERT INTO quill_invites (uid, quill_id) VALUES (?, ?)", (uid, quill_id))
    reward = int(buildings.tables().glob.get("invite_reward", 0))
    state._db.execute("UPDATE accounts SET gem = gem + ? WHERE uid = ?", (reward, uid))
    return {"error": 0, "user": state._user(uid), "friend": {"quill_id": quill_id}, "record": _record(state, uid)}


def _give_gem(state, record, uid):
    """The global row's "count_gift_gem" gems as a present for the friend, once a
    day per friend and GEM_GIFT_LIMIT a day in all; the giver pays nothing."""
    friend_uid, quill_id = _friend(state, record, uid)
    now = state._now()
    if _gem_gifts_left(state, uid) <= 0 or not _friend_info(state, uid, friend_uid, quill_id)["available"]:
        return {"error": REQUEST_ERROR}
    _note_gift(state, uid, friend_uid, "last_gem", now)
    _deliver(state, friend_uid, uid, FRIEND_GEM, int(buildings.tables().glob.get("count_gift_gem", 0)))
    return {"error": 0, "social": social(state, uid), "friend": {"quill_id": quill_id}}


def _give_troop(state, record, uid):
    """Troops of the player's army ("troop_list" as a donation's) as a present
    for the friend, within the friend's camp room and the global row's
    "cooltime_gift_troop"."""
    friend_uid, quill_id = _friend(state, record, uid)
    pairs = clan_actions.parse_troop_list(_param(record, "troop_list"))
    if pairs is None:
        return {"error": REQUEST_ERROR}
    chosen = dict(pairs)
    now = state._now()
    cool = int(buildings.tables().glob.get("cooltime_gift_troop", 0))
    info = _friend_info(state, uid, friend_uid, quill_id)
    if info["last_sent_troop"] and now - info["last_sent_troop"] <= cool:
        return {"error": REQUEST_ERROR}
    army = {a["ttype"]: a for a in state._army(uid)}
    housing, entries = 0, []
    for ttype in sorted(chosen):
        owned = army.get(ttype)
        if owned is None or owned["cnt"] < chosen[ttype]:
            return {"error": REQUEST_ERROR}
        row = buildings.tables().troop.get((ttype, owned["tlevel"]), {})
        housing += chosen[ttype] * row.get("space_housing", 0)
        entries.append((ttype, owned["tlevel"], chosen[ttype]))
    if housing > info["max_troop_allied"]:
        return {"error": REQUEST_ERROR}
    for ttype, _, count in entries:
        state._db.execute("UPDATE army SET cnt = cnt - ? WHERE uid = ? AND ttype = ?", (count, uid, ttype))
    _note_gift(state, uid, friend_uid, "last_troop", now)
    _deliver(state, friend_uid, uid, FRIEND_TROOPS, housing, ";".join("%d,%d,%d" % e for e in entries))
    return {"error": 0, "friends_info": [_friend_info(state, uid, friend_uid, quill_id)],
            "army": state._army(uid), "record": _record(state, uid), "training": []}
