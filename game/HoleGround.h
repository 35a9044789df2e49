#pragma once
// The ground under any point of a hole: the named object straight below it, which kind of ground that
// is, the height and the normal there. Where no object lies below, the height is 0 and the normal
// points straight up. The loader, the scenery and the ball all ask this one query.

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
    // Over a grid built elsewhere (a test's made-up ground).
    explicit HoleGround(CollisionGrid grid);
    ~HoleGround();
    HoleGround(HoleGround &&) noexcept;
    HoleGround &operator=(HoleGround &&) noexcept;

    // The 50 x 1 x 50 grid over the model without "outer" and "woods", stopping at the first hit. The
    // model's meshes must be prepared and must not move afterwards.
    static HoleGround build(const Group3D &model);

    // Only x and z of the point count: the search starts above every surface.
    GroundHit at(float x, float z) const;
    GroundHit at(const Vec3 &point) const { return at(point.x, point.z); }

    const CollisionGrid &grid() const { return *cells; }

private:
    std::unique_ptr<CollisionGrid> cells; // never none
};

} // namespace quillet
