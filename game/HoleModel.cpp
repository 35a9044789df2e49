/*
 * Picks a hole model's ground meshes by name and works out where the tee and cup belong from the
 * stored fixed-point vertices. The positions ignore the mesh's matrix.
 */
#include "game/HoleModel.h"

#include <algorithm>

namespace quillet {

HoleObjects HoleObjects::find(const Group3D &model) {
    HoleObjects o;
    o.outer = model.findMesh(u"outer");
    o.rough = model.findMesh(u"rough");
    o.tground = model.findMesh(u"tground");
    o.fairway = model.findMesh(u"fairway");
    o.green = model.findMesh(u"green");
    o.bunker = model.findMesh(u"bunker");
    o.water = model.findMesh(u"water");
    o.waterbank = model.findMesh(u"waterbank");
    o.woods = model.findMesh(u"woods");
    return o;
}

// Outer, water and waterbank are left out, so callers must test those three for null.
bool HoleObjects::hasRequired() const {
    return rough && tground && fairway && green && bunker && woods;
}

std::optional<Vec3> vertexBoxCentre(const Mesh &mesh) {
    if (mesh.vertices.empty())
        return std::nullopt;
    // Both corners start at the first vertex, not at zero: a mesh spanning x 100 to 140 gives 120,
    // where starting at zero would give 70.
    Vec3 low = fromFixed(mesh.vertices[0].x, mesh.vertices[0].y, mesh.vertices[0].z), high = low;
    for (const Vertex &v : mesh.vertices) {
        const Vec3 p = fromFixed(v.x, v.y, v.z);
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return (low + high) * 0.5f;
}

std::optional<Vec3> cupVertex(const Mesh &green) {
    const std::optional<Vec3> centre = vertexBoxCentre(green);
    if (!centre)
        return std::nullopt;
    Vec3 best;
    // A negative distance means none chosen yet, so the first vertex is taken whatever its
    // distance.
    float bestDistance = -1.0f;
    for (const Vertex &v : green.vertices) {
        const Vec3 p = fromFixed(v.x, v.y, v.z);
        const float d = lengthSquared(p - *centre);
        if (bestDistance < 0.0f || d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

} // namespace quillet
