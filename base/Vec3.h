#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet {

// A point or a direction in single-precision floats, world units unless said otherwise.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr explicit Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    // Exact, component by component; nearlyEqual compares with a tolerance.
    constexpr bool operator==(const Vec3 &) const = default;

    constexpr Vec3 &operator+=(const Vec3 &b) {
        x += b.x, y += b.y, z += b.z;
        return *this;
    }
    constexpr Vec3 &operator-=(const Vec3 &b) {
        x -= b.x, y -= b.y, z -= b.z;
        return *this;
    }
    constexpr Vec3 &operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
};

static_assert(sizeof(Vec3) == 12, "three floats, x, y, z");

constexpr Vec3 operator+(Vec3 a, const Vec3 &b) {
    return a += b;
}
constexpr Vec3 operator-(Vec3 a, const Vec3 &b) {
    return a -= b;
}
constexpr Vec3 operator-(const Vec3 &v) {
    return Vec3(-v.x, -v.y, -v.z);
}
constexpr Vec3 operator*(Vec3 v, float s) {
    return v *= s;
}

// The tolerance used throughout the math: normalising, degenerate axes, singular matrices.
inline constexpr float kTolerance = 1e-10f;
inline constexpr float kPi = 3.14159274f;

// a += b * s.
constexpr void addScaled(Vec3 &a, const Vec3 &b, float s) {
    a.x += b.x * s, a.y += b.y * s, a.z += b.z * s;
}

constexpr float dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr float lengthSquared(const Vec3 &v) {
    return dot(v, v);
}
constexpr Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Square root taken in double.
float length(const Vec3 &v);

// Scales v to unit length. A zero vector, and one whose squared length is already within the
// tolerance of 1, is left exactly as it is.
void normalize(Vec3 &v);
Vec3 normalized(Vec3 v);

// normalize(a x b).
Vec3 crossNormalized(const Vec3 &a, const Vec3 &b);
// normalize((b - a) x (c - b)) for the corners a, b, c of a triangle.
Vec3 triangleNormal(const Vec3 &a, const Vec3 &b, const Vec3 &c);
// Normalises both arguments in place (callers rely on that), then returns their dot product.
float dotNormalized(Vec3 &a, Vec3 &b);
// Angle in radians between two directions, 0 to pi; 0 when either is the zero vector.
float angleBetween(const Vec3 &a, const Vec3 &b);
// p += (q - p) * t.
void lerp(Vec3 &p, const Vec3 &q, float t);
// Moves p by d toward q, or onto q when it is within the tolerance; a step longer than the remaining
// distance passes q (callers that must not overshoot limit d themselves).
void moveToward(Vec3 &p, const Vec3 &q, float d);

// |a - b| per component at most tolerance.
bool nearlyEqual(const Vec3 &a, const Vec3 &b, float tolerance);

// Reads "x;y;z", optionally wrapped in parentheses and padded with spaces or tabs, as in
// "(1.5; 0; -2)". None when the text does not hold three finite numbers.
std::optional<Vec3> parseVec3(std::u16string_view text);
std::optional<Vec3> parseVec3(std::string_view text);

// Each component as 16.16, truncated toward zero, and back.
std::array<int32_t, 3> toFixed(const Vec3 &v);
Vec3 fromFixed(int32_t x, int32_t y, int32_t z);

} // namespace quillet
