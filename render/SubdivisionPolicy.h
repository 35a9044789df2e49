#pragma once
// The rule that decides how finely the renderer splits a mesh's triangles: large near triangles
// are split into four, recursively, because texture coordinates are interpolated without
// perspective. The user of a mesh implements it and keeps it; the renderer fills in the fields
// before every question.

#include <cstdint>

namespace quillet {

struct Face;
struct Vertex;

class SubdivisionPolicy {
public:
    virtual ~SubdivisionPolicy() = default;
    // Asked once per face: how many times its triangles may be split.
    virtual int32_t maxDepth() = 0;
    // Asked for every triangle below that depth: split this one?
    virtual bool shouldSplit() = 0;
    // A policy may decide by edges instead of by triangles: then the renderer halves each edge for which
    // splitEdge answers true and fills the pieces. The answer must depend on the edge's two ends alone
    // (and not on their order), so the triangle on the other side of the edge, in this mesh or another,
    // halves it too and no split corner of one triangle ever lies in the middle of a neighbour's edge,
    // where rounding to whole pixels would open a crack between them.
    virtual bool splitsByEdge() { return false; }
    virtual bool splitEdge(const Vertex &, const Vertex &) { return false; }

    // The clip flags of every vertex the renderer makes by clipping or splitting.
    static constexpr int32_t kMadeVertex = 64;

    int32_t depth = 0;             // splits already made above the current triangle
    const Face *face = nullptr;    // the face being drawn
    const Vertex *corners[3] = {}; // the current triangle, projected
};

} // namespace quillet
