/*
 * Turns notifications about research into server requests and writes the answers into the shared
 * game data. init subscribes the handlers, each handler passes its endpoint to _send, and all
 * answers come back to onReceiveResearchRespond, which tells them apart by the request's endpoint
 * name. The controller holds no research state of its own: whether one runs, its type and its
 * target level are read from the game data each time. uninit ends the subscriptions, and the
 * destructor removes whatever is left.
 */
#include "base/training/QvResearchController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseRequest.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvArmyInfo.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

#include <rapidjson/document.h>

#include <string>

namespace {

// The callers use the result without a null check, so the game data has to exist as long as the
// controller is subscribed.
QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

using C = QvResearchController;
// Converts a handler of this class to the center's general member pointer type. That is valid only
// if the observer registered with it really is a QvResearchController, which holds because init
// passes this.
auto h(void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

// uninit walks this list, so it must name the same notifications as init. One added only to init
// would stay subscribed until the destructor runs.
const char* const kObserved[] = {qvbase::kOnResearchTimer, qvbase::kOnClickResearchStart,
                                 qvbase::kOnClickResearchFinishByGem, qvbase::kOnClickResearchStartByGem,
                                 qvbase::kOnChange_Building_UpgradeStartTime};

// The localised name of a troop (1-10) or spell (51-53) at a level; empty otherwise.
std::string typeName(int32_t type, int32_t level) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    // The range is checked before the level is narrowed for the table: without it, troop level 257
    // would wrap to 1 and yield another row's name.
    if (table == nullptr || level < 0 || level > 255) {
        return std::string();
    }
    if (QvArmyInfo::isTroopType(type)) {
        const stTroop_ResTable* row = table->getTroopRes(static_cast<int8_t>(type), static_cast<uint8_t>(level));
        return row != nullptr ? QvTableUtil::getString(row->sid_name) : std::string();
    }
    if (QvArmyInfo::isSpellType(type)) {
        const stSpell_ResTable* row = table->getSpellResTable(static_cast<int8_t>(type), static_cast<int8_t>(level));
        return row != nullptr ? QvTableUtil::getString(row->sid_name) : std::string();
    }
    return std::string();
}

}  // namespace

QvResearchController::~QvResearchController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvResearchController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&C::onEndTimeResearch), qvbase::kOnResearchTimer);
    center->addObserver(this, h(&C::onResearchStart), qvbase::kOnClickResearchStart);
    center->addObserver(this, h(&C::onResearchFinishByGem), qvbase::kOnClickResearchFinishByGem);
    center->addObserver(this, h(&C::onResearchStartByGem), qvbase::kOnClickResearchStartByGem);
    center->addObserver(this, h(&C::onChangeResearchBuildingUpgradeStartTime),
                        qvbase::kOnChange_Building_UpgradeStartTime);
    return true;
}

void QvResearchController::uninit() {
    for (const char* name : kObserved) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

// A negative type means a request without ttype, bid and use_gem, as the update and finish calls
// need; useGem is then ignored. Type 4 with useGem set and laboratory 12 sends ttype=4, bid=12 and
// use_gem=1; without useGem the parameter is left out, not sent as 0.
void QvResearchController::_send(const char* endpoint, int type, bool useGem) {
    QvRemoteAPIParam* param = qvBaseRequest(endpoint, this);
    if (type >= 0) {
        param->addInt("ttype", type);
        param->addInt("bid", gameData()->getResearchBuildingID());
        if (useGem) {
            param->addInt("use_gem", 1);
        }
    }
    // This callback form also hands over the request, from which the answer handler reads the
    // endpoint name.
    param->setResponseCallback(qv_remoteapi_response_selector(QvResearchController::onReceiveResearchRespond));
    QvRemoteAPI::call(param);
}

void QvResearchController::_playRelease() {
    QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
    // Without a world on screen or a laboratory in it the sound is skipped, and the caller's
    // request still goes out.
    QvBuildingRender* lab = world != nullptr ? world->getBuilding(gameData()->getResearchBuildingID()) : nullptr;
    if (lab != nullptr) {
        lab->playSound(QvBuildingRender::kSoundRelease);
    }
}

void QvResearchController::onEndTimeResearch(eng::Object*) {
    _playRelease();
    _send("update_research.php", -1, false);
}

void QvResearchController::onResearchStart(eng::Object* payload) {
    // A null payload or one of another class fails the cast and sends nothing.
    if (auto* start = dynamic_cast<MSG_onClickResearchStart*>(payload)) {
        _send("start_research.php", static_cast<int8_t>(start->getttype()), false);
    }
}

void QvResearchController::onResearchStartByGem(eng::Object* payload) {
    if (auto* start = dynamic_cast<MSG_onClickResearchStartByGem*>(payload)) {
        _send("start_research.php", static_cast<int8_t>(start->getttype()), true);
    }
}

void QvResearchController::onResearchFinishByGem(eng::Object* payload) {
    _playRelease();
    // The payload only has to be of the right class; its content is not read, because the request
    // names no type.
    if (dynamic_cast<MSG_onClickResearchFinishByGem*>(payload) != nullptr) {
        _send("finish_research.php", -1, false);
    }
}

void QvResearchController::onChangeResearchBuildingUpgradeStartTime(eng::Object* payload) {
    auto* changed = dynamic_cast<MSG_onChange_Building_UpgradeStartTime*>(payload);
    const int16_t lab = gameData()->getResearchBuildingID();
    // Upgrades of other buildings post the same notification, so all but the laboratory's are
    // dropped here.
    if (changed == nullptr || changed->getbid() != lab) {
        return;
    }
    const QvBuilding* building = gameData()->findBuildingConst(lab);
    // A laboratory still at level 0 asks for nothing.
    if (building != nullptr && building->getLevel() > 0) {
        _send("update_research.php", -1, false);
    }
}

void QvResearchController::onReceiveResearchRespond(int status, rapidjson::Document& answer, QvRemoteAPI* request) {
    int32_t error = 0;
    // An unreadable answer or a negative error ends here, before the user, research or army is
    // touched. A positive error does not stop the rest.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    qvApplyAnswerUser(answer);
    QvResearchInfo* research = gameData()->getResearchInfo();
    // These three must be read before the update below overwrites them. An answer that ends troop
    // 3's research to level 2 carries type 0 and level 0, and the message would then have no name
    // and the wrong level.
    const bool wasRunning = research->isResearching();
    const int32_t type = research->getResearchType();
    const int32_t level = research->getResearchTargetLevel();
    const rapidjson::Value* object = QvJSONReadUtil::member(answer, "research");
    // An answer without "research" leaves the state as it was, so it cannot count as an end
    // further down.
    if (object != nullptr && object->IsObject()) {
        gameData()->updateResearchInfoFromJSON(*object);
    }
    // "army" comes as an object or an array; both are applied.
    const rapidjson::Value* army = QvJSONReadUtil::member(answer, "army");
    if (army != nullptr && (army->IsObject() || army->IsArray())) {
        gameData()->updateArmyInfoFromJSON(*army, true);
    }
    // A null request gives an empty name: the data above is still applied, but nothing is
    // announced.
    const std::string endpoint = request != nullptr ? request->getAPIName() : std::string();
    // Needs a change from running to not running during this very answer, so a repeated update
    // after the end stays silent. Start answers are excluded even if they show no research
    // running.
    if ((endpoint == "finish_research.php" || endpoint == "update_research.php") && wasRunning &&
        !research->isResearching()) {
        std::string text = QvTableUtil::getString("MSG_W_TroopUp_Done");
        QvStringUtil::findAndReplace(text, "{name}", typeName(type, level), false);
        QvStringUtil::findAndReplace(text, "{lv}", std::to_string(level), false);
        auto* message = new MSG_onStringSystemMessage();
        // The autorelease pool owns the message, so nothing is released after posting.
        message->autorelease();
        message->settype(0);
        message->settext(text);
        eng::NotificationCenter::get()->postNotification(qvbase::kOnStringSystemMessage, message);
    }
}
