/*
 * Plain value types with their arithmetic, mostly inline and free of shared state, so calls depend
 * on their arguments alone. Angles are passed in degrees and converted to radians just around the
 * trigonometry. The Lerp functions of the vector and colour types extrapolate when t leaves 0 to
 * 1, while Mathf::Lerp clamps it, so swapping one for the other can change results.
 */
#pragma once
// Small value types for positions, colours and rectangles, and the scalar helpers
// game code expects of an engine (Lerp, Clamp, MoveTowards, angles in degrees).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tv {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // Vectors of length 1e-6 or less give zero instead of a division by almost nothing, so the
    // result is not always of length 1.
    Vec2 Normalized() const { float l = Length(); return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Signed angle in degrees from a to b, counter-clockwise positive, in [-180, 180].
    static float SignedAngle(Vec2 a, Vec2 b) {
        // Cross product against dot product: from (1, 0) to (0, 1) they are 1 and 0, which gives
        // 90. Neither vector needs to be normalized, as atan2 depends on the ratio and the signs.
        return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * kRad2Deg;
    }
    Vec2 Rotated(float degrees) const {
        // Most objects are not turned: skip the trigonometry then. cos(±0) is exactly 1 and
        // sin(±0) exactly ±0, so the result is bit for bit the same as the general case.
        float r = degrees * kDeg2Rad;
        // For zero degrees r is itself the signed zero that sin would return, so s can take it
        // directly.
        float c = 1, s = r;
        if (degrees != 0) {
            c = std::cos(r);
            s = std::sin(r);
        }
        return {x * c - y * s, x * s + y * c};
    }
    static Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
        Vec2 d = to - from;
        float l = d.Length();
        // Lands exactly on the target when it is within reach, so repeated steps end there without
        // overshooting. From (0, 0) to (3, 4) with step 2 the length is 5 and the result (1.2,
        // 1.6). The 1e-6 test keeps the division away from zero.
        return (l <= maxStep || l < 1e-6f) ? to : from + d / l * maxStep;
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.Length();
        // Same rule as in Vec2, with z counted in the distance.
        return (l <= maxStep || l < 1e-6f) ? to : from + d / l * maxStep;
    }
};

struct Color {
    // A default colour is opaque white, and three-channel construction leaves alpha at 1.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // From "#RRGGBB" or "#RRGGBBAA"; returns white for text it cannot read.
    static Color FromHex(const char* hex);
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both. A negative width or height contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

namespace Mathf {
// std::clamp requires lo <= hi; swapped bounds are undefined behaviour.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float from, float to, float maxStep) {
    // From 10 to 4 with step 2.5 gives 7.5, then 5, then exactly 4. maxStep is expected to be
    // non-negative.
    return std::fabs(to - from) <= maxStep ? to : from + (to > from ? maxStep : -maxStep);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
// Eases in and out: t 0.25 becomes 0.0625 * 2.5 = 0.15625.
inline float SmoothStep(float a, float b, float t) { t = Clamp01(t); t = t * t * (3 - 2 * t); return a + (b - a) * t; }
// floor, unlike fmod, wraps negative values upward: t -1 with length 3 gives 2. length must not be
// zero.
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
// Folds a period of twice the length: t 5 with length 3 stays 5 in the 6-long period, then 3 - |5
// - 3| = 1.
inline float PingPong(float t, float length) { t = Repeat(t, length * 2); return length - std::fabs(t - length); }
}  // namespace Mathf

}  // namespace tv
