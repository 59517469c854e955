#pragma once

#include <cstdint>
#include <vector>

class QvCharacter;

// Belongs to one troop: collects the troops that attacked it and tells its
// AI whether one of them is cheaper to reach than the building it is after.
// Asked on every tenth tick by the character; each answer forgets the
// attackers, so an attacker must hit again to be considered again.
class QvRetargetter {
public:
    // Adds the tid once, keeping the order of first attacks.
    void addAttacker(int16_t tid);
    const std::vector<int16_t>& getAttackers() const { return _attackers; }

    // True when the troop should turn on one of its attackers: the route to
    // that attacker costs less than going on to the building (its route to
    // an attack tile, or its distance when already in range).
    bool update(QvCharacter* character);

private:
    std::vector<int16_t> _attackers;  // tids, in the order of first attacks
};
