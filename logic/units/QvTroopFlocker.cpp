/*
 * Runs a best-first search over the tiles round a crowded attack tile. The public call clears the
 * last search, expands the starting tile, then keeps taking the best open node until one is under
 * the crowd limit or the steps run out; a second pass over the examined nodes relaxes the limit.
 * Nodes belong to the pool and sit in either the open or the examined list, where they stay after
 * a call until the next one clears them.
 */
#include "logic/units/QvTroopFlocker.h"

#include <algorithm>
#include <cmath>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"

namespace {
const QvWalkableMap* walkableMap() {
    const QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getWalkableMap() : nullptr;
}

QvTile toTile(float x, float y) {
    return QvTile(static_cast<int8_t>(static_cast<int>(x)), static_cast<int8_t>(static_cast<int>(y)));
}

// Serial numbers are dealt in this order, so among neighbours of one tile with equal drift and
// step the earlier direction is taken first.
constexpr EDirection::e kDirections[] = {
    EDirection::UP,   EDirection::UP_RIGHT,  EDirection::RIGHT, EDirection::DOWN_RIGHT,
    EDirection::DOWN, EDirection::DOWN_LEFT, EDirection::LEFT,  EDirection::UP_LEFT,
};
}  // namespace

// The standard heap keeps its greatest element on top, so ordering by "taken after" brings the
// smallest drift up first. Serials are unique within a call, which leaves no ties and makes the
// result repeatable.
bool QvTroopFlocker::_isAfter(const node* a, const node* b) {
    if (a->drift != b->drift) {
        return a->drift > b->drift;
    }
    if (a->step != b->step) {
        return a->step > b->step;
    }
    return a->serial > b->serial;
}

// y stays below 256, so no two tiles share a key: (1,100) gives 356 and (2,0) gives 512. The
// largest, (127,127), gives 32639, under the 32768 entries of the array.
int QvTroopFlocker::_key(QvPoint tile) {
    // Tiles are whole numbers within 0..127 on both axes.
    return static_cast<int>(tile.x) * 256 + static_cast<int>(tile.y);
}

bool QvTroopFlocker::_visit(QvPoint tile) {
    const int key = _key(tile);
    // A key outside the array counts as visited, so the tile is dropped before anything is indexed
    // with it.
    if (key < 0 || key >= kKeyCount || _visited[static_cast<size_t>(key)] == _stamp) {
        return false;
    }
    _visited[static_cast<size_t>(key)] = _stamp;
    return true;
}

void QvTroopFlocker::_clear() {
    // Nodes go back to the pool before the lists are emptied, since the lists hold the only
    // pointers to them.
    for (node* n : _open) {
        _pool.free(n);
    }
    for (node* n : _examined) {
        _pool.free(n);
    }
    _serial = 0;
    _open.clear();
    _examined.clear();
    if (++_stamp == 0) {  // wrapped: old stamps could match again
        std::fill(_visited.begin(), _visited.end(), 0u);
        // 0 is what untouched entries hold, so a stamp of 0 would make every tile look visited.
        _stamp = 1;
    }
}

void QvTroopFlocker::_findProperAttackableTilePos(QvPoint from, QvPoint target, int8_t rngMin, int8_t rngMax,
                                                  int8_t size, bool air) {
    const QvWalkableMap* walkable = walkableMap();
    if (!walkable) {
        return;
    }
    // Drift is measured against the tile being expanded, not the first tile of the search. With
    // the centre at (4.5,4.5), a step from (7,4) to (7,5) drifts 0 and one to (7,3) about 0.37, so
    // (7,5) is taken first.
    const float d0 = QvUtil::getDistance(from, target);
    for (EDirection::e dir : kDirections) {
        QvPoint next;
        if (!QvUtil::getDirTilePos(dir, from, next)) {
            continue;
        }
        // The tile is marked before the cost and reach tests, so a rejected tile is not tested
        // again from another side. The starting tile itself is not marked and can come back as a
        // neighbour's neighbour.
        if (!_visit(next)) {
            continue;
        }
        const QvTile tile = toTile(next.x, next.y);
        if (!air && walkable->getCost(tile, EWallCost::FLAT) != 0) {
            continue;
        }
        if (QvUtil::canAttack(next, target, rngMin, rngMax, size, air, nullptr, nullptr) != 0) {
            continue;
        }
        node* n = _pool.get();
        n->serial = ++_serial;
        n->step = QvUtil::getDistance(next, from);
        n->drift = std::fabs(QvUtil::getDistance(next, target) - d0);
        n->crowd = walkable->getCharacterCountAt(tile, air);
        n->x = next.x;
        n->y = next.y;
        _open.push_back(n);
        std::push_heap(_open.begin(), _open.end(), _isAfter);
    }
}

QvTile QvTroopFlocker::findProperAttackableTilePos(QvTile tile, const QvCharacter* character, int16_t bid,
                                                   int crowdLimit, int highestLimit, int maxSteps) {
    // Clearing comes before the early returns, so even a call that finds no building releases the
    // nodes of the last one.
    _clear();
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const QvMapSystem* map = logic->getMapSystem();
    const QvWalkableMap* walkable = walkableMap();
    const QvIBuilding* building = map ? map->getBuilding(bid) : nullptr;
    const QvTable* table = logic->getTable();
    if (!walkable || !building || !character || !table) {
        return tile;
    }
    const stTroopTable* troop = character->getTable();
    const stBuildingTable* row = table->getBuilding(building->getType(), static_cast<uint8_t>(building->getLevel()));
    const int8_t rngMin = troop ? QvUtil::wholeTiles(troop->rng_min) : 0;
    const int8_t rngMax = troop ? QvUtil::wholeTiles(troop->rng_max) : 0;
    const int8_t size = row ? row->size_b_x : 0;
    const QvPoint target = building->getCharTileCenter();
    const bool air = character->getAirUnit();

    // The given tile is accepted on its crowd alone; its reach is not tested here.
    if (walkable->getCharacterCountAt(tile, air) < crowdLimit) {
        return tile;
    }

    _findProperAttackableTilePos(QvPoint(tile.x, tile.y), target, rngMin, rngMax, size, air);
    for (int steps = 0; steps < maxSteps && !_open.empty(); ++steps) {
        std::pop_heap(_open.begin(), _open.end(), _isAfter);
        node* best = _open.back();
        _open.pop_back();
        if (best->crowd < crowdLimit) {
            const QvTile result = toTile(best->x, best->y);
            // This node has left the open list and never enters the examined one, so _clear would
            // not find it; it has to be freed here, after its position is read.
            _pool.free(best);
            return result;
        }
        _examined.push_back(best);
        _findProperAttackableTilePos(QvPoint(best->x, best->y), target, rngMin, rngMax, size, air);
    }

    // Every examined tile is crowded: the one that drifts most, under a limit
    // relaxed one unit at a time.
    std::sort(_examined.begin(), _examined.end(), _isAfter);
    // Every examined tile holds at least crowdLimit units, so the first useful limit is one more.
    // With crowds of 5 and 7 and a crowdLimit of 5, limit 6 accepts the 5. The test is strict, so
    // a tile with highestLimit units is not accepted.
    for (int limit = crowdLimit + 1; limit <= highestLimit; ++limit) {
        for (const node* n : _examined) {
            if (n->crowd < limit) {
                return toTile(n->x, n->y);
            }
        }
    }
    return tile;
}
