/*
 * Keeps the score of a battle: objectives destroyed, stars, loot and troops used. readyCombat
 * resets everything and takes the loot totals and the boss flag from the map; startCombat has to
 * follow it, since the reset also wipes the objective count. During the battle onBuildingDestroyed
 * and onRobResource update the score and report each change through the logic's event handler.
 */
#include "logic/combat/QvCombatHQ.h"

#include <algorithm>

#include "logic/QvGlobal.h"
#include "logic/QvLogicTypes.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"

namespace {

bool isTownHall(int16_t btype) { return btype == EBuildingType::TOWN_HALL || btype == EBuildingType::TOWN_HALL_2; }

// Town hall, mines, collectors and storages: their loot is capped per building.
bool hasLootCap(int16_t btype) {
    switch (btype) {
        case EBuildingType::TOWN_HALL:
        case EBuildingType::TOWN_HALL_2:
        case EBuildingType::GOLD_MINE:
        case EBuildingType::GOLD_STORAGE:
        case EBuildingType::MANA_COLLECTOR:
        case EBuildingType::MANA_STORAGE:
            return true;
        default:
            return false;
    }
}

// Every type here also has a loot cap, so its loot is on record per building. Mines and collectors
// are capped too but do not count as depots.
bool isDepot(int16_t btype) {
    return btype == EBuildingType::TOWN_HALL || btype == EBuildingType::TOWN_HALL_2 ||
           btype == EBuildingType::GOLD_STORAGE || btype == EBuildingType::MANA_STORAGE;
}

QvILogicEventHandler* events() { return QvVelkLogic::getInstance()->getLogicEventHandler(); }

}  // namespace

bool QvCombatHQ::isObjectiveType(int16_t btype) {
    const bool wall = btype == EBuildingType::WALL;
    const bool trap = (btype >= EBuildingType::FIRST_NON_OBJECTIVE && btype <= EBuildingType::LAST_NON_OBJECTIVE) ||
                      (btype >= EBuildingType::FIRST_TRAP && btype <= EBuildingType::LAST_TRAP);
    return !wall && !trap;
}

// Needs a building that is not null. It ignores the destroyed flag, so it still gives the right
// answer for a building that has just fallen.
bool QvCombatHQ::isObjectiveBuilding(const QvIBuilding* building) {
    if (!isObjectiveType(building->getType())) {
        return false;
    }
    const stBuildingTable* row = building->getBuildingTable();
    return row && row->hp > 0;
}

bool QvCombatHQ::isCombatObjective(const QvIBuilding* building) {
    return isObjectiveBuilding(building) && !building->getDestroy();
}

void QvCombatHQ::clear() {
    _objectives = 0;
    _destroyedObjectives = 0;
    _robbableMaxGold = _robbableMaxMana = 0.0f;
    _robbableGold = _robbableMana = 0.0f;
    _robbedGold = _robbedMana = 0.0f;
    _stars = 0;
    _armyCount = 0;
    _haveAllied = 0;
    _deployAllied = false;
    _usedArmy.clear();
    _robbedPerBuilding.clear();
    _destroyedBuildings.clear();
    _bossBase = false;
    _bossDestroyed = false;
}

void QvCombatHQ::readyCombat(int attackerTownHallLevel, bool applyLootRatio, bool applyLevelFactor) {
    clear();
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    if (!map) {
        return;
    }
    float gold = 0.0f;
    float mana = 0.0f;
    map->updateRobbableResource(gold, mana, attackerTownHallLevel, applyLootRatio, applyLevelFactor);
    // Both start equal; robbing lowers only the remaining amount, and the maximum stays as the
    // reference.
    _robbableMaxGold = _robbableGold = gold;
    _robbableMaxMana = _robbableMana = mana;
    _bossBase = map->isExistBoss();
}

void QvCombatHQ::startCombat() {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    _objectives = map ? static_cast<int16_t>(map->getBuildingNumCombatObjective()) : 0;
    _destroyedObjectives = 0;
}

void QvCombatHQ::useArmy(int8_t ttype) {
    auto it = _usedArmy.find(ttype);
    if (it == _usedArmy.end()) {
        _usedArmy.emplace(ttype, 1);
    } else {
        ++it->second;
    }
    --_armyCount;
}

float QvCombatHQ::_percent(int destroyed) const {
    if (_objectives <= 0) {
        return 0.0f;  // a base without objectives is never half destroyed
    }
    // The casts avoid an integer division. Half of an even count gives exactly 50, so 3 of 6
    // already passes the test for half.
    return static_cast<float>(destroyed) / static_cast<float>(_objectives) * 100.0f;
}

void QvCombatHQ::_addStar() {
    ++_stars;
    // Sent after the increment, so the handler receives the new number of stars as the grade.
    events()->onChanged_CombatAccomplish(static_cast<QvGlobal::ECombatAccomplishGrade>(_stars));
}

void QvCombatHQ::_countObjective() {
    ++_destroyedObjectives;
    events()->onChanged_CombatDestroyRate(_destroyedObjectives, _objectives);
}

// The objectives counted at the start are the buildings whose row gives them
// hit points; a row without (a broken table) makes no objective to destroy.
void QvCombatHQ::onBuildingDestroyed(const QvIBuilding* building) {
    if (!building) {
        return;
    }
    const int16_t btype = building->getType();
    // The building is marked destroyed by now; what counts is its kind, and
    // that it was counted among the objectives at the start.
    const bool objective = isObjectiveBuilding(building);
    // Has to be taken before _countObjective: comparing it with the new value gives the star for
    // half only at the crossing. With 5 objectives the third takes 40 to 60 percent and earns it;
    // the fourth starts at 60 and does not.
    const float before = _percent(_destroyedObjectives);

    if (!_bossBase) {
        if (objective) {
            _countObjective();
            if (_destroyedObjectives == _objectives) {
                _addStar();
            } else if (before < 50.0f && _percent(_destroyedObjectives) >= 50.0f) {
                _addStar();
            }
        }
        // Walls and traps are listed as well, although they do not count as objectives.
        _destroyedBuildings.push_back(building->getBID());
        // Comes on top of the stars above: a town hall that falls as the second of 4 objectives
        // brings one star for reaching half and one for itself.
        if (isTownHall(btype)) {
            _addStar();
        }
        return;
    }

    // On a boss base the boss takes the place of the town hall, which earns no star of its own
    // here.
    if (btype == EBuildingType::BOSS) {
        _bossDestroyed = true;
        _addStar();
    }
    if (objective) {
        _countObjective();
        if (_destroyedObjectives == _objectives) {
            _addStar();
        }
        const float now = _percent(_destroyedObjectives);
        // The star for half needs the boss destroyed as well, and whichever comes last brings it.
        // If half is passed while the boss stands, nothing is given yet; when the boss then falls
        // at, say, 60 to 70 percent, the second condition gives it. A boss that itself crosses the
        // half meets both conditions but gets one star.
        if ((before < 50.0f && now >= 50.0f && _bossDestroyed) || (btype == EBuildingType::BOSS && now >= 50.0f)) {
            _addStar();
        }
    }
    _destroyedBuildings.push_back(building->getBID());
}

// Expects the building to carry its new hit points already, with hpBefore from before the hit.
// Falling from 400 to 300 of 500 loses a fifth, so 1000 robbable gold yields 200.
void QvCombatHQ::onRobResource(const QvIBuilding* building, int16_t hpBefore) {
    if (!building) {
        return;
    }
    const stBuildingTable* row = building->getBuildingTable();
    const int16_t max = row ? row->hp : 0;
    const float robbableGold = building->getRobbableGold();
    const float robbableMana = building->getRobbableMana();
    // Also keeps the division below from a maximum of 0.
    if (max <= 0 || !(robbableGold > 0.0f || robbableMana > 0.0f)) {
        return;
    }
    // A heal gives no loot back: the fraction never goes below 0.
    const int16_t lost = std::max<int16_t>(0, static_cast<int16_t>(hpBefore - building->getHP()));
    const float fraction = static_cast<float>(lost) / static_cast<float>(max);
    float gold = robbableGold * fraction;
    float mana = robbableMana * fraction;

    const int16_t btype = building->getType();
    if (hasLootCap(btype)) {
        const int16_t bid = building->getBID();
        auto it = _robbedPerBuilding.find(bid);
        if (it == _robbedPerBuilding.end()) {
            _robbedPerBuilding.emplace(bid, RobbedResource{bid, btype, gold, mana});
        } else {
            // A building that is healed and hit again can lose more than its full hit points in
            // total, so the sum is capped. With 900 of 1000 already taken, a share of 200 shrinks
            // to 100, and the totals and the event below use the reduced amount.
            RobbedResource& taken = it->second;
            if (taken.gold + gold > robbableGold) {
                gold = robbableGold - taken.gold;
            }
            taken.gold = taken.gold + gold;
            if (taken.mana + mana > robbableMana) {
                mana = robbableMana - taken.mana;
            }
            taken.mana = taken.mana + mana;
        }
    }
    // Types without a cap go straight into the totals and leave no record per building.
    _robbableGold -= gold;
    _robbableMana -= mana;
    _robbedGold += gold;
    _robbedMana += mana;
    // Once a capped building is exhausted both shares are 0 and no event is sent.
    if (gold > 0.0f || mana > 0.0f) {
        events()->onRobBuildingResource(building->getBID(), gold, mana, fraction);
    }
}

// Overwrites both arguments instead of adding to them. The type stored with each record decides,
// so the buildings themselves are not needed.
void QvCombatHQ::getBuildingRobbedDepotResource(float& gold, float& mana) const {
    gold = 0.0f;
    mana = 0.0f;
    for (const auto& entry : _robbedPerBuilding) {
        if (isDepot(entry.second.btype)) {
            gold += entry.second.gold;
            mana += entry.second.mana;
        }
    }
}
