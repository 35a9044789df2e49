/*
 * Checks the arithmetic on colours packed as 0xRRGGBB, including the exact rounding and carries of
 * the fast integer forms. Hand-worked values pin the edge cases, a per-channel model checks
 * saturating addition on random pairs, and the 16-bit format is tried with every value it can
 * hold.
 */
#include "base/Colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace quillet;

TEST(MathColour, PackUnpackGreyAndInvert) {
    EXPECT_EQ(packRgb(0x12, 0x34, 0x56), 0x123456u);
    EXPECT_EQ(packRgb(0x1FF, 0, 0x100), 0xFF0000u); // stray high bits never reach the top byte
    // The top byte is ignored when unpacking.
    EXPECT_EQ(unpackRgb(0xFF123456u), Rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(packRgb(unpackRgb(0xA0B0C0)), 0xA0B0C0u);
    EXPECT_EQ(greyAverage(0xFFFFFF), 255u);
    // The division drops the remainder: 1 / 3 gives 0. In the next case (48 + 96 + 144) / 3 is 96,
    // or 0x60.
    EXPECT_EQ(greyAverage(0x010000), 0u);
    EXPECT_EQ(greyAverage(0x306090), 0x60u);
    EXPECT_EQ(invertRgb(0x123456), 0xEDCBA9u);
    EXPECT_EQ(invertRgb(0xFF000000u), 0xFFFFFFu);
}

// The weight t belongs to the first colour and runs from 0 to 256, so 0 gives b and 256 gives a.
// Values outside are clamped: -5 acts as 0 and 999 as 256. Halfway between 0 and 255 is 127.5,
// which becomes 0x7F.
TEST(MathColour, LerpEndPointsAndMiddle) {
    struct Case {
        uint32_t a, b;
        int32_t t;
        uint32_t out;
    };
    const Case cases[] = {
        {0xFF8000, 0x0080FF, 0, 0x0080FF},   {0xFF8000, 0x0080FF, 256, 0xFF8000},
        {0xFFFFFF, 0x000000, 128, 0x7F7F7F}, {0x000000, 0xFFFFFF, 128, 0x7F7F7F}, // the shift rounds down
        {0x204060, 0x204060, 77, 0x204060},  {0x102030, 0x405060, -5, 0x405060},
        {0x102030, 0x405060, 999, 0x102030},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lerpRgb(c.a, c.b, c.t), c.out) << std::hex << c.a << " " << c.b << " " << c.t;
}

TEST(MathColour, AddSaturateClampsEachChannel) {
    const uint32_t sum = addSaturate(0xF0F0F0, 0x202020);
    EXPECT_EQ(sum & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(sum >> 24, 1u); // the carry out of red stays in the top byte
    EXPECT_EQ(addSaturate(0x000000, 0x123456), 0x123456u);
    // Red and green lose their lowest bit, which takes the carry of the channel below instead.
    EXPECT_EQ(addSaturate(0x0101FE, 0x010101), 0x0000FFu);
    // Blue is 0xFF + 0x01 = 0x100, so it clamps to 0xFF and its carry sets green's lowest bit.
    EXPECT_EQ(addSaturate(0x0101FF, 0x010101), 0x0001FFu);

    // The fixed seed gives the same 2000 pairs on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const uint32_t p = random() & 0xFFFFFF, q = random() & 0xFFFFFF;
        const Rgb x = unpackRgb(p), y = unpackRgb(q);
        // Models the packed sum one channel at a time: red and green are added without their
        // lowest bit, which is then set if the channel below went over 255. Blue has no channel
        // below and keeps full precision.
        const int r = (x.r & 0xFE) + (y.r & 0xFE), g = (x.g & 0xFE) + (y.g & 0xFE), b = x.b + y.b;
        const Rgb expected(std::min(255, r) | (g > 255), std::min(255, g) | (b > 255), std::min(255, b));
        ASSERT_EQ(unpackRgb(addSaturate(p, q)), expected) << std::hex << p << " " << q;
    }
}

TEST(MathColour, Rgb565) {
    struct Case {
        uint32_t colour;
        uint16_t packed;
    };
    // 0x123456 keeps the top 5, 6 and 5 bits: 2, 13 and 10, which pack to 0x11AA. 0x070307 has
    // only bits that are cut off, so it becomes 0.
    const Case cases[] = {{0xFFFFFF, 0xFFFF}, {0xFF0000, 0xF800}, {0x00FF00, 0x07E0}, {0x0000FF, 0x001F},
                          {0x070307, 0x0000}, {0x123456, 0x11AA}, {0x000000, 0x0000}};
    for (const auto &c : cases)
        EXPECT_EQ(toRgb565(c.colour), c.packed) << std::hex << c.colour;
    // Widening and packing again must lose nothing. The counter is 32 bits wide because a 16-bit
    // one would wrap at 0xFFFF and never end the loop.
    for (uint32_t p = 0; p <= 0xFFFF; ++p)
        ASSERT_EQ(toRgb565(fromRgb565(static_cast<uint16_t>(p))), p);
    EXPECT_EQ(fromRgb565(0xFFFF), 0xFFFFFFu);
    EXPECT_EQ(fromRgb565(0x0000), 0x000000u);
    // These are the raw channel values, up to 31, 63 and 31, not widened to 255.
    EXPECT_EQ(unpackRgb565(0xF81F), Rgb(31, 0, 31));
    EXPECT_EQ(packRgb565(Rgb(31, 63, 0)), 0xFFE0);
}
