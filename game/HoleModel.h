#pragma once
// The named kinds of ground of a hole model and what the game derives from them: whether the model
// is complete, the cup and the tee.

#include "base/Vec3.h"
#include "scene/Group3D.h"
#include "scene/Mesh.h"

#include <optional>

namespace quillet {

struct HoleObjects {
    Mesh *outer = nullptr;
    Mesh *rough = nullptr;
    Mesh *tground = nullptr;
    Mesh *fairway = nullptr;
    Mesh *green = nullptr;
    Mesh *bunker = nullptr;
    Mesh *water = nullptr;
    Mesh *waterbank = nullptr;
    Mesh *woods = nullptr;

    static HoleObjects find(const Group3D &model);
    // Every object play cannot do without.
    bool hasRequired() const;
    // Water and its bank come together or not at all.
    bool waterPaired() const { return (water == nullptr) == (waterbank == nullptr); }
};

// The centre of the bounding box of a mesh's stored vertices; none for a mesh without vertices.
std::optional<Vec3> vertexBoxCentre(const Mesh &mesh);

// The vertex of the green nearest the centre of its box (the first of equally near ones).
std::optional<Vec3> cupVertex(const Mesh &green);

} // namespace quillet
