"""The local game server's clan pages and world rankings.

Clans and their members live in two tables of this module, made when missing
as the state opens; a member's nick, experience and crowns are the account's.
Rankings order accounts and clans by crowns, highest first, ties by the
smaller id; at most the first 500 are ranked. Names are searched as typed:
"%", "_" and the escape character itself match only themselves. Every
statement binds its values as parameters.
"""

import gamestate

REQUEST_ERROR = -1     # a missing or malformed parameter
NO_CLAN_ERROR = -31    # no clan of that id or name
MAX_RANKED = 500
LIST_SIZE = 20         # clans offered by "clan_list.php"
SEARCH_LIMIT = 50      # search results before "is_over"
SEASON_SECONDS = 7 * 24 * 3600

SCHEMA = """
CREATE TABLE IF NOT EXISTS clans (
    clan_id INTEGER PRIMARY KEY,
    clan_name TEXT NOT NULL,
    clan_mark INTEGER NOT NULL, clan_crown INTEGER NOT NULL,
    join_method INTEGER NOT NULL, join_crown_limit INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS clan_members (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    clan_id INTEGER NOT NULL REFERENCES clans(clan_id),
    grade INTEGER NOT NULL, donate_cnt INTEGER NOT NULL
);
"""

CLAN_FIELDS = {"clan_id": None, "clan_name": None, "clan_mark": 1, "clan_crown": 0, "join_method": 0,
               "join_crown_limit": 0}
MEMBER_FIELDS = {"uid": None, "grade": 2, "donate_cnt": 0}

_CLAN_COLUMNS = "c.clan_id, c.clan_name, c.clan_mark, c.clan_crown, " \
                "(SELECT COUNT(*) FROM clan_members m WHERE m.clan_id = c.clan_id), c.join_method, c.join_crown_limit"
_CLAN_KEYS = ("clan_id", "clan_name", "clan_mark", "clan_crown", "member_cnt", "join_method", "join_crown_limit")


def like_pattern(text):
    """A LIKE pattern (ESCAPE '\\') matching names that contain the text as typed."""
    escaped = text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_")
    return "%" + escaped + "%"


def _int(value, low, high):
    try:
        number = int(value)
    except (TypeError, ValueError):
        return None
    return number if low <= number <= high else None


class Clans:
    def __init__(self, state):
        self.state = state
        self.db = state._db

    def handler(self, endpoint):
        return {
            "clan_info.php": self._clan_info,
            "clan_list.php": self._clan_list,
            "clan_search.php": self._clan_search,
            "get_rank_user.php": self._rank_user,
            "get_rank_clan.php": self._rank_clan,
        }.get(endpoint)

    # ---- endpoints

    def _clan_info(self, record):
        def answer(uid):
            clan_id, name = gamestate.param(record, "clan_id"), gamestate.param(record, "clan_name")
            if clan_id is not None:
                number = _int(clan_id, -2 ** 31, 2 ** 31 - 1)
                if number is None:
                    return {"error": REQUEST_ERROR}
                row = self._clan_where("c.clan_id = ?", (number,))
            elif name is not None:
                row = self._clan_where("c.clan_name = ?", (name,))
            else:
                return {"error": REQUEST_ERROR}
            if row is None:
                return {"error": NO_CLAN_ERROR}
            data = dict(zip(_CLAN_KEYS, row))
            data["member_list"] = self._members(data["clan_id"])
            return {"error": 0, "clan_data": data}
        return self.state._with_account(record, answer)

    def _clan_list(self, record):
        def answer(uid):
            rows = self.db.execute("SELECT %s FROM clans c ORDER BY c.clan_crown DESC, c.clan_id LIMIT ?"
                                   % _CLAN_COLUMNS, (LIST_SIZE,)).fetchall()
            return {"error": 0, "clan_list": [dict(zip(_CLAN_KEYS, r)) for r in rows]}
        return self.state._with_account(record, answer)

    def _clan_search(self, record):
        def answer(uid):
            name = gamestate.param(record, "clan_name")
            if name is None or len(name) < 2:
                return {"error": REQUEST_ERROR}
            rows = self.db.execute(
                "SELECT %s FROM clans c WHERE c.clan_name LIKE ? ESCAPE '\\' "
                "ORDER BY c.clan_crown DESC, c.clan_id LIMIT ?" % _CLAN_COLUMNS,
                (like_pattern(name), SEARCH_LIMIT + 1)).fetchall()
            over = len(rows) > SEARCH_LIMIT
            return {"error": 0, "is_over": 1 if over else 0,
                    "clan_list": [dict(zip(_CLAN_KEYS, r)) for r in rows[:SEARCH_LIMIT]]}
        return self.state._with_account(record, answer)

    def _range(self, record):
        begin = _int(gamestate.param(record, "begin"), 0, MAX_RANKED)
        count = _int(gamestate.param(record, "count"), 0, MAX_RANKED)
        if begin is None or count is None:
            return None
        return begin, min(count, MAX_RANKED - begin)

    def _rank_user(self, record):
        def answer(uid):
            asked = self._range(record)
            if asked is None:
                return {"error": REQUEST_ERROR}
            begin, count = asked
            ranked = self.db.execute(
                "SELECT a.uid, a.exp, a.nick, a.crown, c.clan_mark, c.clan_name FROM accounts a "
                "LEFT JOIN clan_members m ON m.uid = a.uid LEFT JOIN clans c ON c.clan_id = m.clan_id "
                "ORDER BY a.crown DESC, a.uid LIMIT ?", (MAX_RANKED,)).fetchall()
            rows = []
            for r in ranked[begin:begin + count]:
                row = {"uid": r[0], "prev_rank": 0, "exp": r[1], "nick": r[2], "crown": r[3]}
                if r[5] is not None:
                    row.update(clan_mark=r[4], clan_name=r[5])
                rows.append(row)
            mine = [i for i, r in enumerate(ranked) if r[0] == uid]
            return {"error": 0, "totalcnt": len(ranked), "index": {"begin": begin, "count": count},
                    "my_rank": {"rank": mine[0] + 1 if mine else 0, "prev_rank": 0}, "user_rank": rows}
        return self.state._with_account(record, answer)

    def _rank_clan(self, record):
        def answer(uid):
            asked = self._range(record)
            if asked is None:
                return {"error": REQUEST_ERROR}
            begin, count = asked
            ranked = self.db.execute("SELECT %s FROM clans c ORDER BY c.clan_crown DESC, c.clan_id LIMIT ?"
                                     % _CLAN_COLUMNS, (MAX_RANKED,)).fetchall()
            rows = [dict(zip(_CLAN_KEYS, r), prev_rank=0) for r in ranked[begin:begin + count]]
            result = {"error": 0, "totalcnt": len(ranked), "index": {"begin": begin, "count": count},
                      "next_clan_tournament": self.state._now() + SEASON_SECONDS, "clan_rank": rows}
            own = self.db.execute("SELECT clan_id FROM clan_members WHERE uid = ?", (uid,)).fetchone()
            if own is not None:
                place = [i for i, r in enumerate(ranked) if r[0] == own[0]]
                row = self._clan_where("c.clan_id = ?", (own[0],))
                result["my_clan"] = dict(zip(_CLAN_KEYS, row), rank=place[0] + 1 if place else 0, prev_rank=0)
            return result
        return self.state._with_account(record, answer)

    # ---- plumbing

    def _clan_where(self, condition, values):
        return self.db.execute("SELECT %s FROM clans c WHERE %s" % (_CLAN_COLUMNS, condition), values).fetchone()

    def _members(self, clan_id):
        rows = self.db.execute(
            "SELECT a.uid, a.exp, a.nick, m.grade, m.donate_cnt, a.crown FROM clan_members m "
            "JOIN accounts a ON a.uid = m.uid WHERE m.clan_id = ? ORDER BY m.uid", (clan_id,)).fetchall()
        members = [dict(zip(("uid", "exp", "nick", "grade", "donate_cnt", "crown"), r)) for r in rows]
        for m in members:
            m["max_troop_allied"] = self.state._clan_actions.camp_room(m["uid"])
        return members

    # ---- control call

    def seed(self, request):
        """Replaces every clan: {"clans": [{clan fields, "members": [{"uid", "grade", "donate_cnt"}]}]}."""
        clans = request.get("clans")
        if set(request) - {"clans"} or not isinstance(clans, list):
            raise gamestate.StateError("clans: expected {\"clans\": [...]}")
        rows, members = [], []
        for clan in clans:
            if not isinstance(clan, dict) or set(clan) - set(CLAN_FIELDS) - {"members"}:
                raise gamestate.StateError("clans: a clan takes %s and \"members\"" % ", ".join(CLAN_FIELDS))
            values = dict(CLAN_FIELDS, **{k: v for k, v in clan.items() if k != "members"})
            if not isinstance(values["clan_name"], str) or any(
                    not isinstance(values[k], int) or isinstance(values[k], bool) for k in CLAN_FIELDS
                    if k != "clan_name"):
                raise gamestate.StateError("clans: \"clan_name\" is a string, the other fields integers")
            rows.append(tuple(values[k] for k in CLAN_FIELDS))
            for member in clan.get("members", []):
                if not isinstance(member, dict) or set(member) - set(MEMBER_FIELDS):
                    raise gamestate.StateError("clans: a member takes %s" % ", ".join(MEMBER_FIELDS))
                m = dict(MEMBER_FIELDS, **member)
                if any(not isinstance(m[k], int) or isinstance(m[k], bool) for k in MEMBER_FIELDS):
                    raise gamestate.StateError("clans: member fields are integers")
                members.append((m["uid"], values["clan_id"], m["grade"], m["donate_cnt"]))
        with self.state._lock, self.db:
            self.db.execute("DELETE FROM clan_members")
            self.db.execute("DELETE FROM clans")
            self.db.executemany("INSERT INTO clans VALUES (?, ?, ?, ?, ?, ?)", rows)
            self.db.executemany("INSERT INTO clan_members (uid, clan_id, grade, donate_cnt) VALUES (?, ?, ?, ?)",
                                members)
