/*
 * Drives troops on the defending side through a state machine that updateOnTick advances. An idle
 * state waits, searches for a target and names the next state; the move state closes the distance;
 * the attack or heal state then works in cycles counted in ticks. Healers get their own idle and
 * heal states, other troops share the common attack state. Target ids travel on the character,
 * with -1 for none, and the heal state copies them on entry, so a target has to be set before that
 * state is entered.
 */
#include "logic/units/QvAlliedTroopAI.h"

#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvBuildingAnalyzer.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvTroopSearch.h"

namespace {

// Buildings and the defender's units.
constexpr int kHitBuildingsAndDefenders = 35;

QvVelkLogic* logic() { return QvVelkLogic::getInstance(); }

}  // namespace

// ---------------------------------------------------------------- clan troop idle

QvState_AlliedTroopIdle::QvState_AlliedTroopIdle(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {}

void QvState_AlliedTroopIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    // The wait is reloaded on each entry, so a troop that falls back to idle pauses afresh instead
    // of using up what was left of an earlier wait.
    _wait = logic()->getIdleTick();
}

int QvState_AlliedTroopIdle::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    // No row means no search on this tick; the state stays put and asks again on the next update.
    const stTroopTable* row = QvTroopSearch::searchRow(c, _wait);
    if (!row) {
        return STAY;
    }
    bool inRange = false;
    const QvCharacter* troop = _searchTarget(*row, inRange);
    return troop ? QvTroopSearch::chaseTroop(c, troop, inRange, next) : STAY;
}

QvCharacter* QvState_AlliedTroopIdle::_searchTarget(const stTroopTable& row, bool& inRange) {
    // The last filter argument selects the side: true here, for attacking units, while the
    // healer's search passes false to get defending ones.
    return QvTroopSearch::nearestTarget(_proc->character, row, logic()->getTroopSearchArea(),
                                        QvTroopSearch::filterFor(row, true), inRange);
}

// ---------------------------------------------------------------- clan healer idle

QvState_AlliedTroopHealerIdle::QvState_AlliedTroopHealerIdle(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::IDLE, proc), _wait(0) {}

void QvState_AlliedTroopHealerIdle::onEnter(int /*previous*/) {
    _proc->character->setState(ECharacterState::IDLE);
    _wait = logic()->getIdleTick();
}

int QvState_AlliedTroopHealerIdle::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    const stTroopTable* row = QvTroopSearch::searchRow(c, _wait);
    if (!row) {
        return STAY;
    }
    bool inRange = false;
    // Units come before buildings: whichever unit this search returns ends the update, and the
    // building search runs only when there is none.
    if (const QvCharacter* troop = _searchTargetCharacter(*row, inRange)) {
        return QvTroopSearch::chaseTroop(c, troop, inRange, next);
    }
    QvIBuilding* building = _searchTargetBuilding();
    if (!building) {
        return STAY;
    }
    QvTile tile(0, 0);
    // canAttack returns a code, and 0 is the one that counts as in range, so using the result
    // directly as a flag would invert the choice.
    const bool buildingInRange = QvTroopSearch::canAttack(c, *row, building, &tile) == 0;
    return QvTroopSearch::approachBuilding(c, building->getBID(), buildingInRange, tile, next);
}

QvCharacter* QvState_AlliedTroopHealerIdle::_searchTargetCharacter(const stTroopTable& row, bool& inRange) {
    return QvTroopSearch::healTarget(_proc->character, row, logic()->getTroopSearchArea(),
                                     QvTroopSearch::filterFor(row, false), inRange);
}

QvIBuilding* QvState_AlliedTroopHealerIdle::_searchTargetBuilding() {
    QvMapSystem* map = logic()->getMapSystem();
    const QvBuildingAnalyzer* analyzer = map ? map->getBDAnalyzer() : nullptr;
    if (!analyzer) {
        return nullptr;
    }
    std::vector<const QvIBuilding*> damaged;
    // Leaving on a count of zero also protects front() below, which must not be called on an empty
    // vector.
    if (analyzer->getPartialDestructionBuildings(damaged) == 0) {
        return nullptr;
    }
    QvUtil::sortBuildingsByDistance(damaged, _proc->character->getTilePos());
    // The sorted list holds const pointers, so the nearest entry is looked up again by id to get
    // one the caller may change. A failed lookup gives null, which onUpdate treats as no building.
    return QvTroopSearch::building(damaged.front()->getBID());
}

// ---------------------------------------------------------------- heal

QvState_AlliedTroopHeal::QvState_AlliedTroopHeal(stTroopFSMProc* proc)
    : QvTroopState(ECharacterState::ATTACKING, proc), _targetTid(-1), _targetBid(-1), _tickCount(0) {}

void QvState_AlliedTroopHeal::onEnter(int /*previous*/) {
    QvCharacter* c = _proc->character;
    c->setState(ECharacterState::ATTACKING);
    // The ids are copied once per entry. _beginHeal and onUpdate read the copies, so a target
    // changed on the character later has no effect until the state is entered again.
    _targetBid = c->getTargetBID();
    _targetTid = c->getTargetTID();
    _beginHeal();
}

// Starts one heal cycle, on entry and again whenever a finished cycle is to be repeated, so the
// event handler hears one begin per cycle. At most one of the two ids may be set: the direction
// checks the troop first, the event the building.
void QvState_AlliedTroopHeal::_beginHeal() {
    QvCharacter* c = _proc->character;
    const QvTile tile = c->getTilePos();
    // Direction 0 stays in place when the target can no longer be found; onUpdate then ends the
    // state.
    auto dir = static_cast<EDirection::e>(0);
    if (_targetTid != -1) {
        if (const QvCharacter* troop = QvTroopSearch::character(_targetTid)) {
            dir = QvUtil::getTileWorldDirection(tile, troop->getTilePos());
        }
    } else if (const QvIBuilding* building = QvTroopSearch::building(_targetBid)) {
        dir = QvUtil::getTileWorldDirection(tile, QvTroopSearch::truncated(building->getCharTileCenter()));
    }
    c->setAttackDir(dir);
    // onUpdate counts up before it compares, so after this reset an atk_hit_tick of 3 is reached
    // on the third update.
    _tickCount = 0;
    const bool atBuilding = _targetBid != -1;
    logic()->getLogicEventHandler()->onTroopAttackBegin(c->getTID(), atBuilding, atBuilding ? _targetBid : _targetTid);
}

// Advances the cycle by one tick. With atk_hit_tick 3 and spd_atk_tick 10, the heal lands on
// update 3 and update 10 decides whether to repeat, follow or go idle. The hit is tested first, so
// it still lands if both ticks are equal.
int QvState_AlliedTroopHeal::onUpdate(float /*dt*/, int& next) {
    QvCharacter* c = _proc->character;
    _tickCount = _tickCount + 1;
    const stTroopTable* row = c->getTable();
    if (_targetTid != -1) {
        // The target is looked up by id on every tick rather than kept as a pointer, so a unit
        // that has gone shows up as null.
        const QvCharacter* troop = QvTroopSearch::character(_targetTid);
        if (!troop || !row) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
        if (_tickCount == row->atk_hit_tick) {
            _doHit(troop, *row);
        }
        if (_tickCount != row->spd_atk_tick) {
            return STAY;
        }
        // Full health is tested only at the end of a cycle; a unit made whole earlier still
        // receives the hit of that cycle.
        if (troop->isFullHP()) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
        if (QvTroopSearch::inRange(*row, QvUtil::getDistance(c->getTilePos(), troop->getTilePos()))) {
            _beginHeal();
            return STAY;
        }
        // Leaving this state runs onExit, which clears the target ids, so the unit to walk after
        // is handed over as the follow target.
        c->setFollowTarget(troop->getTID());
        next = ECharacterState::MOVING;
        return CHANGE;
    }
    if (_targetBid != -1) {
        const QvIBuilding* building = QvTroopSearch::building(_targetBid);
        if (!building || !row) {
            next = ECharacterState::IDLE;
            return CHANGE;
        }
        if (_tickCount == row->atk_hit_tick) {
            _doHit(building, *row);
        }
        if (_tickCount != row->spd_atk_tick) {
            return STAY;
        }
        const stBuildingTable* brow = building->getBuildingTable();
        // There is no range test as there is for units. Healing repeats while the hit points
        // differ from the row's; a missing row ends it.
        if (brow && building->getHP() != brow->hp && !building->getDestroy()) {
            _beginHeal();
            return STAY;
        }
        next = ECharacterState::IDLE;
        return CHANGE;
    }
    // Reached once both ids are -1, as after onEvent has dropped them: the event itself changes no
    // state, the following update does.
    next = ECharacterState::IDLE;
    return CHANGE;
}

void QvState_AlliedTroopHeal::_doHit(const QvCharacter* troop, const stTroopTable& row) {
    QvCombatSystem* combat = logic()->getCombatSystem();
    if (!combat || !troop) {
        return;
    }
    QvCharacter* c = _proc->character;
    const QvTile targetTile = troop->getTilePos();
    float delay = 0.0f;
    if (row.proj_dist > 0.0f) {
        // The delay grows with distance: 6 tiles at a proj_dist of 3 give 2. With a proj_dist of 0
        // the division is skipped and the delay stays 0.
        delay = QvUtil::getDistance(c->getTilePos(), targetTile) / row.proj_dist;
    }
    if (row.rad_splash > 0.0f) {
        combat->hitPosition(c->getTID(), -1, kHitBuildingsAndDefenders, QvTroopSearch::asPoint(targetTile),
                            c->getGroundDamage(), c->getAirDamage(), row.rad_splash, row.bounce_dist,
                            static_cast<EBuildingCategory::e>(row.priority_type), row.priority_mod, delay, 0);
    } else {
        combat->hitTarget_Troop(c->getTID(), -1, troop->getTID(), c->getGroundDamage(), c->getAirDamage(),
                                row.bounce_dist, QvTroopSearch::asPoint(targetTile), delay, row.rad_splash);
    }
    logic()->getLogicEventHandler()->onTroopFire(c->getTID(), false, troop->getTID(), delay);
}

void QvState_AlliedTroopHeal::_doHit(const QvIBuilding* building, const stTroopTable& row) {
    QvCombatSystem* combat = logic()->getCombatSystem();
    if (!combat || !building) {
        return;
    }
    QvCharacter* c = _proc->character;
    const QvPoint centre = building->getCharTileCenter();
    float delay = 0.0f;
    if (row.proj_dist > 0.0f) {
        // The centre is a point, so it is cut to a tile before the distance is measured between
        // tiles.
        delay = QvUtil::getDistance(c->getTilePos(), QvTroopSearch::truncated(centre)) / row.proj_dist;
    }
    const auto category = static_cast<EBuildingCategory::e>(row.priority_type);
    if (row.rad_splash > 0.0f) {
        combat->hitPosition(c->getTID(), -1, kHitBuildingsAndDefenders, centre, c->getGroundDamage(), c->getAirDamage(),
                            row.rad_splash, row.bounce_dist, category, row.priority_mod, delay, 0);
    } else {
        combat->hitTarget_Building(c->getTID(), -1, building->getBID(), row.dmg_grd, category, row.priority_mod, delay);
    }
    logic()->getLogicEventHandler()->onTroopFire(c->getTID(), true, building->getBID(), delay);
}

// Clears the character's ids and the state's copies together, so that neither keeps a target the
// other has given up. A second call, from onExit after an event, changes nothing.
void QvState_AlliedTroopHeal::_dropTargets() {
    QvCharacter* c = _proc->character;
    c->setTargetBID(-1);
    c->setTargetTID(-1);
    _targetBid = -1;
    _targetTid = -1;
}

void QvState_AlliedTroopHeal::onExit(int /*next*/) { _dropTargets(); }

void QvState_AlliedTroopHeal::onEvent(int event) {
    if (event == EFSMEvent::TARGET_BUILDING_DESTROYED || event == EFSMEvent::TARGET_TROOP_FALLEN) {
        _dropTargets();
    }
}

// ---------------------------------------------------------------- controller

QvAlliedTroopAI::QvAlliedTroopAI(QvCharacter* character) : QvICharacterController(character, true), _attack(nullptr) {
    // A null character gets type -1.
    const int8_t ttype = character ? character->getTType() : -1;
    if (ttype == ECharacterType::HEALER) {
        _fsm.insertState(new QvState_AlliedTroopHealerIdle(_proc));
        _fsm.insertState(new QvState_TroopMove(_proc));
        _fsm.insertState(new QvState_AlliedTroopHeal(_proc));
    } else {
        _attack = new QvState_TroopAttack(_proc);
        _attack->setBombBox(ttype == ECharacterType::BOMB_CARRIER);
        _fsm.insertState(new QvState_AlliedTroopIdle(_proc));
        _fsm.insertState(new QvState_TroopMove(_proc));
        _fsm.insertState(_attack);
    }
    _fsm.insertState(new QvState_TroopStun(_proc));
    _fsm.insertState(new QvState_TroopFinal(_proc));
    // Starting comes last because the idle state has to be in the machine before it can be
    // entered.
    _fsm.start(ECharacterState::IDLE);
}

QvAlliedTroopAI::~QvAlliedTroopAI() = default;

void QvAlliedTroopAI::updateOnTick(float dt) {
    // The state is read before the machine runs, so a carrier that reaches FINAL during this
    // update is reported fallen on the next tick.
    QvTroopState* current = _fsm.getCurrentState();
    if (current && current->getId() == ECharacterState::FINAL && _character &&
        _character->getTType() == ECharacterType::BOMB_CARRIER) {
        if (QvCombatSystem* combat = logic()->getCombatSystem()) {
            combat->fallTroop(_character->getTID());
        }
    }
    _fsm.update(dt);
}

void QvAlliedTroopAI::onBuildingDestroy(int16_t bid) { _onTargetBuildingDestroy(bid); }

void QvAlliedTroopAI::onTroopFallen(int16_t tid) { _onTargetTroopFallen(tid); }

void QvAlliedTroopAI::onStun(QvPoint origin, float strength) { _stunIfBouncable(origin, strength); }

// Goes to FINAL from whatever state is current; for a bomb carrier this also makes the check in
// updateOnTick apply.
void QvAlliedTroopAI::onEndCombat() { _fsm.changeState(ECharacterState::FINAL); }
