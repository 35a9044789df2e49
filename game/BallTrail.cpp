/*
 * Keeps a fixed pool of sprites that the scene owns; the visible flag of each tells whether it is
 * in use. Spawning takes hidden elements and ageing hides them again, so without ageing the pool
 * runs dry.
 */
#include "game/BallTrail.h"

#include "base/Matrix.h"
#include "scene/Chip3D.h"
#include "scene/Scene3D.h"

#include <algorithm>

namespace quillet {

BallTrail::BallTrail(Scene3D &scene, float ballRadius, Texture *alpha) {
    for (Element &e : list) {
        auto chip = Chip3D::create(1.3f * ballRadius, 1.0f, 1.0f, Chip3D::kFacingZ, nullptr, alpha, false);
        chip->billboard = BillboardMode::Facing;
        chip->visible = false;
        e.material = chip->materials.front().get();
        e.material->colour = 0xFFFFFF;
        e.material->setDetailLevel(DetailLevel::Blended);
        e.sprite = chip.get();
        scene.addNode(u"trail", std::move(chip));
    }
}

void BallTrail::spawn(float dt, float speed, const Vec3 &position, const Vec3 &previous) {
    time += dt;
    // From 3 up to 6 elements: a speed of 50 gives 1.5, cut to 1, so 4; from about 100 on it stays
    // at 6.
    const int32_t count = 3 + int32_t(std::min(speed * 0.03f, 3.0f));
    if (!(time > float(count) * kPeriod))
        return;
    time = 0.0f;
    int32_t placed = 0;
    // If too few are hidden, fewer than count are dropped.
    for (Element &e : list) {
        if (placed == count)
            break;
        if (e.sprite->visible)
            continue;
        Vec3 at = position;
        // With a count of 4 the fractions are 0, 0.25, 0.5 and 0.75, so none lands on the previous
        // position itself.
        lerp(at, previous, float(placed) / float(count));
        setTranslation(e.sprite->matrix, at);
        e.sprite->visible = true;
        e.age = 0.0f;
        ++placed;
    }
}

void BallTrail::age(float dt) {
    for (Element &e : list) {
        if (!e.sprite->visible)
            continue;
        e.age += dt;
        if (e.age >= kLife)
            e.sprite->visible = false;
        else
            e.material->setTransparency(int32_t(e.age / kLife * float(kFullTransparency)));
    }
}

} // namespace quillet
