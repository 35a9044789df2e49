#include "DrawFixture.h"

using namespace quillet::platform;
using namespace quillet::platform::testing;

namespace {

// A source whose every pixel is different, in colours that survive the trip through RGB565.
std::uint32_t pattern(int x, int y) {
    return fromRgb565(static_cast<std::uint16_t>(x * 0x0841 + y * 0x2005 + 7));
}

void paint(Picture &pic) {
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x)
            pic->setPixel(x, y, pattern(x, y));
}

constexpr std::uint32_t kTarget = 0x00FF00;

} // namespace

TEST(DrawCopy, PlainCopiesClipBetweenAnyFormats) {
    struct Case {
        int x, y;
        Rect from;
    };
    const Case cases[] = {
        {2, 3, {0, 0, 5, 4}},   // inside
        {-2, -1, {1, 1, 6, 5}}, // off the top-left of the target
        {8, 6, {0, 0, 8, 8}},   // off the bottom-right of the target
        {1, 1, {-3, 4, 4, 12}}, // partly outside the source
        {20, 0, {0, 0, 4, 4}},  // wholly outside the target
    };
    for (PixelFormat sf : kFormats)
        for (PixelFormat df : kFormats)
            for (const Case &c : cases) {
                Picture source(7, 9, sf), target(11, 8, df, kTarget);
                paint(source);
                target->copyFrom(*source, c.x, c.y, c.from);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 11; ++x) {
                        const int sx = c.from.left + x - c.x, sy = c.from.top + y - c.y;
                        const bool copied = x >= c.x && y >= c.y && x < c.x + c.from.width() &&
                                            y < c.y + c.from.height() && sx >= 0 && sy >= 0 && sx < 7 &&
                                            sy < 9;
                        ASSERT_EQ(target.at(x, y), copied ? pattern(sx, sy) : kTarget)
                            << name(sf) << "->" << name(df) << " at " << x << "," << y;
                    }
            }
}

TEST(DrawCopy, ThirtyTwoBitColoursKeepTheirTopBitsIn565) {
    Picture source(2, 1, PixelFormat::Xrgb8888), target(2, 1, PixelFormat::Rgb565);
    source->setPixel(0, 0, 0x87C3FF);
    source->setPixel(1, 0, 0x070307);
    target->copyFrom(*source, 0, 0, {0, 0, 2, 1});
    EXPECT_EQ(target.raw(0, 0), toRgb565(0x87C3FF));
    EXPECT_EQ(target.raw(1, 0), 0u);
}

TEST(DrawCopy, OverlappingCopyWithinOnePicture) {
    for (PixelFormat format : kFormats) {
        Picture pic(9, 5, format);
        paint(pic);
        pic->copyFrom(*pic, 2, 1, {0, 0, 7, 4}); // down and right over itself
        for (int y = 1; y < 5; ++y)
            for (int x = 2; x < 9; ++x)
                ASSERT_EQ(pic.at(x, y), pattern(x - 2, y - 1)) << name(format) << " " << x << "," << y;
        EXPECT_EQ(pic.at(0, 0), pattern(0, 0));
    }
}

TEST(DrawCopy, KeyedCopyLeavesTheKeyOut) {
    constexpr std::uint32_t kKey = 0xFF00FF;
    for (PixelFormat sf : kFormats)
        for (PixelFormat df : kFormats) {
            Picture source(6, 4, sf), target(6, 4, df, kTarget);
            paint(source);
            for (int x = 0; x < 6; ++x)
                source->setPixel(x, x % 4, kKey);
            // Differs from the key only below the bits a 16-bit picture keeps.
            source->setPixel(5, 3, 0xFC03FA);
            target->copyKeyedFrom(*source, 0, 0, {0, 0, 6, 4}, kKey);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x) {
                    const bool key = y == x % 4 || (x == 5 && y == 3 && sf == PixelFormat::Rgb565);
                    const std::uint32_t expected = key ? kTarget : *source->pixel(x, y);
                    const std::uint32_t got = target.at(x, y);
                    if (df == PixelFormat::Rgb565) {
                        ASSERT_EQ(toRgb565(got), toRgb565(expected)) << name(sf) << "->565 " << x << "," << y;
                    } else {
                        ASSERT_EQ(got, expected) << name(sf) << "->8888 " << x << "," << y;
                    }
                }
        }
}

TEST(DrawCopy, StretchedCopyScales) {
    for (PixelFormat format : kFormats) {
        // Each pixel of a 2 x 3 picture becomes a 3 x 3 block.
        Picture small(2, 3, format), big(8, 10, format, kTarget);
        paint(small);
        big->stretchFrom(*small, {1, 0, 7, 9}, {0, 0, 2, 3});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 7 && y < 9;
                ASSERT_EQ(big.at(x, y), inside ? pattern((x - 1) / 3, y / 3) : kTarget)
                    << name(format) << " " << x << "," << y;
            }

        // Halving takes one pixel of each 2 x 2 block, the same one every time.
        Picture source(8, 8, format), half(4, 4, format);
        paint(source);
        half->stretchFrom(*source, {0, 0, 4, 4}, {0, 0, 8, 8});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(half.at(x, y), pattern(2 * x + 1, 2 * y + 1)) << name(format);

        // Off the target's left edge the visible part keeps its place in the picture.
        Picture clipped(6, 3, format, kTarget);
        clipped->stretchFrom(*small, {-3, 0, 3, 3}, {0, 0, 2, 3}); // 6 wide, half of it visible
        EXPECT_EQ(clipped.at(0, 1), pattern(1, 1));
        EXPECT_EQ(clipped.at(2, 1), pattern(1, 1));
        EXPECT_EQ(clipped.at(3, 1), kTarget);

        // A key is left out of a stretch too, and empty rectangles draw nothing.
        Picture keyed(4, 6, format, kTarget);
        keyed->stretchFrom(*small, {0, 0, 4, 6}, {0, 0, 2, 3}, pattern(1, 2));
        EXPECT_EQ(keyed.at(3, 5), kTarget);
        EXPECT_EQ(keyed.at(2, 4), kTarget);
        EXPECT_EQ(keyed.at(0, 5), pattern(0, 2));
        const std::vector<std::uint32_t> before = keyed.memory;
        keyed->stretchFrom(*small, {0, 0, 0, 6}, {0, 0, 2, 3});
        keyed->stretchFrom(*small, {0, 0, 4, 6}, {1, 1, 1, 3});
        keyed->stretchFrom(*small, {4, 0, 2, 6}, {0, 0, 2, 3}); // inverted box
        EXPECT_EQ(keyed.memory, before);
    }
}
