// The ground of every hole is one closed sheet: the kinds of ground meet at shared vertices, so no edge
// ends in the middle of another (a T-junction) and no gap opens between two kinds; and the game's
// renderer, splitting the near triangles as the game has it do, shows no background through the
// ground from where a player stands.

#include "content/ContentCheck.h"
#include "content/ContentFiles.h"

#include "game/GroundSubdivision.h"
#include "platform/files.h"
#include "scene/Model3ds.h"
#include "render/RenderPipeline.h"
#include "scene/CollisionGrid.h"
#include "image/JpegDecoder.h"
#include "scene/Scene3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

using namespace quillet;
using namespace quillet::contentcheck;
namespace fs = std::filesystem;

namespace {

const fs::path kScenes = fs::path(QUILLET_BINARY_DIR) / "resources" / "scenes";

std::vector<std::string> courses() {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto &entry : fs::directory_iterator(kScenes, missing))
        if (entry.is_regular_file() && entry.path().extension() == ".jpg")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string holeFile(int hole) {
    return "hole" + std::to_string(hole) + ".3ds";
}

// The edges of the whole ground (every object but the woods), its vertices merged by position across
// objects: how many edges only one face has, and how many of those lie off the terrain's outer border.
struct EdgeCount {
    size_t edges = 0, open = 0, openInside = 0, crowded = 0;
};

EdgeCount groundEdges(const ModelData &model) {
    std::map<std::array<float, 3>, uint32_t> ids;
    std::vector<std::array<float, 3>> points;
    auto id = [&](const std::array<float, 3> &p) {
        const auto [at, added] = ids.emplace(p, uint32_t(points.size()));
        if (added)
            points.push_back(p);
        return at->second;
    };
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    for (const MeshData &mesh : model.meshes) {
        if (mesh.name == "woods")
            continue;
        for (const auto &face : mesh.faces) {
            uint32_t corner[3];
            for (size_t k = 0; k < 3; ++k) {
                const auto &p = mesh.vertices[face[k]];
                corner[k] = id(p);
                for (int axis = 0; axis < 2; ++axis)
                    low[axis] = std::min(low[axis], p[size_t(axis)]),
                    high[axis] = std::max(high[axis], p[size_t(axis)]);
            }
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t a = corner[k], b = corner[(k + 1) % 3];
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        }
    }
    auto onBorder = [&](const std::array<float, 3> &p, int axis) {
        return p[size_t(axis)] == low[axis] || p[size_t(axis)] == high[axis];
    };
    EdgeCount count;
    for (const auto &[edge, n] : uses) {
        ++count.edges;
        count.crowded += n > 2 ? 1 : 0;
        if (n != 1)
            continue;
        ++count.open;
        const auto &a = points[edge.first], &b = points[edge.second];
        const bool border = (onBorder(a, 0) && onBorder(b, 0) && a[0] == b[0]) ||
                            (onBorder(a, 1) && onBorder(b, 1) && a[1] == b[1]);
        count.openInside += border ? 0 : 1;
    }
    return count;
}

// A player's view: the eye and the point looked at, in the loaded hole's world.
struct View {
    const char *name;
    Vec3 eye, at;
};

float groundHeight(CollisionGrid &grid, float x, float z) {
    Vec3 point(x, 0.0f, z), normal;
    grid.groundProbe(point, normal, false);
    return point.y;
}

Vec3 meshCentre(const Mesh &mesh) {
    Vec3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (const Vertex &v : mesh.vertices) {
        const Vec3 p(float(v.x) / 65536.0f, float(v.y) / 65536.0f, float(v.z) / 65536.0f);
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return (low + high) * 0.5f;
}

// Behind the ball on the tee, and with the ball halfway to the cup: 2.5 units behind it and 2 up,
// looking at the cup, as the game's camera stands at the start of a shot.
std::vector<View> playerViews(Group3D &hole) {
    NameFilters filters;
    filters.unwanted = u"outer woods";
    CollisionGrid grid = CollisionGrid::build(hole, GridMode::Projection, 50, 1, 50, filters);
    grid.firstHit = true;
    const Vec3 teeBox = meshCentre(*hole.findMesh(u"tground"));
    const Vec3 greenBox = meshCentre(*hole.findMesh(u"green"));
    Vec3 cup = teeBox;
    float best = 1e30f;
    for (const Vertex &v : hole.findMesh(u"green")->vertices) {
        const Vec3 p(float(v.x) / 65536.0f, float(v.y) / 65536.0f, float(v.z) / 65536.0f);
        const Vec3 d = p - greenBox;
        if (dot(d, d) < best)
            best = dot(d, d), cup = p;
    }
    std::vector<View> views;
    for (const auto &[name, share] : {std::pair{"tee", 0.0f}, std::pair{"halfway", 0.5f}}) {
        Vec3 ball = teeBox + (cup - teeBox) * share;
        ball.y = groundHeight(grid, ball.x, ball.z) + 0.25f;
        Vec3 back(cup.x - ball.x, 0.0f, cup.z - ball.z);
        normalize(back);
        views.push_back({name, ball - back * 2.5f + Vec3(0.0f, 2.0f, 0.0f), cup});
    }
    return views;
}

constexpr uint32_t kBackground = 0xFF00FF;

// Background pixels with ground both above and below them in their column: holes in the ground.
int backgroundInsideGround(const Image &picture, uint32_t background) {
    int holes = 0;
    for (int32_t x = 0; x < picture.width(); ++x) {
        int32_t top = -1, bottom = -1;
        for (int32_t y = 0; y < picture.height(); ++y)
            if (picture.pixelRgb(x, y) != background) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        for (int32_t y = top + 1; top >= 0 && y < bottom; ++y)
            holes += picture.pixelRgb(x, y) == background ? 1 : 0;
    }
    return holes;
}

// The hole drawn as the game draws its ground: loaded at the game's size, two-sided, the near triangles
// split by the game's rule, in the game's 3D view with its lens. The "outer" land is drawn too, so that
// the picture has no edge inside the woods; the woods themselves are left out.
int cracksSeen(const fs::path &folder, const std::string &file) {
    std::unique_ptr<Group3D> hole =
        loadModel3ds(platform::fromUtf8(folder.string() + "/"), platform::fromUtf8(file), 400.0f, nullptr,
                     NameFilters{}, std::nullopt);
    if (!hole)
        return -1;
    hole->prepareMeshes(true);
    const std::vector<View> views = playerViews(*hole);
    GroundSubdivision subdivision;
    for (auto &mesh : hole->meshes) {
        mesh->material->twoSided = true;
        mesh->subdivision = &subdivision;
        mesh->visible = mesh->name != u"woods";
    }
    hole->cullingPolicy = CullingPolicy::Never;
    std::unique_ptr<Scene3D> scene = Scene3D::create(0, 0, 240, 238, int32_t(kBackground), nullptr);
    scene->buffered = true;
    scene->ambient = 0x707070;
    scene->addLight(u"sun", Light::make(Vec3(-0.4f, -1.0f, -0.6f), 0xFFFFFF));
    scene->addNode(u"hole", std::move(hole));
    if (!RenderPipeline::attachWithoutPage(*scene, true))
        return -1;
    auto &pipeline = static_cast<RenderPipeline &>(*scene->renderer);
    Image probe;
    probe.create(1, 1, false);
    Image::fill(probe, kBackground, 0, 0, 1, 1, true);
    const uint32_t background = probe.pixelRgb(0, 0);
    scene->camera->setProjection(30.0f, 1.0f, 10000.0f);
    int cracks = 0;
    for (const View &view : views) {
        scene->camera->setEye(view.eye);
        scene->camera->setTarget(view.at);
        pipeline.render(0.04f);
        const int seen = backgroundInsideGround(pipeline.surface(), background);
        if (seen > 0)
            std::printf("  %s %s: %d background pixels inside the ground from the %s view\n",
                        folder.filename().c_str(), file.c_str(), seen, view.name);
        cracks += seen;
    }
    return cracks;
}

// The mean colour of a picture in CIE L*a*b* (D65).
std::array<double, 3> meanLab(const fs::path &path) {
    Image image;
    if (!decodeJpegFile(image, platform::fromUtf8(path.string()), false) || image.empty())
        return {0, 0, 0};
    double sum[3] = {0, 0, 0};
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x) {
            const uint32_t c = image.pixelRgb(x, y);
            sum[0] += (c >> 16) & 255, sum[1] += (c >> 8) & 255, sum[2] += c & 255;
        }
    const double n = double(image.width()) * image.height();
    double linear[3];
    for (int k = 0; k < 3; ++k) {
        const double v = sum[k] / n / 255.0;
        linear[k] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    const double xyz[3] = {
        (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047,
        0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2],
        (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883,
    };
    double f[3];
    for (int k = 0; k < 3; ++k)
        f[k] = xyz[k] > 0.008856 ? std::cbrt(xyz[k]) : 7.787 * xyz[k] + 16.0 / 116.0;
    return {116.0 * f[1] - 16.0, 500.0 * (f[0] - f[1]), 200.0 * (f[1] - f[2])};
}

using WatertightGround = ContentCheck;

TEST_F(WatertightGround, EveryEdgeInsideTheCourseIsSharedByTwoFaces) {
    for (const std::string &course : courses()) {
        for (int hole = 1; hole <= 9; ++hole) {
            SCOPED_TRACE(course + " hole " + std::to_string(hole));
            const auto bytes = readBytes((kScenes / course / holeFile(hole)).string());
            ASSERT_TRUE(bytes);
            const auto model = read3ds(*bytes);
            ASSERT_TRUE(model);
            const EdgeCount edges = groundEdges(*model);
            EXPECT_GT(edges.edges, 10000u);
            EXPECT_EQ(edges.openInside, 0u) << "of " << edges.open << " open edges";
            EXPECT_EQ(edges.crowded, 0u);
        }
    }
}

TEST_F(WatertightGround, NoBackgroundShowsThroughTheGroundFromAPlayersCamera) {
    int total = 0;
    for (const std::string &course : courses())
        for (int hole = 1; hole <= 9; ++hole) {
            SCOPED_TRACE(course + " hole " + std::to_string(hole));
            const int cracks = cracksSeen(kScenes / course, holeFile(hole));
            ASSERT_GE(cracks, 0);
            total += cracks;
        }
    EXPECT_EQ(total, 0);
}

// From the tee and from the approach the green must stand out from the fairway around it.
TEST_F(WatertightGround, TheGreenIsClearlyAnotherColourThanTheFairway) {
    for (const std::string &course : courses()) {
        SCOPED_TRACE(course);
        const auto green = meanLab(kScenes / course / "green.jpg");
        const auto fairway = meanLab(kScenes / course / "fairway.jpg");
        const double distance =
            std::hypot(green[0] - fairway[0], green[1] - fairway[1], green[2] - fairway[2]);
        std::printf("  %s: green to fairway %.1f (CIE76)\n", course.c_str(), distance);
        EXPECT_GE(distance, 18.0);
        EXPECT_GT(green[0], 1.0) << "green.jpg unreadable";
    }
}

} // namespace
