/*
 * Rebuilds the light tables from an ambient colour and a list of lights, then compares single
 * entries with values worked out by hand. An entry stands for a surface orientation: the centre
 * (32, 32) faces along the view axis, and orientations lean further away towards the rim. The last
 * test covers the other half, turning model normals into the coordinates and indices used to look
 * entries up.
 */
#include "render/LightTables.h"
#include "base/Colour.h"
#include "scene/Mesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet {
namespace {

// The specular level defaults to 0, so tests that do not ask for highlights see the diffuse part
// alone.
LightSource whiteLight(Vec3 direction, int32_t shininess = 120, int32_t specularLevel = 0) {
    LightSource light;
    light.diffuse = light.specular = 0xFFFFFF;
    light.direction = direction;
    light.shininess = shininess;
    light.specularLevel = specularLevel;
    return light;
}

TEST(LightTablesTest, WithoutLightsEveryEntryIsTheAmbientColourInTheSurfaceFormat) {
    for (int32_t bits : {16, 32}) {
        LightTables tables(bits);
        tables.rebuild(0x336699, {});
        const uint32_t expected = bits == 16 ? toRgb565(0x336699) : 0x336699;
        for (int32_t i = 0; i < LightTables::kFilledEntries; ++i) {
            ASSERT_EQ(tables.diffuse()[i], expected) << bits << " bits, entry " << i;
            ASSERT_EQ(tables.specular()[i], 0u) << bits << " bits, entry " << i;
        }
    }
}

TEST(LightTablesTest, ALightAlongTheViewAxisFillsTheCentreAndLeavesTheRimDark) {
    // The length of 5 is deliberate: rebuild normalises the direction inside the caller's list, so
    // the list cannot be const.
    std::vector<LightSource> lights = {whiteLight(Vec3(0, 0, 5))};
    LightTables tables(32);
    tables.rebuild(0, lights);
    EXPECT_EQ(tables.diffuseAt(32, 32), 0xFEFEFEu); // (255 * 255) >> 8 per channel
    EXPECT_EQ(tables.diffuseAt(0, 0), 0u);
    EXPECT_EQ(tables.diffuseAt(0, 32), 0u); // straight up the grid: z is 0 there
    EXPECT_NEAR(length(lights[0].direction), 1.0f, 1e-6f) << "the direction is left normalised";
    // Half-way to the rim the cone leans the orientation by 45 degrees: 255 * 0.7071 -> 180, >> 8
    // of 255 * 180 gives 179.
    EXPECT_EQ(tables.diffuseAt(32, 48) & 0xFF, 179u);

    LightTables sixteen(16);
    sixteen.rebuild(0, lights);
    EXPECT_EQ(sixteen.diffuseAt(32, 32), toRgb565(0xFEFEFE));
}

TEST(LightTablesTest, AmbientAndSeveralLightsAddAndClampPerChannel) {
    std::vector<LightSource> lights = {whiteLight(Vec3(0, 0, 1)), whiteLight(Vec3(0, 0, 1))};
    // The second light adds to blue alone: (128 * 255) >> 8 = 127.
    lights[1].diffuse = 0x000080;
    LightTables tables(32);
    tables.rebuild(0x102030, lights);
    // Red and green: ambient plus 254, clamped; blue: 0x30 + 254 + 127 clamped too.
    EXPECT_EQ(tables.diffuseAt(32, 32), 0xFFFFFFu);
    // Where no light reaches only the ambient colour is left.
    EXPECT_EQ(tables.diffuseAt(0, 0), 0x102030u);
}

// The 252 comes from the cone: 4 of 32 steps out, the orientation is (0.125, 0.875) before
// normalising, so its z is 0.875 / 0.8839 = 0.99, and 0.99 * 255 gives 252.
TEST(LightTablesTest, SpecularFollowsLevelAndShininessWithAFloorOnTheExponent) {
    struct Case {
        int32_t shininess, level;
        uint32_t centre, offCentre; // blue channel at (32, 32) and (32, 36)
    };
    // At (32, 36) the light meets the orientation at a = 252 of 255.
    const Case cases[] = {
        {4096, 255, 255, 252}, // exponent 1: 255 * 252/255
        {0, 255, 255, 78},     // exponent 100: (252/255)^100 = 0.306
        {4096, 0, 0, 0},       // no specular level: nothing
        {4096, 128, 128, 126},
    };
    for (const Case &c : cases) {
        std::vector<LightSource> lights = {whiteLight(Vec3(0, 0, 1), c.shininess, c.level)};
        LightTables tables(32);
        tables.rebuild(0, lights);
        EXPECT_EQ(tables.specularAt(32, 32) & 0xFF, c.centre) << c.shininess << " " << c.level;
        EXPECT_EQ(tables.specularAt(32, 36) & 0xFF, c.offCentre) << c.shininess << " " << c.level;
        EXPECT_EQ(tables.specularAt(0, 0), 0u);
    }
}

TEST(LightTablesTest, VertexAndFaceCoordinatesFollowTheWorldRotation) {
    // Axis components count 2048 as one, while the normals below count 65536 as one.
    const LightAxes identity{{2048, 0, 0}, {0, 2048, 0}};
    // The model normal (0, 65536, 0) lies fully along the first axis and has no part along the
    // second, so it gives s = 254 and t = 127, as model X does without a turn.
    const LightAxes quarterTurn{{0, 2048, 0}, {-2048, 0, 0}}; // world X is the model's Y
    struct Case {
        int32_t nx, ny, nz;
        const LightAxes *axes;
        int32_t s, t, face;
    };
    // Vertex coordinates run from 0 to 254 around 127. A face index is row * 64 + column around 32
    // * 64 + 32 = 2080, with a unit normal reaching 31 steps from there.
    const Case cases[] = {
        {65536, 0, 0, &identity, 254, 127, 2080 + 31},    {0, 65536, 0, &identity, 127, 254, 2080 + 31 * 64},
        {-65536, 0, 0, &identity, 0, 127, 2080 - 31},     {0, 0, 65536, &identity, 127, 127, 2080},
        {0, 65536, 0, &quarterTurn, 254, 127, 2080 + 31},
    };
    for (const Case &c : cases) {
        Vertex v;
        v.nx = c.nx, v.ny = c.ny, v.nz = c.nz;
        setVertexLightCoordinates(v, *c.axes);
        EXPECT_EQ(v.s, c.s) << c.nx << " " << c.ny << " " << c.nz;
        EXPECT_EQ(v.t, c.t) << c.nx << " " << c.ny << " " << c.nz;
        EXPECT_EQ(faceLightIndex(c.nx, c.ny, c.nz, *c.axes), c.face) << c.nx << " " << c.ny << " " << c.nz;
    }
    // A normal far longer than one stays inside the table.
    EXPECT_GE(faceLightIndex(-65536 * 8, -65536 * 8, 0, identity), 0);
    // Without a limit, eight times the unit length would give 2080 + 248 * 64 + 248 = 18200, far
    // past a grid of 64 by 64.
    EXPECT_LT(faceLightIndex(65536 * 8, 65536 * 8, 0, identity), LightTables::kCapacity);
}

} // namespace
} // namespace quillet
