#pragma once
// A hole model as the content generator builds it, read from the build's resources and made ready
// for the ball: scaled to the game's size, its collision grid built as the game builds it, its tee at
// the middle of the teeing ground and its cup at the green's vertex nearest the green's middle.

#include "scene/CollisionGrid.h"
#include "scene/Model3ds.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace generatedhole {

using namespace quillet;

struct Hole {
    std::unique_ptr<Group3D> model;
    CollisionGrid grid;
    Vec3 tee, cup;
    bool loaded = false;
};

inline Hole load(const std::filesystem::path &file) {
    Hole h;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ModelTextures textures;
    textures.resolve = [](std::u16string_view) { return nullptr; };
    h.model = bytes.empty() ? nullptr : parseModel3ds(bytes, textures);
    if (!h.model)
        return h;
    h.model->normalise(400.0f, NameFilters{});
    h.model->prepareMeshes(true);
    h.grid = CollisionGrid::build(*h.model, GridMode::Projection, 50, 1, 50,
                                  NameFilters{std::nullopt, u"outer woods"});
    h.grid.firstHit = true;
    const Mesh *tground = h.model->findMesh(u"tground");
    const Mesh *green = h.model->findMesh(u"green");
    if (!tground || !green || green->vertices.empty())
        return h;
    h.tee = tground->centre;
    float best = -1.0f;
    for (const Vertex &v : green->vertices) {
        const Vec3 p = fromFixed(v.x, v.y, v.z);
        const float d = lengthSquared(p - green->centre);
        if (best < 0.0f || d < best)
            best = d, h.cup = p;
    }
    h.loaded = true;
    return h;
}

} // namespace generatedhole
