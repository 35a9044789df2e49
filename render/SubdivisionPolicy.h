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

    int32_t depth = 0;             // splits already made above the current triangle
    const Face *face = nullptr;    // the face being drawn
    const Vertex *corners[3] = {}; // the current triangle, projected
};

} // namespace quillet
