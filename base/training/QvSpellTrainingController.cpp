/*
 * Sends the spell training requests of the home base and applies their answers to the game data.
 * Notifications subscribed in init reach one handler each, the handlers share the free function
 * send, and a single callback takes every answer. Nothing is changed locally before an answer
 * arrives, and no state is kept between requests. uninit undoes init.
 */
#include "base/training/QvSpellTrainingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseRequest.h"

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTableRows.h"
#include "world/media/QvSoundSystem.h"

#include <rapidjson/document.h>

namespace {

using C = QvSpellTrainingController;
auto h(void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

// Must match the names in init, because uninit removes exactly these.
const char* const kObserved[] = {qvbase::kOnSpellTrainComplete, qvbase::kOnClickSpellTrain,
                                 qvbase::kOnClickCancelSpellTrain, qvbase::kOnClickSpellFinishNow};

// "session" first, then bid and type when given (negative: left out), then use_gem.
void send(C* target, const char* endpoint, int bid, int type, int useGem) {
    // For each number -1 means left out and 0 is a value that is sent. A push passes 0 for useGem
    // and so carries use_gem=0, a pop passes -1 and has no use_gem, and the update after a
    // finished spell passes -1 three times and adds nothing to the basic request.
    QvRemoteAPIParam* param = qvBaseRequest(endpoint, target);
    if (bid >= 0) {
        param->addInt("bid", bid);
    }
    if (type >= 0) {
        param->addInt("ttype", type);
    }
    if (useGem >= 0) {
        param->addInt("use_gem", useGem);
    }
    param->setCallback(qv_remoteapi_selector(C::_onReceiveUpdateSpellTraining));
    QvRemoteAPI::call(param);
}

}  // namespace

QvSpellTrainingController::~QvSpellTrainingController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvSpellTrainingController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&C::_onSpellTrainComplete), qvbase::kOnSpellTrainComplete);
    center->addObserver(this, h(&C::_onClickSpellTrain), qvbase::kOnClickSpellTrain);
    center->addObserver(this, h(&C::_onClickCancelSpellTrain), qvbase::kOnClickCancelSpellTrain);
    center->addObserver(this, h(&C::_onClickSpellFinishNow), qvbase::kOnClickSpellFinishNow);
    return true;
}

void QvSpellTrainingController::uninit() {
    for (const char* name : kObserved) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

// The payload is not read, as the request covers no particular building or spell.
void QvSpellTrainingController::_onSpellTrainComplete(eng::Object*) { send(this, "update_summoning.php", -1, -1, -1); }

void QvSpellTrainingController::_onClickSpellTrain(eng::Object* payload) {
    // A payload of another class, or none, is ignored without a request.
    if (auto* click = dynamic_cast<MSG_onClickSpellTrain*>(payload)) {
        send(this, "summoning_push.php", click->getbid(), click->getcType(), 0);
    }
}

void QvSpellTrainingController::_onClickCancelSpellTrain(eng::Object* payload) {
    if (auto* click = dynamic_cast<MSG_onClickCancelSpellTrain*>(payload)) {
        send(this, "summoning_pop.php", click->getbid(), click->getcType(), -1);
    }
}

void QvSpellTrainingController::_onClickSpellFinishNow(eng::Object* payload) {
    auto* click = dynamic_cast<MSG_onClickSpellFinishNow*>(payload);
    if (click == nullptr) {
        return;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    // A missing table or sound system costs only the sound; the finish request below is sent
    // either way.
    if (global != nullptr && sound != nullptr) {
        sound->playSound(global->snd_ui_finish_summon);
    }
    send(this, "finish_summoning.php", click->getbid(), -1, -1);
}

void QvSpellTrainingController::_onReceiveUpdateSpellTraining(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // Stops only when the answer cannot be read. The error value itself is not examined here, so
    // the parts below are applied whatever it is.
    if (!qvReadAnswerError(status, answer, error)) {
        return;
    }
    qvApplyAnswerUser(answer);
    qvApplyAnswerArmy(answer, true);
    qvApplyAnswerTraining(answer);
}
