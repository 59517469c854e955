#pragma once

#include <array>
#include <cstdint>

#include "logic/combat/QvRand48.h"

// The combat's random numbers. The combat system reseeds it with the tick
// number on every combat tick; a seed yields a pool of 20 values, drawn oldest
// first, and an exhausted pool is refilled from the same seed.
class QvRandom {
public:
    static constexpr int kPoolSize = 20;

    void setSeed(int seed);
    int getSeed() const { return _seed; }

    // Next value of the pool, 0 to 2^31 - 1.
    int getRandomNumber();
    // min + (value mod (max - min)); callers pass max > min.
    int getRandomNumber(int min, int max);

    // Continues the 48-bit sequence that the last setSeed started, without
    // touching the pool: the logic's direct draws (shuffles, random picks,
    // village units) come from here.
    int32_t nextRaw() { return _generator.next(); }

private:
    // The pool of the seed, drawn when first asked for.
    void _fill();

    std::array<int32_t, kPoolSize> _pool{};
    int _next = kPoolSize;  // index of the oldest value; kPoolSize = empty
    int _seed = 0;
    bool _filled = true;
    QvRand48 _generator;
};
