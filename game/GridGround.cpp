/*
 * Answers what lies below a point by probing the collision grid and turning the name of the mesh
 * it hits into a ground kind.
 */
#include "game/GridGround.h"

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
    // A mesh with an unlisted name is still a hit, so it gives Other and not None.
    return GroundKind::Other;
}

GroundHit GridGround::at(const Vec3 &point) const {
    GroundHit hit;
    Vec3 probe = point;
    Vec3 normal(0.0f, 1.0f, 0.0f);
    // The probe hands back the surface height in probe.y and the normal, hence the copy of the
    // point. On a miss the hit keeps its defaults.
    if (const Mesh *mesh = grid.groundProbe(probe, normal, false)) {
        hit.object = mesh;
        hit.kind = groundKindOf(mesh->name);
        hit.height = probe.y;
        hit.normal = normal;
    }
    return hit;
}

} // namespace quillet
