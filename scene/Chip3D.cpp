/*
 * Builds a rectangle as a group of one material and one mesh: four corners in the chosen plane,
 * two triangles over them, then the sizes, and last the hand-over to the group, which is
 * normalised to the mesh's radius.
 */
#include "scene/Chip3D.h"

#include "base/FixedPoint.h"

#include <cmath>

namespace quillet {

std::unique_ptr<Chip3D> Chip3D::create(float r, float w, float h, int32_t orientation, Texture *texture,
                                       Texture *alpha, bool mirror) {
    auto chip = std::make_unique<Chip3D>();
    auto material = std::make_unique<Material>();
    material->setTexture(texture);
    material->setAlpha(alpha);
    material->setColourKeyFromTexture();
    material->twoSided = true;
    material->flat = true;

    // The corners span only w by h; the factor 2 r appears in the radius and quad sizes below.
    // With r 2, w 3 and h 1 they lie at 1.5 and 0.5 from the centre, the radius is 6 and the quad
    // 12 by 4.
    const float g = std::fabs(w) / 2, l = std::fabs(h) / 2;
    struct Corner {
        float x, y, z;
    };
    Corner corners[4];
    if (orientation == kFacingZ)
        corners[0] = {g, l, 0}, corners[1] = {g, -l, 0}, corners[2] = {-g, -l, 0}, corners[3] = {-g, l, 0};
    else if (orientation == kFacingX)
        corners[0] = {0, l, g}, corners[1] = {0, -l, g}, corners[2] = {0, -l, -g}, corners[3] = {0, l, -g};
    else
        corners[0] = {g, 0, l}, corners[1] = {g, 0, -l}, corners[2] = {-g, 0, -l}, corners[3] = {-g, 0, l};
    const int32_t u[4] = {0, 0, kFixedOne, kFixedOne};
    const int32_t mirrored[4] = {kFixedOne, kFixedOne, 0, 0};
    const int32_t v[4] = {0, kFixedOne, kFixedOne, 0};

    auto mesh = std::make_unique<Mesh>();
    for (int i = 0; i < 4; ++i)
        mesh->addVertex(corners[i].x, corners[i].y, corners[i].z, mirror ? mirrored[i] : u[i], v[i]);
    // Both triangles share the diagonal from corner 0 to corner 2 and run the same way round.
    mesh->addFace(0, 1, 2);
    mesh->addFace(2, 3, 0);
    mesh->radius = std::fmax(w, h) * r;
    chip->quadWidth = 2 * r * w;
    chip->quadHeight = 2 * r * h;

    mesh->material = &chip->addMaterial(u"chipMtl", std::move(material));
    // Read before the move below, which leaves mesh null.
    const float meshRadius = mesh->radius;
    chip->addMesh(u"chip", std::move(mesh));
    chip->normalise(meshRadius, NameFilters{});
    return chip;
}

} // namespace quillet
