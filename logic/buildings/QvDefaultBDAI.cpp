/*
 * Drives a defence once per logic tick through idle, attack and final states. Idle searches for
 * the nearest unit and passes its tid to attack through the shared _proc; attack counts ticks,
 * hits, and either repeats on the same target or returns to idle. News of a fallen or untargetable
 * unit comes in between ticks and reaches the current state only when it concerns that tid. Units
 * are kept as tids and looked up afresh at each use, so a null result has to be handled every
 * time. Beginning an attack and hitting both go through reportEffect(), which drops what the
 * defence cover holds.
 */
#include "logic/buildings/QvDefaultBDAI.h"

#include <typeinfo>
#include <vector>

#include "logic/QvLogicTypes.h"
#include "logic/QvUtil.h"
#include "logic/buildings/QvBuildingAIHelpers.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvDefenceCover.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

using namespace QvBuildingAIHelpers;

namespace {

// Gives null for -1 or when there is no manager, so callers can pass an unset tid directly.
QvCharacter* character(int16_t tid) {
    if (tid == -1) {
        return nullptr;
    }
    QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    return manager ? manager->getCharacter(tid) : nullptr;
}

QvILogicEventHandler* events() { return QvVelkLogic::getInstance()->getLogicEventHandler(); }

QvDefenceCover* cover() {
    QvMapSystem* map = QvVelkLogic::getInstance()->getMapSystem();
    return map ? map->getDefenceCover() : nullptr;
}

// An event may change what the next defence's search finds, unless the
// handler is the logic's own base, which does nothing on the defence's
// events. The hits only queue damage and delayed hits.
void reportEffect() {
    const QvILogicEventHandler* handler = events();
    // Compares run-time types exactly: a handler of any derived class, even one that overrides
    // nothing, leads to the invalidation.
    if (typeid(*handler) == typeid(QvILogicEventHandler)) {
        return;
    }
    if (QvDefenceCover* c = cover()) {
        c->invalidate();
    }
}

}  // namespace

// ---- AI ---------------------------------------------------------------------

QvDefaultBDAI::QvDefaultBDAI(QvIBuilding* building) : QvIBuildingAI(building) {
    // The building must be set before the states are made, because the attack state's constructor
    // reads its type to decide whether it lobs.
    _proc.building = building;
    _proc.targetTid = -1;
    _fsm.insertState(new QvState_BDIdle(&_proc));
    _fsm.insertState(new QvState_BDAttack(&_proc));
    _fsm.insertState(new QvState_BDFinal(&_proc));
    // Attacks begun and hits dealt are its only effects beyond its building.
    _reportsEffects = true;
    _idlesWhileDestroyed = true;  // tickWhileStanding
    _fsm.start(EBuildingState::IDLE);
}

QvDefaultBDAI::~QvDefaultBDAI() { deleteStates(_fsm); }

void QvDefaultBDAI::update(float /*dt*/) {}

void QvDefaultBDAI::updateOnTick(float dt) { tickWhileStanding(_building, _fsm, dt); }

void QvDefaultBDAI::onTroopFall(int16_t tid) {
    // The target tid is -1 outside an attack, so a unit's fall then matches nothing.
    if (_building && !_building->getDestroy() && tid == _proc.targetTid && _fsm.getCurrentState()) {
        _fsm.getCurrentState()->onEvent(EBuildingEvent::TARGET_FALLEN);
    }
}

void QvDefaultBDAI::onTroopUntargetable(int16_t tid) {
    if (_building && !_building->getDestroy() && tid == _proc.targetTid && _fsm.getCurrentState()) {
        _fsm.getCurrentState()->onEvent(EBuildingEvent::TARGET_UNTARGETABLE);
    }
}

void QvDefaultBDAI::onBuildingDestroy(int16_t bid) { finishOnOwnDestroy(_building, _fsm, bid); }

// ---- idle -------------------------------------------------------------------

QvState_BDIdle::QvState_BDIdle(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::IDLE, proc) {}

// A building keeps its type and level through a battle, so its row is looked
// up once per entry rather than every tick.
void QvState_BDIdle::onEnter(int /*previous*/) {
    _row = _proc->building ? _proc->building->getBuildingTable() : nullptr;
    if (_row) {
        // The search uses ranges cut to whole tiles, while a repeated attack is checked against
        // the row's uncut values. With rng_max 9.5, idle searches with 9 but the attack holds its
        // target at any distance below 9.5.
        _minDist = QvUtil::wholeTiles(_row->rng_min);
        _maxDist = QvUtil::wholeTiles(_row->rng_max);
        _mask = searchMask(*_row);
    }
}

int QvState_BDIdle::onUpdate(float /*dt*/, int& next) {
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building ? _row : nullptr;
    // An attack that cannot end would hold its first target for good.
    if (!row || row->spd_atk_tick <= 0) {
        return STAY;
    }
    const QvPoint centre = building->getCharTileCenter();
    QvDefenceCover* c = cover();
    // A false answer skips the search for this tick, so mayFind() must refuse only when the search
    // would come up empty. Without a cover the search runs every tick.
    if (c && !c->mayFind(building->getBID(), centre, _minDist, _maxDist, _mask)) {
        return STAY;
    }
    QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    if (!manager) {
        return STAY;
    }
    // Kept as a member so its storage is reused from tick to tick; emptied first so that no
    // pointer from an earlier search stays in it.
    _found.clear();
    if (manager->findCharacters(centre, _minDist, _maxDist, _mask, _found) == 0) {
        return STAY;
    }
    // Has to be stored before the change is returned, since the attack state reads it on entry.
    _proc->targetTid = QvUtil::nearestCharacter(_found, toTile(centre))->getTID();
    next = EBuildingState::ATTACK;
    return CHANGE;
}

// ---- attack -----------------------------------------------------------------

QvState_BDAttack::QvState_BDAttack(stBuildingFSMProc* proc)
    : QvIFSMState(EBuildingState::ATTACK, proc),
      _lob(proc->building && proc->building->getType() == EBuildingType::LOB_DEFENCE) {}

void QvState_BDAttack::onEnter(int /*previous*/) {
    _beginAttack();
    // Reset only on entry: a repeated attack calls _beginAttack() alone and leaves these three as
    // they are.
    _stop = false;
    _targetFell = false;
    _fallenTile = QvTile(-1, -1);
}

void QvState_BDAttack::_beginAttack() {
    reportEffect();
    QvIBuilding* building = _proc->building;
    events()->onBuildingAttackBegin(building->getBID(), _proc->targetTid);
    // A repeat restarts the count within the tick that ended the last attack, so with a period of
    // 10 attacks begin on 0, 10 and 20. Going through idle costs one tick more, and the next would
    // begin on 11.
    _tick = 0;
    QvCharacter* target = character(_proc->targetTid);
    // A lobbed shot is aimed now and not at the hit tick, so a target that walks on is missed.
    if (_lob && target) {
        _lobTile = target->getTilePos();
    }
    // Each attack holds at most one mark on its target.
    _unmark();
    if (!target) {
        return;
    }
    if (const stTroopTable* troop = target->getTable()) {
        const int16_t damage = troop->isflying == 1 ? building->getAirDamage() : building->getGroundDamage();
        // The table's hp is compared, and strictly: 49 against a damage of 50 sets the mark, 50
        // against 50 does not. The tid is noted separately so that _unmark() can still find the
        // unit once the target changes.
        if (troop->hp < damage) {
            target->setKillAtOnce();
            _markedTid = target->getTID();
        }
    }
}

int QvState_BDAttack::onUpdate(float /*dt*/, int& next) {
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building->getBuildingTable();
    // Tested before the count goes up, so a target that became untargetable ends the attack with
    // no further hit, even if this would have been the hit tick.
    if (_stop || !row) {
        next = EBuildingState::IDLE;
        return CHANGE;
    }
    ++_tick;
    // The hit comes before the end of the period, so a row with both on the same tick still deals
    // it.
    if (_tick == row->atk_hit_tick) {
        _doHit();
    }
    if (_tick == row->spd_atk_tick) {
        const QvCharacter* target = character(_proc->targetTid);
        if (target) {
            const float d = QvUtil::getDistance(building->getCharTileCenter(), toPoint(target->getTilePos()));
            // The lower bound is included and the upper is not: with 3 and 10, a target at 3.0 is
            // attacked again and one at 10.0 sends the defence back to idle.
            if (row->rng_min <= d && d < row->rng_max) {
                _beginAttack();
                return STAY;
            }
        }
        next = EBuildingState::IDLE;
        return CHANGE;
    }
    return STAY;
}

void QvState_BDAttack::onExit(int /*next*/) {
    // The mark must not outlive the attack, or the unit would keep it with nobody left to take it
    // off.
    _unmark();
    _proc->targetTid = -1;
}

void QvState_BDAttack::onEvent(int event) {
    if (event == EBuildingEvent::TARGET_FALLEN) {
        const stBuildingTable* row = _proc->building->getBuildingTable();
        const QvCharacter* target = character(_proc->targetTid);
        // A lob already has its tile, and a hit without splash has nothing left to strike. The
        // fallen unit must still be found by its tid at this moment, because its tile is read from
        // it.
        if (_lob || !row || !(row->rad_splash > 0.0f) || !target) {
            return;
        }
        // The pending hit of a splash defence still lands where it fell.
        _targetFell = true;
        _fallenTile = target->getTilePos();
        _unmark();
    } else if (event == EBuildingEvent::TARGET_UNTARGETABLE) {
        // An event cannot change the state itself; the flag makes the next onUpdate() do so.
        _stop = true;
        _unmark();
    }
}

void QvState_BDAttack::_unmark() {
    // Harmless to repeat: with no mark the tid is -1 and the lookup gives null. The tid is
    // forgotten even when the unit is gone.
    if (QvCharacter* marked = character(_markedTid)) {
        marked->unsetKillAtOnce();
    }
    _markedTid = -1;
}

void QvState_BDAttack::_doHit() {
    reportEffect();
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building->getBuildingTable();
    if (!combat || !row) {
        return;
    }
    const int16_t bid = building->getBID();
    const QvPoint centre = building->getCharTileCenter();
    const int16_t ground = building->getGroundDamage();
    const int16_t air = building->getAirDamage();
    const auto flight = [&](QvTile aim) {
        // The delay is distance over proj_dist: 6 tiles at 12 give 0.5. A proj_dist of 0 or less
        // means an instant hit and keeps the division from running on zero.
        return row->proj_dist > 0.0f ? QvUtil::getDistance(centre, toPoint(aim)) / row->proj_dist : 0.0f;
    };
    const auto hitTile = [&](QvTile aim, float delay) {
        combat->hitPosition(-1, bid, kHitAttackerUnits, toPoint(aim), ground, air, row->rad_splash, row->bounce_dist,
                            kUnitCategory, 0, delay, row->eliminate_space_max);
    };

    // The aim is settled in this order: the tile stored for a lob, the live target's present tile,
    // then the tile where a splash target fell. If none applies, nothing is hit and no fire event
    // is sent.
    if (_lob) {
        const float delay = flight(_lobTile);
        hitTile(_lobTile, delay);
        events()->onBuildingFire(bid, _proc->targetTid, delay, true, _lobTile);
        return;
    }
    if (const QvCharacter* target = character(_proc->targetTid)) {
        const QvTile aim = target->getTilePos();
        const float delay = flight(aim);
        // Splash strikes the tile the target stands on now, whereas a single hit is tied to the
        // unit by its tid.
        if (row->rad_splash > 0.0f) {
            hitTile(aim, delay);
        } else {
            combat->hitTarget_Troop(-1, bid, target->getTID(), ground, air, row->bounce_dist, centre, delay,
                                    row->rad_splash);
        }
        events()->onBuildingFire(bid, _proc->targetTid, delay, false, QvTile(0, 0));
        return;
    }
    if (row->rad_splash > 0.0f && _targetFell) {
        const float delay = flight(_fallenTile);
        hitTile(_fallenTile, delay);
        // No unit is named any more, so -1 goes out and the tile alone tells where the shot lands.
        events()->onBuildingFire(bid, -1, delay, true, _fallenTile);
    }
}

// ---- final ------------------------------------------------------------------

QvState_BDFinal::QvState_BDFinal(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::FINAL, proc) {}

void QvState_BDFinal::onEnter(int /*previous*/) {
    // Copies the machine's final state to the building, which is asked for its state separately.
    if (_proc->building) {
        _proc->building->setState(EBuildingState::FINAL);
    }
}

int QvState_BDFinal::onUpdate(float /*dt*/, int& /*next*/) { return STAY; }
