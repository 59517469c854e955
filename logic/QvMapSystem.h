#pragma once

#include <cstdint>

class QvAStar;
class QvIBuilding;
class QvWalkableMap;

// The logic's map of the shown base. Skeleton: the operations the tick loop
// and the event handler's base use.
class QvMapSystem {
public:
    virtual ~QvMapSystem() = default;

    virtual void updateOnTick(float /*dt*/) {}
    virtual QvAStar* getPathFinder() { return nullptr; }
    virtual QvWalkableMap* getWalkableMap() { return nullptr; }

    virtual QvIBuilding* getBuilding(int16_t /*bid*/) const { return nullptr; }
    virtual bool isExistBoss() const { return false; }
    virtual int getBuildingNumCombatObjective() const { return 0; }
    virtual void updateRobbableResource(float& gold, float& mana, int /*attackerTownHallLevel*/, bool /*applyRatio*/,
                                        bool /*applyLevelFactor*/) {
        gold = 0.0f;
        mana = 0.0f;
    }

    // Battle notifications, passed on by the event handler's base.
    virtual void onTroopFall(int16_t /*tid*/) {}
    virtual void onTroopUntargetable(int16_t /*tid*/) {}
    virtual void onChangedBuildingHP(int16_t /*bid*/) {}
    virtual void onBuildingDestroy(int16_t /*bid*/) {}
};
