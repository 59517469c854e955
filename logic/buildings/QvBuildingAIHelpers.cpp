/*
 * Converts between positions and character tiles and builds the unit search mask from a table row,
 * for the building AIs to share.
 */
#include "logic/buildings/QvBuildingAIHelpers.h"

#include "logic/QvUtil.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacterManager.h"

namespace QvBuildingAIHelpers {

QvTile toTile(QvPoint p) { return QvTile(QvUtil::wholeTiles(p.x), QvUtil::wholeTiles(p.y)); }

QvPoint toPoint(QvTile t) { return QvPoint(static_cast<float>(t.x), static_cast<float>(t.y)); }

int searchMask(const stBuildingTable& row) {
    int mask = QvCharacterManager::FILTER_ATTACKER;
    // Any non-zero damage counts; with both at 0 only FILTER_ATTACKER is left.
    if (row.dmg_air != 0) {
        mask |= QvCharacterManager::FILTER_AIR;
    }
    if (row.dmg_grd != 0) {
        mask |= QvCharacterManager::FILTER_GROUND;
    }
    return mask;
}

}  // namespace QvBuildingAIHelpers
