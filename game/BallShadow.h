#pragma once
// The ball's shadow: a dark disc laid on the ground below the ball, pushed away from it along the
// light, fainter the higher the ball flies.

#include "base/Vec3.h"

namespace quillet {

class BallOwner;
class Chip3D;
class Material;
class Scene3D;
class Texture;

class BallShadow {
public:
    // Adds the disc to |scene| as "shadow"; its size follows the ball's radius.
    BallShadow(Scene3D &scene, float ballRadius, Texture *alpha);

    // After each step: |ball| the ball's position, |height| its height above the ground, |light| the
    // scene light's direction. A moving ball out of the water shows its shadow only while it is
    // above the ground under the shadow; otherwise the shown flag is left as it is.
    void follow(BallOwner &owner, const Vec3 &ball, float height, const Vec3 &light, bool moving);

    Chip3D &sprite() const { return *chip; }
    Material &material() const { return *disc; }

private:
    Chip3D *chip;   // owned by the scene
    Material *disc; // the sprite's own
};

} // namespace quillet
