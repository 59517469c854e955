#pragma once

#include <cstdint>

// The 48-bit linear congruential generator of the C library's srand48/lrand48,
// with private state: seed(s) followed by next() yields exactly what
// srand48(s) followed by lrand48() yields, without touching the process-wide
// generator that the client's effects draw from.
class QvRand48 {
public:
    QvRand48() { seed(0); }

    void seed(int32_t s) { _state = (static_cast<uint64_t>(static_cast<uint32_t>(s)) << 16) | 0x330Eu; }

    // 0 to 2^31 - 1, as lrand48.
    int32_t next() {
        _state = (kA * _state + kC) & kMask;
        return static_cast<int32_t>(_state >> 17);
    }

    // The state n draws later, as n calls of next() leave it.
    template <int n>
    void skip() {
        constexpr Step step = _steps(n);
        _state = (step.a * _state + step.c) & kMask;
    }

private:
    // n draws as one step state -> a * state + c (mod 2^48).
    struct Step {
        uint64_t a;
        uint64_t c;
    };
    static constexpr Step _steps(int n) {
        Step s{1, 0};
        for (int i = 0; i < n; ++i) {
            s = Step{(kA * s.a) & kMask, (kA * s.c + kC) & kMask};
        }
        return s;
    }

    static constexpr uint64_t kA = 0x5DEECE66Dull;
    static constexpr uint64_t kC = 0xBull;
    static constexpr uint64_t kMask = (1ull << 48) - 1;

    uint64_t _state = 0;
};
