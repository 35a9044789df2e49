#pragma once
// The ground query of a loaded hole over its collision grid: the object straight below a point, the
// ground height there and the surface normal.

#include "base/Vec3.h"
#include "game/GroundHit.h"

namespace quillet {

class CollisionGrid;

class GridGround {
public:
    explicit GridGround(CollisionGrid &grid) : grid(grid) {}

    // Only x and z of the point count: the search starts above every surface.
    GroundHit at(const Vec3 &point) const;

private:
    CollisionGrid &grid;
};

} // namespace quillet
