#pragma once
// The scenery built from a hole's model: the landscape strip on the horizon, the wall of trees on the
// course's border ring with the woods line and the inner ring that follow it, and the planted trees.

#include "base/Vec3.h"
#include "game/HoleGround.h"
#include "image/Image.h"
#include "scene/Mesh.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillet {

class Scene3D;
class Texture;

// The weight of row k from the bottom of the strip (k from 1 to 10) in its blend towards the
// brightened background colour, 0-255.
int32_t stripRowWeight(int32_t k);

// Twice the landscape side by side, its bottom 5 rows the background colour, and its bottom 10 rows
// blended towards the background brightened by 25 in each channel, so the hills fade into the ground
// colour at the horizon. In the landscape's own depth, keeping its colour key.
Image buildLandscapeStrip(const Image &landscape, uint32_t background);

struct WoodsRings {
    std::vector<Vec3> line;  // the border ring on the ground, the last point equal to the first
    std::vector<Vec3> inner; // 16 units inside the line, on the ground, the last point equal to the first
};

// The woods object holds a lower and an upper ring of n vertices each. The lower ring is set on the
// ground, the upper one 10 units above it, with texture coordinates that run the woods picture along
// the ring; the rings the game needs come back. None for an object that cannot be a ring (fewer than
// two vertices a ring, an odd count, or a depth below one unit).
std::optional<WoodsRings> buildWoodsWall(Mesh &woods, HoleGround &ground);

// A tree planted on the inner ring.
struct PlantedTree {
    Group3D *node = nullptr; // in the main scene, named "plant"
    size_t ringPoint = 0;    // the inner ring point it stands by
};

// One tree by every inner ring point but the last, its picture chosen at random among those given
// (none given: no trees). Trees already in the scene under the name "plant" are moved to the ring
// instead, one ring point each in their order.
std::vector<PlantedTree> plantTrees(Scene3D &scene, std::span<const Vec3> innerRing,
                                    std::span<Texture *const> pictures, HoleGround &ground);

} // namespace quillet
