// Normals, bounds, baking a matrix and copying meshes.
#include "render/FixedPoint.h"
#include "render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillet {
namespace {

// Builds a right triangle in the z = 0 plane, wound so that its normal points along +z. The mesh
// only borrows the material, so the caller's object has to stay alive as long as the mesh uses it.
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
    // The cross product of the two legs grows with the square of the size, from 0.25 to 900
    // million here, so a unit result shows that the normal is rescaled properly at both ends of
    // the range.
    for (float size : {0.5f, 100.0f, 1000.0f, 30000.0f}) {
        SCOPED_TRACE(size);
        Material material;
        auto mesh = triangle(size, &material);
        prepareMesh(*mesh, true);
        const Face &f = mesh->faces[0];
        EXPECT_EQ(f.nx, 0);
        EXPECT_EQ(f.ny, 0);
        // 65536 stands for 1.0 in 16.16 fixed point; one unit of slack allows for rounding.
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
    for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{3, true, false}, Case{3, false, true},
                         Case{5, false, true}}) {
        SCOPED_TRACE(c.detail);
        Material material;
        material.detailLevel = c.detail;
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
    material.detailLevel = 3;
    Mesh mesh;
    mesh.material = &material;
    mesh.addVertex(0, 0, 0), mesh.addVertex(1, 0, 0), mesh.addVertex(0, 1, 0), mesh.addVertex(0, 0, 1);
    mesh.addFace(0, 1, 2); // normal +z
    mesh.addFace(0, 3, 1); // normal +y
    prepareMesh(mesh, false);
    // Vertex 1 belongs to both faces, so its normal is (0, 1, 1) scaled to unit length: 65536 /
    // sqrt(2) is about 46341 in y and z. Vertex 2 belongs to the first face alone and keeps that
    // face's +z.
    EXPECT_NEAR(mesh.vertices[1].ny, 46341, 40);
    EXPECT_NEAR(mesh.vertices[1].nz, 46341, 40);
    EXPECT_NEAR(mesh.vertices[2].nz, 65536, 2);
}

TEST(Mesh, BoundsAndPreparedOnce) {
    Mesh mesh;
    mesh.addVertex(-1, 2, 3), mesh.addVertex(3, -2, 4), mesh.addVertex(0, 0, 6);
    prepareMesh(mesh, true);
    // The box runs from (-1, -2, 3) to (3, 2, 6), which gives the size and its middle. The radius
    // equals half the longest side, 4 / 2, and not the distance to a corner.
    EXPECT_EQ(mesh.size, Vec3(4, 4, 3));
    EXPECT_EQ(mesh.centre, Vec3(1, 0, 4.5f));
    EXPECT_EQ(mesh.radius, 2.0f);
    ASSERT_NE(mesh.material, nullptr); // a default one
    mesh.vertices[0].x = toFixed(-100.0f);
    prepareMesh(mesh, true);
    EXPECT_EQ(mesh.size.x, 4.0f); // prepared already: nothing is recomputed
    // Transforming the vertices drops the prepared state even when the matrix changes nothing, so
    // the next prepareMesh sees the moved vertex: 3 - (-100) = 103.
    transformVertices(mesh, Matrix(), true);
    prepareMesh(mesh, true);
    EXPECT_EQ(mesh.size.x, 103.0f);
}

TEST(Mesh, TransformVerticesBakesTheMatrix) {
    Mesh mesh;
    mesh.addVertex(1, 2, 3);
    Matrix M = Matrix::rotationY(kPi / 2);
    setTranslation(M, 10, 0, -0.5f);
    // The expected point comes from transformPoint, so the test holds whichever way the rotation
    // turns; the tolerance covers the fixed-point storage of the vertices.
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
    // Repeated indices are accepted: only the range of an index is checked, not whether the face
    // has any area.
    EXPECT_TRUE(mesh.addFace(0, 0, 0));
    EXPECT_FALSE(mesh.addFace(0, 1, 0));
    EXPECT_FALSE(mesh.addFace(-1, 0, 0));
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
    // Faces point back at their mesh, so a clone has to redirect them to itself or they would
    // still refer to the original.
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
    EXPECT_EQ(bareCopy->material, bareCopy->ownMaterial.get());
}

} // namespace
} // namespace quillet
