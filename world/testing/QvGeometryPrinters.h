#pragma once

// GoogleTest prints engine points and sizes as "(x, y)" and "w x h".

#include <ostream>

#include "engine/base/EngGeometry.h"

namespace eng {

inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }

}  // namespace eng
