// Nodes, scenes, normalisation with name filters, cloning, the model cache, level lists, chips and
// projection.
#include "base/FixedPoint.h"
#include "image/ImageCache.h"
#include "resources/UserMessages.h"
#include "scene/Chip3D.h"
#include "scene/ModelCache.h"
#include "scene/Scene3D.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/image/Peers.h"
#include "tests/scene/Model3dsWriter.h"

#include <gtest/gtest.h>

#include "platform/files.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace quillet {
namespace {

// A mesh with one vertex at each given corner.
std::unique_ptr<Mesh> box(Vec3 min, Vec3 max) {
    auto mesh = std::make_unique<Mesh>();
    mesh->addVertex(min.x, min.y, min.z);
    mesh->addVertex(max.x, max.y, max.z);
    // The face has no area, as it returns to vertex 0; callers need the mesh for its extent.
    mesh->addFace(0, 1, 0);
    return mesh;
}

// Default filters select all meshes; with a filter only the selected ones count towards the
// extent.
Vec3 extentOf(const Group3D &node, const NameFilters &filters = {}) {
    Vec3 min, max;
    node.boundingBox(filters, min, max);
    return max - min;
}

TEST(SceneGraph, NameFiltersMatchSubstringsOfTheList) {
    // The second string excludes. A name is turned away when it occurs anywhere in that string, so
    // the fragments "wood" and "s" go as well as the whole words.
    const NameFilters outer{std::nullopt, u"outer woods"};
    for (const char16_t *name : {u"outer", u"woods", u"wood", u"s"})
        EXPECT_FALSE(outer.selects(name))
            << std::string(name, name + std::char_traits<char16_t>::length(name));
    EXPECT_TRUE(outer.selects(u"water"));
    EXPECT_TRUE(outer.selects(u"Wood")); // case-sensitive
    // The first string admits names in the same way, and exclusion wins: "fairway" stands in both
    // lists and is refused, while "rough" is not admitted to begin with.
    const NameFilters both{u"green fairway", u"fairway rough"};
    EXPECT_TRUE(both.selects(u"green"));
    EXPECT_FALSE(both.selects(u"fairway"));
    EXPECT_FALSE(both.selects(u"rough"));
}

TEST(SceneGraph, NormaliseToRadiusOverSelectedMeshes) {
    Group3D node;
    // The hill measures 2 x 4 x 6 around (11, 22, 33). Radius 1.5 means a largest extent of 3, so
    // the scale is 3 / 6 = 0.5 and the size becomes (1, 2, 3).
    node.addMesh(u"hill", box(Vec3(10, 20, 30), Vec3(12, 24, 36)));
    // Far larger than the hill and excluded by the filter below: if it were measured, the scale
    // would come out much smaller.
    node.addMesh(u"woods", box(Vec3(-100, -100, -100), Vec3(100, 100, 100)));
    node.normalise(1.5f, NameFilters{std::nullopt, u"outer woods"});
    EXPECT_EQ(node.radius, 1.5f);
    EXPECT_EQ(node.size, Vec3(1, 2, 3));
    const Vec3 hill = extentOf(node, NameFilters{u"hill", std::nullopt});
    // Compared with a tolerance because vertices are held in fixed point.
    EXPECT_NEAR(hill.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hill.z, 3.0f, 1e-4f);
    Vec3 min, max;
    node.boundingBox(NameFilters{u"hill", std::nullopt}, min, max);
    EXPECT_NEAR(min.y + max.y, 0.0f, 1e-4f); // centred on the origin
    // The unselected mesh moved and scaled with it: 200 units at scale 0.5, centre (11, 22, 33).
    const Vertex &w = node.meshes[1]->vertices[0];
    // Works out to -55.5 for x and -66.5 for z below.
    EXPECT_NEAR(fromFixed(w.x), (-100 - 11) * 0.5f, 1e-3f);
    EXPECT_NEAR(fromFixed(w.z), (-100 - 33) * 0.5f, 1e-3f);

    // Selected meshes without extent leave the model unscaled, only centred.
    Group3D flat;
    // A single point has extent 0, which gives no scale to divide by. Only the shift by (-5, -5,
    // -5) remains, and it takes the other mesh's second vertex from x = 7 to 2.
    flat.addMesh(u"point", box(Vec3(5, 5, 5), Vec3(5, 5, 5)));
    flat.addMesh(u"other", box(Vec3(6, 5, 5), Vec3(7, 5, 5)));
    flat.normalise(10.0f, NameFilters{u"point", std::nullopt});
    EXPECT_EQ(flat.meshes[1]->vertices[1].x, 2 * kFixedOne);
    EXPECT_EQ(flat.size, Vec3(0, 0, 0));
}

TEST(SceneGraph, CloneCopiesMeshesAndMaterialsAndSharesLevels) {
    auto texture = Texture::createBlank(4, 4, 0, true);
    Group3D node;
    node.setName(u"flag");
    node.billboard = BillboardMode::Upright;
    node.cullingPolicy = CullingPolicy::EachMesh;
    Material &cloth = node.addMaterial(u"cloth", std::make_unique<Material>());
    Material &pole = node.addMaterial(u"pole", std::make_unique<Material>());
    cloth.setTexture(texture.get());
    // Uses the second material on purpose, so that a clone which merely picked its first one would
    // fail below.
    node.addMesh(u"a", box(Vec3(0, 0, 0), Vec3(1, 1, 1))).material = &pole;
    node.addMesh(u"b", box(Vec3(0, 0, 0), Vec3(2, 1, 1)));
    std::vector<std::unique_ptr<Group3D>> levels;
    levels.push_back(std::make_unique<Group3D>());
    levels[0]->addMesh(u"far", box(Vec3(0, 0, 0), Vec3(1, 1, 1)));
    node.attachLevels(std::move(levels), 50.0f);
    setTranslation(node.matrix, 1, 2, 3);

    auto copy = node.clone();
    // The marker tells a clone from its source, which keeps 0.
    EXPECT_EQ(copy->cloneMarker, 1);
    EXPECT_EQ(node.cloneMarker, 0);
    EXPECT_EQ(copy->name, u"flag");
    EXPECT_EQ(copy->billboard, BillboardMode::Upright);
    EXPECT_EQ(copy->cullingPolicy, CullingPolicy::EachMesh);
    EXPECT_EQ(copy->matrix, node.matrix);
    ASSERT_EQ(copy->materials.size(), 2u);
    // The clone must own its materials, or changing one model's look would change the other's.
    EXPECT_NE(copy->materials[1].get(), &pole);
    EXPECT_EQ(copy->materials[0]->texture(), texture.get()); // textures are shared
    ASSERT_EQ(copy->meshes.size(), 2u);
    // The mesh's pointer has to be moved to the material at the same index in the clone; left
    // alone, it would still point into the source node.
    EXPECT_EQ(copy->meshes[0]->material, copy->materials[1].get());
    // A mesh without a material stays without one.
    EXPECT_EQ(copy->meshes[1]->material, nullptr);
    EXPECT_EQ(copy->meshes[0]->owner, copy.get());
    EXPECT_NE(&copy->meshes[0]->vertices, &node.meshes[0]->vertices);
    // Levels are not copied: both nodes refer to the same set.
    EXPECT_EQ(copy->detailLevels(), node.detailLevels());
    EXPECT_EQ(copy->segment, 50.0f);
    // The original may go first; the clone's shared levels stay valid.
    Group3D *shared = nullptr;
    {
        auto original = node.clone();
        shared = original.get();
        auto second = original->clone();
        // The middle node of the chain goes before its clone is asked for the levels, so they must
        // not belong to that node alone.
        original.reset();
        EXPECT_EQ(second->levelCount(), 1);
        // Depth 60 is past the segment length of 50, so the far mesh is chosen rather than the
        // node's own.
        EXPECT_EQ(second->meshesForDepth(60.0f).front()->name, u"far");
    }
    EXPECT_NE(shared, nullptr);
}

TEST(SceneGraph, LevelChoiceByDepth) {
    Group3D node;
    node.addMesh(u"near", box(Vec3(0, 0, 0), Vec3(1, 1, 1)));
    std::vector<std::unique_ptr<Group3D>> none;
    // An empty list counts as no levels, even with a usable segment length.
    node.attachLevels(std::move(none), 100.0f);
    EXPECT_EQ(node.levelCount(), 0);
    // Makes a new set on each call because attachLevels takes the models over. Levels 0 and 1 use
    // a material named "leaf", level 2 one named "bark", and each mesh points at the material of
    // its own model.
    auto levelModels = [] {
        std::vector<std::unique_ptr<Group3D>> models;
        for (int i = 0; i < 3; ++i) {
            models.push_back(std::make_unique<Group3D>());
            auto &material =
                models.back()->addMaterial(i == 2 ? u"bark" : u"leaf", std::make_unique<Material>());
            models.back()
                ->addMesh(u"level" + std::u16string(1, char16_t(u'0' + i)), box(Vec3(), Vec3(1, 1, 1)))
                .material = &material;
        }
        return models;
    };
    // A segment length of 0 cannot divide the depth into levels, so nothing is attached.
    node.attachLevels(levelModels(), 0.0f);
    EXPECT_EQ(node.levelCount(), 0);
    // Must be in place before the levels come, so that "leaf" is a name the node knows already and
    // "bark" is new to it.
    node.addMaterial(u"leaf", std::make_unique<Material>());
    node.attachLevels(levelModels(), 100.0f);
    ASSERT_EQ(node.levelCount(), 3);
    // The sign of the depth does not matter. The expected index is the number of whole segments
    // less one, capped at the last level: 250 / 100 gives 2, so level 1; 1000 / 100 gives 10,
    // capped to 2. An index of -1 stands for the node's own meshes.
    const std::pair<float, int32_t> cases[] = {{50, -1}, {-50, -1}, {150, 0}, {250, 1}, {-250, 1}, {1000, 2}};
    for (const auto &[depth, level] : cases)
        EXPECT_EQ(node.levelIndexForDepth(depth), level) << depth;
    EXPECT_EQ(node.meshesForDepth(50).front()->name, u"near");
    EXPECT_EQ(node.meshesForDepth(250).front()->name, u"level1");
    // Attaching makes the node the owner of the level meshes, in place of the model they came in.
    EXPECT_EQ(node.meshesForDepth(250).front()->owner, &node);
    // "bark" was missing and is now reached through the node; "leaf" the node had already.
    ASSERT_NE(node.findMaterial(u"bark"), nullptr);
    // A detail level set on the node must also reach the material that came with a level.
    node.setDetailLevel(DetailLevel::Specular);
    EXPECT_EQ(node.findMaterial(u"bark")->detailLevel, DetailLevel::Specular);
    // The adopted "bark" is found by name but is not added to the node's own list, which still
    // holds just "leaf".
    EXPECT_EQ(node.materials.size(), 1u);
}

TEST(SceneGraph, NodeNamesAreCutAndFoundExactly) {
    auto scene = Scene3D::create(0, 0, 5, 100, -1, nullptr);
    // The width of 5 is rounded up to 8, while the height stays as given.
    EXPECT_EQ(scene->width, 8);
    EXPECT_EQ(scene->height, 100);
    // One character more than a node name keeps.
    const std::u16string full(64, u'n');
    Node &added = scene->addNode(full, std::make_unique<Group3D>());
    EXPECT_EQ(added.name.size(), 63u);
    // The lookup does not cut its argument, so the full 64 characters no longer match the stored
    // 63.
    EXPECT_EQ(scene->findNode(full), nullptr);
    EXPECT_EQ(scene->findNode(full.substr(0, 63)), &added);
    Node &second = scene->addNode(u"ball", std::make_unique<Group3D>());
    // Duplicate names are accepted, and a lookup returns the node added first.
    scene->addNode(u"ball", std::make_unique<Group3D>());
    EXPECT_EQ(scene->findNode(u"ball"), &second);
    EXPECT_EQ(scene->findNode(u"Ball"), nullptr);
    EXPECT_EQ(scene->findGroup(u"ball"), &second);
    auto taken = scene->removeNode(&second);
    EXPECT_EQ(taken.get(), &second);
    // The other "ball" is still in the scene, so only the identity of the result is checked.
    EXPECT_NE(scene->findNode(u"ball"), &second);
    // The node is still alive in taken, so the reference is valid; the scene no longer holds it
    // and returns null.
    EXPECT_EQ(scene->removeNode(&second), nullptr);

    // The direction is stored at unit length, (0, -2, 0) as (0, -1, 0), and the later light of the
    // same name does not replace this one.
    scene->addLight(u"sun", Light::make(Vec3(0, -2, 0), 0x808080));
    scene->addLight(u"sun", Light::make(Vec3(1, 0, 0), 0xFFFFFF));
    ASSERT_NE(scene->findLight(u"sun"), nullptr);
    EXPECT_EQ(scene->findLight(u"sun")->diffuse, 0x808080u);
    EXPECT_EQ(scene->findLight(u"sun")->direction, Vec3(0, -1, 0));
    EXPECT_EQ(scene->findLight(u"moon"), nullptr);
}

TEST(SceneGraph, ChipSizesAndOrientations) {
    struct Case {
        int32_t orientation;
        int axisAtZero; // 0 x, 1 y, 2 z
    };
    // Each orientation leaves the quad without thickness along a different axis.
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.orientation);
        // The last argument is true only for orientation 1, the case in which u is expected to run
        // backwards below.
        auto chip = Chip3D::create(2, 3, 1, c.orientation, nullptr, nullptr, c.orientation == 1);
        EXPECT_EQ(chip->quadWidth, 12.0f);
        EXPECT_EQ(chip->quadHeight, 4.0f);
        ASSERT_EQ(chip->meshes.size(), 1u);
        Mesh &mesh = *chip->meshes[0];
        EXPECT_EQ(mesh.name, u"chip");
        ASSERT_EQ(mesh.faces.size(), 2u);
        ASSERT_NE(chip->findMaterial(u"chipMtl"), nullptr);
        EXPECT_EQ(mesh.material, chip->findMaterial(u"chipMtl"));
        EXPECT_TRUE(mesh.material->twoSided);
        EXPECT_TRUE(mesh.material->flat);
        // The size is read after this call, which works out the mesh's bounds.
        prepareMesh(mesh, true);
        const float extent[3] = {mesh.size.x, mesh.size.y, mesh.size.z};
        EXPECT_EQ(extent[c.axisAtZero], 0.0f);
        EXPECT_NEAR(std::fmax(extent[0], std::fmax(extent[1], extent[2])), 12.0f, 1e-3f);
        // With one extent at 0 and the largest at 12, a sum of 16 leaves 4 for the third: the
        // quad's width and height, whichever axes they lie on.
        EXPECT_NEAR(extent[0] + extent[1] + extent[2], 16.0f, 1e-3f);
        EXPECT_EQ(mesh.vertices[0].u, c.orientation == 1 ? kFixedOne : 0);
        EXPECT_EQ(mesh.vertices[2].u, c.orientation == 1 ? 0 : kFixedOne);
        EXPECT_EQ(mesh.vertices[1].v, kFixedOne);
    }
}

// Stands in for the render pipeline: records that it was made.
// A page that holds no sprite scenes: the scene only checks that it has one.
struct NoPage : SceneOwner {
    // Pure virtual in the base, so it needs a body for the page to be created at all.
    SceneSprite *topSpriteScene() const override { return nullptr; }
};

class CountingRenderer : public Renderer {
public:
    // Raised by the factory in the test below, not by a constructor.
    static inline int made = 0;
    void render(float) override {}
};

TEST(SceneGraph, PipelineCameraAndProjection) {
    std::vector<std::u16string> messages;
    // The hook captures the local vector by reference, so it has to be taken out before the test
    // returns.
    setUserMessageHook(
        [&](std::u16string_view text, std::u16string_view, MessageIcon) { messages.emplace_back(text); });
    auto scene = Scene3D::create(0, 0, 240, 320, 0, nullptr);
    Group3D &node = static_cast<Group3D &>(scene->addNode(u"ball", std::make_unique<Group3D>()));
    node.addMesh(u"m", box(Vec3(0, 0, 0), Vec3(2, 2, 2)));
    // Without an owner the call sets up nothing, and projecting has no camera to work with.
    scene->createPipeline(0, true);
    EXPECT_EQ(scene->camera, nullptr); // not on a page yet
    EXPECT_FALSE(scene->projectNode(node));

    // The page is only compared with none here, never used.
    static NoPage page;
    scene->owner = &page;
    Scene3D::setPipelineFactory([](Scene3D &) -> std::unique_ptr<Renderer> {
        ++CountingRenderer::made;
        return std::make_unique<CountingRenderer>();
    });
    scene->createPipeline(0, true);
    // The repeated call must keep the existing renderer, so the factory runs once.
    scene->createPipeline(0, true);
    EXPECT_EQ(CountingRenderer::made, 1);
    ASSERT_NE(scene->camera, nullptr);
    EXPECT_EQ(scene->camera->getViewport(), Viewport(240, 320));
    EXPECT_EQ(scene->camera->getProjection(), Projection(45, 1, 10000));
    // Creating the pipeline also prepares the meshes already in the scene. The radius is half the
    // largest extent, 2 / 2 = 1.
    EXPECT_TRUE(node.meshes[0]->prepared);
    EXPECT_EQ(node.meshes[0]->radius, 1.0f);
    EXPECT_TRUE(messages.empty());

    // The default camera stands at z = -10 looking at the origin; focal length 289 pixels.
    setTranslation(node.matrix, 0, 0, 10);
    auto centre = scene->projectNode(node);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->x, 120);
    EXPECT_EQ(centre->y, 160);
    EXPECT_EQ(centre->depth, 20);
    EXPECT_NEAR(centre->scale, 289.0f / 20.0f, 1e-4f);
    setTranslation(node.matrix, 0, 2, 10);
    // Two units up are 2 x 289 / 20 = 28.9 pixels. The offset is cut to 28 before it is taken from
    // 160; cutting the difference instead would give 131, not 132.
    EXPECT_EQ(scene->projectNode(node)->y, 160 - 28); // up on the screen is smaller y

    auto other = Scene3D::create(0, 0, 64, 64, -1, nullptr);
    other->owner = scene->owner;
    // The counting factory is still installed, yet with these arguments no renderer comes out. The
    // user is told once and the camera is set up all the same.
    other->createPipeline(1, false);
    EXPECT_EQ(other->renderer, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"Can not create the 3D rendering pipeline.");
    ASSERT_NE(other->camera, nullptr);
    // A camera alone is not enough for this scene to project a node.
    EXPECT_FALSE(other->projectNode(node));
    // The factory and the message hook outlive the scene objects, so both are put back for the
    // tests that follow.
    Scene3D::setPipelineFactory(nullptr);
    setUserMessageHook({});
}

TEST(SceneGraph, ModelCacheClonesAndRenormalises) {
    using namespace test3ds;
    MeshSpec mesh;
    mesh.name = "hole";
    // Extents are 8, 2 and 4, so x decides the scale: radius 400 asks for 800 units, 100 times the
    // file's.
    mesh.points = {{0, 0, 0}, {8, 2, 4}, {0, 2, 0}};
    mesh.faces = {{0, 1, 2}};
    const auto bytes = write3ds({}, {mesh});
    // The process id keeps test programs running side by side out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("quillet-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first load. Binary mode keeps bytes that look like line ends unchanged.
    std::ofstream(folder / "hole.3ds", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    const std::u16string where = platform::fromUtf8(folder.string());

    ModelCache cache;
    // An empty file name yields no model.
    EXPECT_EQ(Group3D::loadModel(cache, where, u"", 1, nullptr, {}, std::nullopt), nullptr);
    auto first = Group3D::loadModel(cache, where, u"hole.3ds", 400, nullptr, {}, std::nullopt);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(cache.lastWasHit());
    EXPECT_NEAR(first->size.x, 800.0f, 0.01f); // x is the largest extent: 8 units to 800
    auto second = Group3D::loadModel(cache, where, u"hole.3ds", 400, nullptr, {}, std::nullopt);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(cache.lastWasHit());
    // A hit hands out a clone, so each caller has a model of its own to move and scale.
    EXPECT_EQ(second->cloneMarker, 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(second->meshes[0]->vertices[i].x, first->meshes[0]->vertices[i].x);
    // The radius is not part of what the cache looks up: the same entry serves this request and
    // the clone is scaled to it, 2 x 10 = 20 units across.
    auto third = Group3D::loadModel(cache, where, u"hole.3ds", 10, nullptr, {}, std::nullopt);
    EXPECT_TRUE(cache.lastWasHit());
    EXPECT_EQ(third->radius, 10.0f);
    EXPECT_NEAR(extentOf(*third).x, 20.0f, 0.01f);
    // Rescaling the third model must leave the first as it was.
    EXPECT_EQ(first->radius, 400.0f);
    EXPECT_NEAR(extentOf(*first).x, 800.0f, 0.01f);
    // The cache is told by node, not by name, and drops the entry made when that model was loaded.
    cache.forget(first.get());
    EXPECT_EQ(cache.find(u"hole.3ds"), nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(SceneGraph, SharedAnimatedTextureStepsOncePerFrame) {
    std::vector<Image> frames(2);
    for (Image &frame : frames) {
        ASSERT_TRUE(frame.create(4, 4, false));
        // The step of 0.15 used below is longer than this delay, so one step moves on by one
        // picture.
        frame.frameDelay = 0.1f;
    }
    auto texture = Texture::fromFrames(std::move(frames), u"flag.gif", true, false);
    texture->animated = true;
    texture->looping = true;
    Group3D node;
    // Two materials reach the same texture, one as its picture and one as its alpha. Stepping it
    // once for each would go from 0 to 1 and back to 0, and the check for 1 would fail.
    node.addMaterial(u"a", std::make_unique<Material>()).setTexture(texture.get());
    node.addMaterial(u"b", std::make_unique<Material>()).setAlpha(texture.get());
    node.advanceTextures(0.15f, 1);
    EXPECT_EQ(texture->currentFrameIndex(), 1);
    node.advanceTextures(0.15f, 1); // the same frame again: no step
    EXPECT_EQ(texture->currentFrameIndex(), 1);
    // A new frame number allows the next step, which wraps from the last picture to 0 because the
    // texture loops.
    node.advanceTextures(0.15f, 2);
    EXPECT_EQ(texture->currentFrameIndex(), 0);
    // Holds the frame number of the last step, which is how a repeated call is recognised.
    EXPECT_EQ(texture->stamp, 2u);
}

TEST(SceneGraph, BufferedSurfaceAndBackground) {
    // Covers x from 10 to 25 and y from 20 to 27 of the target. The pixel checks take the first
    // and last inside and the nearest ones outside.
    auto scene = Scene3D::create(10, 20, 16, 8, -1, nullptr);
    Image back;
    ASSERT_TRUE(back.create(64, 64, false));
    scene->target = &back;
    EXPECT_EQ(scene->surface(), &back);
    scene->bkgColor = 0x00FF00;
    scene->drawBackground();
    EXPECT_EQ(back.pixelRgb(10, 20), 0x00FF00u);
    EXPECT_EQ(back.pixelRgb(25, 27), 0x00FF00u);
    EXPECT_EQ(back.pixelRgb(26, 20), 0u);
    EXPECT_EQ(back.pixelRgb(10, 28), 0u);

    // Once buffered, the scene draws into an image of its own size instead of the shared target.
    scene->buffered = true;
    scene->bkgColor = -1;
    scene->transparentColor = 0xFF00FF;
    Image *own = scene->surface();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &back);
    EXPECT_EQ(own->width(), 16);
    EXPECT_EQ(own->transparentColor, 0xFF00FF);
    // The mask keeps the top 5, 6 and 5 bits of red, green and blue, so 0xFF00FF compares as
    // 0xF800F8.
    EXPECT_EQ(own->pixelRgb(3, 3) & 0xF8FCF8, 0xF800F8u); // filled with the key, in the display's depth
    EXPECT_EQ(scene->surface(), own);                     // made once
    scene->buffered = false;
    // Asking for the surface with buffering off also releases the scene's own image, so the
    // pointer taken above must not be used after this.
    EXPECT_EQ(scene->surface(), &back);
    EXPECT_EQ(scene->ownImage, nullptr);
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(SceneGraph, LevelModelNames) {
    // Brackets, spaces and tabs are trimmed at the ends and semicolons separate names. A space
    // inside a name stays, empty entries between or after semicolons are dropped, and brackets
    // around nothing give no names.
    const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
        {u" (far.3ds; \tfarther.3ds )\t", {u"far.3ds", u"farther.3ds"}},
        {u"one.3ds", {u"one.3ds"}},
        {u"a b.3ds;;c.3ds;", {u"a b.3ds", u"c.3ds"}},
        {u" ( ) ", {}},
    };
    for (const auto &[value, names] : cases)
        EXPECT_EQ(levelModelNames(value), names);
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// A model whose material maps a GIF with a transparent colour: the cache loads the picture once,
// the clone shares it, and the texture keys itself.
TEST(SceneGraph, ModelTexturesThroughTheImageCache) {
    using namespace test3ds;
    const auto dir = testing_support::scratchFolder("model-textures");
    peers::GifFile gif;
    gif.width = 4, gif.height = 4;
    // Entry 1 is the colour that the material's key must come out as.
    gif.globalPalette = {0x000000, 0xFF00FF};
    peers::GifFrame frame;
    frame.width = 4, frame.height = 4;
    frame.indices.assign(16, 0);
    // The only transparent pixel, at x = 1, y = 1 of the 4 x 4 picture; the others are opaque
    // black.
    frame.indices[5] = 1;
    frame.control = true;
    frame.transparentIndex = 1;
    gif.frames.push_back(frame);
    testing_support::writeFile(dir / "maps" / "leaf.gif", peers::encodeGif(gif));
    // One cell, so four points and two faces. The material name has to match the one written
    // below, as the file links them by name alone.
    MeshSpec mesh = gridMesh("tree", 1, 1.0f, "leaf");
    // The picture lies in the "maps" subfolder, not beside the model, so it is found only through
    // the maps folder passed to loadModel.
    testing_support::writeFile(
        dir / "tree.3ds", write3ds({{"leaf", {}, {}, {}, {}, "leaf.gif", "", "", false, false}}, {mesh}));

    ModelCache models;
    ImageCache images;
    const std::u16string folder = testing_support::u16(dir), maps = testing_support::u16(dir / "maps");
    auto first = Group3D::loadModel(models, folder, u"tree.3ds", 2, &images, {}, maps);
    ASSERT_NE(first, nullptr);
    const Material *leaf = first->findMaterial(u"leaf");
    ASSERT_NE(leaf, nullptr);
    ASSERT_NE(leaf->texture(), nullptr);
    EXPECT_EQ(leaf->texture()->width(), 4);
    EXPECT_TRUE(leaf->keyOn);
    EXPECT_EQ(leaf->key, 0xFF00FFu);
    // A keyed picture supplies its own transparency, so one texture serves in both roles.
    EXPECT_EQ(leaf->alpha(), leaf->texture());
    EXPECT_EQ(images.size(), 1u);
    auto second = Group3D::loadModel(models, folder, u"tree.3ds", 2, &images, {}, maps);
    ASSERT_NE(second, nullptr);
    // The same texture object, not an equal one; the image count below stays at 1 as well.
    EXPECT_EQ(second->findMaterial(u"leaf")->texture(), leaf->texture());
    EXPECT_EQ(images.size(), 1u);
}

} // namespace
} // namespace quillet
