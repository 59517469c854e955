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
    // The registered building, or null.
    virtual QvIBuilding* getBuilding(int16_t /*bid*/) const { return nullptr; }

    // Battle notifications, passed on by the event handler's base.
    virtual void onTroopFall(int16_t /*tid*/) {}
    virtual void onTroopUntargetable(int16_t /*tid*/) {}
    virtual void onChangedBuildingHP(int16_t /*bid*/) {}
    virtual void onBuildingDestroy(int16_t /*bid*/) {}
};
