#pragma once

// Names of the notifications the UI framework observes. Payload classes are
// MSG_ followed by the name.

#include "core/QvCoreNotifications.h"

namespace QvUINotifications {

// MSG_onSystemMessage: a string id, shown in the player's language; ids that
// begin "MSG_R" are refusals (red). The client core posts it.
constexpr const char* kOnSystemMessage = QvCoreNotifications::kOnSystemMessage;
// MSG_onStringSystemMessage: a finished text and its message type.
constexpr const char* kOnStringSystemMessage = "onStringSystemMessage";

// The shop invitation's button: open the resource shop or the gem shop (no
// payload).
constexpr const char* kGotoResourceShop = "GotoResourceShop";
constexpr const char* kGotoGemShop = "GotoGemShop";

}  // namespace QvUINotifications
