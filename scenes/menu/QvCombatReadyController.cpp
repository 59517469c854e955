/*
 * Turns taps, which arrive as notifications, into scene changes, mostly through a chain of
 * game-server requests whose callbacks carry the work on. The battle choices meet in
 * _sendUpdateTraining(); its callback applies the army answer and opens the search scene, which
 * works from the find-enemy mode in the player state. That mode must therefore be set before the
 * callback runs. Replays and visits skip this step and go to their loading scenes. Two pending
 * ids, set before sending and cleared first in the callback, keep revenge checks and replay checks
 * from overlapping, and _readError() is the common gate for the answers.
 */
#include "scenes/menu/QvCombatReadyController.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "scenes/flow/QvScene.h"
#include "scenes/flow/QvSceneFlow.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/menu/QvCombatMessages.h"
#include "scenes/menu/QvDCCombat.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "scenes/visit/QvReplayControllers.h"
#include "scenes/visit/QvVisitControllers.h"
#include "ui/dialogs/QvUIManager.h"

namespace {

// Looked up on each use and not kept, so no pointer goes stale when the shared instance is purged
// and built anew.
QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// Callers add their own parameters first and the session follows, which gives bodies such as
// "cid=41&session=S1".
void send(const char* endpoint, QvRemoteAPIParam* param, eng::Object* target, SEL_QvRemoteAPICallback callback) {
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->addString("session", gameData()->session);
    param->setCallback(callback);
    param->setCallbackTarget(target);
    QvRemoteAPI::call(param);
}

void replaceScene(eng::Scene* scene) {
    // Without a new scene the running one stays on screen.
    if (scene != nullptr) {
        eng::Director::get()->replaceScene(scene);
    }
}

}  // namespace

// Repeats the removal of uninit(), so an object destroyed without that call leaves no observer
// behind.
QvCombatReadyController::~QvCombatReadyController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvCombatReadyController::init() {
    namespace n = QvSceneNotifications;
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    const struct {
        const char* name;
        eng::SEL_CallFuncO handler;
    } observers[] = {
        {n::kOnCombatButtonClicked, eng_callfuncO_selector(QvCombatReadyController::onClickFindMatchFromHUD)},
        {n::kOnClick_FindMatch, eng_callfuncO_selector(QvCombatReadyController::onClickFindMatch)},
        {n::kOnClickFindMatchByQuillID, eng_callfuncO_selector(QvCombatReadyController::onClickFindMatchByQuillID)},
        {n::kOnClickRevenge, eng_callfuncO_selector(QvCombatReadyController::onClickRevenge)},
        {n::kOnClickReplay, eng_callfuncO_selector(QvCombatReadyController::onClickReplay)},
        {n::kOnClickVisit, eng_callfuncO_selector(QvCombatReadyController::onClickVisit)},
        {n::kOnClickSinglePlay, eng_callfuncO_selector(QvCombatReadyController::onClickSinglePlay)},
    };
    // A new choice needs a row in the table and a handler; the removal goes by object and covers
    // it without a change.
    for (const auto& observer : observers) {
        center->addObserver(this, observer.handler, observer.name);
    }
    gameData()->clearFindEnemyInfo();
    return true;
}

void QvCombatReadyController::uninit() { eng::NotificationCenter::get()->removeAllObservers(this); }

void QvCombatReadyController::onClickFindMatchFromHUD(eng::Object*) {
    // This tap sends no request and sets no mode.
    QvUIManager::createDialog<QvDCCombat>(QvDCCombat::kLayoutFile, "");
    gameData()->clearUnreadDefenseInfo();
}

void QvCombatReadyController::onClickFindMatch(eng::Object*) {
    // The mode may follow the send because answers are delivered in a later frame, so it is in
    // place when onUpdateTroopResponse() opens the search.
    _sendUpdateTraining();
    gameData()->setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
}

void QvCombatReadyController::onClickSinglePlay(eng::Object* payload) {
    // The cast gives null for a missing payload as well as for one of another type, so either is
    // ignored.
    auto* message = dynamic_cast<MSG_onClickSinglePlay*>(payload);
    if (message == nullptr) {
        return;
    }
    gameData()->setFindEnemyMode_SinglePlay(message->getsingleplay_id());
    _sendUpdateTraining();
}

void QvCombatReadyController::onClickRevenge(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickRevenge*>(payload);
    // Revenge and replay payloads are separate template types, so a replay message does not pass
    // this cast. A pending id of 0 means that no check is in flight: while 41 waits for its
    // answer, a tap on 42 is dropped.
    if (message == nullptr || _pendingRevengeCID > 0) {
        return;
    }
    // Set before the request goes out, so a second tap in the same frame is already blocked. The
    // mode is left alone until the server has agreed.
    _pendingRevengeCID = message->getcid();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->addInt("cid", message->getcid());
    send("revenge_check.php", param, this,
         qv_remoteapi_selector(QvCombatReadyController::onCheckRevengeEnableResponse));
}

void QvCombatReadyController::onClickFindMatchByQuillID(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickFindMatchByQuillID*>(payload);
    if (message == nullptr) {
        return;
    }
    // No pending id is kept for friend battles, so each tap sends its own check.
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->addString("quill_id", message->getquillid());
    send("quill_combat_check.php", param, this,
         qv_remoteapi_selector(QvCombatReadyController::onCheckQuillCombatEnableResponse));
}

void QvCombatReadyController::onClickReplay(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickReplay*>(payload);
    if (message == nullptr || _pendingReplayCID > 0) {
        return;
    }
    _pendingReplayCID = message->getcid();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->addInt("cid", message->getcid());
    send("show_combat_replay_check.php", param, this,
         qv_remoteapi_selector(QvCombatReadyController::onCheckReplayEnableResponse));
}

void QvCombatReadyController::onClickVisit(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickVisit*>(payload);
    if (message == nullptr) {
        return;
    }
    // Both values are taken from the payload before the scene change, and nothing after it needs
    // the payload.
    const int uid = message->getuid();
    const int kind = message->getenemy() ? QvVisitLoadingController::eVisitTarget_Enemy
                                         : QvVisitLoadingController::eVisitTarget_Friend;
    // The setters run before the new loading step sends its request, which carries the uid as
    // "target_uid". If no controller comes back, there is nothing to fill.
    if (auto* controller = QvSceneFlow::replaceBySceneOf<QvVisitLoadingController>(eSceneType_VisitLoading)) {
        controller->setUID(uid);
        controller->setVisitTargetType(kind);
    }
}

// False means that the answer cannot be used at all: a failed request, no object, or no integer
// "error". A refusal returns true, so callers that must stop on one test error < 0 themselves.
// With "error" -5 the common handler is told, error becomes -5 and the result is true.
bool QvCombatReadyController::_readError(int status, const rapidjson::Document& answer, int& error) {
    if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        return false;
    }
    if (error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
    }
    return true;
}

void QvCombatReadyController::onCheckRevengeEnableResponse(int status, rapidjson::Document& answer) {
    // Cleared ahead of every early return; otherwise one failed check would block all later
    // revenges of this controller.
    _pendingRevengeCID = 0;
    int error = 0;
    int cid = 0;
    // The cid of the answer is used from here on, not the one that was tapped.
    if (!_readError(status, answer, error) || error < 0 || !QvJSONReadUtil::readInt(answer, "cid", cid)) {
        return;
    }
    gameData()->setFindEnemyMode_Revenge(cid);
    _sendUpdateTraining();
}

void QvCombatReadyController::onCheckQuillCombatEnableResponse(int status, rapidjson::Document& answer) {
    int error = 0;
    // An unusable answer ends silently, while a refusal below is also announced to the observers
    // of the friend battle's response.
    if (!_readError(status, answer, error)) {
        return;
    }
    if (error < 0) {
        eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnQuilCombatResponse, nullptr);
        return;
    }
    std::string quillID;
    if (!QvJSONReadUtil::readString(answer, "quill_id", quillID)) {
        return;
    }
    gameData()->setFindEnemyMode_QuillCombat(quillID);
    _sendUpdateTraining();
}

void QvCombatReadyController::onCheckReplayEnableResponse(int status, rapidjson::Document& answer) {
    _pendingReplayCID = 0;
    int error = 0;
    int cid = 0;
    if (!_readError(status, answer, error) || error < 0 || !QvJSONReadUtil::readInt(answer, "cid", cid)) {
        return;
    }
    // A replay needs no army update and sets no find-enemy mode; only the cid is handed to the
    // loading step.
    if (auto* controller = QvSceneFlow::replaceBySceneOf<QvReplayLoadingController>(eSceneType_ReplayLoading)) {
        controller->setCID(cid);
    }
}

void QvCombatReadyController::_sendUpdateTraining() {
    send("update_training.php", QvRemoteAPIParam::create(), this,
         qv_remoteapi_selector(QvCombatReadyController::onUpdateTroopResponse));
}

void QvCombatReadyController::onUpdateTroopResponse(int status, rapidjson::Document& answer) {
    int error = 0;
    // A refusal passes this gate. With "error" -3 and "gold" 800 the handler is told, the gold
    // still becomes 800 and the search opens; only an unusable answer keeps the current scene.
    if (!_readError(status, answer, error)) {
        return;
    }
    QvGameData* data = gameData();
    // Each part is optional and checked on its own, so a part of the wrong kind is skipped without
    // losing the others.
    if (const rapidjson::Value* user = QvJSONReadUtil::member(answer, "user"); user != nullptr && user->IsObject()) {
        data->updateUserInfoFromJSON(*user);
    }
    if (const rapidjson::Value* army = QvJSONReadUtil::member(answer, "army"); army != nullptr && army->IsArray()) {
        data->updateArmyInfoFromJSON(*army, true);
    }
    if (const rapidjson::Value* training = QvJSONReadUtil::member(answer, "training");
        training != nullptr && (training->IsObject() || training->IsArray())) {
        data->updateTrainingInfoFromJSON(*training);
    }
    // The locks live in the player state, which outlives this scene, so they are released before
    // leaving it.
    data->setAllTrainingQueueLock(false);
    // A refused army check still searches: the battle start checks it again.
    replaceScene(QvFindEnemyScene::createScene());
}
