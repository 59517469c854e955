/*
 * Opens the level-up pop-up, claims the reward when it is confirmed and repairs destroyed
 * buildings as the base starts. init() subscribes to experience changes and then runs the same
 * checks once, so a level reached earlier is noticed too. Confirming the pop-up sends a request,
 * and its answer refreshes the game data, posts a system message and checks for a further level.
 * _levelUpOpen spans that whole round trip, so experience gained meanwhile opens no second pop-up.
 */
#include "progress/tutorial/QvMainSceneController.h"

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "progress/achievements/QvDCLevelUp.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"

#include <rapidjson/document.h>

#include <string>

namespace {

QvSharedInstanceManager* registry() { return QvSharedInstanceManager::sharedInstance(); }

// Worked out from experience on each call, so a call made after an answer has been applied already
// sees the new level.
int currentLevel() { return registry()->table->getLevelFromExp(registry()->gameData->getExp()); }

}  // namespace

QvMainSceneController::~QvMainSceneController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvMainSceneController::init() {
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvMainSceneController::_onChangeEgoExp), qvprogress::kOnChange_EgoExp);
    checkLevelUpPopup();
    checkReviewPopup();
    _restoreBuildings();
    return true;
}

void QvMainSceneController::uninit() {
    eng::NotificationCenter::get()->removeObserver(this, qvprogress::kOnChange_EgoExp);
}

void QvMainSceneController::_onChangeEgoExp(eng::Object*) {
    checkLevelUpPopup();
    checkReviewPopup();
}

// A pending level of -1 means there is no reward to claim. With 5 pending, level 4 does nothing,
// while level 5 or 7 opens the pop-up.
void QvMainSceneController::checkLevelUpPopup() {
    if (_levelUpOpen) {
        return;
    }
    const int32_t pending = registry()->gameData->getEgoLevelFlag();
    if (pending == -1 || currentLevel() < pending) {
        return;
    }
    if (QvDCLevelUp* popup = QvUIManager::createDialog<QvDCLevelUp>(QvDCLevelUp::kLayoutFile, "")) {
        // The callback holds its own reference to the controller, so the controller outlives the
        // pop-up's use of it.
        popup->setOKCallback([self = eng::RefPtr<QvMainSceneController>(this)] { self->_onLevelUpOKCallback(); });
    }
    _levelUpOpen = true;
}

void QvMainSceneController::_onLevelUpOKCallback() {
    // Retained by the request until its answer.
    QvRemoteAPIParam* param = qvBaseRequest("achievement.php", this);
    param->addString("type", "level");
    param->setCallback(qv_remoteapi_selector(QvMainSceneController::_onLevelUpAchivementResponse));
    QvRemoteAPI::call(param);
}

void QvMainSceneController::_applyUserAndSocial(const rapidjson::Value& answer) {
    qvApplyAnswerUser(answer);
    const rapidjson::Value* social = QvJSONReadUtil::member(answer, "social");
    if (social != nullptr && social->IsObject()) {
        if (QvSocialFriendInfo* info = registry()->gameData->getSocialFriendInfo()) {
            info->LoadSocialInfoFromJson(*social);
        }
    }
}

void QvMainSceneController::_onLevelUpAchivementResponse(int status, rapidjson::Document& answer) {
    // Cleared before the error check, so a failed claim also lets a later experience change open
    // the pop-up again.
    _levelUpOpen = false;
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    // Must come before the lines below: the gem row and the final check both read the experience
    // this answer may have changed.
    _applyUserAndSocial(answer);
    std::string text = QvTableUtil::getString("MSG_W_LevelUp_Done");
    // Without a row for the level the message still goes out, with "{num}" left in its text.
    if (const stExpTable* row = registry()->table->getExp(static_cast<int16_t>(currentLevel()))) {
        QvStringUtil::findAndReplace(text, "{num}", std::to_string(row->gem), true);
    }
    auto* message = new MSG_onStringSystemMessage();
    message->autorelease();
    message->settype(0);
    message->settext(text);
    eng::NotificationCenter::get()->postNotification(qvprogress::kOnStringSystemMessage, message);
    // A next level already reached opens in the same stay.
    checkLevelUpPopup();
}

void QvMainSceneController::_onReviewConfirmResponse(int status, rapidjson::Document& answer) {
    _reviewAnswered = false;
    if (status != 0) {
        return;
    }
    int32_t error = 0;
    if (qvReadAnswerError(status, answer, error) && error < 0) {
        return;
    }
    if (answer.IsObject()) {
        _applyUserAndSocial(answer);
    }
    if (registry()->gameData->getEgoReviewFlag() == -1) {
        QvPlatformUtil::moveToReviewPage();
    }
}

void QvMainSceneController::_restoreBuildings() {
    for (auto& entry : registry()->gameData->getBuildingMap()) {
        // fix() runs while the live map is being walked, so it must not erase entries from it.
        if (entry.second != nullptr && entry.second->getDestroy()) {
            entry.second->fix();
        }
    }
}
