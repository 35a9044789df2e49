/*
 * Creates one flat black sprite, hands it to the scene and keeps plain pointers to it, through
 * which each later call moves, tilts and fades it. The ground is queried under the shifted shadow
 * point, not under the ball.
 */
#include "game/BallShadow.h"

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "game/BallOwner.h"
#include "scene/Chip3D.h"
#include "scene/Scene3D.h"

#include <algorithm>

namespace quillet {

namespace {
constexpr int32_t kFlat = 1; // lies in the XZ plane
constexpr float kDepthBias = 0.1f;
// The fade reaches its limit of 255 at a height of 8.5 units.
constexpr float kTransparencyPerUnit = 30.0f;
} // namespace

BallShadow::BallShadow(Scene3D &scene, float ballRadius, Texture *alpha) {
    auto sprite = Chip3D::create(1.4f * ballRadius, 1.0f, 1.0f, kFlat, nullptr, alpha, false);
    disc = sprite->materials.front().get();
    disc->colour = 0x000000;
    disc->twoSided = true;
    disc->setDetailLevel(DetailLevel::Blended);
    sprite->setDepthBias(kDepthBias);
    // Taken before the move below, which leaves sprite empty.
    chip = sprite.get();
    scene.addNode(u"shadow", std::move(sprite));
}

void BallShadow::follow(BallOwner &owner, const Vec3 &ball, float height, const Vec3 &light, bool moving) {
    // With light.x at 0.5 and a height of 10, the disc lies 5 units along x from the ball.
    Vec3 at(ball.x + light.x * height, ball.y, ball.z + light.z * height);
    const GroundHit ground = owner.groundAt(at);
    at.y = ground.height;
    if (moving)
        chip->visible = ball.y > at.y;
    chip->matrix = Matrix::fromQuaternion(Quaternion::rotationBetween(Vec3(0.0f, 1.0f, 0.0f), ground.normal));
    setTranslation(chip->matrix, at);
    // Limited before the conversion, so that no height is too large for an int.
    disc->setTransparency(int32_t(std::clamp(height * kTransparencyPerUnit, 0.0f, 255.0f)));
}

} // namespace quillet
