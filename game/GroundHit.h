#pragma once
// What the ground query finds straight below a point: which kind of ground, its height and the way
// its surface faces. A point over nothing reads as height 0 facing straight up.

#include "base/Vec3.h"

#include <cstdint>
#include <string_view>

namespace quillet {

class Mesh;

// The named objects of a hole model that matter to the ball; Other is any object of another name.
enum class GroundKind : uint8_t {
    None,
    Rough,
    Fairway,
    Green,
    TeeingGround,
    Bunker,
    Water,
    WaterBank,
    Other
};

// By the object's name in the hole model ("rough", "fairway", "green", "tground", "bunker", "water",
// "waterbank"), exactly and case-sensitively.
GroundKind groundKindOf(std::u16string_view objectName);

struct GroundHit {
    GroundKind kind = GroundKind::None; // None: nothing below the point
    const Mesh *object = nullptr;       // the object hit, none after a miss
    float height = 0.0f;                // world units
    Vec3 normal = Vec3(0.0f, 1.0f, 0.0f);

    bool found() const { return object != nullptr; }
};

} // namespace quillet
