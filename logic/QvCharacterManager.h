#pragma once

#include <cstdint>

class QvCharacter;

// The set of units of the shown base. Skeleton: the operations the tick loop
// and the event handler's base use.
class QvCharacterManager {
public:
    virtual ~QvCharacterManager() = default;

    // Continuous advance of every unit's controllers.
    virtual void update(float /*dt*/) {}
    virtual void updateOnTick(float /*dt*/) {}
    virtual void clearCharacter() {}
    virtual void onCombatBegin() {}
    virtual void onCombatEnd() {}

    // The troop with this tid, or null.
    virtual QvCharacter* getCharacter(int16_t /*tid*/) { return nullptr; }
    // Deletes the troop; nothing when absent.
    virtual void removeCharacter(int16_t /*tid*/) {}
    // Notifications passed on to every troop.
    virtual void onBuildingDestroy(int16_t /*bid*/) {}
    virtual void onTroopFallen(int16_t /*tid*/) {}
    virtual void onTroopUntargetable(int16_t /*tid*/) {}
};
