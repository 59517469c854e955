#pragma once

#include <cstdint>
#include <vector>

class QvCharacter;

// Collects the troops that attacked a unit and tells its AI whether to turn
// on one of them. Minimal for now: it keeps the attackers and never asks for
// a turn.
class QvRetargetter {
public:
    // Adds the tid once, keeping the order of first attacks.
    void addAttacker(int16_t tid) {
        for (int16_t known : _attackers) {
            if (known == tid) {
                return;
            }
        }
        _attackers.push_back(tid);
    }
    const std::vector<int16_t>& getAttackers() const { return _attackers; }

    // Whether the unit should drop its building and search again.
    bool update(QvCharacter* /*character*/) { return false; }

private:
    std::vector<int16_t> _attackers;
};
