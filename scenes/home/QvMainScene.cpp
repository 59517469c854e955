/*
 * Builds the home scene and runs it from entry to exit. createScene makes the layer, whose init
 * fills the shared world view and takes it as a child; onEnter then makes the feature controllers,
 * posts the opening and shows the dialogs the user data asks for. Each frame goes through
 * advanceFrame, and onExit ends the controllers before it empties the world; the destructor ends
 * those that are left. Controllers are known by their index in a table, which creating, ending and
 * releasing share, so that table must stay the same while a scene holds controllers.
 */
#include "scenes/home/QvMainScene.h"

#include <ctime>
#include <utility>

#include "base/buildings/QvBuildingMoveController.h"
#include "base/buildings/QvBuildingUpgradeController.h"
#include "base/buildings/QvWorkerController.h"
#include "base/shop/QvShoppingController.h"
#include "base/training/QvResearchController.h"
#include "base/training/QvSpellTrainingController.h"
#include "base/training/QvTroopTrainingController.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvNoticeInfo.h"
#include "core/state/QvSimpleDefenseInfo.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacterManager.h"
#include "platform/billing/QvReceiptBillingController.h"
#include "platform/bridge/QvPlatformUtil.h"
#include "platform/options/QvOptionController.h"
#include "progress/achievements/QvAchievementController.h"
#include "progress/tutorial/QvMainSceneController.h"
#include "progress/tutorial/QvTutorialController.h"
#include "scenes/combat/QvPendingCombatResult.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvHomeControllers.h"
#include "scenes/menu/QvCombatHistoryController.h"
#include "scenes/menu/QvCombatReadyController.h"
#include "social/clan/QvClanController.h"
#include "social/clan/QvDCClan_Noti.h"
#include "social/friends/QvSocialFriendController.h"
#include "social/ranking/QvGlobalRankingController.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvUILoader.h"
#include "world/map/QvMainTouchController.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"

bool QvMainScene::ms_bFirstMainScene = true;

namespace {

template <class T>
eng::Object* makeController() {
    return T::create();
}
// The cast is unchecked: T has to be the class which the same slot's create function makes.
template <class T>
void endController(eng::Object* controller) {
    static_cast<T*>(controller)->uninit();
}
eng::Object* makeAlliedTroopController() { return QvAlliedTroopController::create(false); }
void endBilling(eng::Object* controller) { static_cast<QvIBillingController*>(controller)->uninit(); }

// Held in a function-local static, so it exists on first use, whatever the order in which files
// initialise their statics.
QvMainScene::DialogOpener& dialogOpener() {
    static QvMainScene::DialogOpener opener;
    return opener;
}

std::vector<QvMainScene::ControllerSlot>& installedTable() {
    static std::vector<QvMainScene::ControllerSlot> table;
    return table;
}

// A slot's position is its identity: getController, the ending order and the releasing order go by
// it, so inserting or moving a row means changing those lists too. A null uninit marks a
// controller that is just released.
const std::vector<QvMainScene::ControllerSlot>& realTable() {
    static const std::vector<QvMainScene::ControllerSlot> table = {
        {"QvBuildingUpgradeController", makeController<QvBuildingUpgradeController>,
         endController<QvBuildingUpgradeController>},
        {"QvResearchController", makeController<QvResearchController>, endController<QvResearchController>},
        {"QvTroopTrainingController", makeController<QvTroopTrainingController>,
         endController<QvTroopTrainingController>},
        {"QvSpellTrainingController", makeController<QvSpellTrainingController>,
         endController<QvSpellTrainingController>},
        {"QvShoppingController", makeController<QvShoppingController>, endController<QvShoppingController>},
        {"QvCombatReadyController", makeController<QvCombatReadyController>, endController<QvCombatReadyController>},
        {"QvSocialFriendController", makeController<QvSocialFriendController>, endController<QvSocialFriendController>},
        {"QvOptionController", makeController<QvOptionController>, nullptr},
        {"QvMainSceneController", makeController<QvMainSceneController>, endController<QvMainSceneController>},
        {"QvAchievementController", makeController<QvAchievementController>, endController<QvAchievementController>},
        {"QvGlobalRankingController", makeController<QvGlobalRankingController>,
         endController<QvGlobalRankingController>},
        {"QvAlliedTroopController", makeAlliedTroopController, endController<QvAlliedTroopController>},
        {"QvWorkerController", makeController<QvWorkerController>, nullptr},
        {"QvClanController", makeController<QvClanController>, endController<QvClanController>},
        {"QvBillingController_cn_brx", makeController<QvBillingController_cn_brx>, endBilling},
    };
    return table;
}

}  // namespace

// A scene dropped while on stage still ends its controllers.
QvMainScene::~QvMainScene() { _endControllers(); }

eng::Scene* QvMainScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QvMainScene* layer = QvMainScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

const std::vector<QvMainScene::ControllerSlot>& QvMainScene::getControllerTable() {
    return installedTable().empty() ? realTable() : installedTable();
}

// A table of another size is dropped in favour of the real one, as _createControllers reads
// kControllerCount slots without checking the length.
void QvMainScene::setControllerTable(std::vector<ControllerSlot> table) {
    installedTable() =
        table.size() == static_cast<size_t>(kControllerCount) ? std::move(table) : std::vector<ControllerSlot>();
}

// Leaves out 7 and 12, whose slots have no uninit.
const std::vector<int>& QvMainScene::getUninitOrder() {
    // shopping, upgrade, research, troops, spells, combat ready, friends,
    // main-scene controller, achievements, rankings, allied troops, clan, billing
    static const std::vector<int> order = {4, 0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 13, 14};
    return order;
}

// Has to name each index from 0 to 14: one left out would keep its controller retained after the
// scene is gone.
const std::vector<int>& QvMainScene::getReleaseOrder() {
    static const std::vector<int> order = {4, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    return order;
}

void QvMainScene::setDialogOpener(DialogOpener opener) { dialogOpener() = std::move(opener); }

// Gives null when an installed opener takes the request, so callers must not count on contents to
// fill in.
eng::Node* QvMainScene::_openDialog(const std::string& layout, const std::string& titleSID) {
    if (dialogOpener()) {
        dialogOpener()(layout, titleSID);
        return nullptr;
    }
    return QvUIManager::createDialog<eng::Node>(layout, titleSID);
}

// Null for an index out of range, and also before onEnter and after the controllers have been
// released.
eng::Object* QvMainScene::getController(int index) const {
    return index >= 0 && index < kControllerCount ? _controllers[index] : nullptr;
}

// Compares calendar days, not elapsed time: 23:00 to 00:00 is a new day after one hour, while
// 00:00 to 23:00 of one day is not. A last time on a later day than now gives false, and so does a
// failed conversion.
bool QvMainScene::isNewLocalDay(uint32_t last, uint32_t now) {
    if (last == 0) {
        return true;
    }
    const std::time_t lastTime = last;
    const std::time_t nowTime = now;
    std::tm lastDay{};
    std::tm nowDay{};
    if (localtime_r(&lastTime, &lastDay) == nullptr || localtime_r(&nowTime, &nowDay) == nullptr) {
        return false;
    }
    // The year decides first, because tm_yday starts again at 0: from 31 December to 1 January it
    // can fall from 364 to 0, though the day is later.
    if (lastDay.tm_year != nowDay.tm_year) {
        return lastDay.tm_year < nowDay.tm_year;
    }
    return lastDay.tm_yday < nowDay.tm_yday;
}

bool QvMainScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setAnchorPoint(eng::Point(0, 0));
    QvMainTouchController* touch = QvMainTouchController::create();
    if (touch != nullptr) {
        addChild(touch, 1, kTouchControllerTag);
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvWorldRender* world = r != nullptr ? r->worldRender : nullptr;
    // Without a world view the layer still counts as made; it then has the touch controller alone,
    // with no base and no citizens.
    if (world == nullptr) {
        return true;
    }
    std::vector<int16_t> overlaps;
    world->clearWorld();
    world->setBackground();
    world->initWorld(QvWorldRender::kGameModeOwnBase, &overlaps);
    // The world view is shared between scenes and may still hang under an earlier one, so it must
    // leave that parent before addChild. Passing false detaches it without the cleanup, as it goes
    // on being used.
    if (world->getParent() != nullptr) {
        world->removeFromParentAndCleanup(false);
    }
    addChild(world, 2, kWorldTag);
    addCitizens();
    // initWorld reported these buildings as overlapping. They are moved once the world is in
    // place, and stay put if there is no touch controller to supply the mover.
    if (!overlaps.empty() && touch != nullptr) {
        if (QvBuildingMoveController* mover = touch->getBuildingMoveController()) {
            mover->moveBuildingsToEmptyArea(overlaps);
        }
    }
    return true;
}

void QvMainScene::addCitizens() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r == nullptr || r->mapSystem == nullptr || r->characterManager == nullptr) {
        return;
    }
    const QvIBuilding* townHall = r->mapSystem->getTownHouse();
    if (townHall == nullptr) {
        return;
    }
    // One citizen per level, so a level 5 hall gives 5; each is handed to the world view at once.
    for (int i = 0; i < townHall->getLevel(); ++i) {
        const QvCharacter* citizen = r->characterManager->addCitizen(townHall->getBID());
        if (citizen != nullptr && r->worldRender != nullptr) {
            r->worldRender->updateCharacter(citizen);
        }
    }
}

void QvMainScene::_createControllers() {
    const std::vector<ControllerSlot>& table = getControllerTable();
    for (int i = 0; i < kControllerCount; ++i) {
        _controllers[i] = table[i].create();
    }
    // Controllers made with autorelease live until the pool is next emptied, so they are retained
    // before this call returns. A create function that gave null leaves its slot null, which the
    // ending and releasing loops skip.
    for (eng::Object* controller : _controllers) {
        if (controller != nullptr) {
            controller->retain();
        }
    }
}

void QvMainScene::_releaseControllers() {
    for (int i : getReleaseOrder()) {
        if (_controllers[i] != nullptr) {
            _controllers[i]->release();
            // Cleared so that a second pass, from the destructor after onExit, does not release it
            // twice.
            _controllers[i] = nullptr;
        }
    }
}

void QvMainScene::onEnter() {
    eng::Layer::onEnter();
    // On the UI root of the scene, beneath its dialogs and system messages.
    if (auto* scene = dynamic_cast<eng::Scene*>(getParent())) {
        QvUIManager::ShowHUD(QvUIManager::attachUINode(scene));
    }
    // Made before the opening is posted below, so that a controller observing it is already
    // registered.
    _createControllers();
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    // Another scene may have taken the shared world view since init; the camera effect runs just
    // while it is a child of this layer.
    if (r != nullptr && r->worldRender != nullptr && r->worldRender->getParent() == this) {
        r->worldRender->doIntroCameraEffect();
    }
    setKeypadEnabled(true);
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnMainSceneOpne);
    scheduleUpdate();
    const bool inTutorial = r != nullptr && r->tutorialController != nullptr && r->tutorialController->inTutorial();
    if (!inTutorial && r != nullptr) {
        const stGlobalTable* global = QvTableUtil::getGlobal();
        if (global != nullptr && r->soundSystem != nullptr) {
            r->soundSystem->playBGM(global->bgm_village, true);
        }
        if (r->tutorialController != nullptr) {
            r->tutorialController->start();
        }
    }
    if (eng::Node* ui = QvUIManager::getUINode(); ui != nullptr && getParent() != nullptr) {
        if (QvSystemMessage* messages = QvUILoader::loadSystemMessage("UI/QvSystemMessage.ccbi")) {
            ui->addChild(messages, QvUIManager::kZOrderSystemMessage);
        }
    }
    _showStartUpDialogs();
    QvPendingCombatResult::sendKept();  // the server was reached again
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnRequestUpdateCombatHistory);
    _showEventDialog();
    // Changed last, so isFirstMainScene still answers true to whatever runs during this first
    // entry.
    if (ms_bFirstMainScene) {
        QvPlatformUtil::onGameStart();
        ms_bFirstMainScene = false;
    }
}

// Turns what the loaded data reports into dialogs. The last find-enemy record and the notice are
// cleared here whether or not they opened one, so they do not open it again on the next visit; the
// defence list stays until the transition has finished.
void QvMainScene::_showStartUpDialogs() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvGameData* data = r != nullptr ? r->gameData : nullptr;
    if (data == nullptr) {
        return;
    }
    if (QvFindEnemyInfo* last = data->getLastFindEnemyInfo();
        last != nullptr && static_cast<int>(last->getFindEnemyMode()) == kCampaignFindEnemyMode) {
        _openDialog("UI/QvDCSinglePlay.ccbi", "Dialog_Title_SinglePlay");
    }
    data->clearLastFindEnemyInfo();
    if (QvSimpleDefenseInfo* defences = data->getSimpleDefenseInfo();
        defences != nullptr && !defences->getRecordMap().empty()) {
        _openDialog("UI/QvDCInvade_Notification.ccbi", "Dialog_Title_Attacked");
    }
    if (QvNoticeInfo* notice = data->getNoticeInfo(); notice != nullptr && notice->getClanTournament_Notice() != 0) {
        eng::Node* opened = _openDialog(QvDCClan_Tournament_Noti::kLayoutFile, QvDCClan_Tournament_Noti::kTitle);
        if (auto* result = dynamic_cast<QvDCClan_Tournament_Noti*>(opened)) {
            result->setInfo(notice->getClanTournament_Rank(), notice->getClanTournament_Prize());
        }
    }
    data->clearNoticeInfo();
}

// Opens on a new local day or for an event table version other than the last one shown, provided
// that at least one event is to be shown and no tutorial runs.
void QvMainScene::_showEventDialog() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r == nullptr || r->gameData == nullptr || r->table == nullptr || r->newContentsController == nullptr) {
        return;
    }
    if (r->tutorialController != nullptr && r->tutorialController->inTutorial()) {
        return;
    }
    QvNewContentsController* contents = r->newContentsController;
    const uint32_t now = r->gameData->getCurrentTimeSec();
    const int version = r->table->getEventVersion();
    const bool newDay = isNewLocalDay(contents->getLastEventDCOpenedTime(), now);
    if ((newDay || version != contents->getLastEventDCOpenedVersion()) && r->gameData->getEventShowNum() > 0) {
        _openDialog("UI/QvDCEvent.ccbi", "Dialog_Title_Event");
        // Recorded just when the dialog opens: a day without events to show is not used up, and an
        // event that begins later that day still brings the dialog up at the next entry.
        contents->setLastEventDCOpenedInfo(now, version);
    }
}

void QvMainScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance(); r != nullptr && r->gameData != nullptr) {
        r->gameData->clearSimpleDefenseInfo();
    }
}

void QvMainScene::update(float dt) { advanceFrame(dt); }

void QvMainScene::advanceFrame(float dt) {
    // A frame of 0.25 s counts as 0.1 s, so after a stall the game falls behind the clock rather
    // than jumping; 0.05 s passes unchanged.
    dt = dt < kMaxFrameTime ? dt : kMaxFrameTime;
    // The logic moves first, so the view is updated from this frame's state.
    QvVelkLogic::getInstance()->update(dt);
    if (QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
        r != nullptr && r->worldRender != nullptr) {
        r->worldRender->update(dt);
    }
}

void QvMainScene::onExit() {
    eng::Layer::onExit();
    // Ended while the buildings and characters still exist, since emptyWorld below takes them
    // away.
    _endControllers();
    unscheduleUpdate();
    emptyWorld();
    setKeypadEnabled(false);
}

void QvMainScene::emptyWorld() {
    if (QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance()) {
        if (r->worldRender != nullptr) {
            r->worldRender->clearWorld();
        }
        if (r->gameData != nullptr) {
            r->gameData->clearAllBuilding();
        }
        if (r->characterManager != nullptr) {
            r->characterManager->clearCharacter();
        }
    }
}

// The uninits run before the first release, so a controller can still reach another one while it
// ends. Does nothing when the slots are already null, which lets both onExit and the destructor
// call it.
void QvMainScene::_endControllers() {
    const std::vector<ControllerSlot>& table = getControllerTable();
    for (int i : getUninitOrder()) {
        if (_controllers[i] != nullptr && table[i].uninit != nullptr) {
            table[i].uninit(_controllers[i]);
        }
    }
    _releaseControllers();
}
