#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// A tile (position<int8_t>) on the building grid or the twice finer character
// grid, or a continuous position (position<float>) in character-tile units.
template <typename T>
struct position {
    T x{};
    T y{};

    position() = default;
    position(T px, T py) : x(px), y(py) {}

    // Whole-number tiles compare as one word.
    bool operator==(const position& o) const {
        if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
            static_assert(sizeof(position) == 2, "two bytes, no padding");
            uint16_t a;
            uint16_t b;
            std::memcpy(&a, this, sizeof a);
            std::memcpy(&b, &o, sizeof b);
            return a == b;
        } else {
            return x == o.x && y == o.y;
        }
    }
    bool operator!=(const position& o) const { return !(*this == o); }
};

using QvTile = position<int8_t>;
using QvPoint = position<float>;
