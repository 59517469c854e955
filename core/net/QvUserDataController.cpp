#include "core/net/QvUserDataController.h"

#include "platform/bridge/QvGameDataUtil.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/flow/QvSceneManager.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/visit/QvDCInvade_Alert.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "world/media/QvSoundSystem.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/nodes/EngLayer.h"

#include <rapidjson/document.h>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

using J = QvJSONReadUtil;

int handleError(int error) {
    QvCommonPacketController* handler = QvSharedInstanceManager::sharedInstance()->commonPacketController;
    return handler != nullptr ? handler->HandleError(error) : 0;
}

// The server's "lock_combat" of an under-attack answer; false without one.
bool lockCombatTime(const rapidjson::Value& document, uint32_t& time) {
    const rapidjson::Value* user = J::member(document, "user");
    return user != nullptr && J::readUint(*user, "lock_combat", time);
}

enum class EKind { Object, Array, ObjectOrArray, Uint };

// The keys of a user-data answer in the order they are applied, with the
// JSON type each must have.
const struct {
    const char* key;
    EKind kind;
} kUserDataKeys[] = {
    {"user", EKind::Object},
    {"training", EKind::ObjectOrArray},
    {"army", EKind::Array},
    {"army_allied", EKind::Array},
    {"research", EKind::Object},
    {"social", EKind::Object},
    {"achievement", EKind::Array},
    {"record", EKind::Object},
    {"singleplay", EKind::Array},
    {"last_defence_history", EKind::Array},
    {"current_unixtime", EKind::Uint},
    {"clan", EKind::Object},
    {"notice", EKind::Array},
};

bool isOfKind(const rapidjson::Value& value, EKind kind) {
    switch (kind) {
        case EKind::Object:
            return value.IsObject();
        case EKind::Array:
            return value.IsArray();
        case EKind::ObjectOrArray:
            return value.IsObject() || value.IsArray();
        case EKind::Uint:
            return value.IsUint();
    }
    return false;
}

// Every key that is present has its type, so the answer can be applied whole.
bool hasUserDataKinds(const rapidjson::Value& document) {
    for (const auto& entry : kUserDataKeys) {
        const rapidjson::Value* value = J::member(document, entry.key);
        if (value != nullptr && !isOfKind(*value, entry.kind)) {
            return false;
        }
    }
    return true;
}

// The world data's "user"."ver_building"; false when it has none.
bool buildingVersion(const rapidjson::Value& document, int& version) {
    const rapidjson::Value* user = J::member(document, "user");
    return user != nullptr && J::readInt(*user, "ver_building", version);
}

bool readWorldDataFile(rapidjson::Document& document) {
    return QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + QvUserDataController::kWorldDataFile,
                                    document, true);
}

}  // namespace

QvUserDataController::QvUserDataController() {
    eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvUserDataController::refreshUserData),
                                                qvnotify::kRefreshUserData);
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
    _sendUserDataRequest(!_firstLoad, qv_remoteapi_selector(QvUserDataController::onUserDataReceived));
    return true;
}

void QvUserDataController::onUserDataReceived(int status, rapidjson::Document& document) {
    const bool applied = status == 0 && updateUserDatafromJSON(document);
    if (applied) {
        _firstLoad = false;
        if (QvCommonPacketController* errors = QvSharedInstanceManager::sharedInstance()->commonPacketController) {
            errors->resetSessionErrors();
        }
    }
    _deliver(_userDataTarget, _userDataSelector, applied ? 0 : -1);
}

void QvUserDataController::refreshUserData(eng::Object*) {
    _sendUserDataRequest(/*refresh=*/true, qv_remoteapi_selector(QvUserDataController::onUserDataRefreshReceived));
}

void QvUserDataController::_sendUserDataRequest(bool refresh, SEL_QvRemoteAPICallback callback) {
    QvRemoteAPIParam* param = _newRequest(kUserDataEndpoint);
    if (refresh) {
        param->addInt("refresh", 1);
    }
    addPlatformSign(param);
    param->setCallback(callback);
    QvRemoteAPI::call(param);
}

void QvUserDataController::onUserDataRefreshReceived(int status, rapidjson::Document& document) {
    if (status == 0) {
        updateUserDatafromJSON(document);
    }
}

bool QvUserDataController::updateUserDatafromJSON(rapidjson::Document& document) {
    int error = 0;
    if (!J::readInt(document, "error", error)) {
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
    if (!hasUserDataKinds(document)) {
        return false;
    }
    const auto present = [&](const char* key) { return J::member(document, key); };
    if (const rapidjson::Value* user = present("user")) {
        data->updateUserInfoFromJSON(*user);
    }
    if (const rapidjson::Value* training = present("training")) {
        data->updateTrainingInfoFromJSON(*training);
    }
    if (const rapidjson::Value* army = present("army")) {
        data->clearAllArmyInfo();
        data->updateArmyInfoFromJSON(*army, /*notify=*/false);
    }
    if (const rapidjson::Value* allied = present("army_allied")) {
        data->updateAlliedArmyInfoFromJSON(*allied);
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnAlliedArmyHasChanged);
    }
    if (const rapidjson::Value* research = present("research")) {
        data->updateResearchInfoFromJSON(*research);
    }
    if (const rapidjson::Value* social = present("social")) {
        data->getSocialFriendInfo()->LoadSocialInfoFromJson(*social);
    }
    if (const rapidjson::Value* achievements = present("achievement")) {
        data->updateAchievementInfoFromJSON(*achievements);
    }
    if (const rapidjson::Value* record = present("record")) {
        data->updateRecordInfoFromJSON(*record);
    }
    if (const rapidjson::Value* stages = present("singleplay")) {
        data->updateSinglePlayInfoFromJSON(*stages);
    }
    if (const rapidjson::Value* defences = present("last_defence_history")) {
        data->updateSimpleDefenseInfo(*defences);
    }
    if (const rapidjson::Value* time = present("current_unixtime")) {
        data->setServerTimeSec(time->GetUint());
    }
    if (const rapidjson::Value* clan = present("clan")) {
        data->updateClanInfoFromJSON(*clan);
    }
    if (const rapidjson::Value* notices = present("notice")) {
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
    int version = 0;
    if (data != nullptr && readWorldDataFile(cached) && buildingVersion(cached, version) &&
        version == data->userBuildingVersion) {
        onWorldDataReceived(0, cached);
        return true;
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
    if (!J::readInt(document, "error", error)) {
        return false;
    }
    handleError(error);
    QvGameData* data = gameData();
    if (error < 0 || data == nullptr) {
        return false;
    }
    buildingVersion(document, data->worldBuildingVersion);
    const rapidjson::Value* buildings = J::member(document, "building");
    if (buildings == nullptr || !buildings->IsArray()) {
        return false;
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
    if (status != 0 || !J::readInt(document, "error", error)) {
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
    if (eng::Scene* loading = QvLoadingScene::createScene(false)) {
        eng::Director::get()->replaceScene(loading);
    }
}
