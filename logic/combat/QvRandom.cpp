#include "logic/combat/QvRandom.h"

void QvRandom::setSeed(int seed) {
    _seed = seed;
    _generator.seed(seed);
    for (int32_t& v : _pool) {
        v = _generator.next();
    }
    _next = 0;
}

int QvRandom::getRandomNumber() {
    if (_next >= kPoolSize) {
        setSeed(_seed);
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
