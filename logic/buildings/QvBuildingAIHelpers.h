#pragma once

#include <cstdint>

#include "logic/QvLogicTypes.h"
#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuilding.h"

struct stBuildingTable;

// Helpers the building AIs share.
namespace QvBuildingAIHelpers {

// Hits of a building land on the attacker's units.
constexpr int kHitAttackerUnits = 18;
// The category of a hit on units rather than buildings.
constexpr EBuildingCategory::e kUnitCategory = static_cast<EBuildingCategory::e>(6);

// The character tile a position lies on, cut toward zero.
QvTile toTile(QvPoint p);
QvPoint toPoint(QvTile t);
// The unit search of a building: the attacker's units, flyers when the row
// deals air damage, ground units when it deals ground damage.
int searchMask(const stBuildingTable& row);

// The machine of a building AI: its states are the AI's to delete.
template <class FSM>
void deleteStates(FSM& fsm) {
    for (const auto& entry : fsm.getStates()) {
        delete entry.second;
    }
    fsm.clear();
}

// One tick of the machine, unless the building is gone or destroyed.
template <class FSM>
void tickWhileStanding(const QvIBuilding* building, FSM& fsm, float dt) {
    if (building && !building->getDestroy()) {
        fsm.update(dt);
    }
}

// The building's own destruction sends its machine to the final state.
template <class FSM>
void finishOnOwnDestroy(const QvIBuilding* building, FSM& fsm, int16_t bid) {
    if (building && bid == building->getBID()) {
        fsm.changeState(EBuildingState::FINAL);
    }
}

}  // namespace QvBuildingAIHelpers
