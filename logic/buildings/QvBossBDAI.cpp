/*
 * Runs a three-state machine once per logic tick while the building stands. Idle picks three
 * targets and leaves their tids in the shared _proc; attack turns them into tiles on entry, fires
 * on its hit tick and hands back to idle at the end of the period. After that entry the units'
 * positions are not read again, so a target that moves or falls does not change where the shots
 * land. Destruction of the building itself leads to the final state.
 */
#include "logic/buildings/QvBossBDAI.h"

#include <vector>

#include "logic/QvUtil.h"
#include "logic/buildings/QvBuildingAIHelpers.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"

using namespace QvBuildingAIHelpers;

// ---- AI ---------------------------------------------------------------------

QvBossBDAI::QvBossBDAI(QvIBuilding* building) : QvIBuildingAI(building) {
    // The states work on a pointer to _proc, so the record is filled before the machine starts.
    _proc.building = building;
    _fsm.insertState(new QvState_BossBDIdle(&_proc));
    _fsm.insertState(new QvState_BossBDAttack(&_proc));
    _fsm.insertState(new QvState_BossBDFinal(&_proc));
    _fsm.start(EBuildingState::IDLE);
    _idlesWhileDestroyed = true;  // tickWhileStanding
}

QvBossBDAI::~QvBossBDAI() { deleteStates(_fsm); }

void QvBossBDAI::update(float /*dt*/) {}

void QvBossBDAI::updateOnTick(float dt) { tickWhileStanding(_building, _fsm, dt); }

// Shots land where the targets stood, fallen or not.
void QvBossBDAI::onTroopFall(int16_t /*tid*/) {}

void QvBossBDAI::onBuildingDestroy(int16_t bid) { finishOnOwnDestroy(_building, _fsm, bid); }

// ---- idle -------------------------------------------------------------------

QvState_BossBDIdle::QvState_BossBDIdle(stBossBDFSMProc* proc) : QvIFSMState(EBuildingState::IDLE, proc) {}

// Drops the last volley's tids, so that -1 again marks a slot with no target.
void QvState_BossBDIdle::onEnter(int /*previous*/) { _proc->targets.fill(-1); }

int QvState_BossBDIdle::onUpdate(float /*dt*/, int& next) {
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building ? building->getBuildingTable() : nullptr;
    QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    // A volley that cannot end would never let the boss choose again.
    if (!row || !manager || row->spd_atk_tick <= 0) {
        return STAY;
    }
    const QvPoint centre = building->getCharTileCenter();
    const int mask = searchMask(*row);
    // The minimum range only splits near from far here; it excludes nobody. With 3 and 10, a unit
    // at distance 2 is near and one at 7 is far.
    const int8_t rngMin = QvUtil::wholeTiles(row->rng_min);
    const int8_t rngMax = QvUtil::wholeTiles(row->rng_max);
    std::vector<QvCharacter*> all;
    if (manager->findCharacters(centre, 0, rngMax, mask, all) == 0) {
        return STAY;
    }
    std::vector<QvCharacter*> nearUnits;
    std::vector<QvCharacter*> farUnits;
    manager->findCharacters(centre, 0, rngMin, mask, nearUnits);
    manager->findCharacters(centre, rngMin, rngMax, mask, farUnits);

    // Near and far fill at most two of the three slots. With units in one band only, the first
    // slot is theirs and the other two are drawn from all, which cannot be empty here.
    int slot = 0;
    if (!nearUnits.empty()) {
        QvUtil::shuffle(nearUnits);
        _proc->targets[slot++] = nearUnits.front()->getTID();
    }
    if (!farUnits.empty()) {
        QvUtil::shuffle(farUnits);
        _proc->targets[slot++] = farUnits.front()->getTID();
    }
    // The remaining shots go to any unit in range, perhaps one already aimed at.
    while (slot < stBossBDFSMProc::kShotCount) {
        QvUtil::shuffle(all);
        _proc->targets[slot++] = all.front()->getTID();
    }
    next = EBuildingState::ATTACK;
    return CHANGE;
}

// ---- attack -----------------------------------------------------------------

QvState_BossBDAttack::QvState_BossBDAttack(stBossBDFSMProc* proc) : QvIFSMState(EBuildingState::ATTACK, proc) {}

void QvState_BossBDAttack::onEnter(int /*previous*/) {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // The first target is set by now, since idle fills all the slots before it asks for the
    // change.
    logic->getLogicEventHandler()->onBuildingAttackBegin(_proc->building->getBID(), _proc->targets[0]);
    _tick = 0;
    QvCharacterManager* manager = logic->getCharacterManager();
    for (int i = 0; i < stBossBDFSMProc::kShotCount; ++i) {
        const int16_t tid = _proc->targets[i];
        const QvCharacter* target = tid != -1 && manager ? manager->getCharacter(tid) : nullptr;
        if (target) {
            _shotTiles[i] = target->getTilePos();
        }
    }
}

int QvState_BossBDAttack::onUpdate(float /*dt*/, int& next) {
    const stBuildingTable* row = _proc->building->getBuildingTable();
    if (!row) {
        next = EBuildingState::IDLE;
        return CHANGE;
    }
    // Counting before comparing makes the first update tick 1, so a hit tick of 0 never fires. The
    // hit is tested before the end, so a volley whose two ticks are equal still fires. With a
    // period of 10, begun on tick 0, idle is back on tick 10 and chooses again on tick 11.
    ++_tick;
    if (_tick == row->atk_hit_tick) {
        _fire();
    }
    if (_tick == row->spd_atk_tick) {
        next = EBuildingState::IDLE;
        return CHANGE;
    }
    return STAY;
}

void QvState_BossBDAttack::_fire() {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCombatSystem* combat = logic->getCombatSystem();
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building->getBuildingTable();
    if (!combat || !row) {
        return;
    }
    const int16_t bid = building->getBID();
    for (int i = 0; i < stBossBDFSMProc::kShotCount; ++i) {
        const int16_t tid = _proc->targets[i];
        if (tid == -1) {
            continue;
        }
        // All three hits are handed over in this one call, set apart in time by their delays
        // alone. The tid serves only the event, so a target that has fallen is still reported by
        // its own.
        const float delay = _proc->delays[i];
        combat->hitPosition(-1, bid, kHitAttackerUnits, toPoint(_shotTiles[i]), row->dmg_grd, row->dmg_air,
                            row->rad_splash, row->bounce_dist, kUnitCategory, 0, delay, row->eliminate_space_max);
        logic->getLogicEventHandler()->onBuildingFire(bid, tid, delay, true, _shotTiles[i]);
    }
}

// ---- final ------------------------------------------------------------------

QvState_BossBDFinal::QvState_BossBDFinal(stBossBDFSMProc* proc) : QvIFSMState(EBuildingState::FINAL, proc) {}

void QvState_BossBDFinal::onEnter(int /*previous*/) {
    if (_proc->building) {
        // The building keeps a state of its own, which has to follow the machine's.
        _proc->building->setState(EBuildingState::FINAL);
    }
}

int QvState_BossBDFinal::onUpdate(float /*dt*/, int& /*next*/) { return STAY; }
