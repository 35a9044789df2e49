#include "game/HoleGround.h"

#include "scene/CollisionGrid.h"

namespace quillet {

GroundKind groundKindOf(std::u16string_view objectName) {
    struct Named {
        std::u16string_view name;
        GroundKind kind;
    };
    static constexpr Named kinds[] = {
        {u"rough", GroundKind::Rough},         {u"fairway", GroundKind::Fairway},
        {u"green", GroundKind::Green},         {u"tground", GroundKind::TeeingGround},
        {u"bunker", GroundKind::Bunker},       {u"water", GroundKind::Water},
        {u"waterbank", GroundKind::WaterBank},
    };
    for (const Named &k : kinds)
        if (k.name == objectName)
            return k.kind;
    return GroundKind::Other;
}

HoleGround::HoleGround() : cells(std::make_unique<CollisionGrid>()) {}
HoleGround::HoleGround(CollisionGrid grid) : cells(std::make_unique<CollisionGrid>(std::move(grid))) {}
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

GroundHit HoleGround::at(float x, float z) const {
    GroundHit hit;
    Vec3 point(x, 0.0f, z), normal(0, 1, 0);
    if (const Mesh *mesh = cells->groundProbe(point, normal, false)) {
        hit.object = mesh;
        hit.kind = groundKindOf(mesh->name);
        hit.height = point.y;
        hit.normal = normal;
    }
    return hit;
}

} // namespace quillet
