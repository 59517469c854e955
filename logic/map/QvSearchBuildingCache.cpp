/*
 * Keeps the target choices of troops in one list per troop type and answers later troops from
 * them. Writing appends to a list; reading walks the type's whole list in insertion order, tests
 * each entry against the troop's tile and lets a later match overwrite an earlier one. The nearby
 * test runs the path finder, while the building and its range are looked up afresh through the
 * logic singleton at each read.
 */
#include "logic/map/QvSearchBuildingCache.h"

#include <algorithm>
#include <cstdlib>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"

void QvSearchBuildingCache::cache(int8_t ttype, QvTile from, int16_t bid, bool /*inRange*/, QvTile attackTile) {
    stEntry entry;
    entry.from = from;
    entry.bid = bid;
    entry.attackTile = attackTile;
    // The first choice of a type creates its list. Duplicates are kept, and the newest one wins in
    // findCache.
    _entries[ttype].push_back(entry);
}

bool QvSearchBuildingCache::_matches(const QvCharacter* character, QvTile tile, const stEntry& entry) const {
    if (entry.from == tile) {
        return true;
    }
    // The bomb carrier takes a cached choice only on the very tile.
    if (character->getTType() == ECharacterType::BOMB_CARRIER || !_pathFinder) {
        return false;
    }
    // Each expansion of the route search reaches one tile farther at most:
    // a tile beyond that many steps cannot be reached within the limit.
    const int dx = std::abs(static_cast<int>(entry.from.x) - static_cast<int>(tile.x));
    const int dy = std::abs(static_cast<int>(entry.from.y) - static_cast<int>(tile.y));
    if (std::max(dx, dy) > kNearbyIterations) {
        return false;
    }
    // The distance check is a cheap filter; the route decides. For an entry at (7, 4), tile (12,
    // 4) is 5 away and gets a search, while (13, 4) is 6 away and is refused without one.
    return _pathFinder->findPath(tile, entry.from, 0.0f, kNearbyIterations, EWallCost::STORED, /*stopAtWall=*/false,
                                 /*ignoreTerrain=*/false, nullptr);
}

int16_t QvSearchBuildingCache::findCache(const QvCharacter* character, bool& inRange, QvTile& attackTile) const {
    if (!character) {
        return -1;
    }
    auto list = _entries.find(character->getTType());
    if (list == _entries.end() || list->second.empty()) {
        return -1;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const QvMapSystem* map = logic->getMapSystem();
    const QvTile tile = character->getTilePos();
    int16_t result = -1;
    for (const stEntry& entry : list->second) {
        if (!_matches(character, tile, entry)) {
            continue;
        }
        // Written before the building lookup, so a bid the map no longer knows is still returned.
        attackTile = entry.attackTile;
        result = entry.bid;
        const QvIBuilding* building = map ? map->getBuilding(entry.bid) : nullptr;
        if (!building) {
            continue;
        }
        const stTroopTable* troop = character->getTable();
        const stBuildingTable* row = building->getBuildingTable();
        const QvPoint from(static_cast<float>(tile.x), static_cast<float>(tile.y));
        // canAttack reports success as 0. A missing table row counts as range 0 or size 0.
        inRange = QvUtil::canAttack(from, building->getCharTileCenter(), troop ? QvUtil::wholeTiles(troop->rng_min) : 0,
                                    troop ? QvUtil::wholeTiles(troop->rng_max) : 0, row ? row->size_b_x : 0,
                                    character->getAirUnit(), nullptr, building) == 0;
    }
    return result;
}

void QvSearchBuildingCache::invalidateAll() {
    // The keys stay with empty lists, which findCache treats like a missing type.
    for (auto& entry : _entries) {
        entry.second.clear();
    }
}
