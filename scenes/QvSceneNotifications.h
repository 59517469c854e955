#pragma once

// Names of the notifications the scenes post and observe, in one place:
// poster and observer use the same constant. A payload class is MSG_ plus
// the name. Some names are spelt as the rest of the game spells them.

#include "QvPlatformNotifications.h"

namespace QvSceneNotifications {

// The loading scene asks the combat-history controller to read its cache.
constexpr const char* kOnRequestLoadCombatHistoryCache = "onRequestLoadCombatHistoryCache";
// The home scene asks the combat-history controller for the server's news.
constexpr const char* kOnRequestUpdateCombatHistory = "onRequestUpdateCombatHistory";
// The home scene has entered the stage.
constexpr const char* kOnMainSceneOpne = "onMainSceneOpne";
// The back key in a battle outside the tutorial.
constexpr const char* kOnClick_ExitCombat = "onClick_ExitCombat";
// The options' logout, and the Java side's exit.
constexpr const char* kOnExitGame = "onExitGame";
constexpr const char* kOnExitGameWithSendingLogoutAPI = qvnotify::kExitGameWithSendingLogoutAPI;

}  // namespace QvSceneNotifications
