/*
 * Exercises MemoryStream reads and the Image operations: creation, copying, stretching, filling,
 * loading and drawing through a context. Most tests build a source with pattern, whose pixels
 * encode their own position, run one operation, and compare every target pixel with a value
 * recomputed from the source coordinates. Where both pixel formats matter, the test is repeated
 * for 32 and 16 bits. The display depth is shared by all images, so pattern and the creation test
 * set it to 16 and the later code relies on that.
 */
#include "ImageTestSupport.h"

#include "image/Image.h"
#include "image/MemoryStream.h"

#include <gtest/gtest.h>

using quillet::Image;
using quillet::kNoColour;
using quillet::MemoryStream;
using testing_support::MessageLog;

namespace {

// An image whose pixel (x, y) holds a value that tells where it came from.
Image pattern(int w, int h, bool sixteen) {
    Image::setDisplayDepth(16);
    Image image;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(image.create(w, h, sixteen));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The value is written raw, without colour conversion: (2, 0) holds 3 and (0, 1) holds
            // 257 in both formats. Adding 1 keeps every pixel different from the zeros of a new
            // image. Values fit 16 bits and stay unique for the small sizes used here.
            const uint32_t v = uint32_t(y * 256 + x + 1);
            if (sixteen)
                reinterpret_cast<uint16_t *>(image.row(y))[x] = uint16_t(v);
            else
                reinterpret_cast<uint32_t *>(image.row(y))[x] = v;
        }
    return image;
}

// Returns the pixel in the image's own format, so an RGB colour has to go through nativeColour
// before it is compared with this.
uint32_t at(const Image &image, int x, int y) {
    return image.pixel(x, y);
}

} // namespace

TEST(MemoryStream, ReadsWholeElementsUpToTheEnd) {
    uint8_t data[20];
    for (int i = 0; i < 20; ++i)
        data[i] = uint8_t(i);
    struct Case {
        int32_t start, elementSize, count, expected, endPosition;
    };
    // A read counts whole elements and moves by exactly the bytes it delivered. From 10 with
    // elements of 4 bytes, 10 bytes remain, so 2 elements are read and the position becomes 18.
    // Positions outside the data are kept as they are and give nothing.
    const Case cases[] = {
        {10, 1, 4096, 10, 20},                    // fewer bytes left than asked
        {10, 4, 100, 2, 18},                      // only whole elements
        {0, 2, 3, 3, 6},       {20, 1, 1, 0, 20}, // at the end
        {25, 1, 1, 0, 25},                        // seeked past the end
        {-4, 1, 8, 0, -4},                        // seeked before the start
        {0, 0, 5, 0, 0},
    };
    for (const auto &c : cases) {
        MemoryStream s(data, 20);
        s.seek(c.start);
        // Large enough for the biggest request, 4096 elements of one byte.
        uint8_t out[4096] = {};
        EXPECT_EQ(s.read(out, c.elementSize, c.count), c.expected) << c.start << " " << c.elementSize;
        EXPECT_EQ(s.tell(), c.endPosition);
        // Some starts, such as -4 and 25, are not valid indices into data, so the first byte is
        // looked at only when something was read.
        if (c.expected > 0) {
            EXPECT_EQ(out[0], data[c.start]);
        }
    }
    MemoryStream s(data, 2);
    EXPECT_EQ(s.readByte(), 0);
    EXPECT_EQ(s.readByte(), 1);
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(s.readByte(), -1);
}

TEST(Image, CreateFollowsThePitchRuleAndDepth) {
    struct Case {
        int32_t w, h;
        int displayDepth;
        bool useDisplayDepth;
        int32_t bits, pitch;
    };
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 16 bits take 6 bytes and get a pitch
    // of 8, and 5 take 10 and get 12. A display depth of 24 gives 32-bit pixels and 8 gives 16-bit
    // ones; without useDisplayDepth the depth is ignored.
    const Case cases[] = {
        {1, 3, 16, true, 16, 4},   {2, 3, 16, true, 16, 4},    {3, 3, 16, true, 16, 8},
        {3, 3, 16, false, 32, 12}, {-5, -2, 16, true, 16, 12}, // absolute values
        {3, 2, 24, true, 32, 12},  {3, 2, 8, true, 16, 8},
    };
    for (const auto &c : cases) {
        Image::setDisplayDepth(c.displayDepth);
        Image image;
        ASSERT_TRUE(image.create(c.w, c.h, c.useDisplayDepth));
        EXPECT_EQ(image.width(), std::abs(c.w));
        EXPECT_EQ(image.bitsPerPixel(), c.bits);
        EXPECT_EQ(image.bytesPerPixel(), c.bits / 8);
        EXPECT_EQ(image.pitch(), c.pitch) << c.w;
        EXPECT_EQ(image.sizeBytes(), c.pitch * std::abs(c.h));
        EXPECT_EQ(image.transparentColor, kNoColour);
        // Goes over the raw bytes, so the padding at the end of each row has to be zero as well.
        for (int32_t i = 0; i < image.sizeBytes(); ++i)
            ASSERT_EQ(image.pixels()[i], 0);
    }
    // Puts back the depth that later tests expect, after the table left it at 8.
    Image::setDisplayDepth(16);
    Image image;
    EXPECT_FALSE(image.create(0, 10, false));
    EXPECT_FALSE(image.create(4097, 4096, false)); // beyond the pixel cap
    EXPECT_TRUE(image.empty());
    // Red 0xFF becomes 31, green 0x80 becomes 32 and blue 0x40 becomes 8, packed as 0xF800 |
    // 0x0400 | 0x0008.
    EXPECT_EQ(quillet::toRgb565(0xFF8040), 0xFC08);
}

TEST(Image, CopyClipsAndSkipsTheKey) {
    for (bool sixteen : {false, true}) {
        Image source = pattern(10, 10, sixteen);
        // The raw value 3 is blue 3 of 31 in 16 bits, which corresponds to RGB 0x18, since the
        // conversion drops the low three bits of blue.
        const uint32_t keyRgb = sixteen ? 0x000018 : 0x000003; // pixel (2, 0) in either format
        source.transparentColor = int32_t(keyRgb);
        ASSERT_EQ(source.nativeColour(keyRgb), at(source, 2, 0));
        // Make the key appear inside the copied part too.
        if (sixteen)
            reinterpret_cast<uint16_t *>(source.row(1))[5] = uint16_t(source.nativeColour(keyRgb));
        else
            reinterpret_cast<uint32_t *>(source.row(1))[5] = keyRgb;

        Image target;
        ASSERT_TRUE(target.create(20, 12, sixteen));
        Image::fill(target, 0x123456, -1, -1, -1, -1, true);
        // Read back instead of written as a constant, because 16-bit storage changes the colour.
        const uint32_t background = at(target, 0, 0);
        // Source columns 3 to 9 land on target columns 0 to 6, and rows 0 to 3 on rows 8 to 11.
        // The key at (2, 0) is cut off, so the one planted at (5, 1) is what tests the skipping;
        // it falls on (2, 9).
        Image::copy(source, target, -3, 8, 0, 0, 10, 10, false);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                uint32_t expected = background;
                if (x < 7 && y >= 8) {
                    const uint32_t s = at(source, x + 3, y - 8);
                    if (s != source.nativeColour(keyRgb))
                        expected = s;
                }
                ASSERT_EQ(at(target, x, y), expected) << x << "," << y << " sixteen " << sixteen;
            }
        // Opaque copies the key too; a negative size means the whole source.
        Image::copy(source, target, 0, 0, -1, -1, -1, -1, true);
        EXPECT_EQ(at(target, 5, 1), source.nativeColour(keyRgb));
        EXPECT_EQ(at(target, 9, 9), at(source, 9, 9));
        EXPECT_EQ(at(target, 10, 0), background);
    }
}

TEST(Image, CopyIgnoresRectanglesOutsideAndMixedFormats) {
    Image source = pattern(4, 4, false);
    Image target;
    ASSERT_TRUE(target.create(6, 6, false));
    struct Case {
        int dx, dy, sx, sy, w, h;
    };
    // Each rectangle only touches an edge of the target or source, or has no width, so an error of
    // one in the clipping would draw something.
    const Case outside[] = {{6, 0, 0, 0, 4, 4},  {0, 6, 0, 0, 4, 4}, {-4, 0, 0, 0, 4, 4},
                            {0, -4, 0, 0, 4, 4}, {0, 0, 4, 0, 4, 4}, {0, 0, 0, 0, 0, 4}};
    for (const auto &c : outside) {
        Image::copy(source, target, c.dx, c.dy, c.sx, c.sy, c.w, c.h, true);
        for (int32_t i = 0; i < target.sizeBytes(); ++i)
            ASSERT_EQ(target.pixels()[i], 0) << c.dx << "," << c.dy;
    }
    // A source rectangle larger than the source reads only what exists.
    Image::copy(source, target, 3, 3, 2, 2, 50, 50, true);
    // From (2, 2) the source has only 2 x 2 pixels, which fill (3, 3) to (4, 4); the target's last
    // row and column stay 0.
    EXPECT_EQ(at(target, 3, 3), at(source, 2, 2));
    EXPECT_EQ(at(target, 4, 4), at(source, 3, 3));
    EXPECT_EQ(at(target, 5, 5), 0u);
    Image other = pattern(4, 4, true);
    // Copying between formats does nothing; pixels are not converted.
    Image::copy(other, target, 0, 0, -1, -1, -1, -1, true);
    EXPECT_EQ(at(target, 0, 0), 0u);
}

TEST(Image, StretchShrinkingBothWaysAveragesWithNeighbours) {
    for (bool sixteen : {false, true}) {
        Image source;
        ASSERT_TRUE(source.create(64, 64, sixteen));
        // Channels far apart so that every average is visible.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t rgb = uint32_t((x * 4) << 16 | (y * 4) << 8 | ((x + y) & 31) << 3);
                if (sixteen)
                    reinterpret_cast<uint16_t *>(source.row(y))[x] = quillet::toRgb565(rgb);
                else
                    reinterpret_cast<uint32_t *>(source.row(y))[x] = rgb;
            }
        // Repeats the rounding of each format exactly. In 32 bits each channel is halved before
        // adding, so 5 and 3 give 2 + 1 = 3; in 16 bits the channels are added first and give 4.
        auto mean = [&](uint32_t a, uint32_t b) -> uint32_t {
            if (!sixteen)
                return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
            const uint32_t r = (((a >> 11) & 31) + ((b >> 11) & 31)) / 2;
            const uint32_t g = (((a >> 5) & 63) + ((b >> 5) & 63)) / 2;
            const uint32_t bl = ((a & 31) + (b & 31)) / 2;
            return r << 11 | g << 5 | bl;
        };
        Image half;
        ASSERT_TRUE(half.create(32, 32, sixteen));
        Image::stretch(source, half, 0, 0, 32, 32, -1, -1, -1, -1, true);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The order of the two averages matters: the pixel below ends up with about half
                // the weight, and the pixel itself and its left neighbour with about a quarter
                // each. Column 0 has no left neighbour, and the last row would need source row 64,
                // which does not exist, so both leave that step out.
                uint32_t p = at(source, 2 * x, 2 * y);
                if (x > 0)
                    p = mean(p, at(source, 2 * x - 1, 2 * y));
                if (y < 31)
                    p = mean(p, at(source, 2 * x, 2 * y + 2));
                ASSERT_EQ(at(half, x, y), p) << x << "," << y << " sixteen " << sixteen;
            }
        // Shrinking one way only picks the nearest pixels.
        Image narrow;
        ASSERT_TRUE(narrow.create(32, 64, sixteen));
        // The height stays at 64, so no averaging takes place and each column x is simply source
        // column 2x.
        Image::stretch(source, narrow, 0, 0, 32, 64, -1, -1, -1, -1, true);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(at(narrow, x, y), at(source, 2 * x, y));
    }
}

TEST(Image, StretchStepsClipsAndKeys) {
    Image source = pattern(3, 2, false);
    source.transparentColor = int32_t(at(source, 1, 0));
    Image target;
    ASSERT_TRUE(target.create(8, 5, false));
    Image::fill(target, 0xABCDEF, -1, -1, -1, -1, true);
    // 3 -> 7 columns (step 1755/4096), 2 -> 4 rows (step 2048/4096), placed at (-2, 2): the rows
    // below the target are cut, the first two columns start the source at 2 * 3 / 7 = 0.
    Image::stretch(source, target, -2, 2, 7, 4, 0, 0, 3, 2, false);
    // Positions are 12-bit fixed point and count from the first visible column, not from the
    // hidden ones. Columns 0 to 4 therefore read source columns 0, 0, 0, 1, 1, and rows 2 to 4
    // read rows 0, 0, 1. The key at (1, 0) leaves the fill showing at columns 3 and 4 of rows 2
    // and 3.
    const int stepX = 3 * 4096 / 7;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t expected = 0xABCDEF;
            if (x < 5 && y >= 2) {
                const int sx = (x * stepX) >> 12, sy = ((y - 2) * 2048) >> 12;
                const uint32_t s = at(source, sx, sy);
                if (s != uint32_t(source.transparentColor))
                    expected = s;
            }
            ASSERT_EQ(at(target, x, y), expected) << x << "," << y;
        }
    // Opaque enlarging, where repeated source rows are copied from the row below.
    for (bool sixteen : {false, true}) {
        Image small = pattern(3, 2, sixteen);
        Image wide;
        ASSERT_TRUE(wide.create(7, 5, sixteen));
        // No key colour is set on small, so nothing is skipped although the last argument is
        // false. The row step is 8192 / 5 = 1638, which gives source rows 0, 0, 0, 1, 1.
        Image::stretch(small, wide, 0, 0, 7, 5, -1, -1, -1, -1, false);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(at(wide, x, y), at(small, (x * stepX) >> 12, (y * (2 * 4096 / 5)) >> 12))
                    << x << "," << y;
    }
    // A source rectangle running past the source never reads outside it (the sanitizer watches).
    Image big;
    ASSERT_TRUE(big.create(40, 40, false));
    // The requested 30 x 30 area starts at (1, 1), but the source is only 3 x 2. The scale still
    // follows the requested size, so the far corner has no source pixel and stays 0.
    Image::stretch(source, big, 0, 0, 40, 40, 1, 1, 30, 30, true);
    EXPECT_EQ(at(big, 0, 0), at(source, 1, 1));
    EXPECT_EQ(at(big, 39, 39), 0u);
    // Same size is a plain copy of the visible part.
    Image same;
    ASSERT_TRUE(same.create(3, 2, false));
    // Target column x shows source column x + 1; column 2 would need source column 3, so it is
    // left alone.
    Image::stretch(source, same, -1, 0, 3, 2, 0, 0, 3, 2, true);
    EXPECT_EQ(at(same, 0, 0), at(source, 1, 0));
    EXPECT_EQ(at(same, 1, 1), at(source, 2, 1));
    EXPECT_EQ(at(same, 2, 0), 0u);
}

TEST(Image, FillOutlinesOnlyTheEdgesInside) {
    Image image;
    ASSERT_TRUE(image.create(20, 20, false));
    // The rectangle spans columns -2 to 7 and rows 5 to 7. Its left edge lies outside and is not
    // moved to column 0, so row 6 has only the pixel at column 7.
    Image::fill(image, 0xFF0000, -2, 5, 10, 3, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool top = y == 5 && x <= 7, bottom = y == 7 && x <= 7, right = x == 7 && y >= 5 && y <= 7;
            ASSERT_EQ(at(image, x, y), (top || bottom || right) ? 0xFF0000u : 0u) << x << "," << y;
        }
    Image::fill(image, 0x00FF00, 18, 18, 5, 5, true);
    EXPECT_EQ(at(image, 19, 19), 0x00FF00u);
    EXPECT_EQ(at(image, 17, 19), 0u);
    // A width of 0 draws nothing, unlike the -1 that stands for the whole image.
    Image::fill(image, 0x00FF00, 0, 0, 0, 5, true);
    EXPECT_EQ(at(image, 0, 0), 0u);
}

TEST(Image, FillAndClearTheWholeImage) {
    for (bool sixteen : {false, true}) {
        // Odd widths leave 2 bytes of padding per row in the 16-bit format, for example 66 bytes
        // of pixels in a pitch of 68.
        for (int w : {1, 5, 33}) {
            Image image;
            ASSERT_TRUE(image.create(w, 7, sixteen));
            Image::clear(image, 0x336699);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(at(image, x, y), image.nativeColour(0x336699));
            Image::clear(image, 0);
            // Clearing to 0 has to reach the padding too, so this looks at all bytes and not just
            // the pixels.
            for (int32_t i = 0; i < image.sizeBytes(); ++i)
                ASSERT_EQ(image.pixels()[i], 0);
        }
    }
}

TEST(Image, LoadPicksTheDecoderByExtension) {
    MessageLog log;
    struct Case {
        const char16_t *path;
        const char16_t *message;
    };
    // The files are expected to be absent, so the wording of the message shows which way each
    // extension was sent. Only the last extension counts: "missing.jpeg.bak" is handled as a .bak
    // file.
    const Case cases[] = {
        {u"missing.Jpg", u"Error: missing.Jpg is not a supported image."},
        {u"missing.png", u"Error: missing.png is not a supported image."},
        {u"missing.JPEG", u"Error: can not find the image 'missing.JPEG'."},
        {u"missing.jpeg.bak", u"Error: can not find the image 'missing.jpeg.bak'."},
        {u"missing.GIF", u"Error: can not find the image 'missing.GIF'."},
    };
    for (const auto &c : cases) {
        // The log is shared by all cases and has to be emptied for the count of one to hold.
        log.messages.clear();
        Image image;
        EXPECT_FALSE(image.load(c.path, false));
        EXPECT_TRUE(image.empty());
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].text, c.message);
    }
}

TEST(Image, DrawingContextWorksOnTheImagesOwnPixels) {
    for (bool sixteen : {false, true}) {
        Image source = pattern(4, 3, sixteen);
        ASSERT_NE(source.context(), nullptr);
        // White survives the conversion to 16 bits unchanged, so reading it back from the image
        // gives exactly 0xFFFFFF in both formats.
        source.context()->setPixel(1, 1, 0xFFFFFF);
        EXPECT_EQ(source.pixelRgb(1, 1), 0xFFFFFFu);
        // The key is kept as RGB, hence pixelRgb and not pixel, which would give the raw 16-bit
        // value.
        source.transparentColor = int32_t(source.pixelRgb(2, 0));

        Image target;
        ASSERT_TRUE(target.create(10, 8, sixteen));
        Image::fill(target, 0x0000FF, -1, -1, -1, -1, true);
        // Source columns 1 to 3 go to target columns 5 to 7 and rows 0 to 2 to rows 4 to 6, so (3,
        // 2) ends up at (7, 6).
        Image::drawTo(source, *target.context(), 5, 4, 1, 0, false);
        // (srcX, srcY) = (1, 0) for the source's whole size: three columns exist, the key is left out.
        EXPECT_EQ(target.pixel(5, 4), source.pixel(1, 0));
        EXPECT_EQ(target.pixel(6, 4), target.nativeColour(0x0000FF)); // key pixel (2, 0)
        EXPECT_EQ(target.pixel(7, 6), source.pixel(3, 2));
        Image::drawTo(source, *target.context(), 0, 0, 0, 0, true);
        EXPECT_EQ(target.pixel(2, 0), source.pixel(2, 0));

        Image big;
        ASSERT_TRUE(big.create(8, 6, sixteen));
        // The source is 4 x 3, so every pixel is doubled in both directions: (5, 1) comes from the
        // key pixel (2, 0), and (7, 5) from (3, 2).
        Image::drawStretchedTo(source, *big.context(), 0, 0, 8, 6, -1, 0, 0, 0, true);
        EXPECT_EQ(big.pixel(0, 0), source.pixel(0, 0));
        EXPECT_EQ(big.pixel(7, 5), source.pixel(3, 2));
        EXPECT_EQ(big.pixel(5, 1), source.pixel(2, 0));
        // Removes the opaque result, so that a 0 at (5, 1) proves the key was skipped in the
        // second drawing.
        Image::clear(big, 0);
        Image::drawStretchedTo(source, *big.context(), 0, 0, 8, 6, -1, 0, 0, 0, false);
        EXPECT_EQ(big.pixel(5, 1), 0u);
    }
    Image empty;
    // An image without pixels has no context, so callers must create or load it before drawing.
    EXPECT_EQ(empty.context(), nullptr);
}
