#pragma once

// A battle result whose delivery failed (no answer, or one that could not be
// read) is kept in the scrambled local file "PendingCombatResult.json" and
// sent again, with its cid, when the home scene next opens, that is when the
// client has reached the server again. The server takes one result per cid
// and answers a repeat as already done, so sending it again is safe. The file
// goes once the server has answered (taken or refused); after a failed
// re-send it stays for the next time. Main thread only.

#include <string>

namespace QvPendingCombatResult {

constexpr const char* kFile = "PendingCombatResult.json";

// Keeps the request of a result that carries a cid ("combat_result.php",
// "quill_combat_result.php"): its endpoint and its parameters after
// "session", which goes in anew when it is sent again. False when the file
// cannot be written or the request is not one to keep.
bool keep(const std::string& endpoint, const std::string& paramString);
bool isKept();
// Sends the kept result once with the player's session; nothing when none is
// kept or one is already on its way. Its answer applies the "user" and
// "army" it carries.
void sendKept();

}  // namespace QvPendingCombatResult
