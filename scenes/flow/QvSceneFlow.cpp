/*
 * Holds the server steps around a visit or replay: a request goes out with the session, its answer
 * is checked, and then either the target base is loaded into the shared game data or the player is
 * sent home.
 */
#include "scenes/flow/QvSceneFlow.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "scenes/loading/QvLoadingScene.h"

namespace QvSceneFlow {

void send(const char* endpoint, const char* key, int value, eng::Object* target, SEL_QvRemoteAPICallback callback) {
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->addString("session", QvSharedInstanceManager::sharedInstance()->gameData->session);
    param->addInt(key, value);
    param->setCallback(callback);
    param->setCallbackTarget(target);
    QvRemoteAPI::call(param);
}

// Status 0 means the request itself succeeded. On false, `error` must not be relied on.
bool readError(int status, const rapidjson::Document& answer, int& error) {
    return status == 0 && answer.IsObject() && QvJSONReadUtil::readInt(answer, "error", error);
}

void goHome() {
    // Without a loading scene the running one simply stays.
    if (eng::Scene* loading = QvLoadingScene::createScene(false)) {
        eng::Director::get()->replaceScene(loading);
    }
}

void applyTargetBase(const rapidjson::Value& answer) {
    QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    if (const rapidjson::Value* buildings = QvJSONReadUtil::member(answer, "building");
        buildings != nullptr && buildings->IsArray()) {
        // Buildings come before the user, because the gold and mana below are spread over the
        // storages among them.
        data->updateAllBuildingFromJSON(*buildings, false);
    }
    if (const rapidjson::Value* user = QvJSONReadUtil::member(answer, "user"); user != nullptr && user->IsObject()) {
        data->updateTargetUserInfoFromJSON(*user);
        data->updateResourceStorageAmount(readFloat(*user, "gold"), readFloat(*user, "mana"), false);
        data->updateMineResourceStorageAmount();
    }
}

float readFloat(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = QvJSONReadUtil::member(object, key);
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : 0.0f;
}

void handleError(int error) { QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error); }

bool acceptAnswerOrGoHome(int status, const rapidjson::Document& answer) {
    int error = 0;
    // An unreadable answer goes home without a message. An error of -3 is reported first, while 3
    // counts as accepted and is left to the caller.
    if (!readError(status, answer, error)) {
        goHome();
        return false;
    }
    if (error < 0) {
        handleError(error);
        goHome();
        return false;
    }
    return true;
}

}  // namespace QvSceneFlow
