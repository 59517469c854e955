/*
 * Lets a camp release the defender's allied troops while an attacker stands in its range. The
 * first update chooses between searching and being done, depending on whether there are troops;
 * the search then checks again on every update. The remaining number is kept by the combat system,
 * not here.
 */
#include "logic/buildings/QvGuildCampAI.h"

#include "logic/QvUtil.h"
#include "logic/buildings/QvBuildingAIHelpers.h"
#include "logic/buildings/QvDefaultBDAI.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvILogicEventHandler.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacterManager.h"

using namespace QvBuildingAIHelpers;

namespace {

// Ground and air units both count, whatever damage values the camp's row holds.
constexpr int kAnyAttacker =
    QvCharacterManager::FILTER_ATTACKER | QvCharacterManager::FILTER_GROUND | QvCharacterManager::FILTER_AIR;

bool hasClanTroops() {
    const QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    // False without a combat system too, so a true answer also tells the search that the system is
    // there to be called.
    return combat && combat->getTargetAlliedArmySize() > 0;
}

}  // namespace

// ---- AI ---------------------------------------------------------------------

QvGuildCampAI::QvGuildCampAI(QvIBuilding* building) : QvIBuildingAI(building) {
    // Filled in before the states get its address and the machine starts.
    _proc.building = building;
    _proc.targetTid = -1;
    _fsm.insertState(new QvState_GuildCampIdle(&_proc));
    _fsm.insertState(new QvState_GuildCampSearch(&_proc));
    _fsm.insertState(new QvState_BDFinal(&_proc));
    _fsm.start(EBuildingState::IDLE);
    _idlesWhileDestroyed = true;  // tickWhileStanding
}

QvGuildCampAI::~QvGuildCampAI() { deleteStates(_fsm); }

void QvGuildCampAI::updateOnTick(float dt) { tickWhileStanding(_building, _fsm, dt); }

// ---- idle -------------------------------------------------------------------

QvState_GuildCampIdle::QvState_GuildCampIdle(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::IDLE, proc) {}

int QvState_GuildCampIdle::onUpdate(float /*dt*/, int& next) {
    next = hasClanTroops() ? EBuildingState::SEARCH : EBuildingState::FINAL;
    return CHANGE;
}

// ---- search -----------------------------------------------------------------

QvState_GuildCampSearch::QvState_GuildCampSearch(stBuildingFSMProc* proc) : QvIFSMState(EBuildingState::SEARCH, proc) {}

int QvState_GuildCampSearch::onUpdate(float /*dt*/, int& next) {
    if (!hasClanTroops()) {
        next = EBuildingState::FINAL;
        return CHANGE;
    }
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    const QvIBuilding* building = _proc->building;
    const stBuildingTable* row = building->getBuildingTable();
    const QvCharacterManager* manager = logic->getCharacterManager();
    // Both limits are cut to whole tiles. Out of range the camp only waits, and the release
    // resumes when an attacker returns.
    if (!row || !manager ||
        !manager->isCharacter(building->getCharTileCenter(), QvUtil::wholeTiles(row->rng_min),
                              QvUtil::wholeTiles(row->rng_max), kAnyAttacker)) {
        return STAY;
    }
    logic->getCombatSystem()->genTargetAlliedTroop();
    if (_firstRelease) {
        // Not set again afterwards, so the event goes out once per camp, however many troops
        // follow.
        _firstRelease = false;
        logic->getLogicEventHandler()->onTargetAlliedTroopGen(building->getBID());
    }
    // Stays even after the last troop: with three troops and an attacker in range, three updates
    // release them and the fourth finds none and finishes.
    return STAY;
}
