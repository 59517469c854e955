/*
 * Holds the geometry that takes more than a line: rectangle tests and unions, and applying,
 * chaining and inverting affine transforms. The transform functions all rely on the same placing
 * of a, b, c and d, so a change of convention must reach each of them.
 */
#include "engine/base/EngGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Point::length() const { return std::sqrt(x * x + y * y); }

bool Rect::containsPoint(const Point& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    // Two rectangles are apart only if one ends strictly before the other begins, so spans 0 to 10
    // and 10 to 20 intersect.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
}

// A rectangle without size still counts by its origin: (0, 0, 0, 0) joined with (5, 5, 1, 1) gives
// (0, 0, 6, 6).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Point AffineTransform::apply(const Point& p) const { return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty); }

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because a rotation can make any of them the extreme. With a=0,
    // b=1, c=-1, d=0 the rectangle (0, 0, 2, 1) becomes (-1, 0, 1, 2).
    Point p[4] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                  apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::then(const AffineTransform& t2) const {
    AffineTransform r;
    r.a = t2.a * a + t2.c * b;
    r.b = t2.b * a + t2.d * b;
    r.c = t2.a * c + t2.c * d;
    r.d = t2.b * c + t2.d * d;
    // This transform's offset also passes through t2: moving by 3 and then scaling by 2 gives tx =
    // 6, while the reverse order gives 3.
    r.tx = t2.a * tx + t2.c * ty + t2.tx;
    r.ty = t2.b * tx + t2.d * ty + t2.ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    AffineTransform r;
    if (det == 0.0f) {
        return r;  // a degenerate transform has no inverse; identity keeps callers sane
    }
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone in the scaled space: with a=2, d=1, tx=6 the determinant is 2, so a
    // becomes 0.5 and tx becomes -3.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

}  // namespace eng
