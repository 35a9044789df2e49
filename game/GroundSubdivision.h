#pragma once
// How finely the ground near the camera is split before it is filled: the rasterizer runs texture
// coordinates straight across the screen, so a ground triangle close to the eye bends its texture
// visibly. An edge whose two ends lie, together, less than 171 units deep in front of the camera is
// halved once (about where a triangle's three corners together lie less than 256 units deep). The rule
// looks at the edge alone, so the triangles on both sides of it, of whichever kind of ground, halve it
// alike and never leave a crack between them.

#include "render/SubdivisionPolicy.h"
#include "scene/Mesh.h"

namespace quillet {

class GroundSubdivision final : public SubdivisionPolicy {
public:
    int32_t maxDepth() override { return 100; }
    bool shouldSplit() override { return false; }
    bool splitsByEdge() override { return true; }
    bool splitEdge(const Vertex &a, const Vertex &b) override {
        // Corners made by an earlier split (or by the near-plane clip) are not split again.
        return a.clipFlags != kMadeVertex && b.clipFlags != kMadeVertex && a.depth + b.depth < 171;
    }
};

} // namespace quillet
