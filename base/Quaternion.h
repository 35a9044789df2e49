#pragma once

#include "base/AxisAngle.h"
#include "base/Vec3.h"

#include <optional>

namespace quillet {

// A rotation as a unit quaternion with w last; the identity is (0, 0, 0, 1).
struct Quaternion {
    float x = 0.0f; // x, y, z: the unit axis times sin(angle / 2)
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f; // cos(angle / 2)

    constexpr Quaternion() = default;
    constexpr explicit Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    constexpr bool operator==(const Quaternion &) const = default;

    static constexpr Quaternion identity() { return Quaternion(); }

    // The half angle's sine and cosine come from the table. A zero axis gives the all-zero
    // quaternion, not the identity (its matrix is still the identity).
    static Quaternion fromAxisAngle(const AxisAngle &rotation);

    // The rotation that turns the direction of `from` onto that of `to`: the identity for equal
    // directions; for opposite ones a half turn about fallbackAxis, or about (0, 1, 0) without one.
    // Only the part of that axis at right angles to `from` is used, and when there is none an axis
    // at right angles to `from` is chosen, so the half turn always lands on `to`.
    static Quaternion rotationBetween(const Vec3 &from, const Vec3 &to,
                                      std::optional<Vec3> fallbackAxis = std::nullopt);
};

// q v q*, for a unit quaternion.
Vec3 rotate(const Quaternion &q, const Vec3 &v);

// |difference| per component at most tolerance (q and -q count as different).
bool nearlyEqual(const Quaternion &a, const Quaternion &b, float tolerance);

} // namespace quillet
