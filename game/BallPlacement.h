#pragma once
// Where a ball put down at a point comes to rest and which way it faces: on the ground, raised onto
// the tee peg when it lies on the tee spot, turned towards the cup and tilted with the slope. The
// ball's own behaviour (flight, lie, camera) builds on this.

#include "base/Matrix.h"
#include "base/Vec3.h"
#include "game/HoleGround.h"

namespace quillet {

struct BallRest {
    Vec3 position;    // the ball's centre, world units
    GroundHit ground; // what lies under it
    Matrix placement; // orientation and position for the ball group
};

struct TeeSpot {
    Vec3 position;       // the tee position
    bool shown = true;   // the tee group is shown
    float radius = 0.0f; // the tee group's radius
};

BallRest placeBall(const Vec3 &point, HoleGround &ground, float ballRadius, const TeeSpot &tee,
                   const Vec3 &cup);

} // namespace quillet
