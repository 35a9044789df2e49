#pragma once

#include "base/Vec3.h"

namespace quillet {

// A rotation by angle radians about (x, y, z); the axis need not be of unit length.
struct AxisAngle {
    Vec3 axis;          // any length; a zero axis means no rotation
    float angle = 0.0f; // radians, right-hand rule about the axis

    constexpr AxisAngle() = default;
    constexpr explicit AxisAngle(const Vec3 &axis, float angle) : axis(axis), angle(angle) {}
};

} // namespace quillet
