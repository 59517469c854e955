#pragma once

// The notifications the achievement, level-up and event parts observe and
// post, with the payloads no other header declares. Names another header
// defines are aliased here; a payload is the class MSG_ plus the name.

#include <cstdint>

#include "base/buildings/QvBaseNotifications.h"
#include "core/QvCoreNotifications.h"
#include "core/state/QvAchievementInfo.h"
#include "engine/base/EngObject.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "ui/dialogs/QvUINotifications.h"
#include "world/map/QvWorldNotifications.h"

namespace qvprogress {

// State changes that re-check achievements or the level-up.
constexpr const char* kOnChange_EgoExp = QvCoreNotifications::kOnChange_EgoExp;
constexpr const char* kOnChange_RecordInfo = QvCoreNotifications::kOnChange_RecordInfo;
constexpr const char* kOnChange_Building_UpgradeStartTime = QvCoreNotifications::kOnChange_Building_UpgradeStartTime;
constexpr const char* kOnAchievementComplete = QvCoreNotifications::kOnAchievementComplete;
constexpr const char* kOnChangeAchievementInfo = QvCoreNotifications::kOnChangeAchievementInfo;

// The HUD's achievements button, and a row's claim.
constexpr const char* kOnClick_Achievement = QvCoreNotifications::kOnClick_Achievement;
constexpr const char* kOnClickAchievementComplete = "onClickAchievementComplete";

constexpr const char* kOnStringSystemMessage = QvUINotifications::kOnStringSystemMessage;

// The tutor talk box.
constexpr const char* kOnTutorDlg_Clicked = "onTutorDlg_Clicked";
constexpr const char* kOnTutorDlg_BtnClicked = "onTutorDlg_BtnClicked";
constexpr const char* kOnTutorDlg_TalkEnd = "onTutorDlg_TalkEnd";
constexpr const char* kOnTutorDlg_OutroEnd = "onTutorDlg_OutroEnd";

// A tutorial step is done (at once, or 0.1 s later); the server changed the step.
constexpr const char* kOnChange_TutorialStep = "onChange_TutorialStep";
constexpr const char* kOnChange_TutorialStep_Delay = "onChange_TutorialStep_Delay";
constexpr const char* kOnChange_TutorialStep_Server = QvCoreNotifications::kOnChange_TutorialStep_Server;
constexpr const char* kOnChangeTutorialStepEX = QvSceneNotifications::kOnChangeTutorialStepEX;

// What the tutorial steps watch.
constexpr const char* kOnCreateMainHUD = QvSceneNotifications::kOnCreateMainHUD;
constexpr const char* kOnMainSceneOpne = QvSceneNotifications::kOnMainSceneOpne;
constexpr const char* kOnCombatSceneOpen = QvSceneNotifications::kOnCombatSceneOpen;
constexpr const char* kOnDeployArmy = qvworld::kOnDeployArmy;
constexpr const char* kOnTutorTroopFall = qvworld::kOnTutorTroopFall;
constexpr const char* kOnShowBottomMenu = qvbase::kOnShowBottomMenu;
constexpr const char* kOnHideBottomMenu = qvbase::kOnHideBottomMenu;
constexpr const char* kOnDCOptionOpend = qvnotify::kDCOptionOpend;
constexpr const char* kOnDCOptionClosed = qvnotify::kDCOptionClosed;
constexpr const char* kOnDCShopOpend = qvbase::kOnDCShopOpend;
constexpr const char* kOnDCShopClosed = qvnotify::kDCShopClosed;
constexpr const char* kOnBuyConfirm = qvworld::kOnBuyConfirm;
constexpr const char* kOnBuyBuildingCompleted = qvbase::kOnBuyBuildingCompleted;
constexpr const char* kOnRemove_Building = QvCoreNotifications::kOnRemove_Building;
constexpr const char* kOnSelectBuilding = qvworld::kOnSelectBuilding;
constexpr const char* kOnUnselectBuilding = qvbase::kOnUnselectBuilding;
constexpr const char* kOnTrainDialogOpen = qvbase::kOnTrainDialogOpen;
constexpr const char* kOnTrainDialogClose = qvbase::kOnTrainDialogClose;
constexpr const char* kOnRequest_UpdateTroopQueue = qvbase::kOnRequest_UpdateTroopQueue;
constexpr const char* kOnOpenInfoBuildingDlg = qvbase::kOnOpenInfoBuildingDlg;
constexpr const char* kOnCloseInfoBuildingDlg = qvbase::kOnCloseInfoBuildingDlg;
constexpr const char* kOnOpenCombatDialog = QvSceneNotifications::kOnOpenCombatDialog;
constexpr const char* kOnCloseCombatDialog = QvSceneNotifications::kOnCloseCombatDialog;
constexpr const char* kOnOpenSinglePlayDialog = QvSceneNotifications::kOnOpenSinglePlayDialog;
constexpr const char* kOnCloseSinglePlayDialog = QvSceneNotifications::kOnCloseSinglePlayDialog;
constexpr const char* kOnClickSinglePlay = QvSceneNotifications::kOnClickSinglePlay;
constexpr const char* kOnClickNickNameConfirm = qvnotify::kClickNickNameConfirm;

}  // namespace qvprogress

// Payload of "onClickAchievementComplete": the achievement and the level to claim.
class MSG_onClickAchievementComplete : public QvAchievementLevelPayload {
public:
    ENG_CREATE_FUNC(MSG_onClickAchievementComplete)
};
