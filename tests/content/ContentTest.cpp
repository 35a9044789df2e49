// Checks the generated resource tree as the game will meet it: every file loads through the game's own
// readers without a message to the user, every course fragment names what the game looks for, and every
// hole has its kinds of ground, a woods ring the game can plant trees inside, and a length that fits its
// par. The check's strict chunk reader stays as a second opinion on the structure of each model.

#include "content/ContentCheck.h"
#include "content/ContentFiles.h"

#include "framework/PropertyTable.h"
#include "image/GifDecoder.h"
#include "image/ImageServices.h"
#include "image/JpegDecoder.h"
#include "platform/files.h"
#include "platform/png.h"
#include "resources/UserMessages.h"
#include "scene/CollisionGrid.h"
#include "scene/Model3ds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

using namespace quillet;
using namespace quillet::contentcheck;
using quillet::platform::toUtf8;
namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(QUILLET_BINARY_DIR) / "resources";
const fs::path kScenes = kResources / "scenes";

bool powerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// The course folders: one per preview picture directly in the scenes folder, as the game lists them.
std::vector<std::string> courseNames() {
    std::vector<std::string> names;
    std::error_code missing; // no scenes folder: no courses, which the first test reports
    for (const auto &entry : fs::directory_iterator(kScenes, missing))
        if (entry.is_regular_file() && entry.path().extension() == ".jpg")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Template paths use backslashes relative to the fragment's folder.
fs::path resolve(const fs::path &folder, const std::u16string &name) {
    std::string path = toUtf8(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return (folder / path).lexically_normal();
}

// The check's strict reader: every chunk must fit its parent exactly.
std::optional<ModelData> strictModel(const fs::path &path) {
    const auto bytes = readBytes(path.string());
    return bytes ? read3ds(*bytes) : std::nullopt;
}

std::u16string devicePath(const fs::path &path) {
    return platform::fromUtf8(path.string());
}

// A model as the game loads it (textures read beside it, normalised to |radius|), then prepared.
std::unique_ptr<Group3D> gameModel(const fs::path &folder, const std::string &file, float radius) {
    auto node = loadModel3ds(devicePath(folder), platform::fromUtf8(file), radius, nullptr, {}, std::nullopt);
    if (node)
        node->prepareMeshes(true);
    return node;
}

std::string meshName(const Mesh &mesh) {
    return toUtf8(mesh.name);
}

// What our GIF decoder makes of a file.
struct GifFrames {
    int width = 0, height = 0, frames = 0;
    bool transparent = true;      // every frame has a colour key
    bool transparentUsed = false; // some pixel of some frame has the key colour
};

std::optional<GifFrames> loadGif(const fs::path &path) {
    std::vector<Image> frames;
    if (!decodeGifFile(devicePath(path), frames, false, false) || frames.empty())
        return std::nullopt;
    GifFrames gif{frames[0].width(), frames[0].height(), static_cast<int>(frames.size())};
    for (const Image &frame : frames) {
        gif.transparent = gif.transparent && frame.transparentColor != kNoColour;
        for (int32_t y = 0; y < frame.height() && !gif.transparentUsed; ++y)
            for (int32_t x = 0; x < frame.width() && !gif.transparentUsed; ++x)
                gif.transparentUsed = static_cast<int32_t>(frame.pixelRgb(x, y)) == frame.transparentColor;
    }
    return gif;
}

struct JpegSize {
    int width, height;
};

std::optional<JpegSize> loadJpeg(const fs::path &path) {
    Image image;
    if (!decodeJpegFile(image, devicePath(path), false) || image.empty())
        return std::nullopt;
    return JpegSize{image.width(), image.height()};
}

using Content = ContentCheck;
using Courses = ContentCheck;

struct Point {
    double x, y;
};

double signedArea(const std::vector<Point> &ring) {
    double area = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point a = ring[i], b = ring[(i + 1) % ring.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5;
}

bool inside(const std::vector<Point> &ring, Point p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
            p.x < (ring[j].x - ring[i].x) * (p.y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
            in = !in;
    return in;
}

struct Box {
    double low[3] = {1e30, 1e30, 1e30};
    double high[3] = {-1e30, -1e30, -1e30};
    void add(const std::array<double, 3> &v) {
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], v[k]), high[k] = std::max(high[k], v[k]);
    }
    double centre(int k) const { return (low[k] + high[k]) * 0.5; }
};

std::array<double, 3> toArray(const std::array<float, 3> &v) {
    return {v[0], v[1], v[2]};
}

// A stored vertex in world units, as the game turns the 16.16 positions back into floats.
std::array<double, 3> world(const Vertex &v) {
    return {v.x / 65536.0, v.y / 65536.0, v.z / 65536.0};
}

// Tee and cup as the game derives them from the loaded hole, in world x-z, and the yards between them.
struct Measure {
    Point tee, cup;
    double yards;
};

Measure measure(const Group3D &hole) {
    Box tee, green;
    for (const Vertex &v : hole.findMesh(u"tground")->vertices)
        tee.add(world(v));
    const Mesh &greenMesh = *hole.findMesh(u"green");
    for (const Vertex &v : greenMesh.vertices)
        green.add(world(v));
    double best = 1e300;
    Point cup{0, 0};
    for (const Vertex &v : greenMesh.vertices) {
        const auto p = world(v);
        double d = 0;
        for (int k = 0; k < 3; ++k)
            d += (p[k] - green.centre(k)) * (p[k] - green.centre(k));
        if (d < best)
            best = d, cup = {p[0], p[2]};
    }
    const Point teePoint{tee.centre(0), tee.centre(2)};
    return {teePoint, cup, std::hypot(cup.x - teePoint.x, cup.y - teePoint.y) * 0.645};
}

// The grid the game builds over a hole, and the name of the ground it finds under a world point.
CollisionGrid gameGrid(const Group3D &hole) {
    NameFilters filters;
    filters.unwanted = u"outer woods";
    CollisionGrid grid = CollisionGrid::build(hole, GridMode::Projection, 50, 1, 50, filters);
    grid.firstHit = true;
    return grid;
}

// Every object other than "outer" and "woods" with a triangle over the point, seen from above: the grid
// gives the first, this shows that no other kind of ground lies there too.
std::vector<std::string> objectsOver(const Group3D &hole, Point p) {
    std::vector<std::string> found;
    for (const auto &mesh : hole.meshes) {
        if (mesh->name == u"outer" || mesh->name == u"woods")
            continue;
        for (const Face &face : mesh->faces) {
            const auto a = world(mesh->vertices[static_cast<size_t>(face.a)]);
            const auto b = world(mesh->vertices[static_cast<size_t>(face.b)]);
            const auto c = world(mesh->vertices[static_cast<size_t>(face.c)]);
            auto side = [&](const std::array<double, 3> &u, const std::array<double, 3> &v) {
                return (v[0] - u[0]) * (p.y - u[2]) - (v[2] - u[2]) * (p.x - u[0]);
            };
            const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) {
                found.push_back(meshName(*mesh));
                break;
            }
        }
    }
    return found;
}

std::string groundUnder(CollisionGrid &grid, Point p) {
    Vec3 point(static_cast<float>(p.x), 0.0f, static_cast<float>(p.y)), normal;
    const Mesh *mesh = grid.groundProbe(point, normal, false);
    return mesh ? meshName(*mesh) : "none";
}

// The game plants the trees on an inner ring: each lower-ring point moved by (0, 16, 0) crossed with the
// direction from the previous (moved) point, seen from
// above. Gives the inner points that fall outside the lower ring.
size_t treesOutsideWoods(const Mesh &woods) {
    const size_t n = woods.vertices.size() / 2;
    std::vector<Point> ring;
    for (size_t i = 0; i < n; ++i) {
        const auto p = world(woods.vertices[i]);
        ring.push_back({p[0], p[2]});
    }
    size_t outside = 0;
    Point previous = ring[0];
    for (size_t i = 1; i < n; ++i) {
        Vec3 direction(static_cast<float>(ring[i].x - previous.x), 0.0f,
                       static_cast<float>(ring[i].y - previous.y));
        normalize(direction);
        const Vec3 step = cross(Vec3(0.0f, 16.0f, 0.0f), direction);
        previous = {ring[i].x + step.x, ring[i].y + step.z};
        outside += inside(ring, previous) ? 0 : 1;
    }
    return outside;
}

std::optional<std::u16string> value(PropertyTable &table, const char16_t *key, const char16_t *subKey = u"") {
    return table.getValue(key, subKey);
}

} // namespace

TEST_F(Content, ThreeCoursesWithGameNames) {
    const std::vector<std::string> names = courseNames();
    ASSERT_GE(names.size(), 3u);
    for (const std::string &name : names) {
        EXPECT_FALSE(name.empty() || name.front() == '_' || name.back() == '_') << name;
        for (char c : name)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << name;
        EXPECT_TRUE(fs::is_directory(kScenes / name)) << name;
        const auto preview = loadJpeg(kScenes / (name + ".jpg"));
        ASSERT_TRUE(preview) << name;
        EXPECT_GE(preview->width, 120);
    }
}

TEST_F(Content, ObjectsOfPlay) {
    const fs::path folder = kScenes / "golfball";
    const auto shadow = loadJpeg(folder / "ballshadow.jpg");
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(powerOfTwo(shadow->width) && powerOfTwo(shadow->height));

    const std::map<std::string, std::vector<std::string>> wanted = {{"ball.3ds", {"ball", "arrow"}},
                                                                    {"flag.3ds", {"flag", "flagpole"}},
                                                                    {"cup.3ds", {}},
                                                                    {"tee.3ds", {}},
                                                                    {"vane.3ds", {}},
                                                                    {"golfer.3ds", {}}};
    for (const auto &[file, objects] : wanted) {
        const auto model = strictModel(folder / file);
        ASSERT_TRUE(model) << file;
        ASSERT_FALSE(model->meshes.empty()) << file;
        const auto node = gameModel(folder, file, 1.0f);
        ASSERT_TRUE(node) << file;
        ASSERT_EQ(node->meshes.size(), model->meshes.size()) << file;
        for (const std::string &object : objects)
            EXPECT_TRUE(node->findMesh(platform::fromUtf8(object))) << file << " lacks " << object;
        for (const auto &mesh : node->meshes)
            EXPECT_FALSE(mesh->faces.empty()) << file << " " << meshName(*mesh);
        for (const MeshData &mesh : model->meshes)
            for (const auto &face : mesh.faces)
                for (uint16_t index : face)
                    ASSERT_LT(index, mesh.vertices.size()) << file << " " << mesh.name;
    }
    // The golfer's first mesh is one upright quad: the game plays the character's frames on it.
    const auto golfer = gameModel(folder, "golfer.3ds", 1.9f);
    ASSERT_TRUE(golfer);
    EXPECT_EQ(golfer->meshes[0]->vertices.size(), 4u);
    EXPECT_EQ(golfer->meshes[0]->faces.size(), 2u);
    EXPECT_EQ(strictModel(folder / "golfer.3ds")->meshes[0].mappingCount, 4u);

    const auto splash = loadGif(folder / "SandSplash.gif");
    ASSERT_TRUE(splash);
    EXPECT_GE(splash->frames, 4);
    EXPECT_TRUE(splash->transparent && splash->transparentUsed);
}

static void checkFragmentNamesWhatTheGameLooksFor(const std::string &course) {
    const fs::path folder = kScenes / course;
    PropertyTable table;
    ASSERT_TRUE(table.load(devicePath(folder), u"courseGrps.properties"));

    EXPECT_NE(table.getColor(u"scene.bkgColor", u"", 0xFFFFFFFFu), 0xFFFFFFFFu);
    const auto pars = value(table, u"pars");
    ASSERT_TRUE(pars);
    int total = 0, count = 0;
    for (char16_t c : *pars)
        if (c >= u'3' && c <= u'5')
            total += c - u'0', ++count;
    EXPECT_EQ(count, 9);
    EXPECT_GE(total, 34);
    EXPECT_LE(total, 37);

    // Trees: transparent GIFs, wide and tall ones among them.
    const auto trees = value(table, u"treesName");
    ASSERT_TRUE(trees);
    std::vector<std::u16string> names(1);
    for (char16_t c : *trees) {
        if (c == u',')
            names.emplace_back();
        else if (c != u' ' && c != u'\t')
            names.back().push_back(c);
    }
    EXPECT_GE(names.size(), 3u);
    bool wide = false, tall = false;
    for (const std::u16string &name : names) {
        const auto tree = loadGif(resolve(folder, name));
        ASSERT_TRUE(tree) << toUtf8(name);
        EXPECT_TRUE(tree->transparent && tree->transparentUsed) << toUtf8(name);
        EXPECT_TRUE(powerOfTwo(tree->width) && powerOfTwo(tree->height)) << toUtf8(name);
        (tree->height < tree->width ? wide : tall) = true;
    }
    EXPECT_TRUE(wide && tall);

    EXPECT_EQ(value(table, u"scene.envSound", u"type"), u"Sound");
    EXPECT_TRUE(value(table, u"scene.envSound", u"src"));
    EXPECT_EQ(value(table, u"directionalLight", u"type"), u"Light");
    EXPECT_EQ(value(table, u"directionalLight", u"container"), u"mainScene");

    const std::map<std::u16string, std::vector<std::string>> groups = {{u"grpBall", {"ball", "arrow"}},
                                                                       {u"grpFlag", {"flag", "flagpole"}},
                                                                       {u"grpCup", {}},
                                                                       {u"grpTee", {}},
                                                                       {u"grpVane", {}},
                                                                       {u"grpGolfer", {}}};
    for (const auto &[group, objects] : groups) {
        EXPECT_EQ(value(table, group.c_str(), u"type"), u"Group3D") << toUtf8(group);
        EXPECT_EQ(value(table, group.c_str(), u"container"), u"mainScene") << toUtf8(group);
        EXPECT_GT(table.getFloat(group, u"radius", 0.0f), 0.0f) << toUtf8(group);
        const auto file = value(table, group.c_str(), u"model");
        ASSERT_TRUE(file) << toUtf8(group);
        const fs::path path = resolve(folder, *file);
        const auto model =
            gameModel(path.parent_path(), path.filename().string(), table.getFloat(group, u"radius", 1.0f));
        ASSERT_TRUE(model) << toUtf8(*file);
        for (const std::string &object : objects)
            EXPECT_TRUE(model->findMesh(platform::fromUtf8(object))) << toUtf8(group) << " lacks " << object;
    }
    // Sizes the game relies on: a ball seen from the aiming camera, a golfer 3.8 units tall.
    EXPECT_GE(table.getFloat(u"grpBall", u"radius", 0), 0.2f);
    EXPECT_LE(table.getFloat(u"grpBall", u"radius", 0), 0.3f);
    EXPECT_EQ(value(table, u"grpBall", u"wantedObjectsWhenNormalize"), u"ball");
    EXPECT_FLOAT_EQ(table.getFloat(u"grpGolfer", u"radius", 0), 1.9f);

    EXPECT_EQ(value(table, u"grpSandSplash", u"container"), u"mainScene");
    const auto splash = value(table, u"grpSandSplash", u"texture");
    ASSERT_TRUE(splash);
    EXPECT_NE(toUtf8(*splash).find("SandSplash"), std::string::npos);
    const auto splashGif = loadGif(resolve(folder, *splash));
    ASSERT_TRUE(splashGif);
    EXPECT_GT(splashGif->frames, 1);
}

static void checkSceneryPictures(const std::string &course) {
    const fs::path folder = kScenes / course;
    const auto sky = loadJpeg(folder / "Skydome.jpg");
    ASSERT_TRUE(sky);
    const auto landscape = loadGif(folder / "landscape.gif");
    ASSERT_TRUE(landscape);
    EXPECT_EQ(landscape->width, sky->width); // both scroll by the sky's width
    EXPECT_TRUE(landscape->transparent && landscape->transparentUsed);
    const auto woods = loadGif(folder / "woods.gif");
    ASSERT_TRUE(woods);
    EXPECT_TRUE(woods->transparent && woods->transparentUsed);
    EXPECT_TRUE(powerOfTwo(woods->width) && powerOfTwo(woods->height));
}

static void checkHolesArePlayable(const std::string &course) {
    const fs::path folder = kScenes / course;
    PropertyTable table;
    ASSERT_TRUE(table.load(devicePath(folder), u"courseGrps.properties"));
    const std::u16string pars = value(table, u"pars").value_or(u"");
    std::vector<int> par;
    for (char16_t c : pars)
        if (c >= u'0' && c <= u'9')
            par.push_back(c - u'0');
    ASSERT_EQ(par.size(), 9u);

    int waterHoles = 0;
    for (int hole = 1; hole <= 9; ++hole) {
        SCOPED_TRACE(course + " hole " + std::to_string(hole));
        const std::string file = "hole" + std::to_string(hole) + ".3ds";
        const auto model = strictModel(folder / file);
        ASSERT_TRUE(model);
        const auto node = gameModel(folder, file, 400.0f);
        ASSERT_TRUE(node);
        for (const char16_t *name : {u"rough", u"tground", u"fairway", u"green", u"bunker", u"woods"})
            ASSERT_TRUE(node->findMesh(name)) << "no " << toUtf8(name);
        ASSERT_EQ(node->findMesh(u"water") != nullptr, node->findMesh(u"waterbank") != nullptr);
        waterHoles += node->findMesh(u"water") ? 1 : 0;
        // Both readers see the same objects; every one is drawn with a texture of power-of-two sides.
        ASSERT_EQ(node->meshes.size(), model->meshes.size());
        for (const auto &mesh : node->meshes) {
            const MeshData *strict = model->find(meshName(*mesh));
            ASSERT_TRUE(strict) << meshName(*mesh);
            EXPECT_EQ(mesh->vertices.size(), strict->vertices.size()) << meshName(*mesh);
            EXPECT_EQ(mesh->faces.size(), strict->faces.size()) << meshName(*mesh);
            ASSERT_TRUE(mesh->material && mesh->material->texture()) << meshName(*mesh);
            const Texture &texture = *mesh->material->texture();
            EXPECT_TRUE(powerOfTwo(texture.sourceWidth()) && powerOfTwo(texture.sourceHeight()))
                << meshName(*mesh);
        }

        size_t triangles = 0;
        for (const MeshData &mesh : model->meshes) {
            triangles += mesh.faces.size();
            EXPECT_EQ(mesh.mappingCount, mesh.vertices.size()) << mesh.name;
            ASSERT_LE(mesh.vertices.size(), 32767u) << mesh.name;
            for (const auto &face : mesh.faces)
                for (uint16_t index : face)
                    ASSERT_LT(index, mesh.vertices.size()) << mesh.name;
            // Each mesh's material exists and its picture is beside the model, in power-of-two sizes.
            const auto material =
                std::find_if(model->materials.begin(), model->materials.end(),
                             [&](const MaterialData &m) { return m.name == mesh.material; });
            ASSERT_NE(material, model->materials.end()) << mesh.name;
            ASSERT_FALSE(material->texture.empty()) << mesh.name;
            const fs::path picture = folder / material->texture;
            if (picture.extension() == ".gif") {
                const auto gif = loadGif(picture);
                ASSERT_TRUE(gif) << picture;
                EXPECT_TRUE(powerOfTwo(gif->width) && powerOfTwo(gif->height)) << picture;
            } else {
                const auto jpeg = loadJpeg(picture);
                ASSERT_TRUE(jpeg) << picture;
                EXPECT_TRUE(powerOfTwo(jpeg->width) && powerOfTwo(jpeg->height)) << picture;
            }
        }
        EXPECT_GE(triangles, 5000u);
        EXPECT_LE(triangles, 25000u);

        // The game's face normals are 32-bit products of edges shifted to 8 fractional bits: edges longer
        // than about 181 world units along any axis would overflow them.
        Box all;
        for (const MeshData &mesh : model->meshes)
            for (const auto &v : mesh.vertices)
                all.add(toArray(v));
        const double toWorld =
            400.0 /
            (0.5 * std::max({all.high[0] - all.low[0], all.high[1] - all.low[1], all.high[2] - all.low[2]}));
        double longest = 0;
        for (const MeshData &mesh : model->meshes)
            for (const auto &face : mesh.faces)
                for (int e = 0; e < 3; ++e)
                    for (int k = 0; k < 3; ++k)
                        longest =
                            std::max(longest, std::fabs(static_cast<double>(
                                                  mesh.vertices[face[static_cast<size_t>(e)]][k] -
                                                  mesh.vertices[face[static_cast<size_t>((e + 1) % 3)]][k])));
        EXPECT_LT(longest * toWorld, 181.0);

        // The woods: lower ring then upper ring, the same points in the same order, running clockwise.
        const MeshData &woods = *model->find("woods");
        ASSERT_EQ(woods.vertices.size() % 2, 0u);
        const size_t n = woods.vertices.size() / 2;
        ASSERT_GE(n, 8u);
        std::vector<Point> ring;
        for (size_t i = 0; i < n; ++i) {
            ring.push_back({woods.vertices[i][0], woods.vertices[i][1]});
            EXPECT_FLOAT_EQ(woods.vertices[n + i][0], woods.vertices[i][0]);
            EXPECT_FLOAT_EQ(woods.vertices[n + i][1], woods.vertices[i][1]);
            EXPECT_GT(woods.vertices[n + i][2], woods.vertices[i][2]);
        }
        EXPECT_LT(signedArea(ring), 0.0) << "the woods run counter-clockwise: trees would stand outside";

        // The same ring as the game holds it, in world x-z.
        const Mesh &gameWoods = *node->findMesh(u"woods");
        ASSERT_EQ(gameWoods.vertices.size(), 2 * n);
        std::vector<Point> worldRing;
        for (size_t i = 0; i < n; ++i)
            worldRing.push_back({world(gameWoods.vertices[i])[0], world(gameWoods.vertices[i])[2]});

        const Measure m = measure(*node);
        EXPECT_TRUE(inside(worldRing, m.tee)) << "tee outside the woods";
        EXPECT_TRUE(inside(worldRing, m.cup)) << "cup outside the woods";
        const int p = par[static_cast<size_t>(hole - 1)];
        const double low = p == 3 ? 120 : p == 4 ? 280 : 450, high = p == 3 ? 230 : p == 4 ? 450 : 560;
        EXPECT_GE(m.yards, low) << "par " << p;
        EXPECT_LE(m.yards, high) << "par " << p;
        CollisionGrid grid = gameGrid(*node);
        EXPECT_EQ(groundUnder(grid, m.tee), "tground");
        EXPECT_EQ(objectsOver(*node, m.tee), std::vector<std::string>{"tground"});
        // The cup is a vertex: the ground at it and on every side round it is green.
        for (const Point &near :
             {m.cup, Point{m.cup.x + 0.3, m.cup.y + 0.2}, Point{m.cup.x - 0.3, m.cup.y - 0.2},
              Point{m.cup.x - 0.3, m.cup.y + 0.2}, Point{m.cup.x + 0.3, m.cup.y - 0.2}}) {
            EXPECT_EQ(groundUnder(grid, near), "green");
            EXPECT_EQ(objectsOver(*node, near), std::vector<std::string>{"green"});
        }
    }
    EXPECT_GE(waterHoles, 3);
}

// Two runs of the generator write the same bytes: the courses depend on their sources only.
TEST_F(Content, GeneratorIsDeterministic) {
    const fs::path generator = fs::path(QUILLET_BINARY_DIR) / "tools" / "content_generator";
    ASSERT_TRUE(fs::exists(generator));
    const fs::path scratch = fs::temp_directory_path() / ("quillet-content-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const std::string command = generator.string() + " " + (scratch / "resources").string() + " " +
                                (scratch / "previews").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t compared = 0;
    for (const auto &entry : fs::recursive_directory_iterator(scratch / "resources")) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), scratch / "resources");
        EXPECT_TRUE(readBytes(entry.path().string()) == readBytes((kResources / relative).string()))
            << relative << " differs";
        ++compared;
    }
    fs::remove_all(scratch);
    EXPECT_GT(compared, 80u);
}

// One test per concern, each run over every course the scenes folder lists.
static void forEveryCourse(void (*check)(const std::string &)) {
    for (const std::string &course : courseNames()) {
        SCOPED_TRACE(course);
        check(course);
    }
}

TEST_F(Courses, FragmentNamesWhatTheGameLooksFor) {
    forEveryCourse(checkFragmentNamesWhatTheGameLooksFor);
}
TEST_F(Courses, SceneryPictures) {
    forEveryCourse(checkSceneryPictures);
}
TEST_F(Courses, HolesArePlayable) {
    forEveryCourse(checkHolesArePlayable);
}

// Where ring points lie closer than the 16 units the game steps inwards, its inner ring swings to and fro
// across the wall and trees stand outside it.
TEST_F(Courses, TreesStandInsideTheWoods) {
    forEveryCourse([](const std::string &course) {
        for (int hole = 1; hole <= 9; ++hole) {
            SCOPED_TRACE(course + " hole " + std::to_string(hole));
            const auto node = gameModel(kScenes / course, "hole" + std::to_string(hole) + ".3ds", 400.0f);
            ASSERT_TRUE(node && node->findMesh(u"woods"));
            EXPECT_EQ(treesOutsideWoods(*node->findMesh(u"woods")), 0u);
        }
    });
}

// The preview renders look from where views.txt says; those places must be the tee and the cup the game
// finds in the model in its world (half extent 400), or the views show some other patch of rough.
TEST_F(Courses, PreviewsLookFromTheTeeAtTheCup) {
    forEveryCourse([](const std::string &course) {
        const fs::path previews = fs::path(QUILLET_BINARY_DIR) / "previews" / course;
        std::ifstream views(previews / "views.txt");
        ASSERT_TRUE(views) << "no views.txt";
        std::string line;
        int holes = 0;
        while (std::getline(views, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            int hole = 0;
            double t[3], c[3];
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf", &hole, &t[0], &t[1], &t[2],
                                  &c[0], &c[1], &c[2]),
                      7)
                << line;
            ASSERT_EQ(hole, ++holes);
            SCOPED_TRACE("hole " + std::to_string(hole));
            const auto node = gameModel(kScenes / course, "hole" + std::to_string(hole) + ".3ds", 400.0f);
            ASSERT_TRUE(node);
            const Measure m = measure(*node);
            // Within a cell of the terrain grid: green vertices almost as near the box centre as the cup's
            // may win after the loader's rounding.
            constexpr double kCell = 6.0;
            EXPECT_NEAR(t[0], m.tee.x, kCell);
            EXPECT_NEAR(t[2], m.tee.y, kCell);
            EXPECT_NEAR(c[0], m.cup.x, kCell);
            EXPECT_NEAR(c[2], m.cup.y, kCell);
            // Both pictures drawn, the tee view with ground (not the empty background) below its middle.
            const auto overhead =
                platform::readPngFile(previews / ("hole" + std::to_string(hole) + "_overhead.png"));
            const auto tee = platform::readPngFile(previews / ("hole" + std::to_string(hole) + "_tee.png"));
            ASSERT_TRUE(overhead && tee);
            EXPECT_EQ(overhead->width, 400);
            ASSERT_EQ(tee->width, 320);
            ASSERT_EQ(tee->height, 240);
            EXPECT_NE(tee->pixels[180 * 320 + 160] & 0xFFFFFFu, 0x203040u);
        }
        EXPECT_EQ(holes, 9);
    });
}
