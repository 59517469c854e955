#pragma once

#include <cstdint>

class QvIBuilding;

// Base of every building's combat AI. The building owns its AI and deletes it
// with itself; the map system drives it on every tick of a battle. The base
// operations do nothing.
class QvIBuildingAI {
public:
    explicit QvIBuildingAI(QvIBuilding* building) : _building(building) {}
    virtual ~QvIBuildingAI() = default;
    QvIBuildingAI(const QvIBuildingAI&) = delete;
    QvIBuildingAI& operator=(const QvIBuildingAI&) = delete;

    virtual void update(float /*dt*/) {}
    virtual void updateOnTick(float /*dt*/) {}
    virtual void onTroopFall(int16_t /*tid*/) {}
    virtual void onBuildingDestroy(int16_t /*bid*/) {}
    virtual void onTroopUntargetable(int16_t /*tid*/) {}

    QvIBuilding* getBuilding() const { return _building; }
    // Whether the AI invalidates the map system's defence cover itself
    // whenever its tick fires an event or deals a hit; the tick of any other
    // AI invalidates it afterwards.
    bool reportsEffects() const { return _reportsEffects; }
    // Whether its tick does nothing while its building is missing or
    // destroyed (the map system then skips it).
    bool idlesWhileDestroyed() const { return _idlesWhileDestroyed; }

protected:
    QvIBuilding* _building;  // not owned
    bool _reportsEffects = false;
    bool _idlesWhileDestroyed = false;
};
