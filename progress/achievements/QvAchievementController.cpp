/*
 * Turns notifications into achievement checks, dialog openings and reward claims while it
 * observes. init() subscribes one handler per name and checks what is already reached; later
 * changes re-check just a range of types, and the player state decides whether a level is newly
 * complete. A claim goes to the server, and its answer updates the player state before a reward
 * message is posted. uninit() stops the observing, and the destructor removes whatever is left.
 */
#include "progress/achievements/QvAchievementController.h"

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "progress/achievements/QvDCAchievement.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

using C = QvAchievementController;
auto h(void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

// Paired by index with handlers[] in init(): a name added, removed or moved here needs the same
// change there, or a handler hears the wrong notification.
const char* const kObserved[] = {
    qvprogress::kOnChange_Building_UpgradeStartTime,
    qvprogress::kOnChange_RecordInfo,
    qvprogress::kOnChange_EgoExp,
    qvprogress::kOnAchievementComplete,
    qvprogress::kOnClick_Achievement,
    qvprogress::kOnClickAchievementComplete,
};

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

}  // namespace

QvAchievementController::~QvAchievementController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvAchievementController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    const eng::SEL_CallFuncO handlers[] = {
        h(&C::_onUpgradeBuilding),     h(&C::_onChangeRecordInfo), h(&C::_onChangeEgoExp),
        h(&C::_onCompleteAchievement), h(&C::_onClickAchievement), h(&C::_onClickAchievementComplete),
    };
    for (size_t i = 0; i < sizeof(kObserved) / sizeof(kObserved[0]); ++i) {
        center->addObserver(this, handlers[i], kObserved[i]);
    }
    _checkAllAchievement();
    return true;
}

void QvAchievementController::uninit() {
    for (const char* name : kObserved) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

void QvAchievementController::_checkAllAchievement() {
    QvGameData* data = gameData();
    std::vector<int32_t> ids;
    for (const auto& entry : data->getAchievementInfo()->getAchievementMap()) {
        ids.push_back(entry.first);
    }
    for (int32_t aid : ids) {
        data->checkAchievementComplete(aid);
    }
}

// Both ends count, so (1, 1) picks type 1 alone and (2, 15) picks types 2 to 15.
void QvAchievementController::_checkTypes(int first, int last) {
    QvGameData* data = gameData();
    QvAchievementInfo* info = data->getAchievementInfo();
    std::vector<int32_t> ids;
    for (const auto& entry : info->getAchievementMap()) {
        const int32_t type = info->getAchievementType(entry.first);
        if (type >= first && type <= last) {
            ids.push_back(entry.first);
        }
    }
    // A check may post, and its observers may change the map.
    for (int32_t aid : ids) {
        data->checkAchievementComplete(aid);
    }
}

void QvAchievementController::_onUpgradeBuilding(eng::Object* payload) {
    auto* change = dynamic_cast<MSG_onChange_Building_UpgradeStartTime*>(payload);
    // A null payload or one of another class makes the cast null and is ignored, as is a change
    // with upgrade false.
    if (change != nullptr && change->getupgrade()) {
        _checkTypes(1, 1);
    }
}

void QvAchievementController::_onChangeRecordInfo(eng::Object*) { _checkTypes(2, 15); }

void QvAchievementController::_onChangeEgoExp(eng::Object*) { _checkTypes(0, 0); }

void QvAchievementController::_onCompleteAchievement(eng::Object*) {}

void QvAchievementController::_onClickAchievement(eng::Object*) {
    QvUIManager::createDialog<QvDCAchievement>(QvDCAchievement::kLayoutFile, "");
}

void QvAchievementController::_onClickAchievementComplete(eng::Object* payload) {
    auto* claim = dynamic_cast<MSG_onClickAchievementComplete*>(payload);
    if (claim == nullptr) {
        return;
    }
    // The claim is sent as posted, with no check here that the level is reached, and each post
    // makes its own request. This method leaves the player state alone; the answer's handler
    // updates it.
    QvRemoteAPIParam* param = qvBaseRequest("achievement_complete.php", this);
    param->addInt("aid", claim->getaid());
    param->addInt("alevel", claim->getalevel());
    param->setCallback(qv_remoteapi_selector(QvAchievementController::_onReceiveAchievementCompleteRespond));
    QvRemoteAPI::call(param);
}

void QvAchievementController::_onReceiveAchievementCompleteRespond(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // An unreadable answer or a negative error stops here, before the user block is applied, so a
    // refusal carrying a gem balance leaves the old one.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    qvApplyAnswerUser(answer);
    const rapidjson::Value* achievement = QvJSONReadUtil::member(answer, "achievement");
    // An achievement that is not an object is skipped without stopping the rest.
    if (achievement != nullptr && achievement->IsObject()) {
        gameData()->updateAchievementInfoFromJSON(*achievement);
    }
    const rapidjson::Value* reward = QvJSONReadUtil::member(answer, "reward");
    int32_t gem = 0;
    // The player state is already updated by now, so a missing reward or an unreadable reward_gem
    // costs only the message. A gem of 0 is still announced.
    if (reward == nullptr || !reward->IsObject() || !QvJSONReadUtil::readInt(*reward, "reward_gem", gem)) {
        return;
    }
    std::string text = QvTableUtil::getString("MSG_W_Achievements_Done");
    QvStringUtil::findAndReplace(text, "{num}", std::to_string(gem), true);
    auto* message = new MSG_onStringSystemMessage();
    // autorelease() gives the new message's reference to the pool, so no release is needed after
    // posting.
    message->autorelease();
    message->settype(0);
    message->settext(text);
    eng::NotificationCenter::get()->postNotification(qvprogress::kOnStringSystemMessage, message);
}
