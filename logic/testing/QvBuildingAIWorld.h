#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logic/QvPosition.h"
#include "logic/buildings/QvIBuilding.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/testing/QvCharacterWorld.h"
#include "logic/units/QvCharacter.h"

// Test support for the buildings that act in a combat: a character world
// whose events are recorded, a combat that only the test or the time limit
// ends, and attacking units without an AI of their own that the test places
// by hand.
//
// Event lines carry the combat tick count at the time of the event: what the
// buildings do in the n-th tick is logged as n - 1 (they run before the
// combat system counts the tick); the damage applied at its end as n.
class QvBuildingAIWorld {
public:
    QvCharacterWorld world;
    std::vector<std::string> events;

    // Loads the rows, installs the recording handler and a global row whose
    // battle lasts long enough for any test.
    bool load(int8_t tileSizeX = 20, int8_t tileSizeY = 20);
    QvIBuilding* addBuilding(int16_t bid, int16_t btype, int8_t blevel, QvTile buildingTile);
    // Gives the buildings their AIs and starts a combat; the log starts empty.
    void startCombat();
    void tick(int n = 1);
    // An attacking unit standing still on the tile (no AI).
    QvCharacter* unit(int8_t ttype, QvTile tile, int flags = 1);

    QvCombatSystem* combat() const { return QvVelkLogic::getInstance()->getCombatSystem(); }
    // The lines of these operations, in order.
    std::vector<std::string> linesOf(const std::vector<std::string>& operations) const;
    std::string text() const;
};
