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
#include "files/QvJSONFileUtil.h"
#include "EngFileUtils.h"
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

namespace {

// The answer's "error" is missing or not negative.
bool answerIsGood(int status, const rapidjson::Document& document) {
    if (status < 0 || !document.IsObject()) {
        return false;
    }
    const auto error = document.FindMember("error");
    return error == document.MemberEnd() || !error->value.IsNumber() || error->value.GetDouble() >= 0;
}

}  // namespace

void QvUserDataController::_send(const char* endpoint, SEL_QvRemoteAPICallback answer, bool withSign) {
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->addString("session", gameData ? gameData->session : std::string());
    if (withSign) {
        addPlatformSign(param);
    }
    param->setCallback(answer);
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
}

void QvUserDataController::_deliver(eng::RefPtr<eng::Object>& target, SEL_QvUserDataCallback& callback,
                                    int status) {
    eng::RefPtr<eng::Object> keep = std::move(target);
    SEL_QvUserDataCallback selector = callback;
    target = nullptr;
    callback = nullptr;
    if (keep && selector != nullptr && keep->getReferenceCount() > 1) {
        (keep.get()->*selector)(status);
    }
}

void QvUserDataController::requestUserData(eng::Object* target, SEL_QvUserDataCallback callback) {
    _userTarget = target;
    _userCallback = callback;
    _send(kEndpoint, qv_remoteapi_selector(QvUserDataController::_onUserDataReceived), true);
}

void QvUserDataController::_onUserDataReceived(int status, rapidjson::Document& document) {
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    if (!answerIsGood(status, document) || gameData == nullptr) {
        _deliver(_userTarget, _userCallback, -1);
        return;
    }
    QvGameDataUtil::storeCurPlatformSign();
    const auto time = document.FindMember("current_unixtime");
    if (time != document.MemberEnd() && time->value.IsUint()) {
        gameData->setServerTimeSec(time->value.GetUint());
    }
    _buildingVersion = -1;
    const auto user = document.FindMember("user");
    if (user != document.MemberEnd() && user->value.IsObject()) {
        gameData->updateUserInfoFromJSON(user->value);
        const auto version = user->value.FindMember("ver_building");
        if (version != user->value.MemberEnd() && version->value.IsInt64()) {
            _buildingVersion = version->value.GetInt64();
        }
    }
    const auto army = document.FindMember("army");
    if (army != document.MemberEnd() && army->value.IsArray()) {
        gameData->updateArmyInfoFromJSON(army->value, true);
    }
    _firstLoad = false;
    _deliver(_userTarget, _userCallback, 0);
}

void QvUserDataController::requestWorldData(eng::Object* target, SEL_QvUserDataCallback callback) {
    _worldTarget = target;
    _worldCallback = callback;
    rapidjson::Document kept;
    const std::string path = eng::FileUtils::get()->getWritablePath() + kWorldDataFile;
    if (_buildingVersion >= 0 && QvJSONFileUtil::readFile(path, kept, true) && kept.IsObject()) {
        const auto version = kept.FindMember("ver_building");
        const auto buildings = kept.FindMember("building");
        QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
        if (version != kept.MemberEnd() && version->value.IsInt64() &&
            version->value.GetInt64() == _buildingVersion && buildings != kept.MemberEnd() &&
            buildings->value.IsArray() && gameData != nullptr) {
            gameData->updateAllBuildingFromJSON(buildings->value, true);
            _deliver(_worldTarget, _worldCallback, 0);
            return;
        }
    }
    _send(kWorldEndpoint, qv_remoteapi_selector(QvUserDataController::_onWorldDataReceived), false);
}

void QvUserDataController::_onWorldDataReceived(int status, rapidjson::Document& document) {
    QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    const auto buildings = answerIsGood(status, document) ? document.FindMember("building") : document.MemberEnd();
    if (gameData == nullptr || !document.IsObject() || buildings == document.MemberEnd() ||
        !buildings->value.IsArray()) {
        _deliver(_worldTarget, _worldCallback, -1);
        return;
    }
    gameData->updateAllBuildingFromJSON(buildings->value, true);
    int64_t version = _buildingVersion;
    const auto user = document.FindMember("user");
    if (user != document.MemberEnd() && user->value.IsObject()) {
        const auto answered = user->value.FindMember("ver_building");
        if (answered != user->value.MemberEnd() && answered->value.IsInt64()) {
            version = answered->value.GetInt64();
        }
    }
    if (version >= 0) {
        rapidjson::Document kept;
        kept.SetObject();
        kept.AddMember("ver_building", rapidjson::Value(version), kept.GetAllocator());
        kept.AddMember("building", rapidjson::Value(buildings->value, kept.GetAllocator()), kept.GetAllocator());
        QvJSONFileUtil::writeFileToLocal(kWorldDataFile, kept);
    }
    _deliver(_worldTarget, _worldCallback, 0);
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
