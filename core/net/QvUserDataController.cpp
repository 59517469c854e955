#include "net/QvUserDataController.h"

#include "QvDCInvade_Alert.h"
#include "QvDialog.h"
#include "QvGameDataUtil.h"
#include "QvLoadingScene.h"
#include "QvPlatformNotifications.h"
#include "QvPlatformUtil.h"
#include "QvSceneManager.h"
#include "QvSoundSystem.h"
#include "QvTutorialController.h"
#include "QvUIManager.h"

#include "EngDirector.h"
#include "EngFileUtils.h"
#include "EngLayer.h"
#include "EngNotificationCenter.h"
#include "QvCoreNotifications.h"
#include "QvSharedInstanceManager.h"
#include "files/QvJSONFileUtil.h"
#include "net/QvCommonPacketController.h"
#include "net/QvRemoteAPI.h"
#include "net/QvRemoteAPIParam.h"
#include "net/QvServerConfig.h"
#include "state/QvGameData.h"
#include "text/QvStringUtil.h"

#include <rapidjson/document.h>

namespace {

QvGameData* gameData() {
    return QvSharedInstanceManager::sharedInstance()->gameData;
}

// The member when the value is an object holding it, else null.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

// An object with an integer "error"; the error handling has seen it.
bool readError(const rapidjson::Value& document, int& error) {
    const rapidjson::Value* value = member(document, "error");
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    error = value->GetInt();
    return true;
}

int handleError(int error) {
    QvCommonPacketController* handler = QvSharedInstanceManager::sharedInstance()->commonPacketController;
    return handler != nullptr ? handler->HandleError(error) : 0;
}

// The server's "lock_combat" of an under-attack answer; false without one.
bool lockCombatTime(const rapidjson::Value& document, uint32_t& time) {
    const rapidjson::Value* user = member(document, "user");
    const rapidjson::Value* lock = user != nullptr ? member(*user, "lock_combat") : nullptr;
    if (lock == nullptr || !lock->IsUint()) {
        return false;
    }
    time = lock->GetUint();
    return true;
}

bool readWorldDataFile(rapidjson::Document& document) {
    return QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() +
                                        QvUserDataController::kWorldDataFile,
                                    document, true);
}

}  // namespace

QvUserDataController::QvUserDataController() {
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvUserDataController::refreshUserData), qvnotify::kRefreshUserData);
}

QvUserDataController::~QvUserDataController() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    for (eng::Object* target : {_worldDataTarget, _userDataTarget}) {
        if (target != nullptr) {
            target->release();
        }
    }
}

bool QvUserDataController::_store(eng::Object*& target, SEL_CallFuncI& selector, eng::Object* newTarget,
                                  SEL_CallFuncI newSelector) {
    if (newTarget == nullptr || newSelector == nullptr || target != nullptr) {
        return false;
    }
    newTarget->retain();
    target = newTarget;
    selector = newSelector;
    return true;
}

void QvUserDataController::_deliver(eng::Object*& target, SEL_CallFuncI& selector, int result) {
    eng::Object* held = target;
    const SEL_CallFuncI call = selector;
    target = nullptr;
    selector = nullptr;
    if (held == nullptr) {
        return;
    }
    if (held->getReferenceCount() > 1) {
        (held->*call)(result);
    }
    held->release();
}

QvRemoteAPIParam* QvUserDataController::_newRequest(const char* endpoint) {
    QvGameData* data = gameData();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->addString("session", data != nullptr ? data->session : std::string());
    param->setCallbackTarget(this);
    return param;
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

bool QvUserDataController::requestUserData(eng::Object* target, SEL_CallFuncI selector) {
    if (!_store(_userDataTarget, _userDataSelector, target, selector)) {
        return false;
    }
    QvRemoteAPIParam* param = _newRequest(kUserDataEndpoint);
    if (!_firstLoad) {
        param->addInt("refresh", 1);
    }
    addPlatformSign(param);
    param->setCallback(qv_remoteapi_selector(QvUserDataController::onUserDataReceived));
    QvRemoteAPI::call(param);
    return true;
}

void QvUserDataController::onUserDataReceived(int status, rapidjson::Document& document) {
    const bool applied = status == 0 && updateUserDatafromJSON(document);
    if (applied) {
        _firstLoad = false;
    }
    _deliver(_userDataTarget, _userDataSelector, applied ? 0 : -1);
}

void QvUserDataController::refreshUserData(eng::Object*) {
    QvRemoteAPIParam* param = _newRequest(kUserDataEndpoint);
    param->addInt("refresh", 1);
    addPlatformSign(param);
    param->setCallback(qv_remoteapi_selector(QvUserDataController::onUserDataRefreshReceived));
    QvRemoteAPI::call(param);
}

void QvUserDataController::onUserDataRefreshReceived(int status, rapidjson::Document& document) {
    if (status == 0) {
        updateUserDatafromJSON(document);
    }
}

bool QvUserDataController::updateUserDatafromJSON(rapidjson::Document& document) {
    int error = 0;
    if (!readError(document, error)) {
        return false;
    }
    uint32_t lockCombat = 0;
    if (error == kErrorUnderAttack && lockCombatTime(document, lockCombat)) {
        // The alert says it all; no unknown-error dialog under it.
        _showInvasionAlert(lockCombat);
        return false;
    }
    handleError(error);
    QvGameData* data = gameData();
    if (error < 0 || data == nullptr) {
        return false;
    }
    const auto object = [&](const char* key) {
        const rapidjson::Value* value = member(document, key);
        return value != nullptr && value->IsObject() ? value : nullptr;
    };
    const auto array = [&](const char* key) {
        const rapidjson::Value* value = member(document, key);
        return value != nullptr && value->IsArray() ? value : nullptr;
    };
    if (const rapidjson::Value* user = object("user")) {
        data->updateUserInfoFromJSON(*user);
    }
    if (const rapidjson::Value* training = member(document, "training")) {
        if (training->IsObject() || training->IsArray()) {
            data->updateTrainingInfoFromJSON(*training);
        }
    }
    if (const rapidjson::Value* army = array("army")) {
        data->clearAllArmyInfo();
        data->updateArmyInfoFromJSON(*army, /*notify=*/false);
    }
    if (const rapidjson::Value* allied = array("army_allied")) {
        data->updateAlliedArmyInfoFromJSON(*allied);
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnAlliedArmyHasChanged);
    }
    if (const rapidjson::Value* research = object("research")) {
        data->updateResearchInfoFromJSON(*research);
    }
    if (const rapidjson::Value* social = object("social")) {
        data->getSocialFriendInfo()->LoadSocialInfoFromJson(*social);
    }
    if (const rapidjson::Value* achievements = array("achievement")) {
        data->updateAchievementInfoFromJSON(*achievements);
    }
    if (const rapidjson::Value* record = object("record")) {
        data->updateRecordInfoFromJSON(*record);
    }
    if (const rapidjson::Value* stages = array("singleplay")) {
        data->updateSinglePlayInfoFromJSON(*stages);
    }
    if (const rapidjson::Value* defences = array("last_defence_history")) {
        data->updateSimpleDefenseInfo(*defences);
    }
    if (const rapidjson::Value* time = member(document, "current_unixtime")) {
        if (time->IsUint()) {
            data->setServerTimeSec(time->GetUint());
        }
    }
    if (const rapidjson::Value* clan = object("clan")) {
        data->updateClanInfoFromJSON(*clan);
    }
    if (const rapidjson::Value* notices = array("notice")) {
        data->updateNoticeInfoFromJSON(*notices);
    }
    QvGameDataUtil::storeCurPlatformSign();
    return true;
}

void QvUserDataController::_showInvasionAlert(uint32_t lockCombatTime) {
    auto* alert = QvUIManager::createDialog<QvDCInvade_Alert>(QvDCInvade_Alert::kLayoutFile, "Dialog_Title_Invasion");
    if (alert == nullptr) {
        return;
    }
    alert->setLockCombatTime(lockCombatTime);
    QvDialog* frame = alert->getDialog();
    if (frame == nullptr) {
        return;
    }
    frame->setKeyBackBehaviorType(QvDialog::eKeyBackBehavior_Close);
    QvSceneManager* sceneManager = QvSharedInstanceManager::sharedInstance()->sceneManager;
    frame->setCloseCallback(sceneManager, eng_callfuncN_selector(QvSceneManager::quitGame));
}

bool QvUserDataController::requestWorldData(eng::Object* target, SEL_CallFuncI selector) {
    if (!_store(_worldDataTarget, _worldDataSelector, target, selector)) {
        return false;
    }
    rapidjson::Document cached;
    const QvGameData* data = gameData();
    if (readWorldDataFile(cached) && data != nullptr) {
        const rapidjson::Value* user = member(cached, "user");
        const rapidjson::Value* version = user != nullptr ? member(*user, "ver_building") : nullptr;
        if (version != nullptr && version->IsInt() && version->GetInt() == data->userBuildingVersion) {
            onWorldDataReceived(0, cached);
            return true;
        }
    }
    QvRemoteAPIParam* param = _newRequest(kWorldDataEndpoint);
    param->setCallback(qv_remoteapi_selector(QvUserDataController::onWorldDataReceived));
    QvRemoteAPI::call(param);
    return true;
}

void QvUserDataController::onWorldDataReceived(int status, rapidjson::Document& document) {
    const bool applied = status == 0 && updateWorldDatafromJSON(document);
    if (applied) {
        // A failed write only costs the next start a request.
        QvJSONFileUtil::writeFileToLocal(kWorldDataFile, document);
    }
    _deliver(_worldDataTarget, _worldDataSelector, applied ? 0 : -1);
}

bool QvUserDataController::updateWorldDatafromJSON(rapidjson::Document& document) {
    int error = 0;
    if (!readError(document, error)) {
        return false;
    }
    handleError(error);
    QvGameData* data = gameData();
    if (error < 0 || data == nullptr) {
        return false;
    }
    const rapidjson::Value* user = member(document, "user");
    const rapidjson::Value* version = user != nullptr ? member(*user, "ver_building") : nullptr;
    const rapidjson::Value* buildings = member(document, "building");
    if (buildings == nullptr || !buildings->IsArray()) {
        return false;
    }
    if (version != nullptr && version->IsInt()) {
        data->worldBuildingVersion = version->GetInt();
    }
    data->updateAllBuildingFromJSON(*buildings, /*isEgo=*/true);
    for (const auto& entry : data->getBuildingMapConst()) {
        if (entry.second != nullptr && entry.second->getDestroy()) {
            requestRestoreBuildings();
            break;
        }
    }
    return true;
}

void QvUserDataController::requestRestoreBuildings() {
    QvRemoteAPIParam* param = _newRequest(kRestoreEndpoint);
    param->setCallback(qv_remoteapi_selector(QvUserDataController::onRestoreBuildings));
    QvRemoteAPI::call(param);
}

void QvUserDataController::onRestoreBuildings(int status, rapidjson::Document& document) {
    int error = 0;
    if (status != 0 || !readError(document, error)) {
        return;
    }
    if (error < 0) {
        handleError(error);
        return;
    }
    rapidjson::Document world;
    if (!readWorldDataFile(world) || !world.IsObject()) {
        return;
    }
    const auto buildings = world.FindMember("building");
    if (buildings == world.MemberEnd() || !buildings->value.IsArray()) {
        return;
    }
    for (rapidjson::Value& building : buildings->value.GetArray()) {
        if (building.IsObject()) {
            const auto destroy = building.FindMember("destroy");
            if (destroy != building.MemberEnd()) {
                destroy->value.SetInt(0);
            }
        }
    }
    QvJSONFileUtil::writeFileToLocal(kWorldDataFile, world);
}

void QvUserDataController::reloadGame(bool clear) {
    QvSharedInstanceManager* services = QvSharedInstanceManager::sharedInstance();
    if (clear) {
        if (services->gameData != nullptr) {
            services->gameData->clearData();
        }
        _firstLoad = true;
        if (services->tutorialController != nullptr) {
            services->tutorialController->restart();
        }
    }
    if (services->soundSystem != nullptr) {
        services->soundSystem->stopBGM();
    }
    if (services->gameData != nullptr) {
        services->gameData->session.clear();
    }
    eng::Director::get()->replaceScene(QvLoadingScene::createScene(false));
}
