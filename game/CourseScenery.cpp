/*
 * Builds a hole's surroundings from its model and pictures. The wall step comes first: it reshapes
 * the woods mesh in place and returns the two ground rings, and the inner ring is what the trees
 * are planted along. Both steps ask the same ground for heights, so it must be ready before either
 * runs. The horizon strip is independent of them and works on pixels alone.
 */
#include "game/CourseScenery.h"

#include "base/FixedPoint.h"
#include "image/Texture.h"
#include "scene/Chip3D.h"
#include "scene/Random.h"
#include "scene/Scene3D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quillet {

namespace {

constexpr int32_t kStripFillRows = 5;
constexpr int32_t kStripBlendRows = 10;
constexpr int32_t kStripBrightening = 25; // in each channel
constexpr float kWallHeight = 10.0f;
constexpr float kWallSink = 0.1f;
constexpr float kInnerRingInset = 16.0f;
constexpr int32_t kWoodsTextureSpan = 2100;
constexpr float kTreeJitter = 1.0f;
constexpr float kMovedTreeJitter = 3.0f;
constexpr float kTreeLift = 0.48f;

// Writes straight into the row without a range check, so callers must keep x and y inside the
// image.
void setPixelRgb(Image &image, int32_t x, int32_t y, uint32_t colour) {
    uint8_t *row = image.row(y);
    if (image.is16Bit())
        reinterpret_cast<uint16_t *>(row)[x] = toRgb565(colour);
    else
        reinterpret_cast<uint32_t *>(row)[x] = colour;
}

// Each channel raised by the amount, stopping at 255 (exactly: the packed sum trick loses a step).
uint32_t brightened(uint32_t colour, int32_t by) {
    const Rgb c = unpackRgb(colour);
    return packRgb(Rgb(std::min(255, c.r + by), std::min(255, c.g + by), std::min(255, c.b + by)));
}

Vec3 vertexPoint(const Vertex &v) {
    return fromFixed(v.x, v.y, v.z);
}

// Only y changes; the zeros for x and z are there because the conversion works on a whole vector.
void setVertexHeight(Vertex &v, float height) {
    v.y = toFixed(Vec3(0.0f, height, 0.0f))[1];
}

// The tree's foot by the ring point, set on the ground so its picture's lower part meets the grass.
void standTree(Chip3D &tree, const Vec3 &ringPoint, float jitter, HoleGround &ground) {
    // The random shift is applied before the ground is asked, so the height belongs to the spot
    // where the tree ends up.
    Vec3 at = ringPoint;
    at.x += randomFloat(-jitter, jitter);
    at.z += randomFloat(-jitter, jitter);
    at.y = ground.at(at).height + kTreeLift * tree.quadHeight;
    setTranslation(tree.matrix, at);
}

} // namespace

// Row 1 gives 55, row 5 gives 255 and row 10 gives 5. Row 11 would give -45, so k must stay within
// the ten blended rows.
int32_t stripRowWeight(int32_t k) {
    // Strongest on the top row of the filled band, so the hills' foot melts into it.
    return 255 - 50 * std::abs(k - 5);
}

Image buildLandscapeStrip(const Image &landscape, uint32_t background) {
    Image strip;
    if (landscape.empty() ||
        !strip.create(landscape.width() * 2, landscape.height(), landscape.madeInDisplayDepth()))
        return strip;
    // The strip can come out in another pixel format than the landscape; it is then made again
    // with the opposite depth flag before any pixels are copied.
    if (!strip.sameFormat(landscape)) {
        strip.destroy();
        if (!strip.create(landscape.width() * 2, landscape.height(), !landscape.madeInDisplayDepth()))
            return strip;
    }
    strip.transparentColor = landscape.transparentColor;
    Image::copy(landscape, strip, 0, 0, -1, -1, -1, -1, true);
    Image::copy(landscape, strip, landscape.width(), 0, -1, -1, -1, -1, true);
    const int32_t h = strip.height();
    // The clamps serve pictures lower than the band: at a height of 3 the fill starts at row 0 and
    // covers 3 rows.
    Image::fill(strip, background, 0, std::max(0, h - kStripFillRows), strip.width(),
                std::min(h, kStripFillRows), true);
    const uint32_t towards = brightened(background, kStripBrightening);
    // Runs after the fill because it reads back what is there: rows 1 to 5 blend the plain
    // background, rows 6 to 10 the feet of the hills.
    for (int32_t k = 1; k <= kStripBlendRows && k <= h; ++k) {
        const int32_t y = h - k;
        const int32_t weight = stripRowWeight(k);
        for (int32_t x = 0; x < strip.width(); ++x)
            setPixelRgb(strip, x, y, lerpRgb(towards, strip.pixelRgb(x, y), weight));
    }
    return strip;
}

std::optional<WoodsRings> buildWoodsWall(Mesh &woods, HoleGround &ground) {
    const size_t count = woods.vertices.size();
    if (count < 4 || count % 2 != 0)
        return std::nullopt;
    float lowZ = std::numeric_limits<float>::max(), highZ = std::numeric_limits<float>::lowest();
    for (const Vertex &v : woods.vertices) {
        lowZ = std::min(lowZ, vertexPoint(v).z);
        highZ = std::max(highZ, vertexPoint(v).z);
    }
    const float depth = highZ - lowZ;
    // The negated comparison also refuses a depth that is not a number, and the upper limit keeps
    // the conversion to int32_t below in range.
    if (!(depth >= 1.0f) || depth > 1.0e6f)
        return std::nullopt;
    // One picture width per so many ring points; a ring deeper than the span still gets one point a
    // width rather than a division by zero.
    const int32_t pointsPerWidth = std::max(1, kWoodsTextureSpan / int32_t(depth));
    const size_t n = count / 2;
    WoodsRings rings;
    rings.line.resize(n);
    rings.inner.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vertex &lower = woods.vertices[i];
        Vertex &upper = woods.vertices[n + i];
        // At a depth of 300 units pointsPerWidth is 2100 / 300 = 7, so point 7 has u = kFixedOne,
        // one full picture width. The product is formed in 64 bits before the division.
        const int32_t u = int32_t((int64_t(i) * kFixedOne) / pointsPerWidth);
        const Vec3 p = vertexPoint(lower);
        const float g = ground.at(p).height;
        lower.u = upper.u = u;
        lower.v = 65535;
        upper.v = 0;
        // Ground at height 2 puts the lower vertex at 1.9 and the upper at 11.9, while the woods
        // line keeps the unsunk 2.
        setVertexHeight(lower, g - kWallSink);
        setVertexHeight(upper, g - kWallSink + kWallHeight);
        rings.line[i] = Vec3(p.x, g, p.z);
        Vec3 inner = rings.line[i];
        if (i > 0) {
            const Vec3 along = inner - rings.inner[i - 1];
            // Two ring points in the same place give no direction to step inwards from.
            if (lengthSquared(along) > kTolerance) {
                // The product with a vertical vector is level and at right angles to the ring: a
                // direction of +x steps towards -z. Which side is inwards therefore depends on the
                // order in which the ring's points run. The height is asked again because the step
                // moves the point over other ground.
                inner += cross(Vec3(0.0f, kInnerRingInset, 0.0f), normalized(along));
                inner.y = ground.at(inner).height;
            }
        }
        rings.inner[i] = inner;
    }
    // Point 0 had no predecessor and so was not stepped inwards. The last point stands in for it,
    // which closes both rings and relies on the model's last vertex lying on its first.
    rings.line[0] = rings.line[n - 1];
    rings.inner[0] = rings.inner[n - 1];
    woods.prepared = false;
    return rings;
}

std::vector<PlantedTree> plantTrees(Scene3D &scene, std::span<const Vec3> innerRing,
                                    std::span<Texture *const> pictures, HoleGround &ground) {
    std::vector<PlantedTree> trees;
    if (innerRing.size() < 2)
        return trees;
    // The closing point is left out, or two trees would share the first spot.
    const size_t points = innerRing.size() - 1;
    std::vector<Chip3D *> existing;
    for (const auto &node : scene.nodeList())
        if (node->name == u"plant")
            if (auto *chip = dynamic_cast<Chip3D *>(node.get()))
                existing.push_back(chip);
    if (!existing.empty()) {
        for (size_t k = 0; k < existing.size(); ++k) {
            // With more trees than points the ring is used again: of 10 points, tree 10 goes to
            // point 0.
            standTree(*existing[k], innerRing[k % points], kMovedTreeJitter, ground);
            trees.push_back({existing[k], k % points});
        }
        return trees;
    }
    if (pictures.empty())
        return trees;
    for (size_t i = 0; i < points; ++i) {
        // One draw decides both the picture and the last argument of create: with four pictures, 7
        // picks picture 3 and passes true.
        const int32_t r = randomInt(0, 100);
        Texture *picture = pictures[size_t(r) % pictures.size()];
        const bool wide = picture->sourceHeight() < picture->sourceWidth();
        // The length of the picture's larger side in world units. A picture 128 pixels wide with d
        // = 3.2 gets 0.025 units a pixel.
        const float d = wide ? randomFloat(3.0f, 4.0f) : randomFloat(6.0f, 7.0f);
        const int32_t larger = std::max(picture->width(), picture->height());
        if (larger <= 0)
            continue;
        auto tree = Chip3D::create(d / float(larger), float(picture->width()), float(picture->height()),
                                   Chip3D::kFacingZ, picture, nullptr, r % 2 == 1);
        tree->setDetailLevel(DetailLevel::Plain);
        tree->billboard = BillboardMode::Facing;
        standTree(*tree, innerRing[i], kTreeJitter, ground);
        // Taken before the move, which leaves the unique pointer empty. The scene owns the tree;
        // the returned entry only points at it.
        Chip3D *placed = tree.get();
        scene.addNode(u"plant", std::move(tree));
        trees.push_back({placed, i});
    }
    return trees;
}

} // namespace quillet
