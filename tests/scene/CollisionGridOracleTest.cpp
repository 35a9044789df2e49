// The collision grid against a probe that tests every triangle of the model, on generated holes:
// random points, points on the lattice's corners and edges (shared by two faces or two meshes), on
// cell borders and far outside, under several granularities, filters and option flags.
#include "base/FixedPoint.h"
#include "platform/files.h"
#include "scene/CollisionGrid.h"
#include "tests/scene/CollisionTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>

namespace quillet {
namespace {

using testterrain::Hole;
using testterrain::makeHole;

float along(const Vec3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

struct Options {
    int32_t cells[3] = {50, 1, 50};
    NameFilters filters;
    bool firstHit = false, computeNormals = false, ignoreFaceRange = false;
    std::function<bool(const Face &)> keep; // none keeps every face
};

struct Candidate {
    const Mesh *mesh = nullptr;
    int32_t face = -1;
    double at = 0.0; // where the face meets the probe line, along the axis
    Vec3 normal;
};

bool inRange(const Mesh &mesh, int32_t index) {
    if (mesh.firstFace == -1 || mesh.lastFace == -1)
        return true;
    if (mesh.firstFace <= mesh.lastFace)
        return mesh.firstFace <= index && index <= mesh.lastFace;
    return index <= mesh.lastFace || index >= mesh.firstFace;
}

// A face that the options let in, with its corners as floats.
struct Corners {
    Vec3 A, B, C, n;
    const Mesh *mesh;
    int32_t face;
};

std::vector<Corners> facesLetIn(const Group3D &model, const Options &options) {
    std::vector<Corners> list;
    for (const auto &mesh : model.meshes) {
        if (!options.filters.selects(mesh->name))
            continue;
        for (size_t f = 0; f < mesh->faces.size(); ++f) {
            const Face &face = mesh->faces[f];
            if ((options.keep && !options.keep(face)) ||
                (!options.ignoreFaceRange && !inRange(*mesh, int32_t(f))))
                continue;
            const Vertex &va = mesh->vertices[size_t(face.a)], &vb = mesh->vertices[size_t(face.b)],
                         &vc = mesh->vertices[size_t(face.c)];
            const Vec3 A = fromFixed(va.x, va.y, va.z), B = fromFixed(vb.x, vb.y, vb.z),
                       C = fromFixed(vc.x, vc.y, vc.z);
            const Vec3 n = options.computeNormals ? -normalized(cross(B - A, C - B))
                                                  : -fromFixed(face.nx, face.ny, face.nz);
            list.push_back({A, B, C, n, mesh.get(), int32_t(f)});
        }
    }
    return list;
}

// Every face that an axis probe from P may answer with, in mesh and face order.
std::vector<Candidate> everyFace(const std::vector<Corners> &faces, const Vec3 &P, int axis, int direction) {
    std::vector<Candidate> found;
    // The two axes across the probe, in the order the cross product's component uses them.
    const int u = axis == 0 ? 1 : axis == 1 ? 2 : 0, v = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    const float pu = along(P, u), pv = along(P, v);
    for (const Corners &t : faces) {
        const Vec3 &A = t.A, &B = t.B, &C = t.C;
        const float au = along(A, u), av = along(A, v), bu = along(B, u), bv = along(B, v), cu = along(C, u),
                    cv = along(C, v);
        const float sA = (bu - au) * (pv - av) - (bv - av) * (pu - au);
        const float sB = (cu - bu) * (pv - bv) - (cv - bv) * (pu - bu);
        const float sC = (au - cu) * (pv - cv) - (av - cv) * (pu - cu);
        if (!(sA * sB >= -1e-10f && sA * sC >= -1e-10f && sB * sC >= -1e-10f))
            continue;
        const float na = along(t.n, axis);
        const bool facing = direction == 1   ? na > 1e-10f
                            : direction == 0 ? na < -1e-10f
                                             : std::fabs(na) >= 1e-10f;
        if (!facing)
            continue;
        // The plane through the corners, in double.
        const double ux = double(B.x) - A.x, uy = double(B.y) - A.y, uz = double(B.z) - A.z;
        const double wx = double(C.x) - A.x, wy = double(C.y) - A.y, wz = double(C.z) - A.z;
        const double N[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
        const double a[3] = {A.x, A.y, A.z}, p[3] = {P.x, P.y, P.z};
        if (std::fabs(N[axis]) < 1e-10)
            continue; // no area, or edge-on to the probe
        const int i = axis == 0 ? 1 : 0, j = axis == 2 ? 1 : 2;
        const double at = a[axis] - (N[i] * (p[i] - a[i]) + N[j] * (p[j] - a[j])) / N[axis];
        if ((direction == 1 && at > p[axis]) || (direction == 0 && at < p[axis]))
            continue;
        found.push_back({t.mesh, t.face, at, t.n});
    }
    return found;
}

// Index of the answer among the candidates: the first with firstHit on directions 0 and 1, else the
// best (highest under, lowest over, nearest), the first of equals.
std::optional<size_t> bestOf(const std::vector<Candidate> &found, const Vec3 &P, int axis, int direction,
                             bool firstHit) {
    if (found.empty())
        return std::nullopt;
    if (firstHit && direction != 2)
        return 0;
    size_t best = 0;
    auto score = [&](const Candidate &c) {
        return direction == 1 ? c.at : direction == 0 ? -c.at : -std::fabs(c.at - along(P, axis));
    };
    for (size_t k = 1; k < found.size(); ++k)
        if (score(found[k]) > score(found[best]))
            best = k;
    return best;
}

class KeepFaces : public TriangleFilter {
public:
    explicit KeepFaces(std::function<bool(const Face &)> keep) : test(std::move(keep)) {}
    bool keep(const Face &face) override { return test(face); }

private:
    std::function<bool(const Face &)> test;
};

CollisionGrid buildWith(const Group3D &model, const Options &options, KeepFaces *filter) {
    CollisionGrid grid = CollisionGrid::build(model, GridMode::Projection, options.cells[0], options.cells[1],
                                              options.cells[2], options.filters, nullptr, filter);
    grid.firstHit = options.firstHit;
    grid.computeNormals = options.computeNormals;
    grid.ignoreFaceRange = options.ignoreFaceRange;
    return grid;
}

// Points of every sort over and around a hole: anywhere, lattice corners, midpoints of lattice edges
// and diagonals, cell borders of |grid|, and far outside.
Vec3 pickPoint(std::mt19937 &random, const Hole &hole, const CollisionGrid &grid) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int32_t> lattice(0, hole.quads);
    const float span = hole.high - hole.low;
    auto latticeAt = [&](int32_t i, float half) { return hole.low + (float(i) + half) * float(hole.step); };
    auto anywhere = [&] { return hole.low - 0.1f * span + 1.2f * span * unit(random); };
    const float y = -10.0f + 70.0f * unit(random);
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
    case 1:
    case 2:
        return Vec3(anywhere(), y, anywhere());
    case 3:
    case 4:
        return Vec3(latticeAt(lattice(random), 0.0f), y, latticeAt(lattice(random), 0.0f));
    case 5:
        return Vec3(latticeAt(lattice(random), 0.5f), y, latticeAt(lattice(random), 0.0f));
    case 6:
        return Vec3(latticeAt(lattice(random), 0.0f), y, latticeAt(lattice(random), 0.5f));
    case 7:
        return Vec3(latticeAt(lattice(random), 0.5f), y, latticeAt(lattice(random), 0.5f));
    case 8: {
        // On the border between two cells, where the integer lookup must agree with the build.
        auto border = [&](int axis) {
            const int64_t k = std::uniform_int_distribution<int64_t>(0, grid.granularity()[axis])(random);
            return fromFixed(int32_t(grid.minimum()[axis] + k * grid.cellSize()[axis]));
        };
        return Vec3(border(0), y, border(2));
    }
    default:
        return Vec3(anywhere() * 20.0f, y, anywhere() * 20.0f);
    }
}

struct Case {
    const char *name;
    Options options;
    bool groundProbe; // else probes along a random axis and direction
    bool keepHeight;
    int probes;
};

std::vector<Case> cases() {
    auto make = [](const char *name, int32_t gx, int32_t gy, int32_t gz, bool firstHit, bool groundProbe,
                   bool keepHeight, int probes) {
        Case c{name, {}, groundProbe, keepHeight, probes};
        c.options.cells[0] = gx, c.options.cells[1] = gy, c.options.cells[2] = gz;
        c.options.firstHit = firstHit;
        return c;
    };
    std::vector<Case> list;
    list.push_back(make("as the game", 50, 1, 50, true, true, false, 35000));
    list.back().options.filters.unwanted = u"outer woods";
    list.push_back(make("highest under the start", 7, 3, 11, false, true, true, 15000));
    list.push_back(make("fine cells", 300, 1, 300, true, true, false, 10000));
    list.back().options.filters.wanted = u"rough fairway green water bridge";
    list.push_back(make("one cell, own normals, whole meshes, odd faces", 1, 1, 1, true, true, true, 10000));
    list.back().options.computeNormals = true;
    list.back().options.ignoreFaceRange = true;
    list.back().options.keep = [](const Face &face) { return (&face - face.mesh->faces.data()) % 2 == 1; };
    list.push_back(make("any axis, first hit", 13, 6, 9, true, false, false, 15000));
    list.push_back(make("any axis, best hit", 40, 20, 40, false, false, false, 15000));
    list.back().options.filters.unwanted = u"outer woods";
    return list;
}

TEST(CollisionGridOracle, AgreesWithEveryTriangleProbe) {
    Hole hole = makeHole(16, 5, 7);
    // A face range that wraps round the end of the fairway's faces: its middle third counts not.
    Mesh &fairway = *hole.model->findMesh(u"fairway");
    const auto fairwayFaces = int32_t(fairway.faces.size());
    fairway.firstFace = fairwayFaces * 2 / 3;
    fairway.lastFace = fairwayFaces / 3;
    // And a plain one on the green, its last face included.
    Mesh &green = *hole.model->findMesh(u"green");
    ASSERT_GT(green.faces.size(), 4u);
    green.firstFace = 1;
    green.lastFace = 3;
    std::mt19937 random(2024);
    int checked = 0, hits = 0, severalFaces = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        std::optional<KeepFaces> filter;
        if (c.options.keep)
            filter.emplace(c.options.keep);
        CollisionGrid grid = buildWith(*hole.model, c.options, filter ? &*filter : nullptr);
        const std::vector<Corners> faces = facesLetIn(*hole.model, c.options);
        for (int k = 0; k < c.probes; ++k) {
            Vec3 point = pickPoint(random, hole, grid);
            const Vec3 start = point;
            int axis = 1, direction = 1;
            const Mesh *mesh = nullptr;
            Vec3 normal(9.0f, 9.0f, 9.0f);
            if (c.groundProbe) {
                mesh = grid.groundProbe(point, normal, c.keepHeight);
            } else {
                axis = std::uniform_int_distribution<int>(0, 2)(random);
                direction = std::uniform_int_distribution<int>(0, 2)(random);
                // Any height inside the box along the probe's axis.
                const float low = fromFixed(grid.minimum()[size_t(axis)]),
                            high = fromFixed(grid.maximum()[size_t(axis)]);
                (axis == 0   ? point.x
                 : axis == 1 ? point.y
                             : point.z) =
                    low + (high - low) * std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
                mesh = grid.probe(Vec3(), point, ProbeAxis(axis), ProbeDirection(direction)).mesh;
            }
            // A ground probe without keepHeight starts above everything.
            const Vec3 asked = !c.groundProbe ? point : c.keepHeight ? start : Vec3(start.x, 1e30f, start.z);
            const std::vector<Candidate> found = everyFace(faces, asked, axis, direction);
            const std::optional<size_t> best = bestOf(found, asked, axis, direction, c.options.firstHit);
            ++checked;
            if (!best) {
                ASSERT_EQ(mesh, nullptr) << "at " << asked.x << " " << asked.y << " " << asked.z;
                continue;
            }
            ASSERT_NE(mesh, nullptr) << "at " << asked.x << " " << asked.y << " " << asked.z << " axis "
                                     << axis << " direction " << direction;
            ++hits;
            severalFaces += found.size() > 1;
            const ProbeResult &result = grid.result();
            const Candidate &want = found[*best];
            const float height = c.groundProbe ? point.y : along(result.hit, axis);
            ASSERT_NEAR(height, want.at, 1e-3)
                << platform::toUtf8(want.mesh->name) << " " << want.face << " got "
                << platform::toUtf8(mesh->name) << " at " << asked.x << " " << asked.z;
            if (c.options.firstHit && direction != 2) {
                ASSERT_EQ(mesh, want.mesh);
                ASSERT_EQ(result.faceIndex, want.face);
            } else {
                // Equal answers (a shared edge) may come from either face; the one returned must
                // be among them.
                const bool listed = std::any_of(found.begin(), found.end(), [&](const Candidate &f) {
                    return f.mesh == mesh && f.face == result.faceIndex && std::fabs(f.at - want.at) <= 1e-3;
                });
                ASSERT_TRUE(listed);
            }
            ASSERT_EQ(result.face, &mesh->faces[size_t(result.faceIndex)]);
            const Vec3 gotNormal = c.groundProbe ? normal : result.normal;
            const Candidate &face = *std::find_if(found.begin(), found.end(), [&](const Candidate &f) {
                return f.mesh == mesh && f.face == result.faceIndex;
            });
            ASSERT_TRUE(nearlyEqual(gotNormal, face.normal, 1e-5f));
            if (!c.groundProbe) {
                ASSERT_TRUE(nearlyEqual(result.offset, asked - result.hit, 1e-3f));
            }
        }
    }
    EXPECT_EQ(checked, 100000);
    // The points must often meet ground, and often where several faces qualify (shared edges and
    // corners, trees and the bridge over other ground).
    EXPECT_GT(hits, 40000);
    EXPECT_GT(severalFaces, 10000);
}

} // namespace
} // namespace quillet
