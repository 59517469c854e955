/*
 * Builds the battle screen around the shared world renderer and keeps the combat controller alive
 * while the scene is on stage. createScene makes the layer, whose init sets up touch input, world
 * and map; onEnter then creates the controller, and onExit shuts it down before emptying the
 * world. Shared instances are looked up and checked for null, so the steps that need a missing one
 * are skipped.
 */
#include "scenes/combat/QvCombatScene.h"

#include "base/buildings/QvWorkerController.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/map/QvMapSystem.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/combat/QvCombatTouchController.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvHomeControllers.h"
#include "scenes/home/QvMainScene.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "world/map/QvWorldRender.h"

namespace {

// Without game data the battle doesn't count as a campaign. Modes 4 to 6, both included, get their
// own background and no citizens.
bool isCampaignMode() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r == nullptr || r->gameData == nullptr) {
        return false;
    }
    const int mode = static_cast<int>(r->gameData->getFindEnemyInfo()->getFindEnemyMode());
    return mode >= 4 && mode <= 6;
}

}  // namespace

// Covers a scene destroyed while it still holds a controller; after onExit the pointer is null and
// uninit isn't called again.
QvCombatScene::~QvCombatScene() {
    if (_combatController != nullptr) {
        _combatController->uninit();
    }
    qvAssignRetained(_combatController, nullptr);
    qvAssignRetained(_workerController, nullptr);
}

eng::Scene* QvCombatScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    QvCombatScene* layer = QvCombatScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, 0);
    QvUIManager::attachUINode(scene);
    return scene;
}

bool QvCombatScene::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setAnchorPoint(eng::Point(0, 0));
    if (QvCombatTouchController* touch = QvCombatTouchController::create()) {
        addChild(touch, 1, kTouchControllerTag);
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    QvWorldRender* world = r != nullptr ? r->worldRender : nullptr;
    if (world != nullptr) {
        world->clearWorld();
        if (isCampaignMode()) {
            world->setSIGBackground();
        } else {
            world->setBackground();
        }
        world->initWorld(QvWorldRender::kGameModeBattle);
        // The renderer is shared and may still hang under an earlier scene. A node can have just
        // one parent, so it is detached first; passing false keeps its actions and schedules.
        if (world->getParent() != nullptr) {
            world->removeFromParentAndCleanup(false);
        }
        addChild(world, 2, kWorldTag);
    }
    if (r != nullptr && r->mapSystem != nullptr) {
        r->mapSystem->prepareForBattle();
    }
    if (world != nullptr) {
        world->setOnBattle(false);
    }
    qvAssignRetained(_workerController, QvWorkerController::create());
    if (!isCampaignMode()) {
        QvMainScene::addCitizens();
    }
    return true;
}

void QvCombatScene::onEnter() {
    eng::Layer::onEnter();
    qvAssignRetained(_combatController, QvCombatController::create());
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    // The parent check leaves the camera alone if the renderer hangs under another node by now.
    if (r != nullptr && r->worldRender != nullptr && r->worldRender->getParent() == this) {
        r->worldRender->doIntroCameraEffect();
    }
    if (eng::Node* ui = QvUIManager::getUINode(); ui != nullptr && getParent() != nullptr) {
        if (QvSystemMessage* messages = QvUILoader::loadSystemMessage("UI/QvSystemMessage.ccbi")) {
            ui->addChild(messages, QvUIManager::kZOrderSystemMessage);
        }
    }
    // Posted once the controller exists and the message layer has been added, so observers find
    // them in place.
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnCombatSceneOpen);
    scheduleUpdate();
}

void QvCombatScene::update(float dt) { QvMainScene::advanceFrame(dt); }

void QvCombatScene::onExit() {
    eng::Layer::onExit();
    unscheduleUpdate();
    if (_combatController != nullptr) {
        // uninit carries out a combat end still pending in the logic, so it comes before the world
        // is emptied.
        _combatController->uninit();
    }
    qvAssignRetained(_combatController, nullptr);
    qvAssignRetained(_workerController, nullptr);
    QvMainScene::emptyWorld();
}
