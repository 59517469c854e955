#pragma once

#include <cstdint>
#include <limits>

#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvVelkLogic.h"

// Lets a frame-driven controller act once per logic tick: pass() is true on
// the first call after the logic's clock has moved (and on the very first
// call), false on the further frame slices before the next tick. What such a
// controller decides then depends on the ticks alone, not on how the frame
// time was sliced. Without a scheduler every call passes.
class QvTickGate {
public:
    bool pass() {
        QvVelkLogic* logic = QvVelkLogic::peekInstance();
        QvScheduler* scheduler = logic ? logic->getScheduler() : nullptr;
        if (!scheduler) {
            return true;
        }
        const int64_t now = scheduler->getCurrentTime();
        if (now == _last) {
            return false;
        }
        _last = now;
        return true;
    }

private:
    int64_t _last = std::numeric_limits<int64_t>::min();
};
