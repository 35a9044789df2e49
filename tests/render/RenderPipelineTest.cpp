/*
 * Renders small hand-built scenes through the whole pipeline, from camera and culling down to
 * pixels, and checks triangle counts, depths, colours and the exact area covered. World sets up a
 * scene with one node, mesh and material and attaches a pipeline; a test then changes the camera,
 * the material or the bounds through the pointers World keeps, calls render and reads the
 * pipeline's surface. The display depth is shared state and has to be set before the scene and its
 * textures are made, since it decides their pixel format. The expected numbers follow from a 45
 * degree view with the near plane at 1.
 */
#include "render/RenderPipeline.h"
#include "base/Colour.h"
#include "render/SubdivisionPolicy.h"
#include "scene/Group3D.h"
#include "scene/Scene3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace quillet {
namespace {

// A page that holds no sprite scenes: the scene only checks that it has one.
struct NoPage : SceneOwner {
    SceneSprite *topSpriteScene() const override { return nullptr; }
};

// A scene of one node with one mesh, drawn by the pipeline into the scene's own image.
struct World {
    std::unique_ptr<Scene3D> scene;
    RenderPipeline *pipeline = nullptr;
    Group3D *node = nullptr;
    Mesh *mesh = nullptr;
    Material *material = nullptr;

    // The mesh is filled by the callback before the node joins the scene, and the camera is set
    // once the pipeline is attached. The scene ends up owning the node with its mesh and material,
    // so the raw pointers stay good as long as the scene does.
    World(int32_t bits, int32_t size, const std::function<void(Mesh &, Material &)> &build) {
        Image::setDisplayDepth(bits);
        scene = Scene3D::create(0, 0, size, size, 0x000000, nullptr);
        scene->buffered = true;
        auto group = std::make_unique<Group3D>();
        // Culling is off so that a test sees clipping and back-face rejection alone; the culling
        // test switches it on for itself.
        group->cullingPolicy = CullingPolicy::Never;
        mesh = &group->addMesh(u"mesh", std::make_unique<Mesh>());
        material = &group->addMaterial(u"material", std::make_unique<Material>());
        mesh->material = material;
        build(*mesh, *material);
        node = static_cast<Group3D *>(&scene->addNode(u"node", std::move(group)));
        EXPECT_TRUE(RenderPipeline::attachWithoutPage(*scene, true));
        pipeline = static_cast<RenderPipeline *>(scene->renderer.get());
        scene->camera->setProjection(45.0f, 1.0f, 1000.0f);
        look(Vec3(0, 0, -10), Vec3(0, 1, 0));
    }
    void look(const Vec3 &eye, const Vec3 &up) {
        scene->camera->setEye(eye);
        scene->camera->setUp(up);
        scene->camera->setTarget(Vec3(0, 0, 0));
    }
    Image &image() { return pipeline->surface(); }
};

// A cube of side 2 round the origin; every face wound so that its normal points inwards, the
// winding the renderer draws from outside.
void buildCube(Mesh &mesh, Material &) {
    // The bits of the index are the signs of the corner: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is therefore (1, -1, 1). The texture follows x and y, with 0 or 65536 (1.0) for u
    // and v.
    for (int i = 0; i < 8; ++i)
        mesh.addVertex(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, (i & 1) << 16,
                       (i & 2) << 15);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // The other two axes span the face. With axis 0 and side 1, a is 1 and b is 2, and the
            // four corners become 1, 3, 7 and 5, a walk round the square, so that the two
            // triangles below meet along its diagonal.
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            int q[4];
            const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k)
                q[k] = (side << axis) | (corners[k][0] << a) | (corners[k][1] << b);
            for (const auto &tri :
                 {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
                auto at = [&](int i) {
                    const Vertex &v = mesh.vertices[size_t(i)];
                    return fromFixed(v.x, v.y, v.z);
                };
                // For a cube round the origin the centroid points outwards, so a negative dot
                // product means that the normal points inwards and the order is kept. Otherwise
                // swapping the last two corners turns the face over.
                const Vec3 n = cross(at(tri[1]) - at(tri[0]), at(tri[2]) - at(tri[1]));
                const Vec3 centroid = (at(tri[0]) + at(tri[1]) + at(tri[2])) * (1.0f / 3.0f);
                if (dot(n, centroid) < 0)
                    mesh.addFace(tri[0], tri[1], tri[2]);
                else
                    mesh.addFace(tri[0], tri[2], tri[1]);
            }
        }
}

struct Box {
    // The starting values lose against any pixel, so the first one found sets all four sides.
    // Right and bottom are exclusive, which makes right - left the width. If nothing is drawn
    // these values remain and count is 0.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Any pixel that is not black counts as drawn, so this works only over a black background with
// materials that do not come out black.
Box drawnBox(Image &image) {
    Box box;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            if (image.pixelRgb(x, y) != 0) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
                ++box.count;
            }
    return box;
}

TEST(RenderPipelineTest, ACubeSeenAlongEachAxisShowsItsNearFaceAsACentredSquare) {
    World world(32, 64, buildCube);
    world.material->colour = 0xFFFFFF;
    // Focal length 77 at 64 pixels and 45 degrees: the near face at depth 9 has the perspective scale
    // (77 << 13) / (9 << 8) = 273, so its corners land at 32 + ((+-128 * 273) >> 12), that is 23 and
    // 40 (the shift rounds down), and rows 24 and 41. The far face (depth 11) would be smaller.
    struct View {
        Vec3 eye, up;
    };
    // The up vector must not be parallel to the line of sight, so the two views along y use z
    // instead.
    const View views[] = {{Vec3(10, 0, 0), Vec3(0, 1, 0)}, {Vec3(-10, 0, 0), Vec3(0, 1, 0)},
                          {Vec3(0, 10, 0), Vec3(0, 0, 1)}, {Vec3(0, -10, 0), Vec3(0, 0, 1)},
                          {Vec3(0, 0, 10), Vec3(0, 1, 0)}, {Vec3(0, 0, -10), Vec3(0, 1, 0)}};
    for (const View &v : views) {
        world.look(v.eye, v.up);
        world.pipeline->render(0.04f);
        const Box box = drawnBox(world.image());
        EXPECT_EQ(box.left, 23) << v.eye.x << "," << v.eye.y << "," << v.eye.z;
        EXPECT_EQ(box.right, 40) << v.eye.x << "," << v.eye.y << "," << v.eye.z;
        EXPECT_EQ(box.top, 24) << v.eye.x << "," << v.eye.y << "," << v.eye.z;
        EXPECT_EQ(box.bottom, 41) << v.eye.x << "," << v.eye.y << "," << v.eye.z;
        EXPECT_EQ(box.count, 17 * 17) << v.eye.x << "," << v.eye.y << "," << v.eye.z;
        // The count starts afresh with each frame: it is 2 for all six views and does not add up.
        EXPECT_EQ(world.pipeline->trianglesDrawn, 2) << "only the near face passes the back-face test";
        // The face lies at 10 - 1 = 9, but interpolation may end just below that, and reading
        // whole units then gives 8.
        const int32_t depth = world.pipeline->depthAt(32, 32);
        EXPECT_TRUE(depth == 8 || depth == 9) << depth;
    }
    // Two-sided, the far faces and the sides are drawn too (and hidden by depth).
    world.material->twoSided = true;
    world.pipeline->render(0.04f);
    EXPECT_GT(world.pipeline->trianglesDrawn, 2);
    EXPECT_EQ(drawnBox(world.image()).count, 17 * 17);
}

TEST(RenderPipelineTest, NearPlaneClippingKeepsSplitsAndDropsFaces) {
    // The eye is at z = -10 looking along +z with the near plane at 1: world z = -9 is exactly on it.
    struct Case {
        const char *name;
        float x[3], z[3];
        int32_t triangles;
    };
    // A triangle with one corner behind the near plane leaves a quad, drawn as two triangles; with
    // two corners behind, one smaller triangle is left. At depth 10 the view reaches only about 4
    // units to each side, so x = -40 is far outside. The last case still counts 2: a corner behind
    // the plane keeps the face from being dropped as wholly to the left, and the clipped pieces
    // are counted though none of them shows.
    const Case cases[] = {
        {"in front", {-1, 1, 0}, {0, 0, 0}, 1},
        {"a corner exactly at the near distance", {-1, 1, 0}, {-9, 0, 0}, 1},
        {"one corner behind", {-1, 1, 0}, {-9.5f, 0, 0}, 2},
        {"two corners behind", {-1, 1, 0}, {-9.5f, -9.5f, 0}, 1},
        {"all behind", {-1, 1, 0}, {-9.5f, -9.5f, -9.6f}, 0},
        {"all left of the screen", {-40, -41, -40}, {0, 0, 0}, 0},
        {"left of the screen with a corner behind", {-40, -41, -40}, {-9.5f, 0, 0}, 2},
    };
    for (const Case &c : cases) {
        World world(32, 64, [&](Mesh &mesh, Material &material) {
            material.twoSided = true;
            material.colour = 0xFFFFFF;
            mesh.addVertex(c.x[0], -1, c.z[0]);
            mesh.addVertex(c.x[1], -1, c.z[1]);
            mesh.addVertex(c.x[2], 1, c.z[2]);
            mesh.addFace(0, 1, 2);
        });
        world.pipeline->render(0.04f);
        EXPECT_EQ(world.pipeline->trianglesDrawn, c.triangles) << c.name;
        if (std::string(c.name).starts_with("a corner exactly")) {
            // The depth is exactly 65536, or 1.0, and bit 16 must stay clear: a corner on the near
            // plane counts as in front, so the face is not split.
            EXPECT_EQ(world.mesh->vertices[0].cz, 65536);
            EXPECT_EQ(world.mesh->vertices[0].clipFlags & 16, 0);
            EXPECT_GT(drawnBox(world.image()).count, 0);
        }
    }
}

TEST(RenderPipelineTest, SixteenAndThirtyTwoBitFramesAgreeAfterReduction) {
    auto picture = [](int32_t bits, int32_t detail) {
        World world(bits, 48, [&](Mesh &mesh, Material &material) {
            buildCube(mesh, material);
            material.detailLevel = DetailLevel(detail);
        });
        // World has set the display depth by now, so the blank texture gets the same format as the
        // frame and the loop has to write two or four bytes per texel to match.
        auto texture = Texture::createBlank(4, 4, 0, true);
        Image &image = texture->image();
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const uint32_t c = packRgb(uint32_t(60 * x + 10), uint32_t(50 * y + 40), 200);
                if (bits == 16) {
                    const uint16_t p = toRgb565(c);
                    std::memcpy(image.row(y) + 2 * x, &p, 2);
                } else {
                    std::memcpy(image.row(y) + 4 * x, &c, 4);
                }
            }
        world.material->setTexture(texture.get());
        world.scene->ambient = 0x303030;
        world.scene->addLight(u"sun", Light::make(Vec3(0.3f, -0.5f, 1), 0xFFFFFF));
        // The ambient colour and the light are set after the pipeline was attached, so the tables
        // are rebuilt by hand before the frame is drawn.
        world.pipeline->rebuildLightTables();
        world.look(Vec3(6, 5, -7), Vec3(0, 1, 0));
        world.pipeline->render(0.04f);
        std::vector<uint16_t> out;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 48; ++x)
                out.push_back(bits == 16 ? uint16_t(world.image().pixel(x, y))
                                         : toRgb565(world.image().pixel(x, y)));
        return out;
    };
    // Without light a texel is only copied, so reducing it before or after drawing gives the same
    // value and the pictures must match exactly.
    EXPECT_EQ(picture(16, 1), picture(32, 1));
    // Lit, the two formats round their products differently (16 bits truncate the 5- and 6-bit
    // channels before multiplying): at most two steps per channel.
    const auto lit16 = picture(16, 3), lit32 = picture(32, 3);
    // Counts the pixels that are not black, so that two empty pictures, which agree perfectly,
    // cannot pass.
    int32_t lit = 0;
    for (size_t i = 0; i < lit16.size(); ++i) {
        const Rgb a = unpackRgb565(lit16[i]), b = unpackRgb565(lit32[i]);
        EXPECT_LE(std::abs(a.r - b.r), 2) << i;
        EXPECT_LE(std::abs(a.g - b.g), 2) << i;
        EXPECT_LE(std::abs(a.b - b.b), 2) << i;
        lit += lit16[i] != 0;
    }
    EXPECT_GT(lit, 100);
}

TEST(RenderPipelineTest, DepthReadsAndFrameCounting) {
    World world(16, 64, buildCube);
    world.pipeline->render(0.0f);
    EXPECT_EQ(world.pipeline->frameCounter, 0) << "no time passed";
    world.pipeline->render(0.04f);
    EXPECT_EQ(world.pipeline->frameCounter, 1);
    // Coordinates outside the 64 by 64 picture give -1, the same answer as a pixel nothing was
    // drawn to, so a caller cannot tell the two apart.
    EXPECT_EQ(world.pipeline->depthAt(-1, 0), -1);
    EXPECT_EQ(world.pipeline->depthAt(64, 10), -1);
    EXPECT_EQ(world.pipeline->depthAt(10, 64), -1);
    EXPECT_EQ(world.pipeline->depthAt(0, 0), -1) << "nothing drawn there since the clear";
    EXPECT_EQ(world.pipeline->depthAt(32, 32), 9); // the near face, not the far one at 11
    EXPECT_FALSE(world.pipeline->identificationText().empty());
}

TEST(RenderPipelineTest, ASubdivisionPolicySplitsTrianglesIntoFourPerLevel) {
    struct Always : SubdivisionPolicy {
        int32_t levels;
        int32_t deepest = 0;
        explicit Always(int32_t levels) : levels(levels) {}
        int32_t maxDepth() override { return levels; }
        // Agrees to any split, so maxDepth alone ends the recursion.
        bool shouldSplit() override {
            deepest = std::max(deepest, depth);
            return true;
        }
    };
    for (int32_t levels : {0, 1, 2}) {
        World world(32, 64, buildCube);
        world.material->colour = 0xFFFFFF;
        Always policy(levels);
        // The mesh stores a bare pointer, so the policy has to live until the frame is drawn.
        world.mesh->subdivision = &policy;
        world.pipeline->render(0.04f);
        // Each level turns one triangle into four: the two of the near face become 2, 8 and 32 for
        // levels 0, 1 and 2.
        EXPECT_EQ(world.pipeline->trianglesDrawn, 2 << (2 * levels)) << levels;
        // The split pieces cover the same square as the whole face.
        EXPECT_EQ(drawnBox(world.image()).count, 17 * 17) << levels;
    }
}

// A policy deciding by edges halves an edge in both triangles that share it: here only the diagonal of
// the face in view, so each of its two triangles becomes two and together they still cover the square
// without a gap along the diagonal.
TEST(RenderPipelineTest, APolicyByEdgesHalvesASharedEdgeOnBothSides) {
    struct Diagonals : SubdivisionPolicy {
        int32_t maxDepth() override { return 4; }
        bool shouldSplit() override { return false; }
        bool splitsByEdge() override { return true; }
        // Seen face on, the sides of the square are level or upright on the screen, so only the
        // diagonal differs in both sx and sy. Edges that touch a vertex marked kMadeVertex are
        // refused; otherwise the halves of the diagonal, which are slanted too, would be split
        // again up to the four levels allowed.
        bool splitEdge(const Vertex &a, const Vertex &b) override {
            return a.clipFlags != kMadeVertex && b.clipFlags != kMadeVertex && a.sx != b.sx && a.sy != b.sy;
        }
    };
    World world(32, 64, buildCube);
    world.material->colour = 0xFFFFFF;
    Diagonals policy;
    world.mesh->subdivision = &policy;
    world.pipeline->render(0.04f);
    EXPECT_EQ(world.pipeline->trianglesDrawn, 4);
    EXPECT_EQ(drawnBox(world.image()).count, 17 * 17);
}

// A square of side 2 facing the camera at depth z (two-sided), in its own mesh and material.
void addSquare(Group3D &group, const std::u16string &name, float z, uint32_t colour, int32_t transparency) {
    Mesh &mesh = group.addMesh(name, std::make_unique<Mesh>());
    Material &material = group.addMaterial(name, std::make_unique<Material>());
    material.colour = colour;
    material.twoSided = true;
    material.detailLevel = DetailLevel::Blended;
    material.setTransparency(transparency);
    mesh.material = &material;
    mesh.addVertex(-1, -1, z);
    mesh.addVertex(1, -1, z);
    mesh.addVertex(1, 1, z);
    mesh.addVertex(-1, 1, z);
    mesh.addFace(0, 1, 2);
    mesh.addFace(0, 2, 3);
}

TEST(RenderPipelineTest, TransparentMeshesAreDrawnFarthestFirstAfterTheOpaqueOnes) {
    // Adding the squares in both orders shows that the result comes from sorting and not from the
    // order of the meshes.
    for (bool nearAddedFirst : {true, false}) {
        Image::setDisplayDepth(32);
        auto scene = Scene3D::create(0, 0, 32, 32, 0x000000, nullptr);
        scene->buffered = true;
        auto group = std::make_unique<Group3D>();
        group->cullingPolicy = CullingPolicy::Never;
        if (nearAddedFirst)
            addSquare(*group, u"near", -5, 0xFF0000, 128);
        addSquare(*group, u"far", 0, 0x0000FF, 128);
        if (!nearAddedFirst)
            addSquare(*group, u"near", -5, 0xFF0000, 128);
        addSquare(*group, u"opaque", 3, 0x00FF00, 0); // behind both, drawn first
        Group3D &node = static_cast<Group3D &>(scene->addNode(u"node", std::move(group)));
        ASSERT_TRUE(RenderPipeline::attachWithoutPage(*scene, true));
        auto &pipeline = static_cast<RenderPipeline &>(*scene->renderer);
        scene->camera->setEye(Vec3(0, 0, -10));
        scene->camera->setTarget(Vec3(0, 0, 0));
        pipeline.render(0.04f);
        // Green halved by blue, then that halved by red.
        EXPECT_EQ(pipeline.surface().pixelRgb(16, 16), 0x7F3F3Fu) << nearAddedFirst;
        // Keys are drawn from high to low. A transparent mesh has ten times its depth as key, 50
        // for the near one at depth 5, so farther ones come first. An opaque mesh has 65536 minus
        // that value, 130 at depth 13, which puts it ahead of the transparent ones, with nearer
        // opaque meshes first.
        EXPECT_EQ(node.findMesh(u"opaque")->sortKey, 65536 - 130);
        EXPECT_EQ(node.findMesh(u"near")->sortKey, 50);
        // Transparent meshes of level 2 leave the depth buffer as the opaque mesh left it.
        EXPECT_EQ(pipeline.depthAt(16, 16), 13);
    }
}

TEST(RenderPipelineTest, SphereCullingByNodeAndByMesh) {
    struct Case {
        const char *name;
        int32_t policy;
        Vec3 centre;
        float radius;
        int32_t triangles;
    };
    // The large sphere spans x = -95 to -5 and its centre is about 42 units from the slanted left
    // side of the view, less than its radius of 45, so the mesh is kept.
    const Case cases[] = {
        {"mesh sphere in view", 2, Vec3(0, 0, 0), 0.1f, 2},
        {"mesh sphere left of the view", 2, Vec3(-50, 0, 0), 0.1f, 0},
        {"mesh sphere behind the camera", 2, Vec3(0, 0, -20), 5.0f, 0},
        {"mesh sphere beyond the far plane", 2, Vec3(0, 0, 2000), 5.0f, 0},
        {"large mesh sphere reaching into the view", 2, Vec3(-50, 0, 0), 45.0f, 2},
        {"no culling", 0, Vec3(-50, 0, 0), 0.1f, 2},
    };
    for (const Case &c : cases) {
        World world(32, 32, buildCube);
        world.node->cullingPolicy = CullingPolicy(c.policy);
        // The bounds are overwritten by hand while the cube itself stays at the origin in full
        // view, so a count of 0 can only come from the sphere test.
        world.mesh->centre = c.centre;
        world.mesh->radius = c.radius;
        world.pipeline->render(0.04f);
        EXPECT_EQ(world.pipeline->trianglesDrawn, c.triangles) << c.name;
    }
    // Policy 1 tests the node's own sphere round its origin.
    World world(32, 32, buildCube);
    world.node->cullingPolicy = CullingPolicy::WholeNode;
    world.node->radius = 1.0f;
    // The node's origin moves to depth -2, and with radius 1 its sphere ends at depth -1, wholly
    // behind the near plane.
    setTranslation(world.node->matrix, Vec3(0, 0, -12));
    world.pipeline->render(0.04f);
    EXPECT_EQ(world.pipeline->trianglesDrawn, 0);
}

TEST(RenderPipelineTest, ADepthSourceSceneHidesWhatLiesBehindItsPixels) {
    World front(32, 64, buildCube); // its near face covers 23..39 x 24..40 at depth 9
    // The front scene has to be rendered first, because the back scene takes over the depths this
    // frame leaves behind.
    front.pipeline->render(0.04f);
    World back(32, 64, [](Mesh &mesh, Material &material) {
        material.twoSided = true;
        material.colour = 0xFFFFFF;
        mesh.addVertex(-3, -3, 2); // depth 12, larger than the cube on the screen
        mesh.addVertex(3, -3, 2);
        mesh.addVertex(3, 3, 2);
        mesh.addVertex(-3, 3, 2);
        mesh.addFace(0, 1, 2);
        mesh.addFace(0, 2, 3);
    });
    back.scene->depthSource = front.scene.get();
    back.pipeline->render(0.04f);
    EXPECT_EQ(back.image().pixelRgb(32, 32), 0u) << "hidden by the depth source's cube";
    EXPECT_EQ(back.pipeline->depthAt(32, 32), 9);
    // At depth 12 the square covers columns 12 to 50, while the cube starts at 23, so column 20
    // belongs to the square alone.
    EXPECT_EQ(back.image().pixelRgb(20, 32), 0xFFFFFFu) << "beside the cube the square shows";
    EXPECT_EQ(back.pipeline->depthAt(20, 32), 12);
    // Without the source the next frame begins with an empty depth buffer again, and the earlier
    // cube leaves no trace.
    back.scene->depthSource = nullptr;
    back.pipeline->render(0.04f);
    EXPECT_EQ(back.image().pixelRgb(32, 32), 0xFFFFFFu);
}

TEST(RenderPipelineTest, DetailLevelsReplaceTheMeshesByCameraDepth) {
    World world(32, 32, buildCube);
    std::vector<std::unique_ptr<Group3D>> models;
    std::vector<Mesh *> levelMeshes;
    for (int i = 0; i < 2; ++i) {
        auto model = std::make_unique<Group3D>();
        addSquare(*model, u"level", 0, 0xFFFFFF, 0);
        // The pointer is taken before the model is moved away. Moving hands over ownership but
        // leaves the mesh at its address, so it can still be compared later.
        levelMeshes.push_back(model->meshes.front().get());
        models.push_back(std::move(model));
    }
    // With a step of 100 the node's own mesh serves the first 100 units of depth, the first model
    // the next 100 and the second whatever lies beyond, so depth 900 still gets the last one.
    world.node->attachLevels(std::move(models), 100.0f);
    world.node->prepareMeshes(true);
    struct Case {
        float depth;
        int chosen; // -1: the node's own mesh
    };
    for (const Case &c : {Case{50, -1}, Case{150, 0}, Case{250, 1}, Case{900, 1}}) {
        world.look(Vec3(0, 0, -c.depth), Vec3(0, 1, 0));
        Mesh *all[3] = {world.mesh, levelMeshes[0], levelMeshes[1]};
        // Rendering gives a sort key to the meshes it picks, so one that still holds -1 afterwards
        // was not chosen. The reset is needed for each depth, or keys from the previous frame
        // would remain.
        for (Mesh *mesh : all)
            mesh->sortKey = -1;
        world.pipeline->render(0.04f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(all[i]->sortKey != -1, i == c.chosen + 1) << "depth " << c.depth << " mesh " << i;
    }
}

TEST(RenderPipelineTest, ASceneOnAPageGetsThePipelineThroughItsHook) {
    // Registers the pipeline with the scene code; createPipeline below relies on it to find a
    // renderer to make.
    RenderPipeline::install();
    Image::setDisplayDepth(16);
    auto scene = Scene3D::create(0, 0, 24, 16, 0x00FF00, nullptr);
    // The scene keeps only a pointer to its owner, so the page is static and outlasts it.
    static NoPage page;
    scene->owner = &page;
    scene->createPipeline(0, true);
    auto *pipeline = dynamic_cast<RenderPipeline *>(scene->renderer.get());
    ASSERT_NE(pipeline, nullptr);
    // Without a surface it draws into an image of its own, in the display's format.
    EXPECT_EQ(pipeline->bitsPerPixel(), 16);
    scene->render(0.04f);
    // Nothing is in the scene, so the pixel shows the background. Full green survives the trip
    // through 5-6-5 unchanged, which allows an exact comparison at 16 bits.
    EXPECT_EQ(pipeline->surface().pixelRgb(3, 3), 0x00FF00u);
    EXPECT_EQ(pipeline->frameCounter, 1);
}

} // namespace
} // namespace quillet
