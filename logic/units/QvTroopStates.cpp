/*
 * Takes a troop through a battle, from choosing a target to walking, hitting, being pushed and
 * falling. The states pass their results on through the character, which carries the target ids,
 * the possession tile and the follow target, while a stun reads its origin and strength from the
 * shared proc. An onUpdate either returns STAY or fills next and returns CHANGE. The events
 * handled here only clear target ids, and the next onUpdate of the move or attack state sees both
 * at -1 and goes idle. Targets are held as ids and looked up again when needed, with a null check
 * for those that have gone.
 */
#include "logic/units/QvTroopStates.h"

#include <algorithm>
#include <vector>

#include "logic/QvSearchRadius.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvRandom.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/map/QvSearchBuildingCache.h"
#include "logic/map/QvWalkableMap.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "logic/units/QvTroopFlocker.h"
#include "logic/units/QvTroopSearch.h"

namespace {

// Must fit in int8_t, because _searchTargetCharacter casts the clamped radius to that type. Its
// loop also stops on r > 99, so a value below 100 here could leave the loop without an end when
// nothing is found.
constexpr int kLargestTroopSearchRadius = 100;
constexpr int kCrowdLimit = 5;
constexpr int kHighestCrowdLimit = 100;
constexpr int kFlockSteps = 10;
constexpr int kHitDefenderUnits = 34;  // characters of the defending side
constexpr int kHitAttackerUnits = 18;  // characters of the attacking side
// Equals kHitBuildings plus kHitDefenderUnits, 1 + 34, so it has to change together with them.
constexpr int kHitBuildingsAndDefenders = 35;
constexpr int kHitBuildings = 1;

QvVelkLogic* logic() { return QvVelkLogic::getInstance(); }

QvCharacterManager* characters() { return logic()->getCharacterManager(); }

QvMapSystem* mapSystem() { return logic()->getMapSystem(); }

// Events 0, 2 and 4 drop both targets, event 1 the building.
void dropTargets(QvCharacter* c, int event) {
    // Clears whatever target is held without comparing ids, and leaves the change of state to the
    // next onUpdate.
    switch (event) {
        case EFSMEvent::TARGET_BUILDING_DESTROYED:
        case EFSMEvent::TARGET_TROOP_FALLEN:
        case EFSMEvent::TARGET_TROOP_UNTARGETABLE:
            c->setTargetBID(-1);
            c->setTargetTID(-1);
            break;
        case EFSMEvent::BUILDING_DESTROYED_NEAR_WALL_TARGET:
            if (c->getTargetBID() != -1) {
                c->setTargetBID(-1);
            }
            break;
        default:
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- idle

QvState_TroopIdle::QvState_TroopIdle(stTroopFSMProc* proc) : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {}

void QvState_TroopIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    _wait = logic()->getIdleTick();
}

// Searches for a building first, then perhaps for a troop, and settles on one of them. A target id
// has to be set before CHANGE is returned with MOVING or ATTACKING, because both of those states
// fall back to idle when the two ids are -1.
int QvState_TroopIdle::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    const stTroopTable* row = QvTroopSearch::searchRow(c, _wait);
    if (!row) {
        return STAY;
    }

    bool buildingInRange = false;
    QvTile attackTile(0, 0);
    QvIBuilding* building = _searchTargetBuilding(*row, buildingInRange, attackTile);

    QvCharacter* troop = nullptr;
    bool troopInRange = false;
    // The building result is an input to this test, which is why the building search has to run
    // first.
    if (QvTroopSearch::looksForTroops(*row, building)) {
        troop = _searchTargetCharacter(*row, troopInRange);
        if (!troop && !building) {
            return STAY;
        }
    }

    if (troop && QvTroopSearch::troopIsNearer(c, troop, building)) {
        return QvTroopSearch::chaseTroop(c, troop, troopInRange, next);
    }

    const QvTile tile = c->getTilePos();
    const int16_t bid = building->getBID();
    // Already in range, so no route is planned and attackTile goes unused.
    if (buildingInRange) {
        c->setTargetBID(bid);
        next = ECharacterState::ATTACKING;
        return CHANGE;
    }

    // The flocker may swap the attack tile for another one under the crowd limits; without a
    // flocker the tile from the search is used as it is.
    QvTile goal = attackTile;
    if (QvTroopFlocker* flocker = logic()->getTroopFlocker()) {
        goal = flocker->findProperAttackableTilePos(attackTile, c, bid, kCrowdLimit, kHighestCrowdLimit, kFlockSteps);
    }
    // Filled by moveTo when a wall stands in the route. The end that moveTo returns, not the
    // requested goal, is stored as the possession tile.
    int16_t wallBid = -1;
    QvTile end = c->moveTo(goal, !c->getAirUnit(), &wallBid, /*flatWalls=*/false);
    const QvIBuilding* wall = QvTroopSearch::building(wallBid);
    if (!wall) {
        c->setTargetBID(bid);
        c->setPossessionTile(end);
        next = ECharacterState::MOVING;
        return CHANGE;
    }

    // A wall blocks the route: it becomes the target.
    const int code =
        QvUtil::canAttack(QvTroopSearch::asPoint(tile), wall->getCharTileCenter(), QvUtil::wholeTiles(row->rng_min),
                          QvUtil::wholeTiles(row->rng_max), QvTroopSearch::bodySize(wall), c->getAirUnit(), &end, wall);
    // The wall replaces the building that was chosen, so after the wall is destroyed the troop
    // goes idle and searches afresh. Code 0 means it can be hit from the present tile; otherwise
    // the troop walks to end, which canAttack received by address.
    c->setTargetBID(wallBid);
    if (code == 0) {
        next = ECharacterState::ATTACKING;
    } else {
        c->setPossessionTile(end);
        next = ECharacterState::MOVING;
    }
    return CHANGE;
}

// Runs the full search only when the cache has no answer. A successful search is stored under the
// troop's type and tile; a failed one is not, so the next troop searches again.
QvIBuilding* QvState_TroopIdle::_searchTargetBuilding(const stTroopTable& row, bool& inRange, QvTile& attackTile) {
    QvCharacter* c = _proc->character;
    QvSearchBuildingCache* cache = logic()->getSearchBDCache();
    int16_t bid = cache ? cache->findCache(c, inRange, attackTile) : -1;
    if (bid == -1) {
        std::vector<const QvIBuilding*> candidates;
        const auto category = static_cast<EBuildingCategory::e>(row.priority_type);
        // The order of the tests matters: searchTarget needs at least one candidate, and cache
        // comes last so that a missing cache skips the storing but not the search that fills bid.
        if (QvUtil::getTargetBuildings(c, category, candidates) > 0 &&
            QvUtil::searchTarget(c, candidates, inRange, bid, attackTile, nullptr) && cache) {
            cache->cache(c->getTType(), c->getTilePos(), bid, inRange, attackTile);
        }
    }
    return QvTroopSearch::building(bid);
}

// Widens the radius until a step finds someone, then sorts that result by distance. inRange is
// written only when a troop is returned, so the caller has to initialise it.
QvCharacter* QvState_TroopIdle::_searchTargetCharacter(const stTroopTable& row, bool& inRange) {
    const int filter = QvTroopSearch::filterFor(row, false);
    QvCharacterManager* manager = characters();
    if (!manager || filter == 0) {
        return nullptr;
    }
    QvCharacter* c = _proc->character;
    const QvTile tile = c->getTilePos();
    // Every radius below is at most the largest: nothing there, nothing at all.
    if (!manager->isCharacter(QvTroopSearch::asPoint(tile), 0, kLargestTroopSearchRadius, filter)) {
        return nullptr;
    }
    std::vector<QvCharacter*> found;
    int r = logic()->getTroopSearchArea();
    const float growth = logic()->getTroopSearchAreaInc();
    for (;;) {
        // The clamp turns a negative or oversized search area into 0 to 100, which also keeps the
        // cast from changing the value.
        const int8_t radius = static_cast<int8_t>(std::max(0, std::min(r, kLargestTroopSearchRadius)));
        manager->findCharacters(QvTroopSearch::asPoint(tile), 0, radius, filter, found);
        // The search at the largest radius is the last one, even if it finds nothing. An area of
        // 10 with a growth of 1.5 gives the radii 10, 15, 22, 33, 49, 73 and 100, as long as
        // qvLeastGrownRadius does not ask for more.
        if (r > 99 || !found.empty()) {
            break;
        }
        // A factor that barely grows the radius grows it by the least growth;
        // one that grows it past the int range (a broken table) to the largest.
        const float scaled = static_cast<float>(r) * growth;
        // This value stays when scaled is NaN or too far below zero, since both tests below are
        // then false and converting such a float to int would be undefined.
        int grown = r + 1;
        if (scaled >= static_cast<float>(kLargestTroopSearchRadius)) {
            grown = kLargestTroopSearchRadius;
        } else if (scaled > -2147483520.0f) {
            grown = static_cast<int>(scaled);
        }
        r = std::min(std::max(grown, qvLeastGrownRadius(r)), kLargestTroopSearchRadius);
    }
    if (found.empty()) {
        return nullptr;
    }
    QvUtil::sortCharactersByDistance(found, tile);
    // Relies on the sort above, so that the first unmarked troop is also the nearest unmarked one.
    // An entry has to come back even when all are marked, because chosen is dereferenced next.
    QvCharacter* chosen = QvTroopSearch::firstUnmarked(found);
    inRange = QvTroopSearch::inRange(row, QvUtil::getDistance(tile, chosen->getTilePos()));
    return chosen;
}

// ---------------------------------------------------------------- move

QvState_TroopMove::QvState_TroopMove(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::MOVING, proc),
      _stealth(false),
      _stealthDuration(0.0f),
      _unstealthDuration(0.0f),
      _hidden(false),
      _elapsed(0.0f) {}

void QvState_TroopMove::onEnter(int /*previous*/) {
    QvCharacter* c = _proc->character;
    c->setState(ECharacterState::MOVING);
    // onUpdate takes a cleared flag for the end of the route and turns to attacking, so the flag
    // has to be set before the first update.
    c->setMoving(true);
    // Starting from the present tile means that range is first tested once the troop has reached
    // another tile.
    _lastTile = c->getTilePos();
    if (c->getTargetBID() != -1) {
        c->refinePath(c->getTargetBID());
    }
    // Each walk begins hidden with a fresh phase, whatever phase the previous walk ended in.
    if (_stealth) {
        _elapsed = 0.0f;
        _hidden = true;
        logic()->getLogicEventHandler()->doStealthUnit(c->getTID());
    }
}

int QvState_TroopMove::onUpdate(float dt, int& next) {
    QvCharacter* c = _proc->character;
    if (_stealth) {
        // Hidden and visible phases alternate, each timed from zero. With durations of 3 and 2 the
        // troop is hidden for 3, visible for 2, then hidden again; time beyond a phase's limit is
        // dropped, not carried over.
        _elapsed = _elapsed + dt;
        if (_hidden && _elapsed >= _stealthDuration) {
            _hidden = false;
            _elapsed = 0.0f;
            logic()->getLogicEventHandler()->doUnstealthUnit(c->getTID());
        } else if (!_hidden && _elapsed >= _unstealthDuration) {
            _hidden = true;
            _elapsed = 0.0f;
            logic()->getLogicEventHandler()->doStealthUnit(c->getTID());
        }
    }
    // Has to come before the moving test, or a troop that stopped after losing its target would
    // turn to attacking nothing.
    if (c->getTargetTID() == -1 && c->getTargetBID() == -1) {
        next = ECharacterState::IDLE;
        return CHANGE;
    }
    if (!c->getMoving()) {
        next = ECharacterState::ATTACKING;
        return CHANGE;
    }
    const QvTile tile = c->getTilePos();
    if (tile == _lastTile) {
        return STAY;
    }
    // Updated before the tests below, so range is tested at most once per tile entered. If a
    // building underfoot puts the test off, the next chance comes on the next tile.
    _lastTile = tile;
    QvMapSystem* map = mapSystem();
    const QvWalkableMap* walkable = map ? map->getWalkableMap() : nullptr;
    if (walkable) {
        const QvIBuilding* under = QvTroopSearch::building(walkable->getBID(tile));
        // Without this a troop that came into range here would stop and fight on top of the
        // building. Destroyed buildings do not hold it back.
        if (under && !under->getDestroy()) {
            return STAY;  // walking over a standing building
        }
    }
    const stTroopTable* row = c->getTable();
    if (!row) {
        return STAY;
    }
    if (c->getTargetTID() != -1) {
        const QvCharacter* troop = QvTroopSearch::character(c->getTargetTID());
        if (!troop) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
        if (QvTroopSearch::inRange(*row, QvUtil::getDistance(tile, troop->getTilePos()))) {
            next = ECharacterState::ATTACKING;
            return CHANGE;
        }
    } else if (const QvIBuilding* building = QvTroopSearch::building(c->getTargetBID())) {
        if (QvTroopSearch::canAttack(c, *row, building, nullptr) == 0) {
            next = ECharacterState::ATTACKING;
            return CHANGE;
        }
    }
    return STAY;
}

void QvState_TroopMove::onExit(int /*next*/) {
    QvCharacter* c = _proc->character;
    c->setMoving(false);
    // Ends the following that the attack state asks for when its target troop has moved out of
    // range, so it lasts for one walk.
    c->setFollowTarget(-1);
    // Sent even during a visible phase, so that the walk does not end with the troop still hidden.
    if (_stealth) {
        logic()->getLogicEventHandler()->doUnstealthUnit(c->getTID());
    }
}

void QvState_TroopMove::onEvent(int event) {
    QvCharacter* c = _proc->character;
    if (c->getTargetTID() == -1 && c->getTargetBID() == -1) {
        return;
    }
    dropTargets(c, event);
}

// ---------------------------------------------------------------- attack

QvState_TroopAttack::QvState_TroopAttack(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::ATTACKING, proc),
      _healer(false),
      _dropBomb(false),
      _bombBox(false),
      _tickCount(0),
      _killMarkedTid(-1) {}

void QvState_TroopAttack::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::ATTACKING);
    _beginAttack();
}

// Starts one attack cycle, both on entry and from onUpdate whenever a cycle ends with the target
// still valid. If the target cannot be found, the direction stays 0 and the cycle runs all the
// same.
void QvState_TroopAttack::_beginAttack() {
    QvCharacter* c = _proc->character;
    const QvTile tile = c->getTilePos();
    auto dir = static_cast<EDirection::e>(0);
    QvCharacter* troop = nullptr;
    const bool atTroop = c->getTargetTID() != -1;
    if (atTroop) {
        troop = QvTroopSearch::character(c->getTargetTID());
        if (troop) {
            dir = QvUtil::getTileWorldDirection(tile, troop->getTilePos());
        }
    } else if (const QvIBuilding* building = QvTroopSearch::building(c->getTargetBID())) {
        dir = QvUtil::getTileWorldDirection(tile, QvTroopSearch::truncated(building->getCharTileCenter()));
    }
    c->setAttackDir(dir);

    _tickCount = 0;
    logic()->getLogicEventHandler()->onTroopAttackBegin(c->getTID(), !atTroop,
                                                        atTroop ? c->getTargetTID() : c->getTargetBID());

    // Each attack cycle holds at most one mark on its target.
    _releaseKillMark();
    // Marks the target when one hit exceeds the full hp of its row, not its remaining health: hp
    // 40 against damage 45 sets the mark, 45 against 45 does not.
    if (troop) {
        const stTroopTable* targetRow = troop->getTable();
        if (targetRow) {
            const int16_t damage = targetRow->isflying == 1 ? c->getAirDamage() : c->getGroundDamage();
            if (targetRow->hp < damage) {
                troop->setKillAtOnce();
                _killMarkedTid = troop->getTID();
            }
        }
    }
}

// The count goes up first, so the first update of a cycle is tick 1. With atk_hit_tick 5 and
// spd_atk_tick 20 the troop hits on tick 5, checks the target on tick 20 and starts again from 0,
// so its hits are 20 ticks apart. If both values are equal, hit and check share one update.
int QvState_TroopAttack::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    _tickCount = _tickCount + 1;
    // Tested on each tick, ahead of the cycle ticks, so a target dropped by an event ends the
    // attack in mid-cycle.
    if (c->getTargetTID() == -1 && c->getTargetBID() == -1) {
        next = ECharacterState::IDLE;
        return CHANGE;
    }
    const stTroopTable* row = c->getTable();
    if (!row) {
        return STAY;
    }

    // Between the hit and the next cycle the target is not looked at.
    if (_tickCount != row->atk_hit_tick && _tickCount != row->spd_atk_tick) {
        return STAY;
    }
    if (c->getTargetTID() != -1) {
        QvCharacter* troop = QvTroopSearch::character(c->getTargetTID());
        if (_tickCount == row->atk_hit_tick) {
            // troop may be null, in which case no hit is made. The bomb carrier is then not used
            // up either and stays until the end of the cycle.
            _doHit(troop, *row);
            if (_bombBox && troop) {
                next = ECharacterState::FINAL;
                return CHANGE;
            }
        }
        if (_tickCount != row->spd_atk_tick) {
            return STAY;
        }
        // A healer is done once its target is at full health, while other troops go on until the
        // target is gone or out of range.
        if (!troop || (_healer && troop->isFullHP())) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
        if (QvTroopSearch::inRange(*row, QvUtil::getDistance(c->getTilePos(), troop->getTilePos()))) {
            _beginAttack();
            return STAY;
        }
        // The target id stays set, so the walk goes after the same troop. Leaving through onExit
        // also takes back the kill mark.
        c->setFollowTarget(troop->getTID());
        next = ECharacterState::MOVING;
        return CHANGE;
    }

    const QvIBuilding* building = QvTroopSearch::building(c->getTargetBID());
    if (_tickCount == row->atk_hit_tick) {
        // Called even with a null building, because a bomb-dropping flyer hits the ground below it
        // regardless.
        _doHit(building, *row);
        if (_bombBox && building) {
            next = ECharacterState::FINAL;
            return CHANGE;
        }
    }
    if (_tickCount != row->spd_atk_tick) {
        return STAY;
    }
    // A building gets no range test before the next cycle, unlike a troop target.
    if (!building || building->getDestroy()) {
        next = ECharacterState::IDLE;
        return CHANGE;
    }
    if (_healer) {
        const stBuildingTable* brow = building->getBuildingTable();
        if (brow && building->getHP() == brow->hp) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
    }
    _beginAttack();
    return STAY;
}

void QvState_TroopAttack::_doHit(QvCharacter* target, const stTroopTable& row) {
    QvCombatSystem* combat = logic()->getCombatSystem();
    if (!combat || !target) {
        return;
    }
    QvCharacter* c = _proc->character;
    const QvTile tile = c->getTilePos();
    const QvTile targetTile = target->getTilePos();
    // Distance divided by proj_dist: a distance of 6 with proj_dist 12 gives a delay of 0.5. A
    // proj_dist of 0 means no delay, and the test keeps it out of the division.
    float delay = 0.0f;
    if (row.proj_dist > 0.0f) {
        delay = QvUtil::getDistance(tile, targetTile) / row.proj_dist;
    }
    const auto category = static_cast<EBuildingCategory::e>(row.priority_type);
    if (row.rad_splash > 0.0f) {
        // A healer's hits reach its own side.
        const bool againstDefender = c->getAttacker() != _healer;
        // For an attacker that is no healer the comparison is true and defenders are hit. For an
        // attacking healer it is false and the hit goes to attacking units, as it does for a
        // defending troop that is no healer.
        combat->hitPosition(c->getTID(), -1, againstDefender ? kHitDefenderUnits : kHitAttackerUnits,
                            QvTroopSearch::asPoint(targetTile), c->getGroundDamage(), c->getAirDamage(), row.rad_splash,
                            row.bounce_dist, category, row.priority_mod, delay, 0);
    } else {
        combat->hitTarget_Troop(c->getTID(), -1, target->getTID(), c->getGroundDamage(), c->getAirDamage(),
                                row.bounce_dist, QvTroopSearch::asPoint(targetTile), delay, row.rad_splash);
    }
    logic()->getLogicEventHandler()->onTroopFire(c->getTID(), false, target->getTID(), delay);
}

// Chooses between a bomb at the flyer's own tile, a splash at the building's centre and a single
// hit. The null test follows the bomb case because only that case can do without a target.
void QvState_TroopAttack::_doHit(const QvIBuilding* target, const stTroopTable& row) {
    QvCombatSystem* combat = logic()->getCombatSystem();
    if (!combat) {
        return;
    }
    QvCharacter* c = _proc->character;
    const QvTile tile = c->getTilePos();
    const auto category = static_cast<EBuildingCategory::e>(row.priority_type);
    if (_dropBomb) {
        // The bomb falls where the flyer is, whether or not its target still stands.
        combat->hitPosition(c->getTID(), -1, c->getAttacker() ? kHitBuildingsAndDefenders : kHitAttackerUnits,
                            QvTroopSearch::asPoint(tile), c->getGroundDamage(), c->getAirDamage(), row.rad_splash,
                            row.bounce_dist, category, row.priority_mod, 0.0f, 0);
        // Takes the id from the character, since target may be null here.
        logic()->getLogicEventHandler()->onTroopFire(c->getTID(), true, c->getTargetBID(), 0.0f);
        return;
    }
    if (!target) {
        return;
    }
    const QvPoint centre = target->getCharTileCenter();
    float delay = 0.0f;
    if (row.proj_dist > 0.0f) {
        // The delay is measured to the centre truncated to a tile, while a splash uses the exact
        // centre.
        delay = QvUtil::getDistance(tile, QvTroopSearch::truncated(centre)) / row.proj_dist;
    }
    if (row.rad_splash > 0.0f) {
        combat->hitPosition(c->getTID(), -1, kHitBuildings, centre, c->getGroundDamage(), c->getAirDamage(),
                            row.rad_splash, row.bounce_dist, category, row.priority_mod, delay, 0);
    } else {
        // Damage buffs do not apply to a single hit on a building.
        combat->hitTarget_Building(c->getTID(), -1, target->getBID(), row.dmg_grd, category, row.priority_mod, delay);
    }
    logic()->getLogicEventHandler()->onTroopFire(c->getTID(), true, target->getBID(), delay);
}

// Keeps the mark from outliving the attack, for example when the troop is stunned in mid-cycle.
void QvState_TroopAttack::onExit(int /*next*/) { _releaseKillMark(); }

// Works from its own stored id, because an event may already have cleared the character's target
// id. The id is reset even if the marked troop has gone, so a second call does nothing.
void QvState_TroopAttack::_releaseKillMark() {
    if (_killMarkedTid != -1) {
        if (QvCharacter* marked = QvTroopSearch::character(_killMarkedTid)) {
            marked->unsetKillAtOnce();
        }
    }
    _killMarkedTid = -1;
}

void QvState_TroopAttack::onEvent(int event) { dropTargets(_proc->character, event); }

// ---------------------------------------------------------------- stun

QvState_TroopStun::QvState_TroopStun(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::STUNNED, proc), _countdown(0) {}

// Works out where the push ends; the troop's tile itself is not set until onExit. stunOrigin and
// stunStrength have to be in the proc before entry. A strength below 1 moves nothing but still
// stuns for the full duration.
void QvState_TroopStun::onEnter(int /*previous*/) {
    QvCharacter* c = _proc->character;
    c->setState(ECharacterState::STUNNED);
    const QvTile tile = c->getTilePos();
    QvTile reached = tile;
    float s = _proc->stunStrength;
    if (s >= 1.0f) {
        const QvPoint origin = _proc->stunOrigin;
        // The casts cut toward zero, so an origin less than one tile away on both axes counts as
        // the same spot: tile (10, 10) and origin (10.5, 9.8) give 0 and 0. The direction is then
        // drawn at random, from 2 to 9 for a non-negative draw.
        const int dx = static_cast<int>(static_cast<float>(tile.x) - origin.x);
        const int dy = static_cast<int>(static_cast<float>(tile.y) - origin.y);
        EDirection::e dir;
        if (dx == 0 && dy == 0) {
            dir = static_cast<EDirection::e>(2 + logic()->getRandom()->getRandomNumber() % 8);
        } else {
            dir = QvUtil::getTileDirection(origin, QvTroopSearch::asPoint(tile));
        }
        QvMapSystem* map = mapSystem();
        const QvWalkableMap* walkable = map ? map->getWalkableMap() : nullptr;
        const float step = QvUtil::isDiagonal(dir) ? 1.414f : 1.0f;
        // Each tile uses up strength, and a diagonal one costs more. Strength 3 carries the troop
        // three tiles straight (3, 2, 1, 0) but two diagonally (3, 1.586, 0.172). Without a
        // walkable map there is no push.
        while (s >= 1.0f && walkable) {
            QvTile neighbour;
            if (!QvUtil::getDirTilePos(dir, reached, neighbour) ||
                walkable->getCost(neighbour, EWallCost::BLOCKED) > 0) {
                break;
            }
            reached = neighbour;
            s = s - step;
        }
    }
    // Set even when the troop was not pushed, because onExit reads it in either case.
    c->setBouncingTargetPos(reached);
    _countdown = kDuration;
}

int QvState_TroopStun::onUpdate(float /*dt*/, int& next) {
    // Starting from 7, the count reaches 0 on the seventh update, which is the one that leaves the
    // state.
    _countdown = _countdown - 1;
    if (_countdown <= 0) {
        next = ECharacterState::IDLE;
        return CHANGE;
    }
    return STAY;
}

void QvState_TroopStun::onExit(int /*next*/) {
    // Cleared so that a later stun does not pick up this push again.
    _proc->stunOrigin = QvPoint(0.0f, 0.0f);
    _proc->stunStrength = 0.0f;
    QvCharacter* c = _proc->character;
    c->setTilePos(c->getBouncingTargetPos());
}

// ---------------------------------------------------------------- final

QvState_TroopFinal::QvState_TroopFinal(stTroopFSMProc* proc) : QvTroopState(ECharacterState::FINAL, proc) {}

void QvState_TroopFinal::onEnter(int /*previous*/) {
    QvCharacter* c = _proc->character;
    c->setState(ECharacterState::FINAL);
    if (QvCombatSystem* combat = logic()->getCombatSystem()) {
        // Called on entry, so it happens once and is not repeated by onUpdate.
        combat->fallTroop(c->getTID());
    }
}

// The state never asks for a change, so the troop stays in it until it is removed.
int QvState_TroopFinal::onUpdate(float /*dt*/, int& /*next*/) { return STAY; }

// ---------------------------------------------------------------- ghost idle

QvState_GhostIdle::QvState_GhostIdle(stTroopFSMProc* proc) : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {}

void QvState_GhostIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    _wait = logic()->getIdleTick();
}

int QvState_GhostIdle::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    const stTroopTable* row = QvTroopSearch::searchRow(c, _wait);
    std::vector<const QvIBuilding*> candidates;
    // row is tested first because the candidate search reads its priority_type.
    if (!row || QvUtil::getTargetBuildings(c, static_cast<EBuildingCategory::e>(row->priority_type), candidates) == 0) {
        return STAY;
    }
    // Only the first candidate is tried. If it has no tile to attack from, the troop stays idle
    // and the others are not looked at.
    const QvIBuilding* nearest = candidates.front();
    QvTile attackTile = c->getTilePos();
    const int code = QvTroopSearch::canAttack(c, *row, nearest, &attackTile);
    if (code != 0 && code != 1) {
        return STAY;  // no tile to attack it from
    }
    // Code 1 means out of range but with an attack tile, so the flocker is asked only when the
    // troop has to walk.
    if (code == 1) {
        if (QvTroopFlocker* flocker = logic()->getTroopFlocker()) {
            attackTile = flocker->findProperAttackableTilePos(attackTile, c, nearest->getBID(), kCrowdLimit,
                                                              kHighestCrowdLimit, kFlockSteps);
        }
    }
    return QvTroopSearch::approachBuilding(c, nearest->getBID(), code == 0, attackTile, next);
}
