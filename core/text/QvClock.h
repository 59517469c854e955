#pragma once

// The client's one local clock: wall time in microseconds since the Unix
// epoch. Everything that reads the local time of day goes through here, so
// that a test can stop the clock and move it by hand.

#include <cstdint>

struct stPreciseTime {
    int64_t sec = 0;
    int32_t usec = 0;  // 0..999999
};

class QvClock {
public:
    QvClock() = delete;

    static int64_t nowMicros();
    static stPreciseTime nowPrecise();
    // Whole seconds, as the 32-bit value the player state keeps.
    static int32_t nowSec();

    // Test support: stop the clock at a time, move it, or let it run again.
    static void setFixedMicros(int64_t micros);
    static void advanceMicros(int64_t micros);  // only while fixed
    static void useSystemClock();
    static bool isFixed();
};
