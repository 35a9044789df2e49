/*
 * Finds the ground straight below a point by probing a collision grid that build fills once from
 * the model, so build must come before at.
 */
#include "game/HoleGround.h"

#include "scene/CollisionGrid.h"

namespace quillet {

HoleGround::HoleGround() : cells(std::make_unique<CollisionGrid>()) {}
HoleGround::~HoleGround() = default;
HoleGround::HoleGround(HoleGround &&) noexcept = default;
HoleGround &HoleGround::operator=(HoleGround &&) noexcept = default;

HoleGround HoleGround::build(const Group3D &model) {
    NameFilters filters;
    filters.unwanted = u"outer woods";
    HoleGround ground;
    *ground.cells = CollisionGrid::build(model, GridMode::Projection, 50, 1, 50, filters);
    ground.cells->firstHit = true;
    return ground;
}

GroundHit HoleGround::at(float x, float z) {
    GroundHit hit;
    Vec3 point(x, 0.0f, z), normal(0, 1, 0);
    // The probe writes its result back into point and normal, so they are copied only on a hit. A
    // miss returns GroundHit's defaults.
    if (Mesh *mesh = cells->groundProbe(point, normal, false)) {
        hit.object = mesh;
        hit.kind = groundKindOf(mesh->name);
        hit.height = point.y;
        hit.normal = normal;
    }
    return hit;
}

} // namespace quillet
