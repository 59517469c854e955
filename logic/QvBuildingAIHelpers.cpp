#include "QvBuildingAIHelpers.h"

#include "QvCharacterManager.h"
#include "QvTableRows.h"

namespace QvBuildingAIHelpers {

int8_t wholeTiles(float range) {
    if (!(range > -2147483520.0f && range < 2147483520.0f)) {
        return 0;
    }
    return static_cast<int8_t>(static_cast<int>(range));
}

QvTile toTile(QvPoint p) { return QvTile(wholeTiles(p.x), wholeTiles(p.y)); }

QvPoint toPoint(QvTile t) { return QvPoint(static_cast<float>(t.x), static_cast<float>(t.y)); }

int searchMask(const stBuildingTable& row) {
    int mask = QvCharacterManager::FILTER_ATTACKER;
    if (row.dmg_air != 0) {
        mask |= QvCharacterManager::FILTER_AIR;
    }
    if (row.dmg_grd != 0) {
        mask |= QvCharacterManager::FILTER_GROUND;
    }
    return mask;
}

}  // namespace QvBuildingAIHelpers
