#pragma once

#include <cstdint>

class QvAStar;
class QvIBuilding;
class QvTable;
class QvWalkableMap;

// The logic's map of the shown base. Skeleton: the operations the tick loop
// and the event handler's base use.
class QvMapSystem {
public:
    virtual ~QvMapSystem() = default;

    virtual int8_t getTileSizeX() const { return _tileSizeX; }
    virtual int8_t getTileSizeY() const { return _tileSizeY; }
    // Sizes in building tiles, 1 to 63 each; false (nothing set) otherwise.
    bool init(QvTable* /*table*/, int8_t tileSizeX, int8_t tileSizeY) {
        if (tileSizeX < 1 || tileSizeX > 63 || tileSizeY < 1 || tileSizeY > 63) return false;
        _tileSizeX = tileSizeX;
        _tileSizeY = tileSizeY;
        return true;
    }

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

private:
    int8_t _tileSizeX = 0;
    int8_t _tileSizeY = 0;
};
