#pragma once
// The ground under any point of a hole: the named object straight below it, the height and the
// normal there. Where no object lies below, the height is 0 and the normal points straight up.

#include "base/Vec3.h"
#include "game/GroundHit.h"
#include "scene/Mesh.h"

#include <memory>

namespace quillet {

class CollisionGrid;
class Group3D;

class HoleGround {
public:
    HoleGround();
    ~HoleGround();
    HoleGround(HoleGround &&) noexcept;
    HoleGround &operator=(HoleGround &&) noexcept;

    // The 50 x 1 x 50 grid over the model without "outer" and "woods", stopping at the first hit. The
    // model's meshes must be prepared and must not move afterwards.
    static HoleGround build(const Group3D &model);

    GroundHit at(float x, float z);
    GroundHit at(const Vec3 &point) { return at(point.x, point.z); }

    const CollisionGrid &grid() const { return *cells; }

private:
    std::unique_ptr<CollisionGrid> cells; // never none
};

} // namespace quillet
