/*
 * Steers a bomb carrier to a wall or another building and takes it out of the battle once its
 * machine is in the final state. The idle state asks a shared cache for a target, then looks
 * straight ahead along its last heading, then runs a full search; approachBuilding turns the
 * result into the next state. The heading is kept in the shared _proc, so it carries over from one
 * search to the next. The common move, attack and final states do the rest.
 */
#include "logic/units/QvBombBoxTroopAI.h"

#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvAStar.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvSearchBuildingCache.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopSearch.h"

namespace {

constexpr int kMinWallNeighbours = 2;

const QvWalkableMap* walkableMap() {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getWalkableMap() : nullptr;
}

// Accepts null, so the result of a building lookup can be passed in unchecked.
bool isStandingWall(const QvIBuilding* b) { return b && b->getType() == EBuildingType::WALL && !b->getDestroy(); }

// Walks from the tile in the direction, examining at most kLookAhead tiles
// (fewer at the map's edge), for the first standing wall other than skip.
// The attack tile is the tile before it.
int16_t wallAhead(const QvWalkableMap& walkable, QvTile from, EDirection::e dir, int16_t skip, QvTile& attackTile) {
    // The starting tile itself is not examined. Starting at x = 5 along positive x with a wall at
    // x = 8, the loop looks at 6, 7 and 8 and returns the wall with 7 as the attack tile, if the
    // look reaches that far.
    QvTile previous = from;
    for (int i = 0; i < QvState_BombBoxIdle::kLookAhead; ++i) {
        QvTile tile;
        if (!QvUtil::getDirTilePos(dir, previous, tile)) {
            break;
        }
        const int16_t bid = walkable.getBID(tile);
        if (bid != skip && isStandingWall(QvTroopSearch::building(bid))) {
            attackTile = previous;
            return bid;
        }
        previous = tile;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- idle

QvState_BombBoxIdle::QvState_BombBoxIdle(stTroopFSMProc* proc) : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {}

void QvState_BombBoxIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    _wait = QvVelkLogic::getInstance()->getIdleTick();
}

int QvState_BombBoxIdle::onUpdate(float /*dt*/, int& next) {
    // The old value is tested: a wait of 3 gives three idle updates and a search on the fourth.
    // From then on the counter is no longer above zero, so each update searches until a target is
    // found.
    const int32_t w = _wait;
    _wait = w - 1;
    if (w > 0) {
        return STAY;
    }
    QvCharacter* c = _proc->character;
    bool inRange = false;
    QvTile tile(0, 0);
    QvSearchBuildingCache* cache = QvVelkLogic::getInstance()->getSearchBDCache();
    int16_t bid = cache ? cache->findCache(c, inRange, tile) : -1;
    if (bid != -1) {
        // A cached id may refer to a building that can no longer be looked up; the carrier then
        // stays idle for this tick.
        if (!QvTroopSearch::building(bid)) {
            return STAY;
        }
    } else {
        bid = _searchDeepDir(inRange, tile);
        if (bid == -1) {
            bid = _searchFull(inRange, tile);
        }
        if (bid == -1) {
            return STAY;
        }
        if (cache) {
            // Stored under troop type and tile, so a later lookup from the same spot can skip both
            // searches. Only found targets are stored.
            cache->cache(c->getTType(), c->getTilePos(), bid, inRange, tile);
        }
    }

    const EDirection::e dir = QvUtil::getTileDirection(c->getTilePos(), tile);
    // A result of NONE leaves the former heading in place for the next look ahead.
    if (dir != EDirection::NONE) {
        _proc->searchDirection = dir;
    }
    return QvTroopSearch::approachBuilding(c, bid, inRange, tile, next);
}

int16_t QvState_BombBoxIdle::_searchDeepDir(bool& inRange, QvTile& attackTile) {
    const EDirection::e dir = _proc->searchDirection;
    const QvWalkableMap* walkable = walkableMap();
    // Direction 0 ends the look ahead at once, and onUpdate goes on to the full search.
    if (dir == 0 || !walkable) {
        return -1;
    }
    // The neighbour is where the carrier is about to stand; the look starts
    // one tile further.
    QvTile first;
    if (!QvUtil::getDirTilePos(dir, _proc->character->getTilePos(), first)) {
        return -1;
    }
    const int16_t bid = wallAhead(*walkable, first, dir, -1, attackTile);
    if (bid != -1) {
        // The attack tile is at least one step from the carrier, so it has to walk before it can
        // attack.
        inRange = false;
    }
    return bid;
}

// Runs two queries. If the first picks a wall that is down, a standing wall behind it is returned;
// otherwise the second query's target wins, and the first pick is only the fallback. Both outputs
// are written only when a target is returned.
int16_t QvState_BombBoxIdle::_searchFull(bool& inRange, QvTile& attackTile) {
    QvCharacter* c = _proc->character;
    const QvTile own = c->getTilePos();

    std::vector<const QvIBuilding*> walls;
    stPath path;
    bool firstInRange = false;
    int16_t first = -1;
    QvTile firstTile(0, 0);
    // searchTarget runs only when there are candidates. If it fails, first is reset to -1 so that
    // nothing it may have written is used.
    if (QvUtil::getTargetBuildings_BombBox(c, true, kMinWallNeighbours, walls) > 0 &&
        !QvUtil::searchTarget(c, walls, firstInRange, first, firstTile, &path)) {
        first = -1;
    }

    // A wall that is already down: the next standing wall along the way.
    const QvIBuilding* chosen = QvTroopSearch::building(first);
    const QvWalkableMap* walkable = walkableMap();
    if (chosen && chosen->getType() == EBuildingType::WALL && chosen->getDestroy() && walkable) {
        EDirection::e dir;
        QvTile from;
        const size_t n = path.tiles.size();
        if (n >= 2) {
            // The heading is that of the last step: a path ending in (4,2), (5,2) gives the
            // direction from the former to the latter, and the look starts at (5,2).
            dir = QvUtil::getTileDirection(path.tiles[n - 2], path.tiles[n - 1]);
            from = path.tiles[n - 1];
        } else if (n == 1) {
            dir = QvUtil::getTileDirection(own, path.tiles[0]);
            from = path.tiles[0];
        } else {
            // Without a path, the nearer of the wall's two end tiles stands in for its last tile;
            // at equal distances the end tile is taken.
            const QvTile begin = chosen->getCharTilePosBegin();
            const QvTile end = chosen->getCharTilePosEnd();
            from = QvUtil::getDistance(own, begin) < QvUtil::getDistance(own, end) ? begin : end;
            dir = QvUtil::getTileDirection(own, from);
        }
        QvTile tile;
        const int16_t bid = wallAhead(*walkable, from, dir, first, tile);
        if (bid != -1) {
            inRange = false;
            attackTile = tile;
            return bid;
        }
    }

    std::vector<const QvIBuilding*> candidates;
    bool secondInRange = false;
    int16_t second = -1;
    QvTile secondTile(0, 0);
    // No path is requested, as only the target and its attack tile are used from here on.
    if (QvUtil::getTargetBuildings_BombBox(c, false, 0, candidates) > 0 &&
        QvUtil::searchTarget(c, candidates, secondInRange, second, secondTile, nullptr)) {
        inRange = secondInRange;
        attackTile = secondTile;
        return second;
    }
    if (first != -1) {
        inRange = firstInRange;
        attackTile = firstTile;
    }
    return first;
}

// ---------------------------------------------------------------- controller

QvBombBoxTroopAI::QvBombBoxTroopAI(QvCharacter* character) : QvICharacterController(character, true), _attack(nullptr) {
    _attack = new QvState_TroopAttack(_proc);
    // Set before the machine starts, so the attack state is never entered without it.
    _attack->setBombBox(true);
    _fsm.insertState(new QvState_BombBoxIdle(_proc));
    _fsm.insertState(new QvState_TroopMove(_proc));
    _fsm.insertState(_attack);
    _fsm.insertState(new QvState_TroopFinal(_proc));
    _fsm.start(ECharacterState::IDLE);
}

QvBombBoxTroopAI::~QvBombBoxTroopAI() = default;

void QvBombBoxTroopAI::updateOnTick(float dt) {
    QvTroopState* current = _fsm.getCurrentState();
    if (current && current->getId() == ECharacterState::FINAL) {
        if (QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem(); combat && _character) {
            combat->fallTroop(_character->getTID());
        }
        // Once in FINAL the machine is no longer updated, even if there is no combat system to
        // report the fall to.
        return;
    }
    _fsm.update(dt);
}

void QvBombBoxTroopAI::onBuildingDestroy(int16_t bid) { _onTargetBuildingDestroy(bid); }

void QvBombBoxTroopAI::onAttackedFromTroop(int16_t tid) { _addAttacker(tid); }

void QvBombBoxTroopAI::onEndCombat() { _fsm.changeState(ECharacterState::FINAL); }

// Forcing IDLE runs that state's onEnter, which reloads the wait, so a new target is looked for
// only after the idle ticks have passed.
void QvBombBoxTroopAI::forceFSMState(ECharacterState::e state) { _fsm.changeState(state); }
