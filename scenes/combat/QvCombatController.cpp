/*
 * Carries the player's side of a battle from scouting to its reports to the server. Init shows the
 * combat HUD, readies the logic and sets a scouting timer; that timer or the first accepted
 * deployment calls StartCombat. In the modes the server follows, the start is sent there and its
 * answer brings the combat id. From then on a repeated check reports the troops spent whenever
 * they have changed. The destructor ends everything through uninit, which also takes back what the
 * tutorial lent.
 */
#include "scenes/combat/QvCombatController.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTableRows.h"
#include "scenes/combat/QvHUDCombat.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/menu/QvCombatHistoryController.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldNotifications.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvRenderUtil.h"

namespace {

// Tutorial step 1 is played with a lent army: five units of type 7 at level 3. The second text
// takes it back by setting the same type to a count of zero.
constexpr const char* kTutorialArmy = "[{\"ttype\":7,\"tlevel\":3,\"cnt\":5}]";
constexpr const char* kTutorialArmyTaken = "[{\"ttype\":7,\"tlevel\":1,\"cnt\":0}]";
constexpr const char* kOnClickGenTroopOnCombat = "onClickGenTroopOnCombat";
constexpr int kDeployFlagsPlayer = 1;

// Null while there is no registry, so callers that can run during start-up or teardown test the
// result.
QvGameData* gameData() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    return r != nullptr ? r->gameData : nullptr;
}
// Without game data the mode is 0, which lies outside the modes reported to the server.
int findEnemyMode() {
    QvGameData* data = gameData();
    return data != nullptr ? static_cast<int>(data->getFindEnemyInfo()->getFindEnemyMode()) : 0;
}
bool isTroop(int type) { return type >= 1 && type <= 10; }
bool isSpell(int type) { return type >= 51 && type <= 53; }
// Modes 1 to 3 are fought with the server informed; in the others StartCombat sends nothing.
bool reportsToServer(int mode) { return mode >= 1 && mode <= 3; }

QvCombatSystem* combatSystem() { return QvVelkLogic::getInstance()->getCombatSystem(); }
QvCombatHQ* combatHQ() {
    QvCombatSystem* system = combatSystem();
    return system != nullptr ? system->getCombatHQ() : nullptr;
}

// Callers pass the scouting time when the battle is readied, 0 when it starts, and 1 to show the
// border again after a refused tile.
void renderTerritory(float time) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r != nullptr && r->worldRender != nullptr && r->worldRender->getTiledMap() != nullptr) {
        r->worldRender->getTiledMap()->renderTerritory(false, time);
    }
}

void playError() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (r != nullptr && r->soundSystem != nullptr && global != nullptr) {
        r->soundSystem->playSound(global->snd_ui_button_error);
    }
}

// The default handler serves the repeated army reports; the battle's start passes its own,
// stricter one.
void send(const char* endpoint, QvRemoteAPIParam* param, eng::Object* target,
          SEL_QvRemoteAPICallback answer = qv_remoteapi_selector(QvCombatController::onReceiveCombatStart)) {
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(endpoint);
    param->setCallback(answer);
    param->setCallbackTarget(target);
    QvRemoteAPI::call(param);
}

// False for text that does not parse, for missing game data and for an army the game data turns
// down.
bool applyArmy(const char* text) {
    rapidjson::Document army;
    army.Parse(text);
    QvGameData* data = gameData();
    return !army.HasParseError() && data != nullptr && data->updateArmyInfoFromJSON(army, false);
}

}  // namespace

// When init fails, the delete runs uninit, which removes the observers of the constructor and a
// timer init may already have set. A controller that succeeds is autoreleased, so the caller has
// to retain it.
QvCombatController* QvCombatController::create() {
    auto* controller = new QvCombatController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

QvCombatController::QvCombatController() {
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvCombatController::onClickGenTroopOnCombat), kOnClickGenTroopOnCombat);
    _observeEnd();
}

QvCombatController::~QvCombatController() { uninit(); }

bool QvCombatController::init() {
    QvGameData* data = gameData();
    if (data == nullptr) {
        return false;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (eng::Node* ui = QvUIManager::getUINode()) {
        if (QvHUDCombat* hud = QvUILoader::load<QvHUDCombat>(QvHUDCombat::kLayoutFile)) {
            const eng::Size size = ui->getContentSize();
            hud->setPosition(eng::Point(size.width / 2, size.height / 2));
            ui->addChild(hud);
        }
    }
    // Without the global table the scouting time is zero.
    const float scouting = global != nullptr ? static_cast<float>(global->time_battle_ready) : 0.0f;
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    scheduler->scheduleOnce(eng_schedule_selector(QvCombatController::onStartCombatTimer), this, scouting);
    if (data->getTutorialStep() == 1 && !applyArmy(kTutorialArmy)) {
        return false;
    }
    // Any tutorial step other than -1 cancels the timer set just above, so scouting has no time
    // limit there and the first deployment starts the battle.
    if (data->getTutorialStep() != -1) {
        scheduler->unschedule(eng_schedule_selector(QvCombatController::onStartCombatTimer), this);
    }

    const int mode = findEnemyMode();
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // Two flags follow from the mode: mode 1 gives true and true, mode 5 gives true and false, and
    // mode 6 gives false for both.
    logic->onCombatReady(data->getEgoTownHouseLevel(), mode != 6, mode < 4 || mode > 6);
    QvCombatSystem* system = combatSystem();
    if (system != nullptr) {
        // Troops and spells are counted together: 20 troops and 3 spells make 23. The allied army
        // is passed as a separate yes or no.
        system->setAllArmyCount(data->getCurTroopCount_S() + data->getCurSpellCount_S(), data->isExistAlliedArmy());
        // A player without clan data attacks with mark 0 and an empty name.
        QvClanData* ego = data->getClanInfo()->getEgoClanData();
        system->setAttackerClanMark(ego != nullptr ? ego->getMark() : 0);
        system->setAttackerClanName(ego != nullptr ? ego->getName() : std::string());
        system->setDefenderClanMark(data->getTargetClanMark());
        system->setDefenderClanName(data->getTargetClanName());
    }
    renderTerritory(scouting);
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvIBuilding* camp = r != nullptr && r->mapSystem != nullptr ? r->mapSystem->getGuildCamp() : nullptr;
    if (system != nullptr && camp != nullptr) {
        // The defender's allied troops are handed to the battle at the door of the guild camp, so
        // a base without a camp adds none.
        for (const auto& entry : data->getAlliedArmyInfo()->getTargetAlliedArmyInfo_Const()) {
            if (entry.count > 0) {
                system->addTargetAlliedArmy(entry.type, entry.level, entry.count, camp->getCharTileDoorPos());
            }
        }
    }
    return true;
}

// Can be called early and again by the destructor: the flag, set before any other work, lets the
// body run once.
void QvCombatController::uninit() {
    if (_uninited) {
        return;
    }
    _uninited = true;
    _settleLeftBattle();
    eng::NotificationCenter::get()->removeAllObservers(this);
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    scheduler->unschedule(eng_schedule_selector(QvCombatController::onStartCombatTimer), this);
    scheduler->unschedule(eng_schedule_selector(QvCombatController::_onCheckExpendArmyInCombat), this);
    scheduler->unschedule(eng_schedule_selector(QvCombatController::onEndCombatTimer), this);
    QvGameData* data = gameData();
    if (data != nullptr && data->getTutorialStep() == 1) {
        applyArmy(kTutorialArmyTaken);
    }
    // The logic may already be gone at this point, so it is peeked at rather than asked for with
    // getInstance.
    if (QvVelkLogic* logic = QvVelkLogic::peekInstance(); logic != nullptr && logic->getCombatSystem() != nullptr) {
        logic->getCombatSystem()->clearTargetAlliedTroop();
    }
}

void QvCombatController::onStartCombatTimer(float) { StartCombat(); }

// Reached from the scouting timer or from the first accepted deployment. The waiting flag makes
// the start notification go out once, and taking the timer off keeps it from starting the battle
// again after an early deployment.
void QvCombatController::StartCombat() {
    QvVelkLogic::getInstance()->onCombatStart();
    if (_waitingForStart) {
        eng::NotificationCenter::get()->postNotification(qvworld::kOnStartCombat);
        _waitingForStart = false;
    }
    renderTerritory(0.0f);
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    scheduler->unschedule(eng_schedule_selector(QvCombatController::onStartCombatTimer), this);
    const int mode = findEnemyMode();
    QvGameData* data = gameData();
    if (!reportsToServer(mode) || data == nullptr) {
        return;
    }
    _session = data->session;
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->addString("session", data->session);
    param->addString("target", std::to_string(data->getTargetUserID()));
    const int revenge = data->getFindEnemyInfo()->getRevengeCID();
    // The id of the avenged battle is added only in revenge mode and when there is one; zero means
    // none.
    if (mode == QvFindEnemyInfo::eFindEnemyMode_Revenge && revenge != 0) {
        param->addInt("revenge_cid", revenge);
    }
    send(mode == QvFindEnemyInfo::eFindEnemyMode_QuillCombat ? "quill_combat_start.php" : "combat_start.php", param,
         this, qv_remoteapi_selector(QvCombatController::_onReceiveStart));
    // The check starts before the server has answered, but does nothing until a combat id is
    // known.
    scheduler->schedule(eng_schedule_selector(QvCombatController::_onCheckExpendArmyInCombat), this, kReportInterval,
                        eng::Scheduler::kRepeatForever, kFirstReport, false);
}

void QvCombatController::_refuse(const char* sid) const {
    playError();
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnSystemMessage,
                                                     MSG_onSystemMessage::create(sid));
}

// Returns true when nothing is left to deploy, after telling the player. Mode 0 stands for the
// player's own army and mode 1 for the allied one; another mode leaves nothing to deploy and is
// refused.
bool QvCombatController::_deployCheckFailed(int mode, int8_t type) const {
    QvGameData* data = gameData();
    QvCombatHQ* hq = combatHQ();
    bool left = false;
    if (mode == 0) {
        int used = 0;
        if (hq != nullptr) {
            auto it = hq->getUseArmyCount().find(type);
            used = it != hq->getUseArmyCount().end() ? it->second : 0;
        }
        // With five units of a type and four used, one is left and the click goes on; with five
        // used it is refused. A type not yet in the used counts has used none.
        left = data->getArmyInfo_Const()->getArmyCount_S(type) - used > 0;
    } else if (mode == 1) {
        // The allied army goes in as a whole, so one deployment uses it up.
        left = data->isExistAlliedArmy() && (hq == nullptr || !hq->getDeployAllied());
    }
    if (!left) {
        // An army with no units remaining at all gets its own message; otherwise, or without
        // combat data, the player is told to pick something else.
        _refuse(hq != nullptr && hq->getAllArmyNum() < 1 ? "MSG_R_Deploy_All" : "MSG_R_Deploy_Other");
    }
    return !left;
}

// Turns a click on the map into a deployment. The stock is checked first, then the tile, and the
// battle is started only when both are accepted, so a refused click does not cut the scouting
// short.
void QvCombatController::onClickGenTroopOnCombat(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickGenTroopOnCombat*>(payload);
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvGameData* data = gameData();
    if (message == nullptr || r == nullptr || data == nullptr || r->worldRender == nullptr ||
        r->worldRender->getTiledMap() == nullptr || r->mapSystem == nullptr) {
        return;
    }
    QvTiledMap* map = r->worldRender->getTiledMap();
    const eng::Point half = map->getHalfSizeTileCoordinate(message->getPoint());
    int x = static_cast<int>(half.x);
    int y = static_cast<int>(half.y);
    const int mode = data->getSelectTroopMode();
    const int8_t type = data->getSelectTroopType();
    if (_deployCheckFailed(mode, type)) {
        return;
    }
    const QvTile buildingTile = QvUtil::charTile2buildingTile(x, y);
    bool placeable = true;
    const bool spell = mode == 0 && isSpell(type);
    // Troops and spells follow different placement rules, and the allied army follows those for
    // troops.
    if (mode == 1 || (mode == 0 && isTroop(type))) {
        placeable = r->mapSystem->isTroopPlacable(buildingTile);
    } else if (spell) {
        placeable = r->mapSystem->isSpellPlacable(buildingTile);
    }
    if (!placeable) {
        // A tile holds 8-bit coordinates, so values are limited before the cast: 200 becomes 127
        // and -300 becomes -128 instead of wrapping to another place.
        const auto clampTile = [](int v) { return static_cast<int8_t>(std::min(127, std::max(-128, v))); };
        QvTile found;
        // A blocked tile is not refused at once: a free one is looked for within kPlaceRings and
        // takes the place of the clicked one.
        if (!QvRenderUtil::getTroopPlacablePos(QvTile(clampTile(x), clampTile(y)), kPlaceRings, &found)) {
            playError();
            // During scouting init has already drawn the border, so it is shown again only once
            // the battle runs.
            if (!_waitingForStart) {
                renderTerritory(1.0f);
            }
            eng::NotificationCenter::get()->postNotification(
                QvSceneNotifications::kOnSystemMessage,
                MSG_onSystemMessage::create(spell ? "MSG_R_Deploy_Fail_Spell" : "MSG_R_Deploy_Fail_Troop"));
            return;
        }
        x = found.x;
        y = found.y;
    }
    if (const QvWalkableMap* walkable = r->mapSystem->getWalkableMap()) {
        // Keeps the tile on the walkable map: with a width of 100, x ends between 0 and 99.
        x = std::max(0, std::min(x, static_cast<int>(walkable->getWidth()) - 1));
        y = std::max(0, std::min(y, static_cast<int>(walkable->getHeight()) - 1));
    }
    const QvTile tile(static_cast<int8_t>(x), static_cast<int8_t>(y));
    // Must come before the deployment, so that the logic is already in combat when the unit
    // arrives.
    if (_waitingForStart) {
        StartCombat();
    }
    QvCombatSystem* system = combatSystem();
    if (system == nullptr) {
        return;
    }
    // Each click deploys a single unit or spell of the player's own army, at the level the game
    // data holds for its type.
    if (mode == 0) {
        system->deployTroop(type, data->getArmyInfo_Const()->getArmyLevel(type), kDeployFlagsPlayer, tile, false);
        return;
    }
    // The allied army arrives all at once on one tile: entries with counts 3 and 2 add five units.
    // The event handler is then told once, not for each unit.
    for (const auto& entry : data->getAlliedArmyInfo()->getAlliedArmyInfo_Const()) {
        for (int i = 0; i < entry.count; ++i) {
            system->addAlliedTroop(entry.type, entry.level, tile);
        }
    }
    if (QvILogicEventHandler* handler = QvVelkLogic::getInstance()->getLogicEventHandler()) {
        handler->onAlliedArmyDeployed(tile);
    }
}

// Writes the used counts as pairs of type and number: five of type 1 and two of type 7 give
// "(1,5),(7,2)". Nothing used, or no combat data, gives an empty text.
std::string QvCombatController::_getCurExpendArmy() const {
    QvCombatHQ* hq = combatHQ();
    std::string text;
    if (hq == nullptr) {
        return text;
    }
    for (const auto& used : hq->getUseArmyCount()) {
        text += (text.empty() ? "(" : ",(") + std::to_string(used.first) + "," + std::to_string(used.second) + ")";
    }
    return text;
}

void QvCombatController::_onCheckExpendArmyInCombat(float) {
    QvCombatHQ* hq = combatHQ();
    QvGameData* data = gameData();
    if (hq == nullptr || _combatID == 0 || data == nullptr) {
        return;
    }
    const std::string army = _getCurExpendArmy();
    const bool allied = hq->getDeployAllied();
    // Compares with the last report sent, so an idle stretch of the battle causes no traffic.
    if (army == _lastReportedArmy && allied == _lastReportedAllied) {
        return;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->addString("session", data->session);
    param->addInt("cid", _combatID);
    param->addString("target", std::to_string(data->getTargetUserID()));
    // The text holds the counts used so far in the battle, not the change since the last report.
    param->addString("expend_army", army);
    param->addInt("expend_army_allied", allied ? 1 : 0);
    send("combat_pre_expend.php", param, this);
    _lastReportedArmy = army;
    _lastReportedAllied = allied;
}

// Decides whether the server really opened a battle. An answer with error 0 and cid 42 counts as
// started; a negative error, a missing cid or a cid of 0 does not.
void QvCombatController::_onReceiveStart(int status, rapidjson::Document& answer) {
    int error = 0;
    int cid = 0;
    const bool readable = status == 0 && answer.IsObject() && QvJSONReadUtil::readInt(answer, "error", error);
    const bool started = readable && error >= 0 && QvJSONReadUtil::readInt(answer, "cid", cid) && cid > 0;
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const bool disconnected = status != 0 && r != nullptr && r->commonPacketController != nullptr &&
                              r->commonPacketController->isDisconnectionDialogShowing();
    // A lost connection goes the disconnection's way; a battle already ended
    // (its result or its cancel sent) has nothing left to stop.
    if (started || disconnected || _resultSent || _cancelSent) {
        onReceiveCombatStart(status, answer);
        return;
    }
    // Only a readable exchange is passed on here. With a failed status, onReceiveCombatStart would
    // switch to the loading scene, and the dialog below could not explain what happened.
    if (status == 0) {
        onReceiveCombatStart(status, answer);  // a refusal's message
    }
    // Without a battle on the server nothing could be reported: it ends before
    // a troop is spent, the server forgets any start, and the player is told.
    _resultSent = true;
    QvVelkLogic::getInstance()->onCombatEnd();
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    // Both timers are taken off because the battle is over: no more armies to report and no end to
    // wait for.
    scheduler->unschedule(eng_schedule_selector(QvCombatController::_onCheckExpendArmyInCombat), this);
    scheduler->unschedule(eng_schedule_selector(QvCombatController::onEndCombatTimer), this);
    _sendCancel(false);
    // Both handlers lead to _onReturnTown, so the dialog's ways out have the same result.
    QvDialog* dialog = QvUIManager::ShowTextDialogConfirm(
        QvTableUtil::getString("Dialog_Text_Battle_NoStart"), QvTableUtil::getString("Dialog_Title_BattleFail"), this,
        eng_callfuncN_selector(QvCombatController::_onReturnTown), this,
        eng_callfuncN_selector(QvCombatController::_onReturnTown));
    // If no dialog could be made, the return happens at once, so the player is not left in a dead
    // battle.
    if (dialog == nullptr) {
        _onReturnTown(nullptr);
    }
}

// Takes the answers of the army reports as well as those passed on by _onReceiveStart. A failed
// status ends the battle and goes back through the loading scene.
void QvCombatController::onReceiveCombatStart(int status, rapidjson::Document& answer) {
    if (status != 0) {
        QvVelkLogic::getInstance()->onCombatEnd();
        if (eng::Scene* scene = QvLoadingScene::createScene(false)) {
            eng::Director::get()->replaceScene(scene);
        }
        return;
    }
    int error = 0;
    // An answer without a readable error code is ignored, and the combat id stays as it was.
    if (!answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        return;
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    // A negative code goes to the common error handling. Otherwise, in revenge mode, the avenged
    // battle is marked in the history's disk cache so that it is known as answered.
    if (error < 0) {
        if (r != nullptr && r->commonPacketController != nullptr) {
            r->commonPacketController->HandleError(error);
        }
    } else if (findEnemyMode() == QvFindEnemyInfo::eFindEnemyMode_Revenge && gameData() != nullptr && r != nullptr &&
               r->combatHistoryController != nullptr) {
        r->combatHistoryController->setRevengedOnDiskCache(gameData()->getFindEnemyInfo()->getRevengeCID());
    }
    int cid = 0;
    // The id is replaced only when the answer carries one, so a report's answer without a cid
    // keeps the current battle. A nonzero id is what lets the repeated army check begin sending.
    if (QvJSONReadUtil::readInt(answer, "cid", cid)) {
        _combatID = cid;
    }
    // The friends list is optional and is read only when it is an array.
    if (auto friends = answer.FindMember("friends_info"); friends != answer.MemberEnd() && friends->value.IsArray()) {
        if (QvGameData* data = gameData()) {
            data->getSocialFriendInfo()->LoadQuillFriendsInfo(friends->value);
        }
    }
}
