#include "logic/combat/QvRandom.h"

// The generator goes on after the pool's draws whether or not the pool is
// ever read, so its values are drawn only when first asked for.
void QvRandom::setSeed(int seed) {
    _seed = seed;
    _generator.seed(seed);
    _generator.skip<kPoolSize>();
    _filled = false;
    _next = 0;
}

void QvRandom::_fill() {
    QvRand48 pool;
    pool.seed(_seed);
    for (int32_t& v : _pool) {
        v = pool.next();
    }
    _filled = true;
}

int QvRandom::getRandomNumber() {
    if (_next >= kPoolSize) {
        setSeed(_seed);
    }
    if (!_filled) {
        _fill();
    }
    return _pool[_next++];
}

int QvRandom::getRandomNumber(int min, int max) {
    const int v = getRandomNumber();
    const int span = max - min;
    if (span <= 0) {
        return min;  // callers never ask for an empty range
    }
    return min + v % span;
}
