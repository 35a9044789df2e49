// The scenery built from a hole: the landscape strip, the wall of trees and its rings, the boundary
// map, the cup's place on the green and the scrolling backdrop.
#include "base/Colour.h"
#include "base/FixedPoint.h"
#include "game/Backdrop.h"
#include "game/BoundaryMap.h"
#include "game/CourseScenery.h"
#include "game/HoleModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillet {
namespace {

TEST(LandscapeStrip, RowWeightsRiseToTheFifthRowAndFallAgain) {
    const int32_t weights[10] = {55, 105, 155, 205, 255, 205, 155, 105, 55, 5};
    for (int32_t k = 1; k <= 10; ++k)
        EXPECT_EQ(stripRowWeight(k), weights[k - 1]) << "row " << k;
}

TEST(LandscapeStrip, HoldsTheLandscapeTwiceAndFadesItsFootIntoTheGround) {
    Image landscape;
    ASSERT_TRUE(landscape.create(3, 14, false));
    for (int32_t y = 0; y < 14; ++y)
        for (int32_t x = 0; x < 3; ++x)
            reinterpret_cast<uint32_t *>(landscape.row(y))[x] = packRgb(uint32_t(10 * x), uint32_t(y), 0);
    const uint32_t ground = 0x405060;
    const Image strip = buildLandscapeStrip(landscape, ground);
    ASSERT_EQ(strip.width(), 6);
    ASSERT_EQ(strip.height(), 14);
    for (int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(strip.pixelRgb(x, 0), landscape.pixelRgb(x, 0));
        EXPECT_EQ(strip.pixelRgb(x + 3, 0), landscape.pixelRgb(x, 0));
        EXPECT_EQ(strip.pixelRgb(x, 3), landscape.pixelRgb(x, 3)); // above the blended rows
    }
    const Rgb towards(0x40 + 25, 0x50 + 25, 0x60 + 25);
    for (int32_t k = 1; k <= 10; ++k) {
        const int32_t y = 14 - k, w = stripRowWeight(k);
        const Rgb before = k <= 5 ? unpackRgb(ground) : unpackRgb(landscape.pixelRgb(2, y));
        auto mixed = [w](int32_t p, int32_t c) { return p + (c - p) * w / 256; };
        EXPECT_EQ(unpackRgb(strip.pixelRgb(2, y)),
                  Rgb(mixed(before.r, towards.r), mixed(before.g, towards.g), mixed(before.b, towards.b)))
            << "row " << k;
    }
}

// A square ring of n points a side around the origin, the last equal to the first, on the ground.
std::vector<Vec3> square(float half) {
    return {Vec3(-half, 0, -half), Vec3(half, 0, -half), Vec3(half, 0, half), Vec3(-half, 0, half),
            Vec3(-half, 0, -half)};
}

TEST(BoundaryMap, SizeFollowsTheCourseShape) {
    const struct {
        float width, depth;
        int32_t height;
    } cases[] = {{400, 400, 50}, {400, 800, 100}, {800, 400, 25}, {300, 800, 133}};
    for (const auto &c : cases) {
        const auto map = BoundaryMap::draw(c.width, c.depth, square(150), square(100));
        ASSERT_TRUE(map);
        EXPECT_EQ(map->image().width(), 50);
        EXPECT_EQ(map->image().height(), c.height) << c.width << " x " << c.depth;
    }
    EXPECT_FALSE(BoundaryMap::draw(0, 400, square(150), square(100)));
}

TEST(BoundaryMap, TheBandIsOutOfBoundsButOnlyBeyondTheLineIsBeyondTheWoods) {
    const auto map = BoundaryMap::draw(400, 400, square(190), square(120));
    ASSERT_TRUE(map);
    const struct {
        Vec3 point;
        bool inBounds, beyondWoods;
    } cases[] = {
        {Vec3(0, 0, 0), true, false},      // the middle of the course
        {Vec3(100, 3, -100), true, false}, // inside the inner ring, any height
        {Vec3(160, 0, 0), false, false},   // the red band
        {Vec3(0, 0, -160), false, false},  // the red band on another side
        {Vec3(197, 0, 197), false, true},  // black, inside the map
        {Vec3(500, 0, 0), false, true},    // off the map
        {Vec3(0, 0, -260), false, true},   // off the map
    };
    for (const auto &c : cases) {
        EXPECT_EQ(map->inBounds(c.point), c.inBounds) << c.point.x << "," << c.point.z;
        EXPECT_EQ(map->beyondWoods(c.point), c.beyondWoods) << c.point.x << "," << c.point.z;
    }
}

std::unique_ptr<Mesh> ringMesh(const std::vector<Vec3> &lower, float upperLift) {
    auto mesh = std::make_unique<Mesh>();
    for (const Vec3 &p : lower)
        mesh->addVertex(p.x, p.y, p.z);
    for (const Vec3 &p : lower)
        mesh->addVertex(p.x, p.y + upperLift, p.z);
    return mesh;
}

TEST(WoodsWall, StandsOnTheGroundAndRunsItsPictureAlongTheRing) {
    // Four corners and the first again, 200 units deep: one picture width every 2100 / 200 = 10 points.
    auto mesh = ringMesh(square(100), 3.0f);
    Mesh &woods = *mesh;
    HoleGround ground; // nothing below anything: the ground is at 0
    const auto rings = buildWoodsWall(woods, ground);
    ASSERT_TRUE(rings);
    const size_t n = 5;
    ASSERT_EQ(rings->line.size(), n);
    EXPECT_EQ(rings->line.front(), rings->line.back());
    EXPECT_EQ(rings->inner.front(), rings->inner.back());
    for (size_t i = 0; i < n; ++i) {
        const Vertex &lower = woods.vertices[i], &upper = woods.vertices[n + i];
        EXPECT_EQ(lower.u, int32_t(i) * 65536 / 10);
        EXPECT_EQ(upper.u, lower.u);
        EXPECT_EQ(lower.v, 65535);
        EXPECT_EQ(upper.v, 0);
        EXPECT_NEAR(fromFixed(0, lower.y, 0).y, -0.1f, 1e-4f);
        EXPECT_NEAR(fromFixed(0, upper.y, 0).y, 9.9f, 1e-4f);
    }
    // Each inner point lies 16 units to the side of the stretch that leads to it.
    for (size_t i = 1; i < n; ++i)
        EXPECT_NEAR(length(rings->inner[i] - rings->line[i]), 16.0f, 1e-3f) << i;
}

TEST(WoodsWall, RingsThatCannotBeAWallAreRefusedAndRepeatedPointsGiveNoNaN) {
    HoleGround ground;
    EXPECT_FALSE(buildWoodsWall(*ringMesh({Vec3(0, 0, 0)}, 3.0f), ground));
    EXPECT_FALSE(
        buildWoodsWall(*ringMesh({Vec3(-100, 0, 0), Vec3(100, 0, 0.5f), Vec3(-100, 0, 0)}, 3.0f), ground));
    auto repeated = ringMesh({Vec3(-50, 0, -50), Vec3(-50, 0, -50), Vec3(50, 0, -50), Vec3(50, 0, -50),
                              Vec3(50, 0, 50), Vec3(-50, 0, -50)},
                             3.0f);
    const auto rings = buildWoodsWall(*repeated, ground);
    ASSERT_TRUE(rings);
    for (const Vec3 &p : rings->inner)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(HoleCup, AGreenCentreBetweenTwoVerticesTakesTheFirst) {
    Mesh green;
    for (const Vec3 &p : {Vec3(2, 0, 0), Vec3(0, 0, 0), Vec3(-2, 0, 4), Vec3(4, 0, -4)})
        green.addVertex(p.x, p.y, p.z);
    EXPECT_EQ(cupVertex(green), Vec3(2, 0, 0));
    EXPECT_FALSE(cupVertex(*std::make_unique<Mesh>()));
}

// How far the sky and the landscape scroll while the camera turns once round, in small steps.
TEST(Backdrop, AFullTurnScrollsSkyAndLandscapeThroughTwoWidths) {
    BackdropView view;
    view.skyWidth = 256;
    view.skyHeight = 128;
    view.eye = Vec3(0, 10, 0);
    int64_t skyTravel = 0, landTravel = 0;
    BackdropPlacement last;
    const int steps = 720;
    for (int s = 0; s <= steps; ++s) {
        const float angle = 2.0f * float(M_PI) * float(s) / float(steps);
        view.target = view.eye + Vec3(std::sin(angle), -0.1f, std::cos(angle));
        const BackdropPlacement at = placeBackdrop(view);
        if (s > 0) {
            skyTravel += (at.skyOffset - last.skyOffset + view.skyWidth) % view.skyWidth;
            landTravel += (at.landscapeOffset - last.landscapeOffset + view.skyWidth) % view.skyWidth;
        }
        last = at;
    }
    EXPECT_NEAR(double(skyTravel), 2.0 * view.skyWidth, 2.0);
    EXPECT_NEAR(double(landTravel), 2.0 * view.skyWidth, 2.0);
}

TEST(Backdrop, TheSkyNeverDropsBelowTheViewTop) {
    BackdropView view;
    view.skyWidth = 256;
    view.skyHeight = 128;
    view.sceneTop = 40;
    view.eye = Vec3(0, 10, 0);
    view.target = Vec3(0, 100, 1); // looking up
    EXPECT_EQ(placeBackdrop(view).skyTop, 40);
    view.target = Vec3(0, 10, 1); // level, 120 pixels of horizon offset and 5 of camera height lift it
    view.horizonOffset = 120;
    EXPECT_EQ(placeBackdrop(view).skyTop, 40 - 120 + 5);
}

} // namespace
} // namespace quillet
