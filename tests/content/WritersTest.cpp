// The generator's file writers, checked by decoding what they write with the check's own readers.

#include "content/ContentFiles.h"

#include "content/generator/GifWriter.h"
#include "content/generator/JpegWriter.h"
#include "content/generator/Rng.h"
#include "content/generator/Writer3ds.h"

#include <gtest/gtest.h>

#include <set>

using namespace quillet::content;
using namespace quillet::contentcheck;

TEST(GifWriter, LzwRoundTrip) {
    struct Case {
        const char *what;
        int minCodeSize;
        size_t length;
        int alphabet; // random values below it; 0: one value repeated
    };
    // Long random runs pass the 4096-code limit several times; a repeated value grows strings one longer
    // each time (the code that is not yet in the decoder's table).
    const Case cases[] = {{"random bytes", 8, 200000, 256},
                          {"two colours", 2, 50000, 2},
                          {"one value", 4, 30000, 0},
                          {"single pixel", 2, 1, 4},
                          {"sixteen colours", 4, 4096, 16}};
    for (const Case &c : cases) {
        Rng rng(c.length);
        std::vector<uint8_t> indices(c.length);
        for (uint8_t &index : indices)
            index = static_cast<uint8_t>(c.alphabet ? rng.below(c.alphabet) : 3);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(decodeLzw(lzwEncode(indices, c.minCodeSize), c.minCodeSize, indices.size(), decoded))
            << c.what;
        EXPECT_EQ(decoded, indices) << c.what;
    }
    // Every short length: the streams whose last byte is full show whether the end code was written as wide
    // as a decoder then reads it (zero padding hides a narrow end code otherwise).
    for (size_t length = 1; length <= 300; ++length) {
        Rng rng(length);
        std::vector<uint8_t> indices(length);
        for (uint8_t &index : indices)
            index = static_cast<uint8_t>(rng.below(4));
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(decodeLzw(lzwEncode(indices, 2), 2, length, decoded)) << length;
        ASSERT_EQ(decoded, indices) << length;
    }
}

TEST(GifWriter, FramesPaletteAndTransparency) {
    Picture small(8, 4, 0x102030);
    small.at(1, 1) = kTransparent;
    const auto one = encodeGif({small});
    ASSERT_TRUE(one);
    const auto gif = readGif(*one);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 8);
    EXPECT_EQ(gif->height, 4);
    EXPECT_EQ(gif->frames, 1);
    EXPECT_TRUE(gif->transparent && gif->transparentUsed);

    // More colours than a palette holds get a palette made for the picture, still without a stray
    // transparent pixel, and using far more entries than a fixed cube would give a picture of greens.
    Picture rainbow(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            rainbow.at(x, y) = rgb(x * 4, y * 4, (x ^ y) * 4);
    const auto many = encodeGif({rainbow, rainbow, rainbow}, 5);
    ASSERT_TRUE(many);
    const auto animated = readGif(*many);
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->frames, 3);
    EXPECT_FALSE(animated->transparent);
    Picture greens(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            greens.at(x, y) = rgb(20 + x / 2, 60 + x + y / 2, 20 + y / 3);
    const auto shaded = readGif(*encodeGif({greens}));
    ASSERT_TRUE(shaded);
    // Entries past the picture's colours are padding (black); all others lie among its greens.
    std::set<uint32_t> entries;
    for (uint32_t colour : shaded->palette)
        if (colour != 0) {
            entries.insert(colour);
            EXPECT_TRUE(channel(colour, 16) >= 20 && channel(colour, 16) <= 52 && channel(colour, 8) >= 60 &&
                        channel(colour, 8) <= 155 && channel(colour, 0) >= 20 && channel(colour, 0) <= 42)
                << std::hex << colour;
        }
    EXPECT_GT(entries.size(), 200u);

    EXPECT_FALSE(encodeGif({}));
    EXPECT_FALSE(encodeGif({Picture(4, 4), Picture(4, 8)}));
}

TEST(JpegWriter, DecodesToTheSameSize) {
    Picture picture(48, 16, 0x336699);
    const auto bytes = encodeJpeg(picture);
    ASSERT_TRUE(bytes);
    const auto jpeg = readJpeg(*bytes);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 48);
    EXPECT_EQ(jpeg->height, 16);
    EXPECT_EQ(encodeJpeg(picture), bytes); // same picture, same bytes
    EXPECT_FALSE(encodeJpeg(Picture()));
}

TEST(Writer3ds, RoundTripAndRefusals) {
    Model3ds model;
    Material3ds material;
    material.name = "mtlGrass";
    material.texture = "grass.jpg";
    model.materials.push_back(material);
    Object3ds object;
    object.name = "green";
    object.material = "mtlGrass";
    object.vertices = {{1, 2, 3, 0, 0}, {4, 5, 6, 1, 0}, {7, 8, 9, 1, 1}};
    object.faces = {{0, 1, 2}};
    model.objects.push_back(object);

    const auto bytes = write3ds(model);
    ASSERT_TRUE(bytes);
    const auto read = read3ds(*bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->meshes.size(), 1u);
    EXPECT_EQ(read->meshes[0].name, "green");
    EXPECT_EQ(read->meshes[0].material, "mtlGrass");
    EXPECT_EQ(read->meshes[0].mappingCount, 3u);
    ASSERT_EQ(read->meshes[0].vertices.size(), 3u);
    EXPECT_FLOAT_EQ(read->meshes[0].vertices[2][2], 9.0f);
    EXPECT_EQ(read->meshes[0].faces[0], (std::array<uint16_t, 3>{0, 1, 2}));
    ASSERT_EQ(read->materials.size(), 1u);
    EXPECT_EQ(read->materials[0].texture, "grass.jpg");

    // A truncated file no longer fits its chunk lengths.
    std::vector<uint8_t> cut(bytes->begin(), bytes->end() - 3);
    EXPECT_FALSE(read3ds(cut));

    Model3ds longName = model;
    longName.objects[0].name = std::string(kMaxName3ds + 1, 'a');
    EXPECT_FALSE(write3ds(longName));
    Model3ds badFace = model;
    badFace.objects[0].faces[0][2] = 3;
    EXPECT_FALSE(write3ds(badFace));
}
