"""The nickname a new player chooses, on the local game server.

"set_nickname.php" reads "session" and "nick" and stores the name as the
account's "nick", answering {"error": 0, "user"}. Refusals change nothing:
a name under 2 characters is {"error": -111}, one over 12 {"error": -112},
and a reserved name (any letter case) {"error": -120}. The statement binds
its values as parameters.
"""

TOO_SHORT = -111
TOO_LONG = -112
RESERVED = -120
MIN_CHARS = 2
MAX_CHARS = 12
RESERVED_NAMES = frozenset(("admin", "gm", "tutor", "tidecrest"))


def handler(state, endpoint):
    """The handler of this module's endpoint, or None."""
    if endpoint != "set_nickname.php":
        return None
    return lambda record: state._with_account(record, lambda uid: _set_nickname(state, record, uid))


def refusal(nick):
    """The error of a name the server does not take, or None."""
    if len(nick) < MIN_CHARS:
        return TOO_SHORT
    if len(nick) > MAX_CHARS:
        return TOO_LONG
    if nick.strip().lower() in RESERVED_NAMES:
        return RESERVED
    return None


def _set_nickname(state, record, uid):
    values = [v for k, v in record["params"] if k == "nick"]
    nick = values[-1] if values else ""
    error = refusal(nick)
    if error is not None:
        return {"error": error}
    state._db.execute("UPDATE accounts SET nick = ? WHERE uid = ?", (nick, uid))
    return {"error": 0, "user": state._user(uid)}
