"""The local game server's clan actions: make, run, join and leave a clan,
its board, troop requests and donations.

The board keeps every message of a clan under a serial ("sn"). Join requests
are board messages of type 2 and invitations of type 11 (never listed: the
client has no row for them); one of either is pending while it is not done.
A finished request stays on the board marked done, and a further message
(done 1, "msg_id" its sn) tells the clients. Donated troops move from the
donor's army into the receiver's camp, whose room is the "store_troop" of
the clan camps (190, 200) of his base. Join states: 0 none, 1 a request
pending, 2 invited, 3 member. Every statement binds its values as
parameters; names, lines and nicks are stored and answered as sent.
"""

import re

import buildings
import gamestate

REQUEST_ERROR = -1         # a missing or malformed parameter
NO_CLAN_ERROR = -31        # no clan of that id
NAME_TAKEN_ERROR = -32     # a clan of that name exists
NOT_MEMBER_ERROR = -34     # the target is not a member of the player's clan
NO_INVITATION_ERROR = -38  # no such player, or no invitation pending
NOT_IN_CLAN_ERROR = -40    # the player is not a member (or has no request pending)
GRADE_ERROR = -43          # the player's grade does not allow it
CHIEF_LEAVE_ERROR = -50    # a chief with members cannot leave
CAMP_ERROR = -30           # no room in the clan camp
CLOSED_ERROR = -239
CROWN_ERROR = -240
FULL_ERROR = -241
BOARD_ERROR = -245         # no such open request on the player's board
ALREADY_ERROR = -249       # already in a clan, asking or invited
COOLTIME_ERROR = -257      # a troop request within the cool-down
DONATION_ERROR = -259      # troops not owned, or more than the room

CHAT, MADE, JOIN_REQUEST, LEFT, MADE_CHIEF, MADE_SUB_CHIEF, MADE_MEMBER, JOINED, TROOP_REQUEST, EXPELLED = range(10)
INVITATION = 11
NONE, REQUESTED, INVITED, MEMBER = range(4)
CHIEF, SUB_CHIEF, PLAIN = range(3)
CLAN_CAMPS = (190, 200)
BOARD_LIMIT = 100          # newest messages answered at most
NAME_LIMIT = 64
LINE_LIMIT = 200
TROOP_ITEM = re.compile(r"\((\d{1,2}),(\d{1,6})\)")
MAX_DONATION_KINDS = 5

SCHEMA = """
CREATE TABLE IF NOT EXISTS clan_board (
    sn INTEGER PRIMARY KEY AUTOINCREMENT,
    clan_id INTEGER NOT NULL, type INTEGER NOT NULL,
    uid INTEGER NOT NULL, nick TEXT NOT NULL, exp INTEGER NOT NULL, grade INTEGER NOT NULL,
    target_uid INTEGER NOT NULL, target_nick TEXT NOT NULL,
    msg TEXT NOT NULL, msg_id INTEGER NOT NULL, done INTEGER NOT NULL, time INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS clan_camps (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    ttype INTEGER NOT NULL, tlevel INTEGER NOT NULL, cnt INTEGER NOT NULL,
    PRIMARY KEY (uid, ttype, tlevel)
);
"""

_BOARD_KEYS = ("sn", "msg_id", "uid", "exp", "nick", "grade", "type", "time", "target_nick", "msg", "done")


def parse_troop_list(text):
    """(type, count) pairs of a troop list "(1,5),(3,2)": types 1 to 10 once
    each, counts above 0, at most five pairs; None when malformed."""
    if not text:
        return None
    items = [(int(t), int(c)) for t, c in TROOP_ITEM.findall(text)]
    if ",".join("(%d,%d)" % item for item in items) != text or len(items) > MAX_DONATION_KINDS:
        return None
    kinds = [t for t, _ in items]
    if len(set(kinds)) != len(kinds) or any(not 1 <= t <= 10 or c <= 0 for t, c in items):
        return None
    return items


def _param(record, key, low, high):
    value = gamestate.param(record, key)
    if value is None or not re.fullmatch(r"-?\d{1,10}", value) or not low <= int(value) <= high:
        raise buildings.Refused(REQUEST_ERROR)
    return int(value)


def _text(record, key, limit):
    value = gamestate.param(record, key)
    if value is None or not value or len(value) > limit:
        raise buildings.Refused(REQUEST_ERROR)
    return value


class ClanActions:
    def __init__(self, state, clans):
        self.state = state
        self.db = state._db
        self.clans = clans

    def handler(self, endpoint):
        actions = {
            "clan_show_board.php": self._show_board,
            "clan_create.php": self._create,
            "clan_update_info.php": self._update_info,
            "clan_leave.php": self._leave,
            "clan_request_join.php": self._request_join,
            "clan_request_join_cancel.php": self._request_join_cancel,
            "clan_request_join_confirm.php": self._request_join_confirm,
            "clan_request_invite.php": self._request_invite,
            "clan_request_invite_confirm.php": self._request_invite_confirm,
            "clan_appoint_member.php": self._appoint,
            "clan_ban_member.php": self._ban,
            "clan_write_board.php": self._write_board,
            "clan_request_troop.php": self._request_troop,
            "clan_donate_troop.php": self._donate,
        }
        action = actions.get(endpoint)
        return (lambda record: self.state._base._answer(record, lambda uid, now: action(record, uid, now))) \
            if action else None

    # ---- what the user data and the clan pages read

    def clan_object(self, uid):
        """The "clan" object of an account: membership, the troop-request
        time and the clan (the own one, or the one asked or inviting)."""
        own = self._membership(uid)
        result = {"clan_id": 0, "state": NONE, "grade": -1, "last_request_troop": self._last_request(uid)}
        if own is not None:
            result.update(clan_id=own[0], state=MEMBER, grade=own[1], clan_data=self._clan_data(own[0]))
            return result
        pending = self._pending(uid)
        if pending is not None:
            result.update(state=pending[1], clan_data=self._clan_data(pending[0]))
        return result

    def camp_troops(self, uid):
        rows = self.db.execute("SELECT ttype, tlevel, cnt FROM clan_camps WHERE uid = ? ORDER BY ttype, tlevel",
                               (uid,)).fetchall()
        return [{"ttype": t, "tlevel": lv, "cnt": c} for t, lv, c in rows]

    def camp_room(self, uid):
        """Housing space left in the account's clan camps."""
        size = sum(buildings.tables().building.get((b["btype"], b["blevel"]), {}).get("store_troop", 0)
                   for b in self.state._buildings(uid) if b["btype"] in CLAN_CAMPS)
        used = sum(t["cnt"] * buildings.tables().troop.get((t["ttype"], t["tlevel"]), {}).get("space_housing", 0)
                   for t in self.camp_troops(uid))
        return max(0, size - used)

    def forget(self):
        """Drops every board message (the clans were replaced); camps keep their troops."""
        self.db.execute("DELETE FROM clan_board")

    # ---- endpoints: each action(record, uid, now) answers or raises Refused

    def _show_board(self, record, uid, now):
        since = _param(record, "sn", 0, 2 ** 31 - 1)
        _param(record, "clan_id", -2 ** 31, 2 ** 31 - 1)
        refresh = _param(record, "refresh_clan", 0, 1)
        answer = {"error": 0, "clan_board": self._board_since(uid, since)}
        if refresh:
            answer["clan"] = self.clan_object(uid)
        return answer

    def _create(self, record, uid, now):
        name = _text(record, "clan_name", NAME_LIMIT)
        method = _param(record, "join_method", 0, 2)
        crown = _param(record, "join_crown_limit", 0, 2 ** 31 - 1)
        mark = _param(record, "clan_mark", 0, 127)
        use_gem = _param(record, "use_gem", 0, 1)
        if self._membership(uid) is not None or self._pending(uid, REQUESTED) is not None:
            raise buildings.Refused(ALREADY_ERROR)
        if self.db.execute("SELECT 1 FROM clans WHERE clan_name = ?", (name,)).fetchone():
            raise buildings.Refused(NAME_TAKEN_ERROR)
        self.state._base._pay(uid, gold=buildings.tables().glob.get("guild_create_cost", 0), use_gem=bool(use_gem))
        clan_id = self.db.execute("SELECT COALESCE(MAX(clan_id), 0) + 1 FROM clans").fetchone()[0]
        self.db.execute("INSERT INTO clans (clan_id, clan_name, clan_mark, clan_crown, join_method, join_crown_limit) "
                        "VALUES (?, ?, ?, 0, ?, ?)", (clan_id, name, mark, method, crown))
        self._join(uid, clan_id, CHIEF, now, MADE)
        return {"error": 0, "user": self.state._user(uid), "clan": self.clan_object(uid),
                "clan_board": self._board_since(uid, 0)}

    def _update_info(self, record, uid, now):
        method = _param(record, "join_method", 0, 2)
        crown = _param(record, "join_crown_limit", 0, 2 ** 31 - 1)
        mark = _param(record, "clan_mark", 0, 127)
        clan_id, grade = self._member(uid)
        if grade not in (CHIEF, SUB_CHIEF):
            raise buildings.Refused(GRADE_ERROR)
        self.db.execute("UPDATE clans SET join_method = ?, join_crown_limit = ?, clan_mark = ? WHERE clan_id = ?",
                        (method, crown, mark, clan_id))
        return {"error": 0, "clan": self.clan_object(uid)}

    def _leave(self, record, uid, now):
        clan_id, grade = self._member(uid)
        others = self._member_count(clan_id) - 1
        if grade == CHIEF and others > 0:
            raise buildings.Refused(CHIEF_LEAVE_ERROR)
        self._write(clan_id, uid, LEFT, now)
        self._close_requests(uid, clan_id, now)
        self.db.execute("DELETE FROM clan_members WHERE uid = ?", (uid,))
        if others == 0:
            self.db.execute("DELETE FROM clan_board WHERE clan_id = ?", (clan_id,))
            self.db.execute("DELETE FROM clans WHERE clan_id = ?", (clan_id,))
        return {"error": 0, "clan": self.clan_object(uid)}

    def _request_join(self, record, uid, now):
        clan_id = _param(record, "clan_id", -2 ** 31, 2 ** 31 - 1)
        if self._membership(uid) is not None or self._pending(uid, REQUESTED) is not None:
            raise buildings.Refused(ALREADY_ERROR)
        clan = self.db.execute("SELECT join_method, join_crown_limit FROM clans WHERE clan_id = ?",
                               (clan_id,)).fetchone()
        if clan is None:
            raise buildings.Refused(NO_CLAN_ERROR)
        method, crown_limit = clan
        if method == 2:
            raise buildings.Refused(CLOSED_ERROR)
        if self.state._user(uid)["crown"] < crown_limit:
            raise buildings.Refused(CROWN_ERROR)
        self._check_room(clan_id)
        if method == 0:
            self._join(uid, clan_id, PLAIN, now, JOINED)
            return {"error": 0, "clan": self.clan_object(uid), "clan_board": self._board_since(uid, 0)}
        self._write(clan_id, uid, JOIN_REQUEST, now)
        return {"error": 0, "clan": self.clan_object(uid)}

    def _request_join_cancel(self, record, uid, now):
        pending = self._pending(uid, REQUESTED)
        if pending is None:
            raise buildings.Refused(NOT_IN_CLAN_ERROR)
        self._finish(pending[2], now)
        return {"error": 0, "clan": self.clan_object(uid)}

    def _request_join_confirm(self, record, uid, now):
        sn = _param(record, "request_board_sn", 0, 2 ** 31 - 1)
        accept = _param(record, "accept_state", 0, 1)
        since = _param(record, "sn", 0, 2 ** 31 - 1)
        clan_id, grade = self._member(uid)
        if grade not in (CHIEF, SUB_CHIEF):
            raise buildings.Refused(GRADE_ERROR)
        request = self.db.execute("SELECT uid FROM clan_board WHERE sn = ? AND clan_id = ? AND type = ? AND done = 0",
                                  (sn, clan_id, JOIN_REQUEST)).fetchone()
        if request is None:
            raise buildings.Refused(BOARD_ERROR)
        self._finish(sn, now)
        if accept and self._membership(request[0]) is None:
            self._check_room(clan_id)
            self._join(request[0], clan_id, PLAIN, now, JOINED)
        return {"error": 0, "clan": self.clan_object(uid), "clan_board": self._board_since(uid, since)}

    def _request_invite(self, record, uid, now):
        target = _param(record, "target_uid", -2 ** 31, 2 ** 31 - 1)
        clan_id, grade = self._member(uid)
        if grade not in (CHIEF, SUB_CHIEF):
            raise buildings.Refused(GRADE_ERROR)
        if target == uid or self.db.execute("SELECT 1 FROM accounts WHERE uid = ?", (target,)).fetchone() is None:
            raise buildings.Refused(NO_INVITATION_ERROR)
        if self._membership(target) is not None or self.db.execute(
                "SELECT 1 FROM clan_board WHERE clan_id = ? AND type = ? AND target_uid = ? AND done = 0",
                (clan_id, INVITATION, target)).fetchone():
            raise buildings.Refused(ALREADY_ERROR)
        self._check_room(clan_id)
        self._write(clan_id, uid, INVITATION, now, target=target)
        return {"error": 0}

    def _request_invite_confirm(self, record, uid, now):
        accept = _param(record, "accept_state", 0, 1)
        invitation = self._pending(uid, INVITED)
        if invitation is None:
            raise buildings.Refused(NO_INVITATION_ERROR)
        clan_id, _, sn = invitation
        self._finish(sn, now)
        if not accept:
            return {"error": 0, "clan": self.clan_object(uid)}
        if self._membership(uid) is not None or self._pending(uid, REQUESTED) is not None:
            raise buildings.Refused(ALREADY_ERROR)
        self._check_room(clan_id)
        self._join(uid, clan_id, PLAIN, now, JOINED)
        return {"error": 0, "clan": self.clan_object(uid), "clan_board": self._board_since(uid, 0)}

    def _appoint(self, record, uid, now):
        target = _param(record, "target_uid", -2 ** 31, 2 ** 31 - 1)
        grade = _param(record, "grade", CHIEF, PLAIN)
        clan_id, own = self._member(uid)
        if own != CHIEF:
            raise buildings.Refused(GRADE_ERROR)
        if target == uid or self._membership(target) is None or self._membership(target)[0] != clan_id:
            raise buildings.Refused(NOT_MEMBER_ERROR)
        if grade == CHIEF:
            self.db.execute("UPDATE clan_members SET grade = ? WHERE uid = ?", (SUB_CHIEF, uid))
        self.db.execute("UPDATE clan_members SET grade = ? WHERE uid = ?", (grade, target))
        self._write(clan_id, uid, (MADE_CHIEF, MADE_SUB_CHIEF, MADE_MEMBER)[grade], now, target=target)
        return {"error": 0, "clan": self.clan_object(uid)}

    def _ban(self, record, uid, now):
        target = _param(record, "target_uid", -2 ** 31, 2 ** 31 - 1)
        clan_id, own = self._member(uid)
        theirs = self._membership(target)
        if target == uid or theirs is None or theirs[0] != clan_id:
            raise buildings.Refused(NOT_MEMBER_ERROR)
        if own not in (CHIEF, SUB_CHIEF) or own >= theirs[1]:
            raise buildings.Refused(GRADE_ERROR)
        self._write(clan_id, uid, EXPELLED, now, target=target)
        self._close_requests(target, clan_id, now)
        self.db.execute("DELETE FROM clan_members WHERE uid = ?", (target,))
        return {"error": 0, "clan": self.clan_object(uid)}

    def _write_board(self, record, uid, now):
        line = _text(record, "msg", LINE_LIMIT)
        since = _param(record, "sn", 0, 2 ** 31 - 1)
        clan_id, _ = self._member(uid)
        self._write(clan_id, uid, CHAT, now, msg=line)
        return {"error": 0, "clan_board": self._board_since(uid, since)}

    def _request_troop(self, record, uid, now):
        since = _param(record, "sn", 0, 2 ** 31 - 1)
        clan_id, _ = self._member(uid)
        cooltime = buildings.tables().glob.get("guild_troop_request_cooltime", 0)
        last = self._last_request(uid)
        if last and now < last + cooltime:
            raise buildings.Refused(COOLTIME_ERROR)
        if self.camp_room(uid) <= 0:
            raise buildings.Refused(CAMP_ERROR)
        self._close_requests(uid, clan_id, now)
        self._write(clan_id, uid, TROOP_REQUEST, now)
        return {"error": 0, "clan": self.clan_object(uid), "clan_board": self._board_since(uid, since)}

    def _donate(self, record, uid, now):
        sn = _param(record, "request_board_sn", 0, 2 ** 31 - 1)
        troops = parse_troop_list(gamestate.param(record, "troop_list"))
        since = _param(record, "sn", 0, 2 ** 31 - 1)
        update_training = _param(record, "update_training", 0, 1)
        if troops is None:
            raise buildings.Refused(REQUEST_ERROR)
        clan_id, _ = self._member(uid)
        request = self.db.execute("SELECT uid FROM clan_board WHERE sn = ? AND clan_id = ? AND type = ? AND done = 0",
                                  (sn, clan_id, TROOP_REQUEST)).fetchone()
        if request is None or request[0] == uid or self._membership(request[0]) is None:
            raise buildings.Refused(BOARD_ERROR)
        receiver = request[0]
        base = self.state._base
        if update_training:
            for b in self.state._buildings(uid):
                if b["btype"] == buildings.BARRACKS:
                    base._advance(uid, b["bid"], now)
        army = {a["ttype"]: a for a in self.state._army(uid)}
        space = 0
        for ttype, count in troops:
            owned = army.get(ttype)
            if owned is None or owned["cnt"] < count:
                raise buildings.Refused(DONATION_ERROR)
            space += count * buildings.tables().troop.get((ttype, owned["tlevel"]), {}).get("space_housing", 0)
        if space > self.camp_room(receiver):
            raise buildings.Refused(DONATION_ERROR)
        for ttype, count in troops:
            level = army[ttype]["tlevel"]
            self.db.execute("UPDATE army SET cnt = cnt - ? WHERE uid = ? AND ttype = ?", (count, uid, ttype))
            if self.db.execute("UPDATE clan_camps SET cnt = cnt + ? WHERE uid = ? AND ttype = ? AND tlevel = ?",
                               (count, receiver, ttype, level)).rowcount == 0:
                self.db.execute("INSERT INTO clan_camps (uid, ttype, tlevel, cnt) VALUES (?, ?, ?, ?)",
                                (receiver, ttype, level, count))
        self.db.execute("UPDATE clan_members SET donate_cnt = donate_cnt + ? WHERE uid = ?",
                        (sum(c for _, c in troops), uid))
        if self.camp_room(receiver) <= 0:
            self._finish(sn, now)
        answer = base._training_answer(uid, now) if update_training else \
            {"error": 0, "user": self.state._user(uid), "army": self.state._army(uid)}
        answer["clan_board"] = self._board_since(uid, since)
        return answer

    # ---- plumbing

    def _membership(self, uid):
        """(clan_id, grade) of a member, else None."""
        return self.db.execute("SELECT clan_id, grade FROM clan_members WHERE uid = ?", (uid,)).fetchone()

    def _member(self, uid):
        own = self._membership(uid)
        if own is None:
            raise buildings.Refused(NOT_IN_CLAN_ERROR)
        return own

    def _member_count(self, clan_id):
        return self.db.execute("SELECT COUNT(*) FROM clan_members WHERE clan_id = ?", (clan_id,)).fetchone()[0]

    def _check_room(self, clan_id):
        if self._member_count(clan_id) >= buildings.tables().glob.get("guild_member_max", 0):
            raise buildings.Refused(FULL_ERROR)

    def _pending(self, uid, state=None):
        """(clan_id, join state, sn) of the newest open request (1) or invitation (2)."""
        rows = []
        if state in (None, REQUESTED):
            rows += [(c, REQUESTED, s) for c, s in self.db.execute(
                "SELECT clan_id, sn FROM clan_board WHERE type = ? AND uid = ? AND done = 0", (JOIN_REQUEST, uid))]
        if state in (None, INVITED):
            rows += [(c, INVITED, s) for c, s in self.db.execute(
                "SELECT clan_id, sn FROM clan_board WHERE type = ? AND target_uid = ? AND done = 0",
                (INVITATION, uid))]
        return max(rows, key=lambda r: (r[1] == REQUESTED, r[2])) if rows else None

    def _last_request(self, uid):
        row = self.db.execute("SELECT MAX(time) FROM clan_board WHERE type = ? AND uid = ? AND msg_id = 0",
                              (TROOP_REQUEST, uid)).fetchone()
        return row[0] or 0

    def _clan_data(self, clan_id):
        row = self.clans._clan_where("c.clan_id = ?", (clan_id,))
        if row is None:
            return {}
        data = dict(zip(("clan_id", "clan_name", "clan_mark", "clan_crown", "member_cnt", "join_method",
                         "join_crown_limit"), row))
        data["member_list"] = self.clans._members(clan_id)
        return data

    def _join(self, uid, clan_id, grade, now, kind):
        """Makes the account a member (its requests and invitations end) and says so on the board."""
        for _, _, sn in [p for p in [self._pending(uid, REQUESTED), self._pending(uid, INVITED)] if p]:
            self._finish(sn, now)
        self.db.execute("UPDATE clan_board SET done = 1 WHERE type = ? AND target_uid = ? AND done = 0",
                        (INVITATION, uid))
        self.db.execute("INSERT INTO clan_members (uid, clan_id, grade, donate_cnt) VALUES (?, ?, ?, 0)",
                        (uid, clan_id, grade))
        self._write(clan_id, uid, kind, now)

    def _write(self, clan_id, uid, kind, now, msg="", target=0, msg_id=0, done=0):
        user = self.state._user(uid)
        own = self._membership(uid)
        target_nick = self.state._user(target)["nick"] if target else ""
        return self.db.execute(
            "INSERT INTO clan_board (clan_id, type, uid, nick, exp, grade, target_uid, target_nick, msg, msg_id, "
            "done, time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (clan_id, kind, uid, user["nick"], user["exp"], own[1] if own else -1, target, target_nick, msg, msg_id,
             done, now)).lastrowid

    def _finish(self, sn, now):
        """Marks a request done and tells the board with a done message naming it."""
        row = self.db.execute("SELECT clan_id, type, uid FROM clan_board WHERE sn = ?", (sn,)).fetchone()
        self.db.execute("UPDATE clan_board SET done = 1 WHERE sn = ?", (sn,))
        if row[1] != INVITATION:
            self._write(row[0], row[2], row[1], now, msg_id=sn, done=1)

    def _close_requests(self, uid, clan_id, now):
        for (sn,) in self.db.execute("SELECT sn FROM clan_board WHERE clan_id = ? AND uid = ? AND type = ? AND done = 0",
                                     (clan_id, uid, TROOP_REQUEST)).fetchall():
            self._finish(sn, now)

    def _board_since(self, uid, since):
        own = self._membership(uid)
        if own is None:
            return []
        rows = self.db.execute("SELECT %s FROM clan_board WHERE clan_id = ? AND sn > ? AND type != ? "
                               "ORDER BY sn DESC LIMIT ?" % ", ".join(_BOARD_KEYS),
                               (own[0], since, INVITATION, BOARD_LIMIT)).fetchall()
        return [dict(zip(_BOARD_KEYS, r)) for r in reversed(rows)]
