/*
 * Keeps one walking worker for each building of type 60 and hands running building work to workers
 * that are idle. init makes the workers first and then gives them the work already under way.
 * After that two notifications drive the class: a changed upgrade start looks for an idle worker,
 * and a completed purchase of a hut adds one. All paths go through the shared game data and
 * character manager and share the id list in _workers.
 */
#include "base/buildings/QvWorkerController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvWorkerAI.h"
#include "world/map/QvWorldRender.h"

namespace {

constexpr int16_t kBuildersHut = 60;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvCharacterManager* characters() { return QvSharedInstanceManager::sharedInstance()->characterManager; }

using C = QvWorkerController;
auto h(void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

}  // namespace

QvWorkerController::QvWorkerController() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&C::_onBuildingUpgrade), qvbase::kOnChange_Building_UpgradeStartTime);
    center->addObserver(this, h(&C::_onBuyBuildingCompleted), qvbase::kOnBuyBuildingCompleted);
}

// Each observer added in the constructor needs its removal here under the same name.
QvWorkerController::~QvWorkerController() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->removeObserver(this, qvbase::kOnChange_Building_UpgradeStartTime);
    center->removeObserver(this, qvbase::kOnBuyBuildingCompleted);
}

bool QvWorkerController::init() {
    const QvGameData::BuildingMap& buildings = gameData()->getBuildingMapConst();
    for (const auto& entry : buildings) {
        if (entry.second->getType() == kBuildersHut) {
            _addWorker(entry.first);
        }
    }
    // This is a second pass because _gotoWork picks from _workers: in a single pass, a site met
    // before the huts would find nobody to send.
    for (const auto& entry : buildings) {
        _gotoWork(entry.second, true);
    }
    return true;
}

void QvWorkerController::_addWorker(int16_t bid) {
    QvCharacterManager* manager = characters();
    QvCharacter* worker = manager != nullptr ? manager->addWorker(bid) : nullptr;
    if (worker == nullptr) {
        return;
    }
    if (QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender) {
        world->updateCharacter(worker);
    }
    _workers.push_back(worker->getTID());
}

// Takes the first worker in _workers order that is at JOB_STAY_HOME. When all are busy the call
// ends without effect and nothing is queued.
void QvWorkerController::_gotoWork(const QvBuilding* building, bool atOnce) {
    QvCharacterManager* manager = characters();
    if (building == nullptr || building->getUpgradeStart() == 0 || manager == nullptr) {
        return;
    }
    for (int16_t tid : _workers) {
        QvCharacter* character = manager->getExtraCharacter(tid);
        auto* ai = character != nullptr ? dynamic_cast<QvWorkerAI*>(character->getAIController()) : nullptr;
        if (ai != nullptr && ai->getJob() == QvWorkerAI::JOB_STAY_HOME) {
            ai->setTargetBID(building->getBID(), atOnce);
            // One site takes one worker; without this return every idle worker would be sent to
            // it.
            return;
        }
    }
}

void QvWorkerController::_onBuildingUpgrade(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_onChange_Building_UpgradeStartTime*>(payload)) {
        // An unknown bid gives null and a cleared start gives 0; _gotoWork turns both away.
        _gotoWork(gameData()->findBuildingConst(static_cast<int16_t>(message->getbid())), false);
    }
}

void QvWorkerController::_onBuyBuildingCompleted(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onBuyBuildingCompleted*>(payload);
    const QvBuilding* building =
        message != nullptr ? gameData()->findBuildingConst(static_cast<int16_t>(message->getbid())) : nullptr;
    if (building != nullptr && building->getType() == kBuildersHut) {
        _addWorker(building->getBID());
    }
}
