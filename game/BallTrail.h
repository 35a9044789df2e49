#pragma once
// The streak behind a fast ball: a ring of small white billboards dropped along the ball's path that
// fade out as they age.

#include "base/Vec3.h"

#include <array>
#include <cstdint>

namespace quillet {

class Chip3D;
class Material;
class Scene3D;
class Texture;

class BallTrail {
public:
    static constexpr size_t kLength = 36;
    static constexpr float kPeriod = 0.01f; // seconds per element spawned
    static constexpr float kLife = 0.4f;    // seconds an element stays
    static constexpr int32_t kFullTransparency = 220;

    struct Element {
        float age = 0.0f; // seconds since it was dropped
        Material *material = nullptr;
        Chip3D *sprite = nullptr; // owned by the scene
    };

    // Adds the elements, hidden, to |scene| as "trail"; their size follows the ball's radius.
    BallTrail(Scene3D &scene, float ballRadius, Texture *alpha);

    // One step of a fast ball at |speed| that moved from |previous| to |position|: when the clock has
    // run long enough, drops a few hidden elements along that stretch, the first at the ball.
    void spawn(float dt, float speed, const Vec3 &position, const Vec3 &previous);
    // Every shown element grows older by dt, fades, and goes at the end of its life.
    void age(float dt);

    const std::array<Element, kLength> &elements() const { return list; }
    float clock() const { return time; }

private:
    std::array<Element, kLength> list;
    float time = 0.0f;
};

} // namespace quillet
