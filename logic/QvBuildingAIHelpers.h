#pragma once

#include <cstdint>

#include "QvLogicTypes.h"
#include "QvPosition.h"

class QvIBuilding;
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

}  // namespace QvBuildingAIHelpers
