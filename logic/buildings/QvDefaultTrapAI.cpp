/*
 * Takes a trap through its one use: wait for a unit it acts on, count down, go off, end as
 * destroyed. Ticks drive a state machine whose states reach the building through one shared
 * process record. The centre is fixed on detection, but the units affected are those near it when
 * the trap goes off. The effect is either an area hit through the combat system or a poison buff
 * set on the units directly.
 */
#include "logic/buildings/QvDefaultTrapAI.h"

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

QvDefaultTrapAI::QvDefaultTrapAI(QvIBuilding* building) : QvIBuildingAI(building) {
    // The states hold a pointer to _proc, so it is filled in before the machine starts, and they
    // must not outlive this object.
    _proc.building = building;
    _proc.targetTid = -1;
    _fsm.insertState(new QvState_TrapIdle(&_proc));
    _fsm.insertState(new QvState_TrapAttack(&_proc));
    _fsm.insertState(new QvState_TrapFinal(&_proc));
    _fsm.start(EBuildingState::IDLE);
    _idlesWhileDestroyed = true;  // tickWhileStanding
}

// Releases the states created with new in the constructor.
QvDefaultTrapAI::~QvDefaultTrapAI() { deleteStates(_fsm); }

// Empty because the countdown is measured in ticks and runs from updateOnTick().
void QvDefaultTrapAI::update(float /*dt*/) {}

void QvDefaultTrapAI::updateOnTick(float dt) { tickWhileStanding(_building, _fsm, dt); }

void QvDefaultTrapAI::onBuildingDestroy(int16_t bid) { finishOnOwnDestroy(_building, _fsm, bid); }

// ---- idle -------------------------------------------------------------------

QvState_TrapIdle::QvState_TrapIdle(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::IDLE, proc) {}

int QvState_TrapIdle::onUpdate(float /*dt*/, int& next) {
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building ? building->getBuildingTable() : nullptr;
    const QvCharacterManager* manager = QvVelkLogic::getInstance()->getCharacterManager();
    // A trap without a hit tick would wait in its attack for good: it never goes off.
    if (!row || !manager || row->atk_hit_tick <= 0) {
        return STAY;
    }
    // The radius is cut to whole tiles, so 3.9 detects like 3. The mask limits the search to the
    // kinds of unit the trap acts on.
    if (!manager->isCharacter(building->getCharTileCenter(), 0, QvUtil::wholeTiles(row->rad_detect),
                              searchMask(*row))) {
        return STAY;
    }
    next = EBuildingState::ATTACK;
    return CHANGE;
}

// ---- attack -----------------------------------------------------------------

QvState_TrapAttack::QvState_TrapAttack(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::ATTACK, proc) {}

void QvState_TrapAttack::onEnter(int /*previous*/) {
    QvVelkLogic::getInstance()->getLogicEventHandler()->onTrapDetectTarget(_proc->building->getBID());
    // The countdown starts from 0 in the tick of detection, and the first onUpdate() follows one
    // tick later.
    _tick = 0;
    _centre = _proc->building->getCharTileCenter();
}

int QvState_TrapAttack::onUpdate(float /*dt*/, int& next) {
    const stBuildingTable* row = _proc->building->getBuildingTable();
    ++_tick;
    // With a hit tick of 5 and detection in tick 0, the updates count 1 to 5 and the trap goes off
    // in tick 5. Equality is enough because the count rises by one and idle lets only positive hit
    // ticks through. If the row is missing, the trap is spent at once without effect.
    if (row && _tick != row->atk_hit_tick) {
        return STAY;
    }
    _goOff();
    next = EBuildingState::FINAL;
    return CHANGE;
}

void QvState_TrapAttack::_goOff() {
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building->getBuildingTable();
    if (!row) {
        return;
    }
    const stBuilding_ResTable* res = building->getBuildingResTable();
    // Poison needs both a resource type and a positive duration; without either the trap deals
    // area damage instead.
    const bool buff = res && res->rtype != 0 && row->total_tick > 0;
    if (!buff) {
        if (QvCombatSystem* combat = logic->getCombatSystem()) {
            combat->hitPosition(-1, building->getBID(), kHitAttackerUnits, _centre, row->dmg_grd, row->dmg_air,
                                row->rad_splash, row->bounce_dist, kUnitCategory, 0, 0.0f, row->eliminate_space_max);
        }
        return;
    }
    QvCharacterManager* manager = logic->getCharacterManager();
    if (!manager) {
        return;
    }
    std::vector<QvCharacter*> found;
    // Searches anew round the stored centre, so a unit that set the trap off and left is spared
    // and a latecomer is caught.
    manager->findCharacters(_centre, 0, QvUtil::wholeTiles(row->rad_splash), searchMask(*row), found);
    const int limit = row->eliminate_space_max;
    // A limit of zero or less means no limit: every unit found is poisoned.
    if (limit <= 0) {
        for (QvCharacter* c : found) {
            c->setBuff(EBuffID::TRAP_POISON, building);
        }
        return;
    }
    // The largest units first, as many as fit within the limit.
    QvUtil::sortCharactersByHousingSpace(found);
    int total = 0;
    for (QvCharacter* c : found) {
        const stTroopTable* troop = c->getTable();
        // A unit without a table row takes up no space.
        const int space = troop ? troop->space_housing : 0;
        // Skips instead of stopping, since a smaller unit may still fit. With limit 10 and spaces
        // 6, 5, 4: 6 is taken, 5 would make 11 and is passed over, 4 makes 10 and ends the loop.
        if (total + space > limit) {
            continue;
        }
        c->setBuff(EBuffID::TRAP_POISON, building);
        total += space;
        if (total >= limit) {
            break;
        }
    }
}

// ---- final ------------------------------------------------------------------

QvState_TrapFinal::QvState_TrapFinal(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::FINAL, proc) {}

void QvState_TrapFinal::onEnter(int /*previous*/) {
    QvIBuilding* building = _proc->building;
    if (!building) {
        return;
    }
    // Set ahead of the check below, so the building shows the final state even when it was
    // destroyed already.
    building->setState(EBuildingState::FINAL);
    // A trap counts as destroyed once, however it got here.
    if (building->getDestroy()) {
        return;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // Marked before the combat system and the handler are told, so both find the trap destroyed,
    // and entering this state again would report nothing.
    building->setDestroy(true);
    if (QvCombatSystem* combat = logic->getCombatSystem()) {
        combat->onTrapDestroyed(building);
    }
    logic->getLogicEventHandler()->onChanged_BuildingDestroy(building->getBID());
}

int QvState_TrapFinal::onUpdate(float /*dt*/, int& /*next*/) { return STAY; }
