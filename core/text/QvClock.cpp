/*
 * Supplies local time from the system clock, or from a stored value while the clock is fixed. The
 * seconds and precise forms derive from nowMicros, so fixing the clock governs them all.
 */
#include "core/text/QvClock.h"

#include <chrono>

namespace {

bool gFixed = false;
int64_t gFixedMicros = 0;

}  // namespace

int64_t QvClock::nowMicros() {
    if (gFixed) {
        return gFixedMicros;
    }
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

stPreciseTime QvClock::nowPrecise() {
    int64_t micros = nowMicros();
    stPreciseTime time;
    time.sec = micros / 1000000;
    time.usec = static_cast<int32_t>(micros % 1000000);
    // Division truncates toward zero, so times before the epoch leave a negative remainder: -1
    // microsecond gives 0 and -1, corrected to -1 s and 999999.
    if (time.usec < 0) {
        time.usec += 1000000;
        time.sec -= 1;
    }
    return time;
}

int32_t QvClock::nowSec() { return static_cast<int32_t>(nowPrecise().sec); }

void QvClock::setFixedMicros(int64_t micros) {
    gFixed = true;
    gFixedMicros = micros;
}

void QvClock::advanceMicros(int64_t micros) {
    if (gFixed) {
        gFixedMicros += micros;
    }
}

void QvClock::useSystemClock() {
    gFixed = false;
    gFixedMicros = 0;
}

bool QvClock::isFixed() { return gFixed; }
