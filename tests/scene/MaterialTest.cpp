/*
 * Checks the state a material keeps and the rules its setters apply, without drawing anything. A
 * helper makes small one-frame textures that stay owned by the test, while materials get bare
 * pointers to them. Texture, alpha map, colour key and transparency are set in varying
 * combinations, and isOpaque then tells whether the material needs blending.
 */
#include "scene/Material.h"

#include <gtest/gtest.h>

using quillet::DetailLevel;
using quillet::detailLevelFromNumber;
using quillet::Image;
using quillet::Material;
using quillet::Texture;

namespace {

// The key is the frame's transparent colour, with kNoColour for none. With powerOfTwo set, the
// sides are rounded up; without it the size stays as given, which yields textures a material
// refuses.
std::unique_ptr<Texture> texture(int w, int h, int32_t key, bool powerOfTwo = true) {
    std::vector<Image> frames(1);
    frames[0].create(w, h, false);
    frames[0].transparentColor = key;
    return Texture::fromFrames(std::move(frames), u"t.gif", powerOfTwo, false);
}

} // namespace

TEST(Material, DefaultsAndClone) {
    Material m;
    EXPECT_EQ(m.colour, 0x969696u);
    EXPECT_EQ(m.emissive, 0u);
    EXPECT_EQ(m.transparency, 0);
    EXPECT_EQ(m.detailLevel, DetailLevel::Plain);
    EXPECT_EQ(m.specularLevel, 255);
    EXPECT_EQ(m.edgeMask, 7);
    EXPECT_FALSE(m.twoSided || m.flat || m.wire || m.keyOn);
    EXPECT_EQ(m.texture(), nullptr);
    EXPECT_TRUE(m.isOpaque());
    EXPECT_FALSE(m.isLit());

    auto t = texture(8, 4, quillet::kNoColour);
    // Names are cut to 63 characters, so 80 letters lose their last 17.
    m.setName(std::u16string(80, u'n'));
    EXPECT_EQ(m.name().size(), 63u);
    m.colour = 0x123456;
    m.setDetailLevel(DetailLevel::Specular);
    m.twoSided = true;
    m.uOffset = 5;
    ASSERT_TRUE(m.setTexture(t.get()));
    // The fields were changed from their defaults first, so a clone that came back as a fresh
    // material would fail.
    const auto copy = m.clone();
    EXPECT_EQ(copy->name(), m.name());
    EXPECT_EQ(copy->colour, 0x123456u);
    EXPECT_EQ(copy->detailLevel, DetailLevel::Specular);
    EXPECT_TRUE(copy->twoSided);
    EXPECT_EQ(copy->uOffset, 5);
    EXPECT_EQ(copy->texture(), t.get()); // shared, not copied
    EXPECT_TRUE(copy->isLit());
}

TEST(Material, ColourKeyMakesTheTextureItsOwnAlpha) {
    auto keyed = texture(8, 8, 0x00FF00);
    auto plain = texture(8, 8, quillet::kNoColour);
    Material m;
    m.setColourKeyFromTexture(); // no texture: nothing happens
    EXPECT_FALSE(m.keyOn);
    // A texture without a transparent colour must leave both the key and the alpha map unset.
    ASSERT_TRUE(m.setTexture(plain.get()));
    m.setColourKeyFromTexture();
    EXPECT_FALSE(m.keyOn);
    EXPECT_EQ(m.alpha(), nullptr);
    ASSERT_TRUE(m.setTexture(keyed.get()));
    m.setColourKeyFromTexture();
    EXPECT_TRUE(m.keyOn);
    EXPECT_EQ(m.key, 0x00FF00u);
    EXPECT_EQ(m.alpha(), keyed.get());
    EXPECT_TRUE(m.isOpaque()); // the key replaces blending
}

TEST(Material, OpaqueForDrawingOrder) {
    auto alpha = texture(8, 8, quillet::kNoColour);
    struct Case {
        int32_t transparency;
        bool withAlpha, keyOn, opaque;
    };
    // Opaque means transparency 0 and either no alpha map or a colour key. The last row shows that
    // the key cancels only the alpha map: a transparency of 40 still needs blending.
    const Case cases[] = {{0, false, false, true},
                          {1, false, false, false},
                          {0, true, false, false},
                          {0, true, true, true},
                          {40, true, true, false}};
    for (const auto &c : cases) {
        Material m;
        m.setTransparency(c.transparency);
        if (c.withAlpha) {
            ASSERT_TRUE(m.setAlpha(alpha.get()));
        }
        m.keyOn = c.keyOn;
        EXPECT_EQ(m.isOpaque(), c.opaque) << c.transparency << c.withAlpha << c.keyOn;
    }
    Material m;
    // Values above the range are held at 255 instead of wrapping round to 44.
    m.setTransparency(300);
    EXPECT_EQ(m.transparency, 255);
    EXPECT_EQ(detailLevelFromNumber(0), DetailLevel::Plain);
    EXPECT_EQ(detailLevelFromNumber(3), DetailLevel::Lit);
    EXPECT_EQ(detailLevelFromNumber(9), DetailLevel::Environment);
}

TEST(Material, TexturesMustBePowersOfTwo) {
    auto rounded = texture(100, 60, quillet::kNoColour); // becomes 128 x 64
    auto odd = texture(100, 60, quillet::kNoColour, false);
    auto other = texture(64, 64, quillet::kNoColour);
    Material m;
    EXPECT_TRUE(m.setTexture(rounded.get()));
    EXPECT_FALSE(m.setTexture(odd.get()));
    // A refused texture leaves the earlier one in place, so callers have to look at the returned
    // value.
    EXPECT_EQ(m.texture(), rounded.get());
    EXPECT_FALSE(m.setAlpha(odd.get()));
    EXPECT_FALSE(m.setEnvironment(odd.get()));
    EXPECT_TRUE(m.setAlpha(other.get()));
    // The alpha map is 64 x 64 and the texture 128 x 64: both are accepted one by one, yet they do
    // not match.
    EXPECT_FALSE(m.alphaMatchesTexture());
    EXPECT_TRUE(m.setAlpha(rounded.get()));
    EXPECT_TRUE(m.alphaMatchesTexture());
    // Null passes the size rule and takes the texture away.
    EXPECT_TRUE(m.setTexture(nullptr));
    EXPECT_EQ(m.texture(), nullptr);
}

TEST(Material, TextureOffsetsAreTruncated16Dot16) {
    struct Case {
        float u, v;
        int32_t uOffset, vOffset;
    };
    // 2.4 times 65536 is 157286.4, cut to 0x26666. The last row gives about -0.66, which becomes 0
    // because the cut goes towards zero; rounding down would give -1.
    const Case cases[] = {
        {1.0f, 0.25f, 0x10000, 0x4000}, {-1.5f, 2.4f, -0x18000, 0x26666}, {0.0f, -0.00001f, 0, 0}};
    for (const auto &c : cases) {
        Material m;
        m.setTextureOffsets(c.u, c.v);
        EXPECT_EQ(m.uOffset, c.uOffset);
        EXPECT_EQ(m.vOffset, c.vOffset);
    }
}
