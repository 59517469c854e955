/*
 * Drives an attacking flyer through four states that share one proc: idle picks a target, move
 * flies to it, attack fights and final ends the unit's part. Idle writes the target's id on the
 * character before it asks for the next state. Move reads those ids to tell a flight with a target
 * from a plain one, and returns to idle when the target is lost. Targets are held as ids and
 * looked up when needed, because a building or troop can disappear between ticks.
 */
#include "logic/units/QvAirTroopAI.h"

#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopFlocker.h"
#include "logic/units/QvTroopSearch.h"

namespace {
constexpr int kHighestCrowdLimit = 100;
constexpr int kFlockSteps = 10;
}  // namespace

// ---------------------------------------------------------------- idle

QvState_AirTroopIdle::QvState_AirTroopIdle(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {}

void QvState_AirTroopIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    // The wait starts afresh on each entry, so a flyer that lost its target goes through it again.
    _wait = QvVelkLogic::getInstance()->getIdleTick();
}

int QvState_AirTroopIdle::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    const stTroopTable* row = QvTroopSearch::searchRow(c, _wait);
    // No row means no search in this update; the unit stays idle and asks again at the next one.
    if (!row) {
        return STAY;
    }

    QvIBuilding* building = _searchTargetBuilding(*row);
    QvCharacter* troop = nullptr;
    bool troopInRange = false;
    if (QvTroopSearch::looksForTroops(*row, building)) {
        troop = _searchTargetCharacter(*row, troopInRange);
        if (!troop && !building) {
            return STAY;
        }
    }

    // building can be null here, when only a troop was found.
    if (troop && QvTroopSearch::troopIsNearer(c, troop, building)) {
        return QvTroopSearch::chaseTroop(c, troop, troopInRange, next);
    }
    return _attackBuilding(building, *row, next);
}

// building must not be null, as its id and centre are read at once. A range above 1 leads to an
// attack tile at a distance, any other range to the tile over the centre.
int QvState_AirTroopIdle::_attackBuilding(QvIBuilding* building, const stTroopTable& row, int& next) {
    QvCharacter* c = _proc->character;
    const int16_t bid = building->getBID();
    const QvTile own = c->getTilePos();
    const QvPoint centre = building->getCharTileCenter();
    QvTile tile(0, 0);
    if (row.rng_max > 1.0f) {
        // Code 0 means the unit can attack from where it stands; otherwise tile holds the place to
        // fly to.
        const int code = QvTroopSearch::canAttack(c, row, building, &tile);
        if (c->getTType() == ECharacterType::FLYER) {
            if (code == 0) {
                c->setTargetBID(bid);
                next = ECharacterState::ATTACKING;
                return CHANGE;
            }
            // Without a flocker the tile from canAttack is used unchanged.
            if (QvTroopFlocker* flocker = QvVelkLogic::getInstance()->getTroopFlocker()) {
                tile = flocker->findProperAttackableTilePos(tile, c, bid, kCrowdLimit, kHighestCrowdLimit, kFlockSteps);
            }
            // The tile is reserved before the flight, not on arrival, so that a second flyer
            // searching from the same place is sent to another tile.
            c->setPossessionTile(tile);
            c->setTargetBID(bid);
            c->moveTo(tile, /*stopAtWall=*/false, nullptr, /*flatWalls=*/false);
            next = ECharacterState::MOVING;
            return CHANGE;
        }
        return QvTroopSearch::approachBuilding(c, bid, code == 0, tile, next);
    }

    // A flyer without reach attacks from above the building: it stops on the
    // centre's tile, one further on each axis where it comes from the far side.
    if (QvUtil::getDistance(QvTroopSearch::asPoint(own), centre) <= 1.0f) {
        c->setTargetBID(bid);
        next = ECharacterState::ATTACKING;
        return CHANGE;
    }
    // With the centre at (5.5, 3.5), a flyer from (0, 0) goes to (5, 3), one from (15, 11) to (6,
    // 4) and one from (0, 11) to (5, 4).
    const int x = static_cast<int>(centre.x) + (static_cast<float>(own.x) >= centre.x ? 1 : 0);
    const int y = static_cast<int>(centre.y) + (static_cast<float>(own.y) >= centre.y ? 1 : 0);
    return QvTroopSearch::approachBuilding(c, bid, false, QvTile(static_cast<int8_t>(x), static_cast<int8_t>(y)), next);
}

QvIBuilding* QvState_AirTroopIdle::_searchTargetBuilding(const stTroopTable& row) {
    QvCharacter* c = _proc->character;
    std::vector<const QvIBuilding*> candidates;
    // Returning on an empty result keeps front() below from being called on an empty list.
    if (QvUtil::getTargetBuildings(c, static_cast<EBuildingCategory::e>(row.priority_type), candidates) <= 0) {
        return nullptr;
    }
    QvUtil::sortBuildingsByDistance(candidates, c->getTilePos());
    // The candidates are const, so the building is looked up again by id to get a pointer the
    // caller can use freely.
    return QvTroopSearch::building(candidates.front()->getBID());
}

QvCharacter* QvState_AirTroopIdle::_searchTargetCharacter(const stTroopTable& row, bool& inRange) {
    const int filter = QvTroopSearch::filterFor(row, false);
    // Filter 0 leaves no kind of troop to look for; inRange then keeps the value the caller gave
    // it.
    if (filter == 0) {
        return nullptr;
    }
    return QvTroopSearch::nearestTarget(_proc->character, row, QvVelkLogic::getInstance()->getTroopSearchArea(), filter,
                                        inRange);
}

// ---------------------------------------------------------------- move

QvState_AirTroopMove::QvState_AirTroopMove(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::MOVING, proc), _lastTile(0, 0), _hadTarget(false) {}

void QvState_AirTroopMove::onEnter(int /*previous*/) {
    QvCharacter* c = _proc->character;
    c->setState(ECharacterState::MOVING);
    c->setMoving(true);
    // Remembered at entry because the ids may be cleared in flight: a lost target can then be told
    // from a move that never had one.
    _hadTarget = c->getTargetBID() != -1 || c->getTargetTID() != -1;
}

int QvState_AirTroopMove::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    // This test comes before the end of the route. The other way round, a flyer whose target was
    // dropped just as it arrived would go on to attack nothing.
    if (_hadTarget && c->getTargetTID() == -1 && c->getTargetBID() == -1) {
        next = ECharacterState::IDLE;
        return CHANGE;
    }
    if (!c->getMoving()) {
        next = _hadTarget ? ECharacterState::ATTACKING : ECharacterState::IDLE;
        return CHANGE;
    }
    const QvTile tile = c->getTilePos();
    // The checks below run once per new tile, so a target that falls or comes into range is
    // noticed only at the next tile. _lastTile starts as (0, 0), so a first flight from there is
    // not tested until it leaves that tile.
    if (tile == _lastTile) {
        return STAY;
    }
    if (c->getTargetTID() != -1) {
        const QvCharacter* troop = QvTroopSearch::character(c->getTargetTID());
        if (!troop) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
        const stTroopTable* row = c->getTable();
        if (row && QvTroopSearch::inRange(*row, QvUtil::getDistance(tile, troop->getTilePos()))) {
            next = ECharacterState::ATTACKING;
            return CHANGE;
        }
    }
    // Stored only when the flight goes on; the returns above leave the old tile, so a new flight
    // starting here is tested again.
    _lastTile = tile;
    return STAY;
}

void QvState_AirTroopMove::onExit(int /*next*/) {
    QvCharacter* c = _proc->character;
    c->setMoving(false);
    // Only the following ends here. The target ids stay set for the state that comes next.
    c->setFollowTarget(-1);
}

void QvState_AirTroopMove::onEvent(int event) {
    if (!_hadTarget) {
        return;
    }
    if (event == EFSMEvent::TARGET_BUILDING_DESTROYED || event == EFSMEvent::TARGET_TROOP_FALLEN) {
        QvCharacter* c = _proc->character;
        // Both ids are cleared whichever event came, and the state is not changed here: the next
        // onUpdate finds them at -1 and goes to idle.
        c->setTargetBID(-1);
        c->setTargetTID(-1);
    }
}

// ---------------------------------------------------------------- controller

QvAirTroopAI::QvAirTroopAI(QvCharacter* character) : QvICharacterController(character, true), _attack(nullptr) {
    _attack = new QvState_TroopAttack(_proc);
    // A null character is allowed for here and simply means no bombs.
    _attack->setDropBomb(character && character->getTType() == ECharacterType::BOMBER);
    _fsm.insertState(new QvState_AirTroopIdle(_proc));
    _fsm.insertState(new QvState_AirTroopMove(_proc));
    _fsm.insertState(_attack);
    _fsm.insertState(new QvState_TroopFinal(_proc));
    // Started last, once the idle state and those it leads to have been inserted.
    _fsm.start(ECharacterState::IDLE);
}

QvAirTroopAI::~QvAirTroopAI() = default;

void QvAirTroopAI::updateOnTick(float dt) { _fsm.update(dt); }

void QvAirTroopAI::onBuildingDestroy(int16_t bid) { _onTargetBuildingDestroy(bid); }

void QvAirTroopAI::onAttackedFromTroop(int16_t tid) { _addAttacker(tid); }

void QvAirTroopAI::onEndCombat() { _fsm.changeState(ECharacterState::FINAL); }

void QvAirTroopAI::forceFSMState(ECharacterState::e state) { _fsm.changeState(state); }
