#pragma once
// Generated holes for the collision grid's tests and benchmark: a heightfield on a lattice of whole
// units cut into named kinds of ground, with trees, a bridge over the water, walls, a ceiling,
// zero-area faces and the land outside, each a mesh of its own. Lattice corners are whole numbers,
// so points on edges and corners are exact in floats.

#include "scene/Group3D.h"
#include "scene/Mesh.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

namespace quillet::testterrain {

class MeshMaker {
public:
    explicit MeshMaker(Mesh &mesh) : mesh(mesh) {}

    // Corners in the given order.
    void triangle(const Vec3 &a, const Vec3 &b, const Vec3 &c) {
        mesh.addFace(vertex(a), vertex(b), vertex(c));
    }
    // Corners ordered so that the face's turned-round normal points up (+y), or down.
    void upward(const Vec3 &a, const Vec3 &b, const Vec3 &c) { facing(a, b, c, true); }
    void downward(const Vec3 &a, const Vec3 &b, const Vec3 &c) { facing(a, b, c, false); }

private:
    void facing(const Vec3 &a, const Vec3 &b, const Vec3 &c, bool up) {
        const float y = (c.z - b.z) * (b.x - a.x) - (c.x - b.x) * (b.z - a.z);
        if ((y >= 0.0f) == up)
            triangle(a, b, c);
        else
            triangle(a, c, b);
    }

    // Corners shared within the mesh, as a model file would have them.
    int32_t vertex(const Vec3 &p) {
        const auto key = std::make_tuple(p.x, p.y, p.z);
        if (const auto found = known.find(key); found != known.end())
            return found->second;
        mesh.addVertex(p.x, p.y, p.z);
        const auto index = int32_t(mesh.vertices.size()) - 1;
        known.emplace(key, index);
        return index;
    }

    Mesh &mesh;
    std::map<std::tuple<float, float, float>, int32_t> known;
};

struct Hole {
    std::unique_ptr<Group3D> model;
    float low = 0.0f, high = 0.0f; // x and z range of the course lattice
    int32_t quads = 0;             // lattice quads per side
    int32_t step = 1;              // lattice spacing
};

// quads x quads lattice squares of |step| units from (-quads * step / 2) on x and z. Every kind of
// ground is its own mesh, in the list order below; "woods" comes first so that leaving it out
// changes which face a probe meets first.
inline Hole makeHole(int32_t quads, int32_t step, uint32_t seed, bool extras = true) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> heightSteps(0, 20 * 64);
    Hole hole;
    hole.model = std::make_unique<Group3D>();
    hole.model->setName(u"hole");
    hole.quads = quads;
    hole.step = step;
    const int32_t origin = -quads * step / 2;
    hole.low = float(origin);
    hole.high = float(origin + quads * step);
    std::vector<float> heights(size_t(quads + 1) * size_t(quads + 1));
    for (float &h : heights)
        h = float(heightSteps(random)) / 64.0f;
    auto corner = [&](int32_t ix, int32_t iz) {
        return Vec3(float(origin + ix * step), heights[size_t(ix) * size_t(quads + 1) + size_t(iz)],
                    float(origin + iz * step));
    };
    auto add = [&](const char16_t *name) -> Mesh & {
        return hole.model->addMesh(name, std::make_unique<Mesh>());
    };
    Mesh &woods = add(u"woods");
    const char16_t *kinds[] = {u"rough", u"fairway", u"green", u"water"};
    Mesh *ground[4];
    for (int k = 0; k < 4; ++k)
        ground[k] = &add(kinds[k]);
    MeshMaker woodsMaker(woods);
    MeshMaker makers[4] = {MeshMaker(*ground[0]), MeshMaker(*ground[1]), MeshMaker(*ground[2]),
                           MeshMaker(*ground[3])};
    std::bernoulli_distribution tree(0.05);
    for (int32_t ix = 0; ix < quads; ++ix) {
        for (int32_t iz = 0; iz < quads; ++iz) {
            const float u = (float(ix) + 0.5f) / float(quads), v = (float(iz) + 0.5f) / float(quads);
            int kind = 0;
            if (std::fabs(u - 0.5f) < 0.15f)
                kind = 1;
            if ((u - 0.6f) * (u - 0.6f) + (v - 0.75f) * (v - 0.75f) < 0.02f)
                kind = 2;
            if (u < 0.3f && v > 0.2f && v < 0.45f)
                kind = 3;
            const Vec3 a = corner(ix, iz), b = corner(ix + 1, iz), c = corner(ix + 1, iz + 1),
                       d = corner(ix, iz + 1);
            // Both ways of cutting a square occur.
            if ((ix + iz) % 2 == 0) {
                makers[kind].upward(a, b, c);
                makers[kind].upward(a, c, d);
            } else {
                makers[kind].upward(a, b, d);
                makers[kind].upward(b, c, d);
            }
            if (kind == 0 && tree(random)) {
                const Vec3 apex((a.x + c.x) * 0.5f,
                                std::fmax(std::fmax(a.y, b.y), std::fmax(c.y, d.y)) + 10.0f,
                                (a.z + c.z) * 0.5f);
                woodsMaker.upward(a, b, apex);
                woodsMaker.upward(b, c, apex);
                woodsMaker.upward(c, d, apex);
                woodsMaker.upward(d, a, apex);
            }
        }
    }
    if (extras) {
        const float span = float(quads * step);
        // A bridge over the water, higher than any ground.
        MeshMaker bridge(add(u"bridge"));
        const Vec3 b0(hole.low + 0.1f * span, 25.0f, hole.low + 0.3f * span),
            b1(hole.low + 0.25f * span, 25.0f, hole.low + 0.3f * span),
            b2(hole.low + 0.25f * span, 25.0f, hole.low + 0.35f * span),
            b3(hole.low + 0.1f * span, 25.0f, hole.low + 0.35f * span);
        bridge.upward(b0, b1, b2);
        bridge.upward(b0, b2, b3);
        // Vertical walls standing on the lattice lines.
        MeshMaker wall(add(u"wall"));
        for (int32_t iz = 0; iz + 2 <= quads; iz += 4) {
            const float x = hole.low + float(step * (quads / 3)), z0 = hole.low + float(iz * step),
                        z1 = z0 + float(2 * step);
            wall.triangle(Vec3(x, 0.0f, z0), Vec3(x, 30.0f, z0), Vec3(x, 0.0f, z1));
            wall.triangle(Vec3(x, 30.0f, z0), Vec3(x, 30.0f, z1), Vec3(x, 0.0f, z1));
        }
        // A roof facing down over part of the course.
        MeshMaker ceiling(add(u"ceiling"));
        ceiling.downward(Vec3(hole.low, 40.0f, hole.low), Vec3(hole.high, 40.0f, hole.low),
                         Vec3(hole.low, 40.0f, hole.high));
        // Faces without area, above everything: they must never be met.
        MeshMaker junk(add(u"junk"));
        for (int32_t i = 0; i < quads; i += 3) {
            const Vec3 p = corner(i, quads - 1 - i) + Vec3(0.0f, 50.0f, 0.0f);
            const Vec3 q = corner(i + 1, quads - i) + Vec3(0.0f, 50.0f, 0.0f);
            junk.triangle(p, q, (p + q) * 0.5f);
            junk.triangle(p, p, q);
        }
        // The land outside, lower and all round.
        MeshMaker outer(add(u"outer"));
        const float o0 = hole.low - 10.0f, o1 = hole.high + 10.0f;
        const Vec3 w0(o0, -5.0f, o0), w1(o1, -5.0f, o0), w2(o1, -5.0f, o1), w3(o0, -5.0f, o1);
        const Vec3 i0(hole.low, -5.0f, hole.low), i1(hole.high, -5.0f, hole.low),
            i2(hole.high, -5.0f, hole.high), i3(hole.low, -5.0f, hole.high);
        const Vec3 ring[8] = {w0, i0, w1, i1, w2, i2, w3, i3};
        for (int k = 0; k < 4; ++k) {
            const Vec3 &wa = ring[2 * k], &ia = ring[2 * k + 1], &wb = ring[(2 * k + 2) % 8],
                       &ib = ring[(2 * k + 3) % 8];
            outer.upward(wa, wb, ib);
            outer.upward(wa, ib, ia);
        }
    }
    hole.model->prepareMeshes(true);
    return hole;
}

} // namespace quillet::testterrain
