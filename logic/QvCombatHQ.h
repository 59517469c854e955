#pragma once

// Bookkeeping of a combat. Skeleton.
class QvCombatHQ {
public:
    virtual ~QvCombatHQ() = default;

    void readyCombat(int /*attackerTownHallLevel*/, bool /*applyLootRatio*/, bool /*applyLevelFactor*/) {}
    void startCombat() {}
    void endCombat() {}
};
