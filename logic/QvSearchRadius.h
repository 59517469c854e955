#pragma once

#include <algorithm>

// The least a growing search radius grows by in one step: a quarter (at least
// one tile), whatever the table's factor, so that a factor at or near 1 still
// crosses the map in a few dozen searches. The factors of sound tables (1.5
// and up) always grow it by more.
inline int qvLeastGrownRadius(int radius) { return radius + std::max(1, radius / 4); }
