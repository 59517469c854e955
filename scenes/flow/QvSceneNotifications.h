#pragma once

// Names of the notifications the scenes post and observe, in one place:
// poster and observer use the same constant. A payload class is MSG_ plus
// the name. Some names are spelt as the rest of the game spells them.

#include "core/QvCoreNotifications.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "ui/dialogs/QvUINotifications.h"
#include "world/map/QvWorldNotifications.h"

namespace QvSceneNotifications {

// The loading scene asks the combat-history controller to read its cache.
constexpr const char* kOnRequestLoadCombatHistoryCache = "onRequestLoadCombatHistoryCache";
// The home scene asks the combat-history controller for the server's news.
constexpr const char* kOnRequestUpdateCombatHistory = "onRequestUpdateCombatHistory";
// The home scene has entered the stage.
constexpr const char* kOnMainSceneOpne = "onMainSceneOpne";
// The combat scene has entered the stage.
constexpr const char* kOnCombatSceneOpen = "onCombatSceneOpen";
// The main HUD is built.
constexpr const char* kOnCreateMainHUD = "onCreateMainHUD";
// The back key in a battle outside the tutorial.
constexpr const char* kOnClick_ExitCombat = "onClick_ExitCombat";
// The battle HUD's next-match button.
constexpr const char* kOnClick_FindNextTarget = "onClick_FindNextTarget";
// The tutorial's battle ended (MSG_onChangeTutorialStepEX: the spent army).
constexpr const char* kOnChangeTutorialStepEX = "onChangeTutorialStepEX";
// The options' logout, and the Java side's exit.
constexpr const char* kOnExitGame = "onExitGame";
constexpr const char* kOnExitGameWithSendingLogoutAPI = qvnotify::kExitGameWithSendingLogoutAPI;

// The battle menu: the HUD's combat button, the combat dialog's choices, the
// record rows' replay and revenge, the user popup's visit, a campaign stage.
constexpr const char* kOnCombatButtonClicked = QvCoreNotifications::kOnCombatButtonClicked;
constexpr const char* kOnClick_FindMatch = "onClick_FindMatch";
constexpr const char* kOnClickFindMatchByQuillID = "onClickFindMatchByQuillID";
constexpr const char* kOnClickRevenge = "onClickRevenge";
constexpr const char* kOnClickReplay = "onClickReplay";
constexpr const char* kOnClickVisit = "onClickVisit";
constexpr const char* kOnClickSinglePlay = "onClickSinglePlay";
// A friend-battle check was refused; the friend rows follow it.
constexpr const char* kOnQuilCombatResponse = "onQuilCombatResponse";
constexpr const char* kOnOpenCombatDialog = "onOpenCombatDialog";
constexpr const char* kOnCloseCombatDialog = "onCloseCombatDialog";
constexpr const char* kOnOpenSinglePlayDialog = QvCoreNotifications::kOnOpenSinglePlayDialog;
constexpr const char* kOnCloseSinglePlayDialog = "onCloseSinglePlayDialog";
constexpr const char* kOnNewContentsChanged = QvCoreNotifications::kOnNewContentsChanged;
constexpr const char* kOnSystemMessage = QvCoreNotifications::kOnSystemMessage;

// The visit HUD's exit button.
constexpr const char* kOnClick_ExitVisit = "onClick_ExitVisit";
// The replay HUD's buttons, and the end of a replay's record.
constexpr const char* kOnHUDReplayExitButtonClicked = "onHUDReplayExitButtonClicked";
constexpr const char* kOnHUDReplayRetryButtonClicked = "onHUDReplayRetryButtonClicked";
constexpr const char* kOnHUDReplaySpeedChanged = "onHUDReplaySpeedChanged";
constexpr const char* kOnReplayFinish = "onReplayFinish";
constexpr const char* kOnChangeCombatAccomplish = qvworld::kOnChangeCombatAccomplish;
constexpr const char* kOnStringSystemMessage = QvUINotifications::kOnStringSystemMessage;

}  // namespace QvSceneNotifications
