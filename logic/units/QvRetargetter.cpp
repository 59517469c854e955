/*
 * Weighs going on to a troop's building against turning on one of the troops that hit it. The
 * attackers gathered since the last answer are compared, by route cost, with what the building
 * still costs to reach. The answer is a plain yes or no: the chosen attacker is not reported, and
 * the caller has to start a new search.
 */
#include "logic/units/QvRetargetter.h"

#include <algorithm>
#include <cfloat>

#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

void QvRetargetter::addAttacker(int16_t tid) {
    if (std::find(_attackers.begin(), _attackers.end(), tid) == _attackers.end()) {
        _attackers.push_back(tid);
    }
}

bool QvRetargetter::update(QvCharacter* character) {
    if (!character || character->getRealTargetBID() == -1 || _attackers.empty()) {
        _attackers.clear();
        return false;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const QvMapSystem* map = logic->getMapSystem();
    QvAStar* finder = map ? map->getPathFinder() : nullptr;
    // Without a path finder nothing can be compared, so the attackers are kept for a later call.
    if (!finder) {
        return false;
    }
    const QvIBuilding* building = map->getBuilding(character->getRealTargetBID());
    if (!building) {
        _attackers.clear();
        return false;
    }

    const QvTable* table = logic->getTable();
    const stBuildingTable* row =
        table ? table->getBuilding(building->getType(), static_cast<uint8_t>(building->getLevel())) : nullptr;
    const QvTile at = character->getTilePos();
    const bool air = character->getAirUnit();
    const QvPoint centre = building->getCharTileCenter();

    // If no attack tile or no route to it is found, this stays at the maximum and any attacker
    // that can be reached wins.
    float goOn = FLT_MAX;
    QvTile attackTile = at;
    switch (QvUtil::canAttack(QvPoint(at.x, at.y), centre, 0, 1, row ? row->size_b_x : 0, air, &attackTile, building)) {
        case 0: {
            const QvTile centreTile(static_cast<int8_t>(static_cast<int>(centre.x)),
                                    static_cast<int8_t>(static_cast<int>(centre.y)));
            // Already in range: the straight distance to the centre stands in for a route. At 3
            // tiles, an attacker with a route of 2 wins and one with 3 does not, as the comparison
            // is strict.
            goOn = QvUtil::getDistance(at, centreTile);
            break;
        }
        case 1: {
            stPath route;
            const EWallCost::e wallCost = character->getAttacker() ? EWallCost::STORED : EWallCost::FLAT;
            if (finder->findPath(at, attackTile, 0.0f, 0, wallCost, /*stopAtWall=*/false, air, &route)) {
                goOn = route.cost;
            }
            break;
        }
        default:
            break;
    }

    QvCharacterManager* characters = logic->getCharacterManager();
    stPath route;
    // The first attacker cheaper than the building settles it, even if a later one is cheaper
    // still.
    for (int16_t tid : _attackers) {
        const QvCharacter* attacker = characters ? characters->getCharacter(tid) : nullptr;
        if (!attacker) {
            continue;
        }
        route.clear();
        if (finder->findPath(at, attacker->getTilePos(), 0.0f, 0, EWallCost::STORED, /*stopAtWall=*/false, air,
                             &route) &&
            route.cost < goOn) {
            // Clearing ends the validity of the loop's iterators, so the return must follow at
            // once.
            _attackers.clear();
            return true;
        }
    }
    _attackers.clear();
    return false;
}
