/*
 * Finds a target for a troop by scanning circles of growing radius round its tile, sorts what was
 * found and picks one, then turns the choice into a target and a next state. The functions keep no
 * state of their own: wait counters, result lists and the next state belong to the caller, while
 * units, buildings and the growth factor come from the QvVelkLogic singleton. An idle state is
 * held back by searchRow, which returns null on ticks without a search.
 */
#include "logic/units/QvTroopSearch.h"

#include <algorithm>
#include <climits>

#include "logic/QvFSM.h"
#include "logic/QvSearchRadius.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

// A row with neither kind of damage sets no kind bit, leaving just the attacker bit or 0.
int QvTroopSearch::filterFor(const stTroopTable& row, bool attackingSide) {
    int filter = 0;
    if (row.dmg_grd != 0) {
        filter |= QvCharacterManager::FILTER_GROUND;
    }
    if (row.dmg_air != 0) {
        filter |= QvCharacterManager::FILTER_AIR;
    }
    if (attackingSide) {
        filter |= QvCharacterManager::FILTER_ATTACKER;
    }
    return filter;
}

bool QvTroopSearch::nextRadius(int& r, float growth, int mapSpan) {
    const float product = static_cast<float>(r) * growth;
    // A product no int holds: the largest radius when positive, else no growth.
    int next = r;
    // Converting a float that no int can hold is undefined in C++, so the range is checked first.
    // NaN fails both this test and the next, which leaves r to the least growth below. With a
    // factor of 1e30, 5 becomes 100, while -5 overflows downward and only moves to -4.
    if (product < static_cast<float>(INT_MAX) && product > static_cast<float>(INT_MIN)) {
        next = static_cast<int>(product);
    } else if (product > 0.0f) {
        next = kLargestRadius;
    }
    // Catches factors that shrink r or barely move it: 5 times 1.1 is cut to 5, so the least
    // growth makes it 6. The span is checked only here; a factor that grows r enough may carry it
    // past mapSpan.
    if (next < qvLeastGrownRadius(r)) {
        if (r >= mapSpan) {
            return false;
        }
        next = std::min(qvLeastGrownRadius(r), mapSpan);
    }
    // At the largest radius a good factor gives 100 again and still returns true, so a loop needs
    // its own stop, as findGrowing has with kStopRadius.
    r = std::min(next, kLargestRadius);
    return true;
}

// The list should be empty on entry: units already in it end the search after the first round and
// count in the returned size.
int QvTroopSearch::findGrowing(QvTile tile, int startRadius, int filter, std::vector<QvCharacter*>& out) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCharacterManager* manager = logic->getCharacterManager();
    if (!manager) {
        return static_cast<int>(out.size());
    }
    const QvPoint at(static_cast<float>(tile.x), static_cast<float>(tile.y));
    const float growth = logic->getTroopSearchAreaInc();
    const int mapSpan = QvUtil::GetWalkableMapWidth() + QvUtil::GetWalkableMapHeight();
    // The distance is an 8-bit value.
    auto radiusOf = [](int r) {
        // Clamping keeps a large radius large: 300 becomes 127, where a plain cast to 8 bits would
        // wrap it to 44.
        return static_cast<int8_t>(std::max(INT8_MIN, std::min(r, static_cast<int>(INT8_MAX))));
    };
    // No radius grows past the start or the largest: nothing there, nothing at all.
    if (!manager->isCharacter(at, 0, radiusOf(std::max(startRadius, kLargestRadius)), filter)) {
        return static_cast<int>(out.size());
    }
    int r = startRadius;
    for (;;) {
        const int8_t radius = radiusOf(r);
        manager->findCharacters(at, 0, radius, filter, out);
        // Tested after the scan, so the capped radius is still searched once. From 60 with factor
        // 2 the radii are 60 and 100, then the loop ends.
        if (!out.empty() || r > kStopRadius) {
            break;
        }
        if (!nextRadius(r, growth, mapSpan)) {
            break;
        }
    }
    return static_cast<int>(out.size());
}

QvCharacter* QvTroopSearch::nearestTarget(const QvCharacter* c, const stTroopTable& row, int startRadius, int filter,
                                          bool& inRange) {
    const QvTile tile = c->getTilePos();
    std::vector<QvCharacter*> found;
    if (findGrowing(tile, startRadius, filter, found) == 0) {
        return nullptr;
    }
    // Sorting has to come first, because firstUnmarked goes by list order and knows nothing of
    // distance. The list is not empty here, so the chosen unit is never null.
    QvUtil::sortCharactersByDistance(found, tile);
    QvCharacter* chosen = firstUnmarked(found);
    // The class name is needed because the bool parameter hides the function of the same name.
    inRange = QvTroopSearch::inRange(row, QvUtil::getDistance(tile, chosen->getTilePos()));
    return chosen;
}

QvCharacter* QvTroopSearch::healTarget(const QvCharacter* c, const stTroopTable& row, int startRadius, int filter,
                                       bool& inRange) {
    const QvTile tile = c->getTilePos();
    std::vector<QvCharacter*> found;
    if (findGrowing(tile, startRadius, filter, found) == 0) {
        return nullptr;
    }
    QvUtil::sortCharactersByDistanceAndHP(found, tile);
    // The sort alone decides here; kill marks, which matter for attack targets, are not looked at.
    QvCharacter* chosen = found.front();
    inRange = QvTroopSearch::inRange(row, QvUtil::getDistance(tile, chosen->getTilePos()));
    return chosen;
}

QvCharacter* QvTroopSearch::firstUnmarked(const std::vector<QvCharacter*>& sorted) {
    if (sorted.empty()) {
        return nullptr;
    }
    for (QvCharacter* c : sorted) {
        if (!c->getKillAtOnce()) {
            return c;
        }
    }
    return sorted.front();
}

bool QvTroopSearch::maySearch(int32_t& wait) {
    const int32_t w = wait;
    // The wait drops even when the search count refuses, and keeps falling below 0 until the
    // caller sets it again. A wait of 2 refuses two calls and lets the third through, so a refused
    // troop simply tries again on its next call.
    wait = w - 1;
    return w <= 0 && QvVelkLogic::getInstance()->getSearchCount() <= kSearchCountLimit;
}

const stTroopTable* QvTroopSearch::searchRow(const QvCharacter* c, int32_t& wait) {
    // Null also results when the character has no row, so the caller cannot tell that from a tick
    // without a search.
    return maySearch(wait) ? c->getTable() : nullptr;
}

bool QvTroopSearch::looksForTroops(const stTroopTable& row, const QvIBuilding* building) {
    return row.priority_type == EBuildingCategory::ALL_BUT_WALLS || row.priority_type == EBuildingCategory::DEFENCE ||
           !building;
}

bool QvTroopSearch::troopIsNearer(const QvCharacter* c, const QvCharacter* troop, const QvIBuilding* building) {
    const QvTile tile = c->getTilePos();
    // Equal distances go to the building, as the comparison is strict. The troop is read only when
    // there is a building.
    return !building || QvUtil::getDistance(building->getCharTileCenter(), asPoint(tile)) >
                            QvUtil::getDistance(tile, troop->getTilePos());
}

int QvTroopSearch::chaseTroop(QvCharacter* c, const QvCharacter* troop, bool inRange, int& next) {
    c->setTargetTID(troop->getTID());
    if (inRange) {
        next = ECharacterState::ATTACKING;
    } else {
        // Out of range no path is set here, only the unit to follow; approachBuilding, by
        // contrast, orders the walk itself.
        c->setFollowTarget(troop->getTID());
        next = ECharacterState::MOVING;
    }
    return QvIFSMState<QvCharacter>::CHANGE;
}

int QvTroopSearch::approachBuilding(QvCharacter* c, int16_t bid, bool inRange, QvTile attackTile, int& next) {
    c->setTargetBID(bid);
    if (inRange) {
        next = ECharacterState::ATTACKING;
    } else {
        c->moveTo(attackTile, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
        next = ECharacterState::MOVING;
    }
    return QvIFSMState<QvCharacter>::CHANGE;
}

// The upper bound is excluded: with a "rng_max" of 3, a distance of 2.9 is in range and 3.0 is
// not.
bool QvTroopSearch::inRange(const stTroopTable& row, float d) { return row.rng_min <= d && d < row.rng_max; }

// Unlike inRange this returns a code in which 0 means the building can be attacked. The building
// must not be null, since its centre is read directly.
int QvTroopSearch::canAttack(const QvCharacter* c, const stTroopTable& row, const QvIBuilding* building, QvTile* out) {
    return QvUtil::canAttack(asPoint(c->getTilePos()), building->getCharTileCenter(), QvUtil::wholeTiles(row.rng_min),
                             QvUtil::wholeTiles(row.rng_max), bodySize(building), c->getAirUnit(), out, building);
}

QvCharacter* QvTroopSearch::character(int16_t tid) {
    QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    // -1 stands for no target and is answered without asking the manager.
    return (manager && tid != -1) ? manager->getCharacter(tid) : nullptr;
}

QvIBuilding* QvTroopSearch::building(int16_t bid) {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return (map && bid != -1) ? map->getBuilding(bid) : nullptr;
}

int8_t QvTroopSearch::bodySize(const QvIBuilding* building) {
    const stBuildingTable* row = building ? building->getBuildingTable() : nullptr;
    return row ? row->size_b_x : 0;
}

QvTile QvTroopSearch::truncated(QvPoint p) {
    return QvTile(static_cast<int8_t>(static_cast<int>(p.x)), static_cast<int8_t>(static_cast<int>(p.y)));
}
