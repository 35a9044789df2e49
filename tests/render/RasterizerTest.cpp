/*
 * Draws single triangles straight into small in-memory pixel and depth buffers and compares the
 * outcome with pixel sets and colours worked out by hand. The corners are given in screen
 * coordinates, so no camera or projection takes part. A test hands a Surface's target and a set of
 * light tables to a Rasterizer, sets the material and then the mesh, and only then draws. Coverage
 * is read back from the depth buffer and shading from the colour buffer. The rasteriser writes
 * into memory the Surface owns, so the Surface has to outlive it.
 */
#include "render/Rasterizer.h"
#include "base/Colour.h"
#include "image/Texture.h"
#include "scene/Material.h"
#include "scene/Scene3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace quillet {
namespace {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

// A small surface of either format with its depth buffer, cleared to black and farthest depth.
struct Surface {
    static constexpr int32_t kSize = 16;
    // Selects which of the two pixel vectors is in use; both are allocated, so the other simply
    // stays zero.
    int32_t bits;
    std::vector<uint32_t> pixels32 = std::vector<uint32_t>(kSize * kSize, 0);
    std::vector<uint16_t> pixels16 = std::vector<uint16_t>(kSize * kSize, 0);
    std::vector<uint32_t> depth = std::vector<uint32_t>(kSize * kSize, 0xFFFFFFFFu);

    explicit Surface(int32_t bits = 32) : bits(bits) {}
    // The target holds bare pointers into this object's vectors. It is valid only while the
    // Surface lives in place and the vectors are not resized.
    RasterTarget target() {
        RasterTarget t;
        t.bitsPerPixel = bits;
        t.origin = bits == 16 ? reinterpret_cast<uint8_t *>(pixels16.data())
                              : reinterpret_cast<uint8_t *>(pixels32.data());
        // The pitch counts bytes, 32 or 64 here, while the depth stride below counts entries, 16
        // for both formats.
        t.pitch = kSize * (bits == 16 ? 2 : 4);
        t.width = t.height = kSize;
        t.depth = depth.data();
        t.depthStride = kSize;
        return t;
    }
    // The top byte of a 32-bit pixel is masked off, so expected values are plain RGB; a 16-bit
    // pixel comes back as its raw 5-6-5 value.
    uint32_t at(int32_t x, int32_t y) const {
        return bits == 16 ? pixels16[size_t(y * kSize + x)] : pixels32[size_t(y * kSize + x)] & 0xFFFFFF;
    }
    // Coverage is judged by depth and not by colour, so a pixel painted in the background's colour
    // still counts, while one drawn without a depth write does not.
    PixelSet drawn() const {
        PixelSet set;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                if (depth[size_t(y * kSize + x)] != 0xFFFFFFFFu)
                    set.insert({x, y});
        return set;
    }
};

// Makes a vertex that is already projected. The depth is given in whole units and stored in 16.16,
// as u and v are expected to be. With s and t left at 128, the lit cases below read the centre
// entry of the light tables.
Vertex corner(int32_t sx, int32_t sy, int32_t depth = 10, int32_t u = 0, int32_t v = 0, int32_t s = 128,
              int32_t t = 128) {
    Vertex c;
    c.sx = sx, c.sy = sy, c.cz = depth << 16, c.u = u, c.v = v, c.s = s, c.t = t;
    return c;
}

// The light tables of one white light straight along the grid's axis: the centre entry 2080 is
// 0xFEFEFE diffuse and full specular.
LightTables centreLit(int32_t bits) {
    LightTables tables(bits);
    std::vector<LightSource> lights(1);
    lights[0].diffuse = lights[0].specular = 0xFFFFFF;
    lights[0].specularLevel = 255;
    lights[0].shininess = 4096;
    lights[0].direction = Vec3(0, 0, 1);
    tables.rebuild(0, lights);
    return tables;
}

std::unique_ptr<Texture> texture(int32_t w, int32_t h, const std::vector<uint32_t> &colours) {
    // The display depth decides the format of images made afterwards. It has to be 32 here,
    // because the loop copies four bytes per texel. The setting is shared by the whole process and
    // stays in force after the call.
    Image::setDisplayDepth(32);
    auto made = Texture::createBlank(w, h, 0, true);
    Image &image = made->image();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            std::memcpy(image.row(y) + x * 4, &colours[size_t(y * w + x)], 4);
    return made;
}

// Draws one triangle with a default material on a fresh surface and returns the pixels whose depth
// changed. The coverage tests rest on this, since no earlier drawing can hide or add a pixel.
PixelSet drawOne(const Vertex &a, const Vertex &b, const Vertex &c) {
    Surface surface;
    const LightTables tables(32);
    Rasterizer rasterizer(surface.target(), tables);
    Material material;
    rasterizer.setMaterial(material);
    rasterizer.setMesh(Mesh());
    rasterizer.drawTriangle(a, b, c);
    return surface.drawn();
}

TEST(RasterizerTest, ASmallTriangleFillsExactlyThePixelsLeftOfItsRightEdges) {
    PixelSet expected;
    // Row y holds 8 - y pixels, so row 0 runs from x = 0 to 7 and the whole triangle has 36. Pixel
    // (8, 0), though a corner, is outside.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x + y < 8; ++x)
            expected.insert({x, y});
    // Every order of the corners gives the same pixels.
    EXPECT_EQ(drawOne(corner(0, 0), corner(8, 0), corner(0, 8)), expected);
    EXPECT_EQ(drawOne(corner(0, 8), corner(0, 0), corner(8, 0)), expected);
    EXPECT_EQ(drawOne(corner(8, 0), corner(0, 8), corner(0, 0)), expected);
    // The bottom row and the right column of a triangle are not its own.
    PixelSet upright;
    // Row 2 is empty because both edges meet there, rows 3 to 5 hold 1, 2 and 3 pixels, and row 6
    // is left to whatever lies below.
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 2; x < y; ++x)
            upright.insert({x, y});
    EXPECT_EQ(drawOne(corner(2, 2), corner(6, 6), corner(2, 6)), upright);
}

TEST(RasterizerTest, TrianglesSharingAnEdgeNeverBothDrawIt) {
    struct Quad {
        int32_t x[4], y[4];
    };
    const Quad quads[] = {
        {{0, 8, 8, 0}, {0, 0, 8, 8}},    {{1, 13, 11, 0}, {0, 3, 14, 9}},
        {{3, 15, 9, 2}, {1, 5, 15, 12}}, {{-4, 12, 20, 5}, {-3, 2, 18, 11}}, // partly outside the surface
        {{7, 15, 8, 0}, {0, 7, 15, 8}},                                      // a diamond
    };
    for (const Quad &q : quads) {
        for (int diagonal = 0; diagonal < 2; ++diagonal) {
            // Both ways of cutting the quad are tried: diagonal 0 gives corners 0-1-2 and 2-3-0,
            // diagonal 1 gives 1-2-3 and 3-0-1. The two triangles run along the shared edge in
            // opposite directions, so the fill rule must not depend on the direction.
            const int a = diagonal, b = diagonal + 1, c = diagonal + 2, d = (diagonal + 3) % 4;
            const PixelSet first =
                drawOne(corner(q.x[a], q.y[a]), corner(q.x[b], q.y[b]), corner(q.x[c], q.y[c]));
            const PixelSet second =
                drawOne(corner(q.x[c], q.y[c]), corner(q.x[d], q.y[d]), corner(q.x[a], q.y[a]));
            // With an empty first triangle the loop below would check nothing and still pass.
            ASSERT_FALSE(first.empty());
            for (const auto &p : first)
                EXPECT_EQ(second.count(p), 0u) << "quad " << q.x[0] << "," << q.y[0] << " diagonal "
                                               << diagonal << " pixel " << p.first << "," << p.second;
        }
    }
    // The two halves of the square tile it without a gap.
    PixelSet both = drawOne(corner(0, 0), corner(8, 0), corner(8, 8));
    const PixelSet other = drawOne(corner(8, 8), corner(0, 8), corner(0, 0));
    both.insert(other.begin(), other.end());
    EXPECT_EQ(both.size(), 64u);
}

TEST(RasterizerTest, AMiddleSpanNarrowerThanAPixelDrawsNothing) {
    // At the middle corner's row, y = 4, the long edge from (0, 0) to (1, 8) is at x = 0.5, so the
    // span is half a pixel wide. With the corner moved to (2, 4) in the last check it is 1.5 wide
    // and pixels appear.
    EXPECT_TRUE(drawOne(corner(0, 0), corner(0, 4), corner(1, 8)).empty());
    EXPECT_TRUE(drawOne(corner(3, 3), corner(9, 3), corner(12, 3)).empty()); // no height at all
    EXPECT_FALSE(drawOne(corner(0, 0), corner(2, 4), corner(1, 8)).empty());
}

TEST(RasterizerTest, OpaqueTrianglesGiveTheSamePictureInEitherOrder) {
    // The depths are chosen so that neither triangle lies wholly in front: 20, 5 and 12 against 9,
    // 14 and 7. The depth test has to decide pixel by pixel, and drawing order alone could not
    // give the same picture twice.
    const Vertex near[3] = {corner(0, 0, 20), corner(14, 2, 5), corner(3, 15, 12)};
    const Vertex far[3] = {corner(15, 0, 9), corner(12, 15, 14), corner(0, 6, 7)};
    auto draw = [&](bool nearFirst) {
        Surface surface;
        const LightTables tables(32);
        Rasterizer rasterizer(surface.target(), tables);
        Material red, blue;
        red.colour = 0xFF0000;
        blue.colour = 0x0000FF;
        for (int pass = 0; pass < 2; ++pass) {
            // With nearFirst the first pass draws the near triangle and the second the far one;
            // without it both comparisons flip and so does the order.
            const bool drawNear = (pass == 0) == nearFirst;
            rasterizer.setMaterial(drawNear ? red : blue);
            rasterizer.setMesh(Mesh());
            const Vertex *v = drawNear ? near : far;
            rasterizer.drawTriangle(v[0], v[1], v[2]);
        }
        return std::make_pair(surface.pixels32, surface.depth);
    };
    const auto one = draw(true), other = draw(false);
    EXPECT_EQ(one.first, other.first);
    EXPECT_EQ(one.second, other.second);
    // Both colours are there: the triangles cross in depth.
    int32_t reds = 0, blues = 0;
    for (uint32_t p : one.first)
        reds += (p & 0xFFFFFF) == 0xFF0000, blues += (p & 0xFFFFFF) == 0x0000FF;
    EXPECT_GT(reds, 0);
    EXPECT_GT(blues, 0);
}

TEST(RasterizerTest, EachShadingModeOnAKnownTexelAndLightEntry) {
    constexpr uint32_t kTexel = 0xFF8040, kBehind = 0x204060;
    // Each channel is multiplied and shifted down by 8, dropping the fraction: 255 * 254 / 256
    // gives 253 (FD), 128 gives 127 (7F) and 64 gives 63 (3F).
    const uint32_t litTexel = 0xFD7F3F; // the texel times the centre entry 0xFEFEFE
    struct Case {
        const char *name;
        int32_t mode, transparency, specularLevel;
        uint32_t emissive;
        bool textured, flat;
        uint32_t expected;
    };
    // Blending at 128 takes half of each side, so red is (0xFF + 0x20) / 2 = 0x8F. In the lit
    // modes light comes first, then emissive or the blend with the background, and specular is
    // added last: level 128 scales full specular to 0x7F per channel and level 64 to 0x3F. The
    // sums saturate per channel, so an overflow cannot run into the next one.
    const Case cases[] = {
        {"plain texel", 1, 0, 0, 0, true, false, kTexel},
        {"plain colour", 1, 0, 0, 0, false, false, 0x112233},
        {"blend half", 2, 128, 0, 0, true, false, 0x8F6050},
        {"blend none", 2, 0, 0, 0, true, false, kTexel},
        {"lit texel", 3, 0, 0, 0, true, false, litTexel},
        {"lit colour", 3, 0, 0, 0, false, false, 0x102132},
        {"lit flat", 3, 0, 0, 0, false, true, 0x102132},
        {"specular", 4, 0, 128, 0, true, false, addSaturate(0x7F7F7F, litTexel) & 0xFFFFFF},
        {"specular blended", 4, 128, 0, 0, true, false, addSaturate(0, 0x8E5F4F)},
        {"emissive", 5, 0, 64, 0x010203, true, false,
         addSaturate(0x3F3F3F, addSaturate(litTexel, 0x010203)) & 0xFFFFFF},
    };
    const auto tex = texture(2, 2, {kTexel, kTexel, kTexel, kTexel});
    const LightTables tables = centreLit(32);
    for (const Case &c : cases) {
        Surface surface;
        std::fill(surface.pixels32.begin(), surface.pixels32.end(), kBehind);
        Rasterizer rasterizer(surface.target(), tables);
        Material material;
        material.colour = 0x112233;
        material.detailLevel = DetailLevel(c.mode);
        material.transparency = c.transparency;
        material.specularLevel = c.specularLevel;
        material.emissive = c.emissive;
        material.flat = c.flat;
        if (c.textured)
            material.setTexture(tex.get());
        rasterizer.setMaterial(material);
        rasterizer.setMesh(Mesh());
        // Only the flat case needs this. The normal is perpendicular to both axes, which puts the
        // lookup on the centre entry, so the flat result equals the smooth one with s and t at
        // 128.
        rasterizer.setFaceNormal(0, 0, 65536, LightAxes{{2048, 0, 0}, {0, 2048, 0}});
        rasterizer.drawTriangle(corner(0, 0), corner(16, 0), corner(0, 16));
        EXPECT_EQ(surface.at(2, 2), c.expected) << c.name;
    }
}

TEST(RasterizerTest, SixteenBitModesWorkOnFiveSixFiveChannels) {
    struct Case {
        int32_t mode, transparency, specularLevel;
        uint16_t expected;
    };
    const uint16_t texel = toRgb565(0xFF8040); // 31, 32, 8
    // The products drop their fractions in 5-6-5 units as well: half of 31 is 15, and under the
    // light 31 * 31 / 32 gives 30, 32 * 63 / 64 gives 31 and 8 * 31 / 32 gives 7.
    const Case cases[] = {
        {1, 0, 0, texel},
        {2, 128, 0, uint16_t((15 << 11) | (16 << 5) | 4)},  // over black
        {3, 0, 0, uint16_t((30 << 11) | (31 << 5) | 7)},    // times 31, 63, 31
        {4, 0, 255, uint16_t((31 << 11) | (63 << 5) | 31)}, // plus full white specular, clamped
    };
    // The texture is made at 32 bits even though the surface has 16, so the expected values also
    // depend on the texel being reduced to 5-6-5 before it is shaded.
    const auto tex = texture(1, 1, {0xFF8040});
    const LightTables tables = centreLit(16);
    for (const Case &c : cases) {
        Surface surface(16);
        Rasterizer rasterizer(surface.target(), tables);
        Material material;
        material.detailLevel = DetailLevel(c.mode);
        material.transparency = c.transparency;
        material.specularLevel = c.specularLevel;
        material.setTexture(tex.get());
        rasterizer.setMaterial(material);
        rasterizer.setMesh(Mesh());
        rasterizer.drawTriangle(corner(0, 0), corner(16, 0), corner(0, 16));
        EXPECT_EQ(surface.at(1, 1), c.expected) << "mode " << c.mode;
    }
}

TEST(RasterizerTest, TextureCoordinatesWrapInBothDirections) {
    // 2 x 2 texels: column and row pick the colour.
    const auto tex = texture(2, 2, {0x000001, 0x000002, 0x000003, 0x000004});
    struct Case {
        double u, v;
        uint32_t texel;
    };
    // Negative coordinates wrap downwards and are not mirrored: u = -0.25 lands at 0.75, the
    // second column, so texel 2. For (-1.75, -3.25) the fractions are 0.25 and 0.75, column 0 and
    // row 1, hence texel 3.
    const Case cases[] = {
        {0.25, 0.25, 1},  {0.75, 0.25, 2},   {0.25, 0.75, 3}, {2.75, 0.25, 2},   {-0.25, 0.25, 2},
        {0.25, -0.25, 3}, {-1.75, -3.25, 3}, {5.25, 7.75, 3}, {-0.75, -0.75, 1},
    };
    const LightTables tables(32);
    for (bool fast : {true, false}) {
        for (const Case &c : cases) {
            Surface surface;
            Rasterizer rasterizer(surface.target(), tables);
            Material material;
            material.setTexture(tex.get());
            material.detailLevel =
                fast ? DetailLevel::Plain
                     : DetailLevel::Blended; // level 2 without transparency takes the general loop
            rasterizer.setMaterial(material);
            rasterizer.setMesh(Mesh());
            // Guards the setup: if both materials took the same loop, one of the two would go
            // untested.
            EXPECT_EQ(rasterizer.shading().fastPath, fast);
            const int32_t u = int32_t(c.u * 65536), v = int32_t(c.v * 65536);
            // All three corners carry the same u and v, so there is no gradient and any covered
            // pixel shows the one texel under test.
            rasterizer.drawTriangle(corner(0, 0, 10, u, v), corner(16, 0, 10, u, v), corner(0, 16, 10, u, v));
            EXPECT_EQ(surface.at(3, 3), c.texel) << c.u << ", " << c.v << (fast ? " fast" : " general");
        }
    }
}

TEST(RasterizerTest, KeyFogAlphaAndDepthWriteRules) {
    const LightTables tables(32);
    const auto keyed = texture(1, 1, {0x00FF00});
    const uint32_t behind = 0x808080;
    auto drawFlat = [&](Material &material, Mesh &mesh, Surface &surface, int32_t depth, bool depthWrite,
                        const Fog *fog) {
        // Only the colours are refilled here. The depth buffer keeps what was drawn before, which
        // is why each case below makes a new Surface.
        std::fill(surface.pixels32.begin(), surface.pixels32.end(), behind);
        Rasterizer rasterizer(surface.target(), tables);
        rasterizer.setFog(fog);
        rasterizer.setMaterial(material);
        rasterizer.setMesh(mesh);
        rasterizer.depthWrite = depthWrite;
        rasterizer.drawTriangle(corner(0, 0, depth), corner(16, 0, depth), corner(0, 16, depth));
    };
    Mesh mesh;
    {
        // A texel equal to the key leaves colour and depth alone, on either path.
        for (int32_t mode : {1, 3}) {
            Surface surface;
            Material material;
            material.setTexture(keyed.get());
            material.keyOn = true;
            material.key = 0x00FF00;
            material.detailLevel = DetailLevel(mode);
            drawFlat(material, mesh, surface, 10, true, nullptr);
            EXPECT_EQ(surface.at(1, 1), behind) << mode;
            EXPECT_TRUE(surface.drawn().empty()) << mode;
        }
    }
    {
        // Fog 100..200: scale 655; depth 150 keeps 127/256 of the colour, 250 is all fog.
        const Fog fog{100, 200, 0x0000FF};
        struct Case {
            int32_t depth;
            uint32_t expected;
        };
        // At depth 150 the colour's share is (200 - 150) * 655 >> 8 = 127, so red becomes 255 *
        // 127 >> 8 = 0x7E and the fog's blue gets the other 129 parts, 0x80. At the near limit the
        // colour is untouched, and past the far limit the fog does not overshoot.
        for (const Case &c : {Case{150, 0x7E0080}, Case{250, 0x0000FF}, Case{100, 0xFF0000}}) {
            Surface surface;
            Material material;
            material.colour = 0xFF0000;
            drawFlat(material, mesh, surface, c.depth, true, &fog);
            EXPECT_EQ(surface.at(1, 1), c.expected) << c.depth;
        }
        // Meshes outside the environment are not fogged.
        Mesh unfogged;
        unfogged.environmentEnabled = false;
        Surface surface;
        Material material;
        material.colour = 0xFF0000;
        drawFlat(material, unfogged, surface, 250, true, &fog);
        EXPECT_EQ(surface.at(1, 1), 0xFF0000u);
    }
    {
        // Alpha: white keeps the shaded colour, black keeps what is behind, grey mixes.
        struct Case {
            uint32_t alpha, expected;
        };
        // Grey 0x80 weighs both sides by half: red is (0xFF + 0x80) / 2 = 0xBF, green and blue are
        // 0x80 / 2 = 0x40.
        for (const Case &c : {Case{0xFFFFFF, 0xFF0000}, Case{0x000000, behind}, Case{0x808080, 0xBF4040}}) {
            const auto alpha = texture(1, 1, {c.alpha});
            Surface surface;
            Material material;
            material.colour = 0xFF0000;
            material.setAlpha(alpha.get());
            drawFlat(material, mesh, surface, 10, true, nullptr);
            EXPECT_EQ(surface.at(1, 1), c.expected) << std::hex << c.alpha;
        }
    }
    {
        // Without depth writes the depth stays, except on the fast path.
        const auto plain = texture(1, 1, {0x123456});
        for (bool fast : {false, true}) {
            Surface surface;
            Material material;
            material.colour = 0x123456;
            // The texture is what selects the fast path here. Its texel equals the material's
            // colour, so the colour check holds for both loops and only the depth differs.
            if (fast)
                material.setTexture(plain.get());
            drawFlat(material, mesh, surface, 10, false, nullptr);
            EXPECT_EQ(surface.at(1, 1), 0x123456u);
            EXPECT_EQ(surface.drawn().empty(), !fast);
        }
    }
}

TEST(RasterizerTest, WireframeDrawsTheSelectedEdgesOnly) {
    Surface surface;
    const LightTables tables(32);
    Rasterizer rasterizer(surface.target(), tables);
    Material material;
    material.wire = true;
    material.colour = 0xFFFFFF;
    material.edgeMask = 4; // corner0-corner1 only
    rasterizer.setMaterial(material);
    rasterizer.setMesh(Mesh());
    rasterizer.drawTriangle(corner(1, 1), corner(9, 1), corner(1, 9));
    PixelSet expected;
    // A wire edge includes both of its end pixels, nine in this row, unlike a filled triangle,
    // which leaves out its right edge. The edges also write depth, or drawn() would not find them.
    for (int32_t x = 1; x <= 9; ++x)
        expected.insert({x, 1});
    EXPECT_EQ(surface.drawn(), expected);
}

} // namespace
} // namespace quillet
