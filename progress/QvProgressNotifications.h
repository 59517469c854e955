#pragma once

// The notifications the achievement, level-up and event parts observe and
// post, with the payloads no other header declares. Names another header
// defines are aliased here; a payload is the class MSG_ plus the name.

#include <cstdint>

#include "EngObject.h"
#include "QvCoreNotifications.h"
#include "QvUINotifications.h"
#include "state/QvAchievementInfo.h"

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

}  // namespace qvprogress

// Payload of "onClickAchievementComplete": the achievement and the level to claim.
class MSG_onClickAchievementComplete : public QvAchievementLevelPayload {
public:
    ENG_CREATE_FUNC(MSG_onClickAchievementComplete)
};
