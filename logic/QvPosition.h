#pragma once

#include <cstdint>

// A tile (position<int8_t>) on the building grid or the twice finer character
// grid, or a continuous position (position<float>) in character-tile units.
template <typename T>
struct position {
    T x{};
    T y{};

    position() = default;
    position(T px, T py) : x(px), y(py) {}

    bool operator==(const position& o) const { return x == o.x && y == o.y; }
    bool operator!=(const position& o) const { return !(*this == o); }
};

using QvTile = position<int8_t>;
using QvPoint = position<float>;
