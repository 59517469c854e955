#pragma once

// The set of units of the shown base. Skeleton: the tick loop's operations.
class QvCharacterManager {
public:
    virtual ~QvCharacterManager() = default;

    // Continuous advance of every unit's controllers.
    virtual void update(float /*dt*/) {}
    virtual void updateOnTick(float /*dt*/) {}
    virtual void clearCharacter() {}
    virtual void onCombatBegin() {}
    virtual void onCombatEnd() {}
};
