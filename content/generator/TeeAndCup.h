#pragma once
// Where the game finds the tee and the cup on a hole model, measured in the model file's own axes
// (x-y the ground, z up) before any scaling: the tee is the centre of the teeing ground's box, the cup
// the green's vertex nearest the centre of the green's box. The generator measures its holes the same
// way, so the lengths it checks are the ones the game will show.

#include "content/generator/HoleBuilder.h"
#include "content/generator/Writer3ds.h"

namespace quillet::content {

// An axis-aligned box in file coordinates, in float like the vertices.
struct ModelBox {
    float low[3] = {1e30f, 1e30f, 1e30f};
    float high[3] = {-1e30f, -1e30f, -1e30f};
    void add(const Object3ds &object);
    float largestExtent() const;
};

ModelBox objectBox(const Object3ds &object);
ModelBox modelBox(const Model3ds &model);

// The centre of the teeing ground's box, in the ground plane.
Point2 teeSpot(const Object3ds &teeingGround);
// The green's vertex nearest the centre of its box (the first of equals), in the ground plane.
Point2 cupSpot(const Object3ds &green);

} // namespace quillet::content
