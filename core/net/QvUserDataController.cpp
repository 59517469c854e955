#include "net/QvUserDataController.h"

#include "QvGameDataUtil.h"
#include "QvLoadingScene.h"
#include "QvPlatformNotifications.h"
#include "QvPlatformUtil.h"

#include "EngDirector.h"
#include "EngLayer.h"
#include "EngNotificationCenter.h"
#include "QvSharedInstanceManager.h"
#include "net/QvRemoteAPI.h"
#include "net/QvRemoteAPIParam.h"
#include "net/QvServerConfig.h"
#include "state/QvGameData.h"
#include "text/QvStringUtil.h"

#include <rapidjson/document.h>

QvUserDataController::QvUserDataController() {
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvUserDataController::refreshUserData), qvnotify::kRefreshUserData);
}

QvUserDataController::~QvUserDataController() {
    eng::NotificationCenter::get()->removeAllObservers(this);
}

void QvUserDataController::addPlatformSign(QvRemoteAPIParam* param) {
    if (QvGameDataUtil::isStoredPlatformSignMatched()) {
        return;
    }
    param->addString("platform_sign", QvStringUtil::stringSetToCSV(QvGameDataUtil::getCurPlatformSign()));
    const std::string deviceId = QvPlatformUtil::getDeviceId();
    if (!deviceId.empty()) {
        param->addString("imei", deviceId);
    }
}

void QvUserDataController::refreshUserData(eng::Object*) {
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kEndpoint);
    param->addString("session", gameData ? gameData->session : std::string());
    param->addInt("refresh", 1);
    addPlatformSign(param);
    param->setCallback(qv_remoteapi_selector(QvUserDataController::_onRefreshUserData));
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvUserDataController::_onRefreshUserData(int status, rapidjson::Document& document) {
    if (status < 0 || !document.IsObject()) {
        return;
    }
    const auto error = document.FindMember("error");
    if (error != document.MemberEnd() && error->value.IsNumber() && error->value.GetDouble() < 0) {
        return;
    }
    QvGameDataUtil::storeCurPlatformSign();
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    if (gameData == nullptr) {
        return;
    }
    const auto time = document.FindMember("current_unixtime");
    if (time != document.MemberEnd() && time->value.IsUint()) {
        gameData->setServerTimeSec(time->value.GetUint());
    }
    const auto user = document.FindMember("user");
    if (user != document.MemberEnd()) {
        gameData->updateUserInfoFromJSON(user->value);
    }
}

void QvUserDataController::reloadGame(bool clear) {
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    if (clear) {
        if (gameData != nullptr) {
            gameData->clearData();
        }
        _firstLoad = true;
    }
    if (gameData != nullptr) {
        gameData->session.clear();
    }
    eng::Director::get()->replaceScene(QvLoadingScene::createScene(false));
}
