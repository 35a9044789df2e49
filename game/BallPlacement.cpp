/*
 * Builds a resting pose from a single ground query: the height first, then the tee raise, then a
 * rotation made from the cup direction and the ground normal.
 */
#include "game/BallPlacement.h"

#include "base/Quaternion.h"

namespace quillet {

namespace {

constexpr float kOnTeeSquared = 0.0001f;

} // namespace

BallRest placeBall(const Vec3 &point, HoleGround &ground, float ballRadius, const TeeSpot &tee,
                   const Vec3 &cup) {
    BallRest rest;
    rest.ground = ground.at(point);
    Vec3 p = point;
    p.y = rest.ground.height + ballRadius;
    const float dx = p.x - tee.position.x, dz = p.z - tee.position.z;
    // Only horizontal distance counts: within 0.01 units of the tee spot, the ball is raised.
    if (dx * dx + dz * dz < kOnTeeSquared && tee.shown)
        p.y += tee.radius;
    rest.position = p;
    Vec3 heading(cup.x - p.x, 0.0f, cup.z - p.z);
    // Right over the cup no direction is left to turn to, so +z stands in.
    if (lengthSquared(heading) <= kTolerance)
        heading = Vec3(0, 0, 1);
    const Matrix towardsCup = Matrix::fromQuaternion(Quaternion::rotationBetween(Vec3(0, 0, 1), heading));
    const Matrix slope =
        Matrix::fromQuaternion(Quaternion::rotationBetween(Vec3(0, 1, 0), rest.ground.normal));
    rest.placement = slope * towardsCup;
    setTranslation(rest.placement, p);
    return rest;
}

} // namespace quillet
