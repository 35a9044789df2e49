#include "base/Quaternion.h"

#include "base/SinCosTable.h"

#include <cmath>

namespace quillet {

Quaternion Quaternion::fromAxisAngle(const AxisAngle &rotation) {
    const float l = length(rotation.axis);
    if (l < kTolerance)
        return Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    const float h = rotation.angle * 0.5f;
    const float s = SinCosTable::sin(h);
    const float c = SinCosTable::cos(h);
    return Quaternion(rotation.axis.x * s / l, rotation.axis.y * s / l, rotation.axis.z * s / l, c);
}

namespace {

// An axis for a half turn that takes `from` onto its opposite: the preferred axis with its part
// along `from` removed, or, when nothing is left, the cross product of `from` with the world axis
// it is least aligned with.
Vec3 halfTurnAxis(const Vec3 &from, const Vec3 &preferred) {
    const float fromSquared = lengthSquared(from);
    Vec3 axis = preferred;
    if (fromSquared > 0.0f)
        addScaled(axis, from, -dot(preferred, from) / fromSquared);
    if (length(axis) > 1e-4f * std::sqrt(lengthSquared(preferred)))
        return axis;
    const float ax = std::fabs(from.x), ay = std::fabs(from.y), az = std::fabs(from.z);
    const Vec3 world = ax <= ay && ax <= az ? Vec3(1, 0, 0) : (ay <= az ? Vec3(0, 1, 0) : Vec3(0, 0, 1));
    return cross(from, world);
}

} // namespace

Quaternion Quaternion::rotationBetween(const Vec3 &from, const Vec3 &to, std::optional<Vec3> fallbackAxis) {
    const float theta = angleBetween(from, to);
    if (!(theta > kTolerance))
        return identity();
    const Vec3 axis = cross(from, to);
    // In single precision the angle of two opposite directions often comes out a little short of
    // pi, and that of two equal ones a little above 0, while their cross product vanishes: both are
    // told apart by the sign of the dot product instead.
    const bool parallel = !(length(axis) > 1e-6f * length(from) * length(to));
    if (theta >= kPi - kTolerance || (parallel && dot(from, to) < 0))
        return fromAxisAngle(AxisAngle(halfTurnAxis(from, fallbackAxis.value_or(Vec3(0, 1, 0))), kPi));
    if (parallel)
        return identity();
    return fromAxisAngle(AxisAngle(axis, theta));
}

Vec3 rotate(const Quaternion &q, const Vec3 &v) {
    // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vec3 u(q.x, q.y, q.z);
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

bool nearlyEqual(const Quaternion &a, const Quaternion &b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

} // namespace quillet
