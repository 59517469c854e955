#pragma once

#include "logic/combat/QvScheduler.h"
#include "logic/combat/QvVelkLogic.h"

// Test support: drives the logic one whole tick per step. Construction runs
// half a tick of frame time, so that every later step runs a frame slice, a
// tick and another frame slice: what the units do in reply to a tick is done
// when step() returns.
class QvTickDriver {
public:
    QvTickDriver() { QvVelkLogic::getInstance()->update(0.5f * QvVelkLogic::kTick); }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            QvVelkLogic::getInstance()->update(QvVelkLogic::kTick);
            ++_ticks;
        }
    }
    // Steps until done() holds, at most maxTicks; the steps taken, or -1
    // when done() never held.
    template <typename F>
    int stepUntil(F done, int maxTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) {
                return i;
            }
            step();
        }
        return done() ? maxTicks : -1;
    }
    int ticks() const { return _ticks; }

private:
    int _ticks = 0;
};
