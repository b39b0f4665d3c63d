/*
 * Plain float geometry for a plane whose y axis points up: points, sizes, rectangles and the
 * affine transforms that move them. Everything is a small value passed by copy, and operations
 * return new values except the compound assignments on Vec2. Transforms are built from
 * translation, scaling and rotation, combined with operator*, then used on a point or on a
 * rectangle's four corners. Nothing normalises its input, so rectangle tests expect sizes that are
 * not negative.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    [[nodiscard]] float length() const { return std::hypot(x, y); }
    [[nodiscard]] float distance(Vec2 o) const { return (*this - o).length(); }
    // t is not clamped: from 10 to 20, 0.5 gives 15 and 1.5 runs past the end to 25.
    [[nodiscard]] static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// Holds the corner with the smallest x and y plus a size; the max edges are computed on demand. A
// negative width would put maxX() below minX() and make containsPoint() fail for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    [[nodiscard]] constexpr float minX() const { return origin.x; }
    [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float minY() const { return origin.y; }
    [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr float midX() const { return origin.x + size.width / 2; }
    [[nodiscard]] constexpr float midY() const { return origin.y + size.height / 2; }

    // All four edges count as inside, so a point on the border shared by two neighbouring
    // rectangles belongs to both.
    [[nodiscard]] constexpr bool containsPoint(Vec2 p) const
    {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Looks for a gap on either axis and negates the result. Touching counts as meeting: spans 0
    // to 10 and 10 to 20 intersect.
    [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const
    {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    // An empty rectangle still counts as a point: joining {10, 10, 5, 5} with a default Rect gives
    // {0, 0, 15, 15}. Start an accumulation from the first real rectangle.
    [[nodiscard]] Rect unionWith(const Rect& r) const
    {
        float x0 = std::min(minX(), r.minX());
        float y0 = std::min(minY(), r.minY());
        float x1 = std::max(maxX(), r.maxX());
        float y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn clockwise on screen (y grows upwards).
    static AffineTransform rotationDegrees(float degrees)
    {
        // The sign flip makes positive angles clockwise: 90 degrees takes (1, 0), pointing right,
        // to (0, -1), pointing down.
        float r = -degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r);
        float sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // (*this) * other: apply other first, then this.
    [[nodiscard]] AffineTransform operator*(const AffineTransform& o) const
    {
        // Order matters: translation(10, 0) * scaling(2, 2) takes x = 1 to 12, while the reverse
        // order takes it to 22.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    [[nodiscard]] AffineTransform inverted() const
    {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, has no inverse; the identity
        // is returned instead of dividing by zero.
        if (det == 0) {
            return {};
        }
        float inv = 1.0f / det;
        // The last two terms undo the translation in the already inverted axes: scale 2 with tx 10
        // gives scale 0.5 with tx -5.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    // Returns the upright box around the transformed corners. Under rotation it is larger than the
    // shape itself, so applying the inverse afterwards does not give the first rectangle back.
    [[nodiscard]] Rect applyToRect(const Rect& r) const
    {
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                     apply({r.maxX(), r.maxY()})};
        // Seeded from a real corner, since starting at zero would stretch the box to the origin.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace eng
