/*
 * Registers and removes the observers of the home scene's plain feature controllers, and keeps the
 * clan camp filled with the allied troops. The allied controller subscribes in its constructor;
 * init then places the listed troops in the camp at once, and a later change of the list sends in
 * just the difference through the combat system. Both paths read the same list, picked by the
 * target flag, and give up quietly where the registry, the map or the camp is absent.
 */
#include "scenes/home/QvHomeControllers.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvAlliedArmyInfo.h"
#include "core/state/QvGameData.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "world/map/QvWorldRender.h"

QvHomeFeatureController::~QvHomeFeatureController() { eng::NotificationCenter::get()->removeAllObservers(this); }

// Registers each name with an empty callback and keeps it in _observed, so that uninit can remove
// exactly these names.
bool QvHomeFeatureController::observe(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        eng::NotificationCenter::get()->addObserver(this, name, [](eng::Object*) {});
        _observed.emplace_back(name);
    }
    return true;
}

void QvHomeFeatureController::uninit() {
    for (const std::string& name : _observed) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
    // Emptied so that a second uninit finds nothing left to remove.
    _observed.clear();
}

// Clan troops

namespace {

// Null means that there is no registry or no game data, so a caller that got a list may use the
// registry without checking it again.
const QvAlliedArmyInfo::ArmyList* alliedList(bool target) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    if (r == nullptr || r->gameData == nullptr) {
        return nullptr;
    }
    const QvAlliedArmyInfo* info = r->gameData->getAlliedArmyInfo();
    return target ? &info->getTargetAlliedArmyInfo_Const() : &info->getAlliedArmyInfo_Const();
}

}  // namespace

QvAlliedTroopController* QvAlliedTroopController::create(bool target) {
    auto* controller = new QvAlliedTroopController(target);
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

QvAlliedTroopController::QvAlliedTroopController(bool target) : _target(target) {
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvAlliedTroopController::_onAlliedArmyHasChanged),
        QvCoreNotifications::kOnAlliedArmyHasChanged);
}

QvAlliedTroopController::~QvAlliedTroopController() {
    // The observer goes first, so that a change of the list cannot reach a controller that is
    // being torn down.
    eng::NotificationCenter::get()->removeAllObservers(this);
    uninit();
}

bool QvAlliedTroopController::init() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const QvAlliedArmyInfo::ArmyList* list = alliedList(_target);
    // Nothing to place is still a success: with false, create would delete the controller and
    // later changes would go unheard.
    if (list == nullptr || list->empty() || r->mapSystem == nullptr || r->characterManager == nullptr) {
        return true;
    }
    const QvIBuilding* camp = r->mapSystem->getGuildCamp();
    if (camp == nullptr) {
        return true;
    }
    for (const QvArmyInfo::ArmyInfo& entry : *list) {
        // Types outside 1 to 10 stay out of the camp; a list entry of type 51 is skipped here.
        if (entry.type < 1 || entry.type > 10) {
            continue;
        }
        const stTroopTable* row =
            r->table != nullptr ? r->table->getTroop(entry.type, static_cast<uint8_t>(entry.level)) : nullptr;
        const bool flying = row != nullptr && row->isflying == 1;
        for (int i = 0; i < entry.count; ++i) {
            const QvTile tile = QvUtil::getRandomPos(camp, r->mapSystem, flying);
            const QvCharacter* troop =
                r->characterManager->addCharacter(entry.type, entry.level, tile.x, tile.y, kDeployFlagsVillage);
            if (troop != nullptr && r->worldRender != nullptr) {
                r->worldRender->updateCharacter(troop);
            }
        }
    }
    return true;
}

void QvAlliedTroopController::uninit() {
    if (QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance(); r != nullptr && r->gameData != nullptr) {
        // The target list is cleared whatever _target holds.
        r->gameData->clearTargetAlliedArmyInfo();
    }
}

void QvAlliedTroopController::_onAlliedArmyHasChanged(eng::Object*) {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const QvAlliedArmyInfo::ArmyList* list = alliedList(_target);
    if (list == nullptr || r->characterManager == nullptr) {
        return;
    }
    // A working copy, from which each standing troop takes one off its type and level. With 3
    // listed and 2 standing, 1 remains; with 1 listed and 2 standing the count is -1 and the
    // deploying loop below runs zero times.
    QvAlliedArmyInfo::ArmyList missing = *list;
    std::vector<QvCharacter*> standing;
    r->characterManager->getAlliedCharacters(standing);
    for (const QvCharacter* troop : standing) {
        for (QvArmyInfo::ArmyInfo& entry : missing) {
            if (entry.type == troop->getTType() && entry.level == troop->getTLevel()) {
                --entry.count;
            }
        }
    }
    if (r->mapSystem == nullptr || r->mapSystem->getGuildCamp() == nullptr) {
        return;
    }
    QvCombatSystem* system = QvVelkLogic::getInstance()->getCombatSystem();
    if (system == nullptr) {
        return;
    }
    for (const QvArmyInfo::ArmyInfo& entry : missing) {
        for (int i = 0; i < entry.count; ++i) {
            system->deployTroop(entry.type, entry.level, kDeployFlagsVillage, QvTile(kEntryX, kEntryY), true);
        }
    }
}
