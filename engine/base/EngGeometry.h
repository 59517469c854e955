/*
 * Small structs with public fields, passed and returned by value, that own nothing and check
 * nothing. Rect builds on Point and Size and derives its edges when asked, so changing the origin
 * or size can't leave stale edges behind. AffineTransform maps both points and rectangles, and
 * transforms are chained with then() in the order they are to take effect.
 */
#pragma once

// Plain value types of the engine: points, sizes, rectangles, colours and the
// 2D affine transform that maps node space to its parent's space.

#include <cstdint>

namespace eng {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    Point() = default;
    Point(float ax, float ay) : x(ax), y(ay) {}

    Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
    Point operator*(float s) const { return Point(x * s, y * s); }
    Point operator-() const { return Point(-x, -y); }
    // Exact comparison without tolerance, as in the other float types here: results reached by
    // different arithmetic may differ in the last bit and compare unequal.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const;
    float distance(const Point& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}

    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// The size is not normalised. A negative width puts the right edge before the left, as in Rect(10,
// 0, -5, 5) with edges 10 and 5, and then containsPoint() is false for every point.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside.
    bool containsPoint(const Point& p) const;
    // A rectangle without size also intersects when it lies inside the other or on its edge.
    bool intersectsRect(const Rect& r) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;

    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// White unless set, so a default colour is not black.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    Color3B() = default;
    Color3B(uint8_t ar, uint8_t ag, uint8_t ab) : r(ar), g(ag), b(ab) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static Color3B white() { return Color3B(255, 255, 255); }
    static Color3B black() { return Color3B(0, 0, 0); }
};

// Opaque white unless set. The constructor takes alpha last and has no default for it.
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    Color4B() = default;
    Color4B(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults are the identity. (a, b) is where the x unit vector goes and (c, d) where the y
    // unit vector goes.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    static AffineTransform identity() { return AffineTransform(); }
    Point apply(const Point& p) const;
    Rect apply(const Rect& r) const;  // bounding box of the mapped corners
    // First this, then `after`.
    AffineTransform then(const AffineTransform& after) const;
    // Takes a mapped point back to where it was, up to rounding. A transform with determinant zero
    // yields the identity. A rectangle sent there and back may come out larger, since each way
    // takes a bounding box.
    AffineTransform inverse() const;
};

}  // namespace eng
