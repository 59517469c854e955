/*
 * Starts the base controllers' requests and puts their answers into the shared game data. A
 * training answer passes through qvReadAnswerError first, then its parts are applied one by one,
 * and a part that is absent or of the wrong kind is skipped without stopping the others.
 */
#include "base/buildings/QvBaseRequest.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"

#include <rapidjson/document.h>

QvRemoteAPIParam* qvBaseRequest(const char* endpoint, eng::Object* target, bool withSession) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->setCallbackTarget(target);
    if (withSession) {
        param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    }
    return param;
}

bool qvApplyAnswerUser(const rapidjson::Value& answer) {
    const rapidjson::Value* user = QvJSONReadUtil::member(answer, "user");
    if (user == nullptr || !user->IsObject()) {
        return false;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->updateUserInfoFromJSON(*user);
    return true;
}

bool qvApplyAnswerArmy(const rapidjson::Value& answer, bool notify) {
    const rapidjson::Value* army = QvJSONReadUtil::member(answer, "army");
    if (army == nullptr || !army->IsArray()) {
        return false;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->updateArmyInfoFromJSON(*army, notify);
    return true;
}

bool qvApplyAnswerTraining(const rapidjson::Value& answer) {
    const rapidjson::Value* training = QvJSONReadUtil::member(answer, "training");
    if (training == nullptr || !(training->IsObject() || training->IsArray())) {
        return false;
    }
    QvSharedInstanceManager::sharedInstance()->gameData->updateTrainingInfoFromJSON(*training);
    return true;
}

// The result tells whether an error number could be read, not whether the request succeeded: with
// "error" at -5 the handler is called and the result is still true, so callers go on to apply the
// parts.
bool qvReadAnswerError(int status, const rapidjson::Value& answer, int32_t& error) {
    // The order matters: the answer is looked at only after the status is 0 and it is known to be
    // an object.
    if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        return false;
    }
    if (error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
    }
    return true;
}

void qvApplyTrainingAnswer(int status, const rapidjson::Value& answer) {
    int32_t error = 0;
    if (qvReadAnswerError(status, answer, error)) {
        qvApplyAnswerUser(answer);
        qvApplyAnswerArmy(answer, true);
        qvApplyAnswerTraining(answer);
    }
    // Stands outside the test so that a failed request does not leave the queues locked.
    QvSharedInstanceManager::sharedInstance()->gameData->setAllTrainingQueueLock(false);
}
