/*
 * Gives the home scene's controllers their common handling of notifications, and places allied
 * troops around the guild camp. Names passed to observe are remembered so that uninit can remove
 * exactly those. The troop controller observes nothing and does its work once, in init.
 */
#include "QvHomeControllers.h"

#include "EngNotificationCenter.h"
#include "QvSharedInstanceManager.h"
#include "QvUtil.h"
#include "QvWorldRender.h"
#include "map/QvMapSystem.h"
#include "state/QvGameData.h"
#include "tables/QvTable.h"
#include "tables/QvTableRows.h"
#include "units/QvCharacterManager.h"

// Covers a controller that ends without uninit; the centre must not keep a pointer to it.
QvHomeFeatureController::~QvHomeFeatureController() { eng::NotificationCenter::get()->removeAllObservers(this); }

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
    _observed.clear();
}

// Each early exit still returns true through observe, so a home without a camp or character
// manager gets a controller that placed no troops.
bool QvAlliedTroopController::init(bool showTarget) {
    _showTarget = showTarget;
    if (!QvSharedInstanceManager::isInstanciated()) {
        return observe({});
    }
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    const QvAlliedArmyInfo* info = r->gameData->getAlliedArmyInfo();
    const QvAlliedArmyInfo::ArmyList& troops =
        showTarget ? info->getTargetAlliedArmyInfo_Const() : info->getAlliedArmyInfo_Const();
    const QvIBuilding* camp = r->mapSystem != nullptr ? r->mapSystem->getGuildCamp() : nullptr;
    if (camp == nullptr || r->characterManager == nullptr) {
        return observe({});
    }
    for (const QvArmyInfo::ArmyInfo& entry : troops) {
        // Only types 1 to 10 are placed; an entry of type 51, for example, is passed over.
        if (entry.type < 1 || entry.type > 10) {
            continue;
        }
        const stTroopTable* row =
            r->table != nullptr ? r->table->getTroop(entry.type, static_cast<uint8_t>(entry.level)) : nullptr;
        // A missing table row counts as a ground unit.
        const bool flying = row != nullptr && row->isflying == 1;
        for (int i = 0; i < entry.count; ++i) {
            const QvTile tile = QvUtil::getRandomPos(camp, r->mapSystem, flying);
            const QvCharacter* unit = r->characterManager->addCharacter(
                entry.type, entry.level, tile.x, tile.y,
                QvCharacterManager::DEPLOY_VILLAGE | QvCharacterManager::DEPLOY_ALLIED);
            if (unit != nullptr && r->worldRender != nullptr) {
                r->worldRender->updateCharacter(unit);
            }
        }
    }
    return observe({});
}

// The target's army is dropped with the controller that showed it; the player's own allied army
// stays in the game data.
void QvAlliedTroopController::uninit() {
    QvHomeFeatureController::uninit();
    if (_showTarget && QvSharedInstanceManager::isInstanciated()) {
        QvSharedInstanceManager::sharedInstance()->gameData->clearTargetAlliedArmyInfo();
    }
}
