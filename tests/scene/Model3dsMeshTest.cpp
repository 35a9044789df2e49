// Normals, bounds, baking a matrix and copying meshes.
#include "base/FixedPoint.h"
#include "scene/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace quillet {
namespace {

// Builds small meshes by hand, runs them through preparation, baking and cloning, and compares the
// public fields with numbers worked out in the tests. Vertices go in first, then faces that name
// them by index, and prepareMesh then derives normals and bounds and sets the prepared flag.
// Positions and normals are 16.16 fixed point, so a unit normal along an axis reads 65536. The
// material is a borrowed pointer, so each test keeps it alive as long as the mesh. The triangle
// made here lies in the z = 0 plane, wound so that its normal is +z.
std::unique_ptr<Mesh> triangle(float size, Material *material) {
    auto mesh = std::make_unique<Mesh>();
    mesh->addVertex(0, 0, 0);
    mesh->addVertex(size, 0, 0);
    mesh->addVertex(0, size, 0);
    EXPECT_TRUE(mesh->addFace(0, 1, 2));
    mesh->material = material;
    return mesh;
}

TEST(Mesh, FaceNormalsStayUnitForLargeTriangles) {
    // 30000 is close to the 16.16 limit of just under 32768. The product of two such edges is
    // about 9e8, far outside that range, so the normal has to be worked out in something wider.
    for (float size : {0.5f, 100.0f, 1000.0f, 30000.0f}) {
        SCOPED_TRACE(size);
        Material material;
        auto mesh = triangle(size, &material);
        prepareMesh(*mesh, true);
        const Face &f = mesh->faces[0];
        EXPECT_EQ(f.nx, 0);
        EXPECT_EQ(f.ny, 0);
        EXPECT_NEAR(f.nz, 65536, 1);
        EXPECT_TRUE(mesh->prepared);
    }
}

TEST(Mesh, VertexNormalsOnlyForLitSmoothMaterials) {
    struct Case {
        int32_t detail;
        bool flat;
        bool expectNormals;
    };
    // Detail levels 1 and 2 give no vertex normals, 3 and 5 do, and the flat flag turns them off
    // even at level 3. With a single face, each vertex normal equals the face normal.
    for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{3, true, false},
                         Case{3, false, true}, Case{5, false, true}}) {
        SCOPED_TRACE(c.detail);
        Material material;
        material.detailLevel = DetailLevel(c.detail);
        material.flat = c.flat;
        auto mesh = triangle(2, &material);
        prepareMesh(*mesh, false);
        for (const Vertex &v : mesh->vertices) {
            EXPECT_EQ(v.nx, 0);
            EXPECT_EQ(v.ny, 0);
            EXPECT_NEAR(v.nz, c.expectNormals ? 65536 : 0, 2);
        }
    }
    // Two faces at a right angle share an edge: its vertices lean halfway between them.
    Material material;
    material.detailLevel = DetailLevel::Lit;
    Mesh mesh;
    mesh.material = &material;
    mesh.addVertex(0, 0, 0), mesh.addVertex(1, 0, 0), mesh.addVertex(0, 1, 0), mesh.addVertex(0, 0, 1);
    mesh.addFace(0, 1, 2); // normal +z
    mesh.addFace(0, 3, 1); // normal +y
    prepareMesh(mesh, false);
    // 46341 is 65536 / sqrt(2). In integer steps, the sums 65536 and 65536 shift down to 2048
    // each, their root is 2896, and 2048 * 65536 / 2896 gives 46345, hence the tolerance of 40.
    EXPECT_NEAR(mesh.vertices[1].ny, 46341, 40);
    EXPECT_NEAR(mesh.vertices[1].nz, 46341, 40);
    // Vertex 2 belongs to the first face alone, so nothing tilts its normal.
    EXPECT_NEAR(mesh.vertices[2].nz, 65536, 2);
}

// The normals the renderer relies on, worked out the plain way: a root and a division per face
// component, an integer division per vertex component. Random fans of faces on a small lattice give
// axis normals, exact quotients and every direction in between, so a shortcut in the arithmetic that
// rounds one of them differently shows here.
TEST(Mesh, NormalsEqualPlainDivision) {
    Material material;
    material.detailLevel = DetailLevel::Lit;
    Mesh mesh;
    mesh.material = &material;
    // A fixed seed makes a failing face or vertex come back at the same index on the next run.
    uint32_t seed = 12345;
    auto next = [&seed](int32_t range) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so they are shifted out. next(9) gives
        // -4 to 4.
        return int32_t((seed >> 8) % uint32_t(range)) - range / 2;
    };
    for (int i = 0; i < 3000; ++i) {
        // The three scales mix tiny and huge edges in one face: coordinates reach 16, 1 or 1200.
        const float spread = i % 3 == 0 ? 4.0f : (i % 3 == 1 ? 0.25f : 300.0f);
        mesh.addVertex(float(next(9)) * spread, float(next(9)) * spread,
                       i % 5 == 0 ? 0.0f : float(next(9)) * spread);
    }
    // The first index runs through the 3000 vertices twice, so each vertex has at least two faces.
    // The other two indices can coincide, which gives a face without area.
    for (int i = 0; i < 6000; ++i)
        mesh.addFace(i % 3000, (i * 7 + 1 + std::abs(next(40))) % 3000,
                     (i * 13 + 2 + std::abs(next(40))) % 3000);
    prepareMesh(mesh, false);

    std::vector<int64_t> sums(mesh.vertices.size() * 3, 0);
    for (const Face &face : mesh.faces) {
        SCOPED_TRACE(&face - mesh.faces.data());
        const Vertex &p0 = mesh.vertices[size_t(face.a)], &p1 = mesh.vertices[size_t(face.b)],
                     &p2 = mesh.vertices[size_t(face.c)];
        // The shift leaves 8 fraction bits, so a product of two differences has 16 and is divided
        // by 65536. An edge of 2400 becomes 614400, whose square needs 64 bits.
        const int64_t ax = (int64_t(p1.x) - p0.x) >> 8, ay = (int64_t(p1.y) - p0.y) >> 8,
                      az = (int64_t(p1.z) - p0.z) >> 8;
        const int64_t bx = (int64_t(p2.x) - p1.x) >> 8, by = (int64_t(p2.y) - p1.y) >> 8,
                      bz = (int64_t(p2.z) - p1.z) >> 8;
        double n[3] = {double(ay * bz - az * by) / 65536.0, double(az * bx - ax * bz) / 65536.0,
                       double(ax * by - ay * bx) / 65536.0};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A face without area has length 0 and keeps a zero normal instead of dividing by zero.
        for (double &v : n)
            v = length > 0.0 ? v / length : v;
        ASSERT_EQ(face.nx, truncToInt(n[0] * 65536.0));
        ASSERT_EQ(face.ny, truncToInt(n[1] * 65536.0));
        ASSERT_EQ(face.nz, truncToInt(n[2] * 65536.0));
        // Each face counts equally whatever its area, since its unit normal is added. An index
        // named twice is added twice.
        for (const int16_t index : {face.a, face.b, face.c}) {
            sums[size_t(index) * 3] += face.nx;
            sums[size_t(index) * 3 + 1] += face.ny;
            sums[size_t(index) * 3 + 2] += face.nz;
        }
    }
    int axisFaces = 0;
    // Makes sure the random faces really include normals along an axis, otherwise that case would
    // pass untested.
    for (const Face &face : mesh.faces)
        axisFaces += std::abs(face.nx) == 65536 || std::abs(face.ny) == 65536 || std::abs(face.nz) == 65536;
    EXPECT_GT(axisFaces, 0);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        const int64_t s[3] = {sums[i * 3] >> 5, sums[i * 3 + 1] >> 5, sums[i * 3 + 2] >> 5};
        const int64_t squared = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        // The floating-point root may land one off, so the loops settle on the integer d with d *
        // d <= squared < (d + 1) * (d + 1).
        auto d = int64_t(std::sqrt(double(squared)));
        while (d * d > squared)
            --d;
        while ((d + 1) * (d + 1) <= squared)
            ++d;
        const Vertex &v = mesh.vertices[i];
        const int32_t got[3] = {v.nx, v.ny, v.nz};
        // d is 0 when the face normals cancel out or are all zero, and the vertex normal is then
        // zero.
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(got[k], d == 0 ? 0 : int32_t(s[k] * 65536 / d));
    }
}

TEST(Mesh, BoundsAndPreparedOnce) {
    Mesh mesh;
    mesh.addVertex(-1, 2, 3), mesh.addVertex(3, -2, 4), mesh.addVertex(0, 0, 6);
    prepareMesh(mesh, true);
    // x runs from -1 to 3, y from -2 to 2 and z from 3 to 6. The radius is half the longest side,
    // not the distance to the farthest vertex, which would be about 3.2.
    EXPECT_EQ(mesh.size, Vec3(4, 4, 3));
    EXPECT_EQ(mesh.centre, Vec3(1, 0, 4.5f));
    EXPECT_EQ(mesh.radius, 2.0f);
    ASSERT_NE(mesh.material, nullptr); // a default one
    // Writing a vertex directly leaves the prepared flag set, so the next prepareMesh does not see
    // the change.
    mesh.vertices[0].x = toFixed(-100.0f);
    prepareMesh(mesh, true);
    EXPECT_EQ(mesh.size.x, 4.0f); // prepared already: nothing is recomputed
    transformVertices(mesh, Matrix(), true);
    prepareMesh(mesh, true);
    // Baking a matrix makes the mesh need preparing again, so the moved vertex now counts: from
    // -100 to 3 is 103.
    EXPECT_EQ(mesh.size.x, 103.0f);
}

TEST(Mesh, TransformVerticesBakesTheMatrix) {
    Mesh mesh;
    mesh.addVertex(1, 2, 3);
    Matrix M = Matrix::rotationY(kPi / 2);
    setTranslation(M, 10, 0, -0.5f);
    // The same matrix applied in floating point is the reference. It both turns and moves, so
    // losing either part would show.
    const Vec3 expected = transformPoint(M, Vec3(1, 2, 3));
    transformVertices(mesh, M, false);
    const Vertex &v = mesh.vertices[0];
    EXPECT_NEAR(fromFixed(v.x), expected.x, 0.002f);
    EXPECT_NEAR(fromFixed(v.y), expected.y, 0.002f);
    EXPECT_NEAR(fromFixed(v.z), expected.z, 0.002f);
}

TEST(Mesh, AddingRefusesWhatWouldReadOutside) {
    Mesh mesh;
    EXPECT_FALSE(mesh.addFace(0, 0, 0));
    mesh.addVertex(0, 0, 0);
    EXPECT_TRUE(mesh.addFace(0, 0, 0));
    // Index 1 equals the vertex count, the first value out of range.
    EXPECT_FALSE(mesh.addFace(0, 1, 0));
    EXPECT_FALSE(mesh.addFace(-1, 0, 0));
    // Starts at 1 because one vertex is already there. The limit matches the int16_t face indices,
    // whose largest value is 32767.
    for (size_t i = 1; i < Mesh::kMaxVertices; ++i)
        ASSERT_TRUE(mesh.addVertex(0, 0, 0));
    EXPECT_FALSE(mesh.addVertex(0, 0, 0));
    EXPECT_TRUE(mesh.addFace(32767, 0, 1));
}

TEST(Mesh, CloneIsDeep) {
    Material material;
    auto mesh = triangle(1, &material);
    mesh->setName(u"tee");
    mesh->depthBias = 2.5f;
    mesh->firstFace = 0, mesh->lastFace = 1;
    prepareMesh(*mesh, true);
    auto copy = mesh->clone();
    EXPECT_EQ(copy->name, u"tee");
    EXPECT_EQ(copy->material, &material);
    // Faces point back at their mesh, so a clone has to redirect them or they would still refer to
    // the original.
    EXPECT_EQ(copy->faces[0].mesh, copy.get());
    EXPECT_EQ(copy->radius, mesh->radius);
    EXPECT_EQ(copy->depthBias, 2.5f);
    EXPECT_EQ(copy->lastFace, 1);
    EXPECT_TRUE(copy->prepared);
    copy->vertices[0].x = 99;
    EXPECT_EQ(mesh->vertices[0].x, 0);
    // A default material made by prepareMesh is copied with the mesh, not shared.
    Mesh bare;
    bare.addVertex(0, 0, 0);
    prepareMesh(bare, false);
    auto bareCopy = bare.clone();
    EXPECT_NE(bareCopy->material, bare.material);
    // The material pointer must follow the clone's own material, or it would dangle once the
    // original mesh is gone.
    EXPECT_EQ(bareCopy->material, bareCopy->ownMaterial.get());
}

} // namespace
} // namespace quillet
