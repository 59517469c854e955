"""The local game server's game state: accounts, sessions and bases in SQLite.

A state folder holds one database file; a folder without one is created and
gets the sample player (session "S1") and the opponents. Without a folder the
state lives in memory and starts fresh with the same players. A first login
makes a new player before the tutorial. Every statement binds its
values as parameters; column names come from the constants of this module.
"""

import hashlib
import json
import os
import re
import secrets
import sqlite3
import threading
import time
import urllib.parse

import achievements
import battle_check
import buildings
import clan_actions
import clans
import combat
import combat_history
import combat_result
import combat_menu
import friends
import nickname
import opponents
import records
import tutorial
import visits

STATE_FILE = "state.db"
SCHEMA_VERSION = 3
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "samples")
SESSION_ERROR = -24
REQUEST_ERROR = -1          # a store-channel request without its parameters
UNKNOWN_ID_ERROR = -127     # a login with a game id the member does not have
BLOCKED_ERROR = -284        # a login of a blocked account
ACCOUNT_TAKEN_ERROR = -301  # an account name another game id holds
ACCOUNT_REFUSED_ERROR = -302  # an unknown account name, or a wrong password

INT32 = (-2 ** 31, 2 ** 31 - 1)
UINT32 = (0, 2 ** 32 - 1)

# The player's own fields as the user-data answer carries them, with the
# fresh player's values; "uid" and "ver_building" are kept apart.
USER_FIELDS = {
    "nick": "Player",
    "exp": 0,
    "crown": 0,
    "gold": 0,          # from the sample base
    "mana": 0,          # from the sample base
    "shield": 0,
    "gem": 500,
    "tutorial": -1,
    "achievement_review": 0,
    "achievement_level": 2,  # the level whose reward waits: the first level-up
    "cooltime1": 0,
    "cooltime2": 0,
    "cooltime3": 0,
    "first_payment": 0,
}

# Building keys the client's loader takes: (name, low, high, required).
BUILDING_FIELDS = (
    ("bid", 0, 2 ** 15 - 1, True),
    ("btype", 0, 2 ** 15 - 1, True),
    ("blevel", 0, 127, True),
    ("pos_x", -128, 127, True),
    ("pos_y", -128, 127, True),
    ("destroy", INT32[0], INT32[1], True),
    ("upgrade_start", UINT32[0], UINT32[1], False),
    ("var_time", INT32[0], INT32[1], False),
    ("boost_end", UINT32[0], UINT32[1], False),
)
BUILDING_NAMES = tuple(f[0] for f in BUILDING_FIELDS)

ARMY_FIELDS = (("ttype", 0, 127, True), ("tlevel", 0, 127, True), ("cnt", 0, 2 ** 15 - 1, True))
ARMY_NAMES = tuple(f[0] for f in ARMY_FIELDS)

SCHEMA = """
CREATE TABLE accounts (
    uid INTEGER PRIMARY KEY,
    ver_building INTEGER NOT NULL,
    nick TEXT NOT NULL,
    %s
);
CREATE TABLE sessions (
    session TEXT PRIMARY KEY,
    uid INTEGER NOT NULL UNIQUE REFERENCES accounts(uid)
);
CREATE TABLE buildings (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    bid INTEGER NOT NULL, btype INTEGER NOT NULL, blevel INTEGER NOT NULL,
    pos_x INTEGER NOT NULL, pos_y INTEGER NOT NULL, destroy INTEGER NOT NULL,
    upgrade_start INTEGER, var_time INTEGER, boost_end INTEGER,
    PRIMARY KEY (uid, bid)
);
CREATE TABLE army (
    uid INTEGER NOT NULL REFERENCES accounts(uid),
    ttype INTEGER NOT NULL, tlevel INTEGER NOT NULL, cnt INTEGER NOT NULL,
    PRIMARY KEY (uid, ttype)
);
CREATE TABLE settings (
    name TEXT PRIMARY KEY,
    value INTEGER
);
""" % ",\n    ".join("%s INTEGER NOT NULL" % name for name in USER_FIELDS if name != "nick")

# Added by version 2: the store channel's members, each with its game account
# and block, and what the client told of its device.
SCHEMA_2 = """
CREATE TABLE members (
    brx_id TEXT PRIMARY KEY,
    uid INTEGER NOT NULL UNIQUE REFERENCES accounts(uid),
    blocked_reason INTEGER NOT NULL DEFAULT 0,
    blocked_time INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE devices (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    platform_sign TEXT,
    imei TEXT
);
"""

# Added by version 3: the game's own accounts (a guest token per game id, and
# the account name with the salted hash of the password digest once bound)
# and the members of the other store channels and of the social platform.
SCHEMA_3 = """
CREATE TABLE own_accounts (
    uid INTEGER PRIMARY KEY REFERENCES accounts(uid),
    token TEXT NOT NULL,
    hvo_id TEXT UNIQUE,
    password_salt TEXT,
    password_hash TEXT
);
CREATE TABLE channel_members (
    channel TEXT NOT NULL,
    member_id TEXT NOT NULL,
    uid INTEGER NOT NULL UNIQUE REFERENCES accounts(uid),
    PRIMARY KEY (channel, member_id)
);
"""

# The other logins: channel code -> (member parameter, the login's further
# parameters, all required). "cn_ikr" has no id request: its session id names
# the member. "quill" is the social platform.
CHANNELS = {
    "cn_ulm": ("ulm_id", ("ulm_token",)),
    "cn_ejk": ("ejk_id", ("ejk_token",)),
    "cn_yul": ("yul_id", ("yul_session_id",)),
    "cn_zepo": ("zepo_id", ("zepo_token", "zepo_refresh_token")),
    "quill": ("quill_id", ("token",)),
}
ZEPO_TOKEN_LIFETIME = 3600      # seconds, the "expires_in" of a login answer

ACCOUNT_NAME = re.compile(r"[0-9A-Za-z]{3,12}")
PASSWORD_DIGEST = re.compile(r"[0-9A-F]{32}")

# A part of the user-data answer this server keeps no state for, as a player
# without research has it.
_EMPTY_RESEARCH = {"research_start": 0, "ttype": 0, "target_tlevel": 0, "proceed_time": 0}

# Control commands this module answers: (command, method).
CONTROLS = {("account", "POST"), ("account", "GET"), ("clock", "POST"), ("maintenance", "POST"),
            ("member", "POST"), ("member", "GET"), ("receipt", "POST"), ("receipt", "GET"),
            ("clans", "POST")} | combat_history.CONTROLS | combat.CONTROLS | visits.CONTROLS | combat_result.CONTROLS \
    | friends.CONTROLS | battle_check.CONTROLS

# The store receipts the server knows of, each for one shop row, and the
# account it was credited to (NULL until it was). Made when missing, so any
# state database gains it.
RECEIPTS_SCHEMA = """
CREATE TABLE IF NOT EXISTS receipts (
    receipt TEXT PRIMARY KEY,
    gid INTEGER NOT NULL,
    gem INTEGER NOT NULL,
    uid INTEGER REFERENCES accounts(uid)
);
"""
RECEIPT_CHANNELS = ("cn_brx", "cn_ulm", "cn_zepo", "cn_yul", "cn_ikr", "cn_kiv")
NOT_CONFIRMED = 1           # a receipt the store has not confirmed: the client asks again
TABLE_DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Table.json")


def shop_gems(gid):
    """The gems of a shop row of the sample tables, or None."""
    try:
        with open(TABLE_DOCUMENT, "r", encoding="utf-8") as f:
            document = json.load(f)
    except (OSError, ValueError):
        return None
    for element in document:
        if isinstance(element, dict) and element.get("name") == "shop":
            for row in element.get("data", []):
                if isinstance(row, dict) and row.get("gid") == gid:
                    return row.get("gem")
    return None


class StateError(ValueError):
    """A state folder or database that cannot be used, or a refused change."""


def _integer(value, low, high, what):
    if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
        raise StateError("%s must be an integer from %d to %d" % (what, low, high))
    return value


def _check_object(value, what, allowed):
    if not isinstance(value, dict):
        raise StateError(what + " must be an object")
    unknown = set(value) - set(allowed)
    if unknown:
        raise StateError("%s: unknown keys %s" % (what, ", ".join(sorted(unknown))))


def _check_user(user):
    _check_object(user, "user", list(USER_FIELDS) + ["ver_building"])
    for name, value in user.items():
        if name == "nick":
            # Empty: a new player who has not chosen one yet.
            if not isinstance(value, str):
                raise StateError("user.nick must be a string")
        else:
            _integer(value, INT32[0], INT32[1], "user." + name)


def _check_rows(rows, what, fields, key):
    """A list of objects of the given integer fields, one object per key value."""
    if not isinstance(rows, list):
        raise StateError(what + " must be an array")
    seen = set()
    for i, row in enumerate(rows):
        label = "%s[%d]" % (what, i)
        _check_object(row, label, [f[0] for f in fields])
        for name, low, high, required in fields:
            if name in row:
                _integer(row[name], low, high, label + "." + name)
            elif required:
                raise StateError("%s lacks %s" % (label, name))
        if row[key] in seen:
            raise StateError("%s: %s %d twice" % (label, key, row[key]))
        seen.add(row[key])


def _load_sample(name):
    path = os.path.join(SAMPLES, name)
    try:
        with open(path, "r", encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise StateError("sample %s: %s" % (name, e))


def sample_player():
    """The fresh player: the sample base and the sample army's troops and spells."""
    base = _load_sample("base.json")
    deploys = _load_sample("army.json")
    try:
        buildings = [{k: b[k] for k in BUILDING_NAMES if k in b} for b in base["buildings"]]
        army = {}
        for d in deploys["deploys"]:
            entry = army.setdefault(d["ttype"], {"ttype": d["ttype"], "tlevel": d["tlevel"], "cnt": 0})
            entry["cnt"] += d["count"]
        user = dict(USER_FIELDS, gold=base["gold"], mana=base["mana"])
    except (KeyError, TypeError) as e:
        raise StateError("samples: unexpected form (%s)" % e)
    return {"user": user, "building": buildings, "army": list(army.values())}


def new_player():
    """A player before the tutorial: the tutorial module's base and army."""
    player = sample_player()
    return {"user": dict(player["user"], **tutorial.NEW_PLAYER["user"]),
            "building": [dict(b) for b in tutorial.NEW_PLAYER["building"]],
            "army": [dict(a) for a in tutorial.NEW_PLAYER["army"]]}


def _insert(table, names):
    """An INSERT of the named columns (constants of this module), values bound."""
    return "INSERT INTO %s (%s) VALUES (%s)" % (table, ", ".join(names), ", ".join("?" * len(names)))


def param(record, key):
    """The last value sent under key, or None."""
    values = [v for k, v in record["params"] if k == key]
    return values[-1] if values else None


def _session(record):
    return param(record, "session")


def _parse_body(body):
    try:
        request = json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        raise StateError("expected a JSON object")
    if not isinstance(request, dict):
        raise StateError("expected a JSON object")
    return request


class GameState:
    """The store behind the game endpoints; shared by the handler threads."""

    def __init__(self, folder=None, battle_runner=None):
        self.battle_runner = battle_runner  # the program that re-runs battles, or None
        if folder is None:
            path = ":memory:"
        else:
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, STATE_FILE)
        self._lock = threading.Lock()
        try:
            self._db = sqlite3.connect(path, check_same_thread=False, timeout=5)
            try:
                self._open()
            except BaseException:
                self._db.close()
                raise
        except sqlite3.Error as e:
            raise StateError("state %s: %s" % (path, e))

    def _open(self):
        self._db.execute("PRAGMA foreign_keys = ON")
        version = self._db.execute("PRAGMA user_version").fetchone()[0]
        if version == SCHEMA_VERSION:
            self._open_modules()
            return
        if version not in (0, 1, 2):
            raise StateError("state database of unknown version %d" % version)
        with self._db:
            if version == 0:
                player = sample_player()
                self._db.executescript("BEGIN;" + SCHEMA + SCHEMA_2 + SCHEMA_3)
                self._store(None, "S1", player["user"], player["building"], player["army"])
                for uid, session, user, buildings, army in opponents.players():
                    self._store(None, session, user, buildings, army, new_uid=uid)
            else:
                self._db.executescript("BEGIN;" + (SCHEMA_2 if version == 1 else "") + SCHEMA_3)
            self._db.execute("PRAGMA user_version = %d" % SCHEMA_VERSION)
        self._open_modules()

    def _open_modules(self):
        """The tables the endpoint modules keep (made when missing) and their handlers."""
        with self._db:
            self._db.executescript(RECEIPTS_SCHEMA + buildings.SCHEMA + combat_history.SCHEMA + achievements.SCHEMA
                                   + clans.SCHEMA + clan_actions.SCHEMA + combat.SCHEMA + combat_result.SCHEMA
                                   + visits.SCHEMA + friends.SCHEMA + battle_check.SCHEMA + records.SCHEMA)
        self._base = buildings.Buildings(self)
        self._achievements = achievements.Achievements(self)
        self._clans = clans.Clans(self)
        self._clan_actions = clan_actions.ClanActions(self, self._clans)

    def close(self):
        with self._lock:
            self._db.close()

    # ---- store

    def _store(self, uid, session, user, buildings, army, new_uid=None):
        """Writes an account whole; a new one when uid is None (under new_uid
        when given, else the next player uid below the opponents'). Returns
        the uid."""
        names = ["ver_building"] + list(USER_FIELDS)
        values = [user.get("ver_building", 1)] + [user[n] for n in USER_FIELDS]
        if uid is None:
            if new_uid is None:
                new_uid = 1 + self._db.execute("SELECT COALESCE(MAX(uid), 0) FROM accounts WHERE uid < ?",
                                               (opponents.FIRST_UID,)).fetchone()[0]
            uid = new_uid
            self._db.execute(_insert("accounts", ["uid"] + names), [uid] + values)
            self._db.execute("INSERT INTO sessions (session, uid) VALUES (?, ?)", (session, uid))
        else:
            assignments = ", ".join(n + " = ?" for n in names)
            self._db.execute("UPDATE accounts SET %s WHERE uid = ?" % assignments, values + [uid])
            self._db.execute("DELETE FROM buildings WHERE uid = ?", (uid,))
            self._db.execute("DELETE FROM army WHERE uid = ?", (uid,))
        self._db.executemany(_insert("buildings", ("uid",) + BUILDING_NAMES),
                             [[uid] + [b.get(n) for n in BUILDING_NAMES] for b in buildings])
        self._db.executemany(_insert("army", ("uid",) + ARMY_NAMES),
                             [[uid] + [a[n] for n in ARMY_NAMES] for a in army])
        return uid

    def _uid(self, session):
        if session is None:
            return None
        row = self._db.execute("SELECT uid FROM sessions WHERE session = ?", (session,)).fetchone()
        return row[0] if row else None

    def _user(self, uid):
        names = ["uid", "ver_building"] + list(USER_FIELDS)
        row = self._db.execute("SELECT %s FROM accounts WHERE uid = ?" % ", ".join(names), (uid,)).fetchone()
        return dict(zip(names, row))

    def _buildings(self, uid):
        columns = ", ".join(BUILDING_NAMES)
        rows = self._db.execute("SELECT %s FROM buildings WHERE uid = ? ORDER BY bid" % columns, (uid,))
        return [{n: v for n, v in zip(BUILDING_NAMES, row) if v is not None} for row in rows]

    def _army(self, uid):
        rows = self._db.execute("SELECT %s FROM army WHERE uid = ? ORDER BY ttype" % ", ".join(ARMY_NAMES), (uid,))
        return [dict(zip(ARMY_NAMES, row)) for row in rows]

    def _setting(self, name):
        row = self._db.execute("SELECT value FROM settings WHERE name = ?", (name,)).fetchone()
        return row[0] if row else None

    def _set_setting(self, name, value):
        self._db.execute("INSERT OR REPLACE INTO settings (name, value) VALUES (?, ?)", (name, value))

    def _now(self):
        clock = self._setting("clock")
        return clock if clock is not None else int(time.time()) & UINT32[1]

    # ---- game endpoints

    def handler(self, endpoint):
        """The built-in handler of an endpoint, or None."""
        return records.handler(self, endpoint, self._handler(endpoint))

    def _handler(self, endpoint):
        return battle_check.handler(self, endpoint) \
            or combat_history.handler(self, endpoint) or combat_menu.handler(self, endpoint) \
            or combat.handler(self, endpoint) or visits.handler(self, endpoint) \
            or combat_result.handler(self, endpoint) or friends.handler(self, endpoint) \
            or tutorial.handler(self, endpoint) or nickname.handler(self, endpoint) or {
            "get_user_data.php": self._get_user_data,
            "get_world_data.php": self._get_world_data,
            "restore_building.php": self._restore_building,
            "get_server_stat.php": self._get_server_stat,
            "cn_brx_request_id.php": self._cn_brx_request_id,
            "cn_brx_request_login.php": self._cn_brx_request_login,
            "request_id.php": self._request_id,
            "request_login.php": self._request_login,
            "hvo_bind_user.php": self._hvo_bind_user,
            "hvo_recover_user.php": self._hvo_recover_user,
            "cn_ikr_request_login.php": self._cn_ikr_request_login,
        }.get(endpoint) or self._channel_handler(endpoint) or self._receipt_handler(endpoint) \
            or self._base.handler(endpoint) or self._achievements.handler(endpoint) \
            or self._clans.handler(endpoint) or self._clan_actions.handler(endpoint)

    def _with_account(self, record, answer):
        """answer(uid) under the lock; -24 for a session without account."""
        def checked():
            uid = self._uid(_session(record))
            return {"error": SESSION_ERROR} if uid is None else answer(uid)
        return self._locked(checked)

    def _get_user_data(self, record):
        def answer(uid):
            self._note_device(uid, param(record, "platform_sign"), param(record, "imei"))
            return {
                "error": 0,
                "user": self._user(uid),
                "training": [],
                "army": self._army(uid),
                "army_allied": self._clan_actions.camp_troops(uid),
                "research": dict(_EMPTY_RESEARCH),
                "social": friends.social(self, uid),
                "achievement": self._achievements.levels(uid),
                "record": records.record(self, uid),
                "singleplay": [{"singleplay_id": s, "star": n} for s, n in self._db.execute(
                    "SELECT singleplay_id, star FROM singleplay_stars WHERE uid = ? ORDER BY singleplay_id", (uid,))],
                "last_defence_history": [],
                "current_unixtime": self._now(),
                "clan": self._clan_actions.clan_object(uid),
                "notice": [],
            }
        return self._with_account(record, answer)

    def _note_device(self, uid, platform_sign, imei):
        """Keeps what a user-data request told of the device; an absent value stays as it was."""
        if platform_sign is None and imei is None:
            return
        self._db.execute("INSERT OR IGNORE INTO devices (uid) VALUES (?)", (uid,))
        for column, value in (("platform_sign", platform_sign), ("imei", imei)):
            if value is not None:
                self._db.execute("UPDATE devices SET %s = ? WHERE uid = ?" % column, (value, uid))

    def _device(self, uid):
        row = self._db.execute("SELECT platform_sign, imei FROM devices WHERE uid = ?", (uid,)).fetchone()
        return {"platform_sign": row[0] if row else None, "imei": row[1] if row else None}

    def _member(self, brx_id):
        """(uid, blocked_reason, blocked_time) of a member, or None."""
        return self._db.execute("SELECT uid, blocked_reason, blocked_time FROM members WHERE brx_id = ?",
                                (brx_id,)).fetchone()

    def _locked(self, answer):
        """answer() under the lock, in one transaction."""
        try:
            with self._lock, self._db:
                return {"json": answer()}
        except sqlite3.Error as e:
            return {"status": 500, "body": "game state: %s" % e}

    def _cn_brx_request_id(self, record):
        """The member's game id; a new member gets a fresh player first."""
        brx_id = param(record, "brx_id")

        def answer():
            if not brx_id:
                return {"error": REQUEST_ERROR}
            member = self._member(brx_id)
            if member is None:
                uid = self._new_player()
                self._db.execute("INSERT INTO members (brx_id, uid) VALUES (?, ?)", (brx_id, uid))
            else:
                uid = member[0]
            return {"error": 0, "id": str(uid)}
        return self._locked(answer)

    def _cn_brx_request_login(self, record):
        """A new session for the member's game id; the token is taken as the channel gave it."""
        game_id, brx_id, token = (param(record, k) for k in ("id", "brx_id", "brx_token"))

        def answer():
            if not brx_id or not token or game_id is None:
                return {"error": REQUEST_ERROR}
            member = self._member(brx_id)
            if member is None or str(member[0]) != game_id:
                return {"error": UNKNOWN_ID_ERROR}
            uid, reason, until = member
            if self._blocked(reason, until):
                return {"error": BLOCKED_ERROR, "blocked_reason": reason, "blocked_time": until}
            session = secrets.token_hex(16)
            self._db.execute("UPDATE sessions SET session = ? WHERE uid = ?", (session, uid))
            return {"error": 0, "session_id": session, "current_unixtime": self._now(), "id": str(uid)}
        return self._locked(answer)

    # ---- the other logins

    def _new_player(self):
        """A new account as a first login makes it: before the tutorial, with
        the tutorial's base and army."""
        player = new_player()
        return self._store(None, secrets.token_hex(16), player["user"], player["building"], player["army"])

    def _blocked(self, reason, until):
        """A block holds while it has a reason and, when it has an end, until that server second."""
        return reason != 0 and (until == 0 or self._now() < until)

    def _new_session(self, uid):
        session = secrets.token_hex(16)
        self._db.execute("UPDATE sessions SET session = ? WHERE uid = ?", (session, uid))
        return {"error": 0, "session_id": session, "current_unixtime": self._now(), "id": str(uid)}

    def _own_token(self, uid):
        """The game id's own-account token; an account without one gets it now."""
        row = self._db.execute("SELECT token FROM own_accounts WHERE uid = ?", (uid,)).fetchone()
        if row:
            return row[0]
        token = secrets.token_hex(16)
        self._db.execute("INSERT INTO own_accounts (uid, token) VALUES (?, ?)", (uid, token))
        return token

    def _request_id(self, record):
        """A new guest: a fresh player with its own token."""
        def answer():
            uid = self._new_player()
            return {"error": 0, "id": str(uid), "token": self._own_token(uid)}
        return self._locked(answer)

    def _request_login(self, record):
        """A new session for a game id and the token its own account holds."""
        game_id, token = param(record, "id"), param(record, "token")

        def answer():
            if not game_id or not token:
                return {"error": REQUEST_ERROR}
            row = self._db.execute("SELECT uid, token FROM own_accounts WHERE CAST(uid AS TEXT) = ?",
                                   (game_id,)).fetchone()
            if row is None or not secrets.compare_digest(row[1], token):
                return {"error": UNKNOWN_ID_ERROR}
            return self._new_session(row[0])
        return self._locked(answer)

    @staticmethod
    def _password_hash(salt, digest):
        return hashlib.sha256((salt + digest).encode("utf-8")).hexdigest()

    def _account_request(self, record):
        """(account name, password digest) when both have their form, else None."""
        name, digest = param(record, "hvo_id"), param(record, "hvo_password")
        if name is None or digest is None or not ACCOUNT_NAME.fullmatch(name) or \
                not PASSWORD_DIGEST.fullmatch(digest):
            return None
        return name, digest

    def _hvo_bind_user(self, record):
        """Binds the session's game id to an account name and password; answers its token."""
        account = self._account_request(record)

        def answer(uid):
            if account is None:
                return {"error": REQUEST_ERROR}
            name, digest = account
            holder = self._db.execute("SELECT uid FROM own_accounts WHERE hvo_id = ?", (name,)).fetchone()
            if holder is not None and holder[0] != uid:
                return {"error": ACCOUNT_TAKEN_ERROR}
            token = self._own_token(uid)
            salt = secrets.token_hex(8)
            self._db.execute("UPDATE own_accounts SET hvo_id = ?, password_salt = ?, password_hash = ? WHERE uid = ?",
                             (name, salt, self._password_hash(salt, digest), uid))
            return {"error": 0, "token": token}
        return self._with_account(record, answer)

    def _hvo_recover_user(self, record):
        """The game id and token of an account, given its name and password."""
        account = self._account_request(record)

        def answer():
            if account is None:
                return {"error": REQUEST_ERROR}
            name, digest = account
            row = self._db.execute("SELECT uid, token, password_salt, password_hash FROM own_accounts "
                                   "WHERE hvo_id = ?", (name,)).fetchone()
            if row is None or not secrets.compare_digest(row[3], self._password_hash(row[2], digest)):
                return {"error": ACCOUNT_REFUSED_ERROR}
            return {"error": 0, "id": str(row[0]), "token": row[1]}
        return self._locked(answer)

    def _channel_member(self, channel, member_id):
        """The uid of a channel's member; a new member gets a fresh player."""
        row = self._db.execute("SELECT uid FROM channel_members WHERE channel = ? AND member_id = ?",
                               (channel, member_id)).fetchone()
        if row:
            return row[0]
        uid = self._new_player()
        self._db.execute("INSERT INTO channel_members (channel, member_id, uid) VALUES (?, ?, ?)",
                         (channel, member_id, uid))
        return uid

    def _channel_handler(self, endpoint):
        """The id and login requests of CHANNELS, or None."""
        for channel in CHANNELS:
            if endpoint == channel + "_request_id.php":
                return lambda record: self._channel_request_id(channel, record)
            if endpoint == channel + "_request_login.php":
                return lambda record: self._channel_request_login(channel, record)
        return None

    def _channel_request_id(self, channel, record):
        member_id = param(record, CHANNELS[channel][0])

        def answer():
            if not member_id:
                return {"error": REQUEST_ERROR}
            return {"error": 0, "id": str(self._channel_member(channel, member_id))}
        return self._locked(answer)

    def _channel_request_login(self, channel, record):
        """A new session for the member's game id; the channel's tokens are taken as given."""
        member_key, token_keys = CHANNELS[channel]
        game_id, member_id = param(record, "id"), param(record, member_key)
        tokens = [param(record, k) for k in token_keys]

        def answer():
            if not member_id or not all(tokens) or game_id is None:
                return {"error": REQUEST_ERROR}
            row = self._db.execute("SELECT uid FROM channel_members WHERE channel = ? AND member_id = ?",
                                   (channel, member_id)).fetchone()
            if row is None or str(row[0]) != game_id:
                return {"error": UNKNOWN_ID_ERROR}
            login = self._new_session(row[0])
            if channel == "cn_zepo":
                login.update(access_token=secrets.token_hex(16), expires_in=ZEPO_TOKEN_LIFETIME,
                             refresh_token=secrets.token_hex(16))
            return login
        return self._locked(answer)

    def _cn_ikr_request_login(self, record):
        """The channel's session id names the member: a session for its game id."""
        sid = param(record, "ikr_sid")

        def answer():
            if not sid:
                return {"error": REQUEST_ERROR}
            return self._new_session(self._channel_member("cn_ikr", sid))
        return self._locked(answer)

    def _get_world_data(self, record):
        def answer(uid):
            version = self._user(uid)["ver_building"]
            return {"error": 0, "user": {"ver_building": version}, "building": self._buildings(uid)}
        return self._with_account(record, answer)

    def _restore_building(self, record):
        def answer(uid):
            self._db.execute("UPDATE buildings SET destroy = 0 WHERE uid = ?", (uid,))
            return {"error": 0}
        return self._with_account(record, answer)

    def _get_server_stat(self, record):
        try:
            with self._lock:
                return {"json": {"maintenance": self._setting("maintenance") or 0}}
        except sqlite3.Error as e:
            return {"status": 500, "body": "game state: %s" % e}

    # ---- store receipts

    def _receipt_handler(self, endpoint):
        for channel in RECEIPT_CHANNELS:
            if endpoint == channel + "_check_receipt.php":
                return lambda record: self._check_receipt(record, channel + "_receipt")
        return {
            "hvo_wop_check_receipt.php": lambda r: self._check_receipt(r, "hvo_wop_receipt", ("hvo_wop_tx_id",)),
            "hvo_wop_check_unfinished_purchase.php": lambda r: self._check_receipt(r, "tid"),
            "cn_ejk_finalize_payment.php": self._ejk_finalize,
            "buy_cash.php": self._buy_cash,
            "buy_gift_cash.php": self._buy_gift_cash,
        }.get(endpoint)

    def _credit(self, receipt, uid):
        """Credits a receipt's gems to uid once: an error code, 0 when the
        receipt is (or was already) uid's, and the receipt's gid."""
        if not receipt:
            return REQUEST_ERROR, None
        row = self._db.execute("SELECT gem, uid, gid FROM receipts WHERE receipt = ?", (receipt,)).fetchone()
        if row is None:
            return NOT_CONFIRMED, None
        gem, owner, gid = row
        if owner is None:
            self._db.execute("UPDATE receipts SET uid = ? WHERE receipt = ?", (uid, receipt))
            self._db.execute("UPDATE accounts SET gem = gem + ? WHERE uid = ?", (gem, uid))
        elif owner != uid:
            return REQUEST_ERROR, gid
        return 0, gid

    def _check_receipt(self, record, key, required=()):
        """Credits a receipt's gems to the session's account once; sent again,
        it is accepted without a second credit. A receipt of another account
        is refused, one the store has not confirmed is not yet accepted."""
        receipt = param(record, key)

        def answer(uid):
            if any(not param(record, name) for name in required):
                return {"error": REQUEST_ERROR}
            error, _ = self._credit(receipt, uid)
            return {"error": error, "user": self._user(uid)} if error == 0 else {"error": error}
        return self._with_account(record, answer)

    def _ejk_finalize(self, record):
        """The ejk payment: its serial is the receipt; the serial comes back."""
        serial = param(record, "ejk_serial")

        def answer(uid):
            if not param(record, "ejk_id"):
                return {"error": REQUEST_ERROR}
            error, _ = self._credit(serial, uid)
            return {"error": error, "ejk_serial": serial or "", "user": self._user(uid)}
        return self._with_account(record, answer)

    def _buy_cash(self, record):
        """Google Play: the signed data is the receipt, its order id comes back."""
        data = param(record, "signed_data")

        def answer(uid):
            if not param(record, "signature"):
                return {"error": REQUEST_ERROR}
            error, _ = self._credit(data, uid)
            return {"error": error, "order_id": "O-" + (data or ""), "user": self._user(uid)}
        return self._with_account(record, answer)

    def _buy_gift_cash(self, record):
        """A Google Play purchase for a friend: the friend's account gets the gems."""
        data, friend = param(record, "signed_data"), param(record, "friend_uid")

        def answer(uid):
            if not param(record, "signature") or friend is None or not friend.isdigit():
                return {"error": REQUEST_ERROR}
            if self._db.execute("SELECT 1 FROM accounts WHERE uid = ?", (int(friend),)).fetchone() is None:
                return {"error": REQUEST_ERROR}
            error, gid = self._credit(data, int(friend))
            gift = {"error": error, "order_id": "O-" + (data or ""), "friend_uid": int(friend)}
            if gid is not None:
                gift["gid"] = gid
            return gift
        return self._with_account(record, answer)

    def add_receipt(self, request):
        """A receipt the store issued for a shop row: {"receipt", "gid"} and
        optionally the "gem" it is worth (else the row's of the sample tables)."""
        _check_object(request, "receipt", ["receipt", "gid", "gem"])
        receipt = request.get("receipt")
        if not isinstance(receipt, str) or not receipt or len(receipt) > 4096:
            raise StateError("receipt must be a string of 1 to 4096 characters")
        gid = _integer(request.get("gid"), -2 ** 15, 2 ** 15 - 1, "gid")
        gem = request.get("gem", shop_gems(gid))
        if gem is None:
            raise StateError("no shop row %d and no gem given" % gid)
        _integer(gem, 0, INT32[1], "gem")
        with self._lock, self._db:
            if self._db.execute("SELECT 1 FROM receipts WHERE receipt = ?", (receipt,)).fetchone():
                raise StateError("receipt known already")
            self._db.execute("INSERT INTO receipts (receipt, gid, gem) VALUES (?, ?, ?)", (receipt, gid, gem))

    def receipt(self, receipt):
        """A known receipt: its row, gems and the uid credited (None until then)."""
        with self._lock:
            row = self._db.execute("SELECT gid, gem, uid FROM receipts WHERE receipt = ?", (receipt,)).fetchone()
            if row is None:
                raise StateError("unknown receipt")
            return {"ok": True, "gid": row[0], "gem": row[1], "uid": row[2]}

    # ---- control calls

    def control(self, command, method, body, query):
        """Answers a control call of CONTROLS; StateError on a bad one."""
        try:
            if (command, method) in combat_history.CONTROLS:
                return combat_history.control(self, command, method, body, query)
            if (command, method) in combat.CONTROLS:
                return combat.control(self, command, method, body, query)
            if (command, method) in visits.CONTROLS:
                return visits.control(self, command, method, body, query)
            if (command, method) in combat_result.CONTROLS:
                return combat_result.control(self, command, method, body, query)
            if (command, method) in friends.CONTROLS:
                return friends.control(self, command, method, body, query)
            if (command, method) in battle_check.CONTROLS:
                return battle_check.control(self, command, method, body, query)
            if command == "account" and method == "GET":
                session = dict(urllib.parse.parse_qsl(query)).get("session")
                return self.account(session)
            if command == "member" and method == "GET":
                return self.member(dict(urllib.parse.parse_qsl(query)).get("brx_id"))
            if command == "receipt" and method == "GET":
                return self.receipt(dict(urllib.parse.parse_qsl(query)).get("receipt"))
            request = _parse_body(body)
            if command == "account":
                return {"ok": True, "uid": self.seed(request)}
            if command == "member":
                self.set_member(request)
            if command == "receipt":
                self.add_receipt(request)
            if command == "clans":
                self._clans.seed(request)
                with self._lock, self._db:
                    self._clan_actions.forget()
            if command == "clock":
                _check_object(request, "clock", ["time"])
                self.set_clock(request.get("time"))
            elif command == "maintenance":
                _check_object(request, "maintenance", ["maintenance"])
                self.set_maintenance(request.get("maintenance"))
            return {"ok": True}
        except sqlite3.Error as e:
            raise StateError("game state: %s" % e)

    def seed(self, request):
        """Creates the session's account, or replaces the one it has.

        request: {"session", "user", "building", "army", "sample"}; what is
        left out comes from the fresh player, or with "sample" "new_player"
        from the tutorial's new player. A replaced base gets the next building
        version unless "user"."ver_building" is given.
        """
        _check_object(request, "account", ["session", "user", "building", "army", "sample"])
        session = request.get("session")
        if not isinstance(session, str) or not session or len(session) > 256:
            raise StateError("session must be a string of 1 to 256 characters")
        given = request.get("user", {})
        _check_user(given)
        sample = request.get("sample", "base")
        if sample not in ("base", "new_player"):
            raise StateError("sample must be \"base\" or \"new_player\"")
        player = new_player() if sample == "new_player" else sample_player()
        buildings = request.get("building", player["building"])
        army = request.get("army", player["army"])
        _check_rows(buildings, "building", BUILDING_FIELDS, "bid")
        _check_rows(army, "army", ARMY_FIELDS, "ttype")
        user = dict(player["user"], **given)
        with self._lock, self._db:
            uid = self._uid(session)
            if uid is not None and "ver_building" not in user:
                user["ver_building"] = self._user(uid)["ver_building"] + 1
            return self._store(uid, session, user, buildings, army)

    def account(self, session):
        """The stored account of a session: uid, user, building, army."""
        with self._lock:
            uid = self._uid(session)
            if uid is None:
                raise StateError("unknown session")
            return {"ok": True, "user": self._user(uid), "building": self._buildings(uid), "army": self._army(uid),
                    "device": self._device(uid)}

    def member(self, brx_id):
        """A member's game id, session and block."""
        with self._lock:
            member = self._member(brx_id)
            if member is None:
                raise StateError("unknown member")
            session = self._db.execute("SELECT session FROM sessions WHERE uid = ?", (member[0],)).fetchone()[0]
            return {"ok": True, "id": str(member[0]), "session": session,
                    "blocked_reason": member[1], "blocked_time": member[2]}

    def set_member(self, request):
        """Blocks a member's account ("blocked_reason", 0 lifts it, and the
        "blocked_time" it ends) or, with "forget", makes its game id unknown:
        its next login is refused with -127 and it is given a new id."""
        _check_object(request, "member", ["brx_id", "blocked_reason", "blocked_time", "forget"])
        brx_id = request.get("brx_id")
        forget = request.get("forget", False)
        if not isinstance(forget, bool):
            raise StateError("forget must be true or false")
        if forget and ("blocked_reason" in request or "blocked_time" in request):
            raise StateError("forget excludes a block")
        reason = _integer(request.get("blocked_reason", 0), INT32[0], INT32[1], "blocked_reason")
        until = _integer(request.get("blocked_time", 0), UINT32[0], UINT32[1], "blocked_time")
        with self._lock, self._db:
            if self._member(brx_id) is None:
                raise StateError("unknown member")
            if forget:
                self._db.execute("DELETE FROM members WHERE brx_id = ?", (brx_id,))
            else:
                self._db.execute("UPDATE members SET blocked_reason = ?, blocked_time = ? WHERE brx_id = ?",
                                 (reason, until, brx_id))

    def set_clock(self, seconds):
        """Holds the server clock at seconds; None lets it follow the real time."""
        if seconds is not None:
            _integer(seconds, UINT32[0], UINT32[1], "time")
        with self._lock, self._db:
            self._set_setting("clock", seconds)

    def set_maintenance(self, flag):
        _integer(flag, 0, 1, "maintenance")
        with self._lock, self._db:
            self._set_setting("maintenance", flag)
