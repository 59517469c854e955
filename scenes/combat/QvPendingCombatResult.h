#pragma once

// A battle result whose delivery failed (no answer, or one that could not be
// read) is kept in the scrambled local file "PendingCombatResult.json" and
// sent again, with its cid, when the home scene next opens, that is when the
// client has reached the server again. The server takes one result per cid
// and answers a repeat as already done, so sending it again is safe. A kept
// result belongs to the account (uid) that fought the battle and is sent only
// while that account plays, one at a time; it goes once the server has
// answered (taken or refused), and after a failed re-send it stays for the
// next time. Main thread only.

#include <string>

namespace QvPendingCombatResult {

constexpr const char* kFile = "PendingCombatResult.json";

// Keeps the request of a result that carries a cid ("combat_result.php",
// "quill_combat_result.php"): its endpoint and its parameters after
// "session", which goes in anew when it is sent again, for the playing
// account; a kept result of the same battle is replaced. False when the file
// cannot be written, no account is known or the request is not one to keep.
bool keep(const std::string& endpoint, const std::string& paramString);
bool isKept();
// Sends the playing account's first kept result with its session; nothing
// when it has none or one is already on its way. Its answer applies the
// "user" and "army" it carries and sends the account's next one.
void sendKept();

}  // namespace QvPendingCombatResult
