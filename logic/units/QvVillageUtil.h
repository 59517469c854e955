#pragma once

#include <cstdint>

#include "logic/QvPosition.h"

class QvCharacter;
class QvIBuilding;
class QvMapSystem;

// Small helpers shared by the home-village controllers (troops in their
// camps, workers, citizens).
class QvVillageUtil {
public:
    // The logic's map system, or null.
    static QvMapSystem* map();
    // The registered building with this bid, or null.
    static QvIBuilding* building(int16_t bid);
    // The unit's walk has ended: no step is under way at the last tick, nor
    // planned since.
    static bool hasStopped(const QvCharacter* character);
    // Plans a walk to the tile (no stop at walls, no wall bid, walls not
    // counted flat) and shows the unit moving.
    static void walkTo(QvCharacter* character, QvTile tile);
    // The tile lies within the building's body on the character grid.
    static bool isInsideBody(QvTile tile, const QvIBuilding* building);
    // The troop row's "move_dist", or the current speed without a row.
    static float tableSpeed(const QvCharacter* character);
    // The next raw number of the logic's generator (0 to 2^31 - 1).
    static int32_t nextRaw();
    // Reports the unit's work animation to the logic's event handler.
    static void playWorkAnimation(const QvCharacter* character);
};
