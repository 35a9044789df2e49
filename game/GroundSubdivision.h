#pragma once
// How finely the ground near the camera is split before it is filled: the rasterizer runs texture
// coordinates straight across the screen, so a ground triangle close to the eye bends its texture
// visibly. Triangles whose corners lie, together, less than 256 units deep in front of the camera are
// split once into four; everything farther is drawn as it is.

#include "render/SubdivisionPolicy.h"
#include "scene/Mesh.h"

namespace quillet {

class GroundSubdivision final : public SubdivisionPolicy {
public:
    int32_t maxDepth() override { return 100; }
    bool shouldSplit() override {
        const int32_t summed = corners[0]->depth + corners[1]->depth + corners[2]->depth;
        return depth < 1 - (summed >> 8);
    }
};

} // namespace quillet
