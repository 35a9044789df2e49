/*
 * Pins the number formats and lookup tables that the other maths rests on: fixed-point
 * conversions, image stretch steps, integer and fixed square roots, and the 4096-entry sine table.
 * Conversions are compared bit for bit, because truncating, flooring and rounding differ only in
 * the last bit. The roots and the table are swept over a range and held to the error their
 * resolution allows. Inputs that don't fit, such as NaN and values that are too large, have fixed
 * results as well.
 */
#include "base/FixedPoint.h"
#include "base/SinCosTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillet;

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTableStep = kTwoPi / 4096;
} // namespace

TEST(MathFixedPoint, TruncatesTowardZero) {
    struct Case {
        float value;
        uint32_t bits; // raw 16.16 word
    };
    // -2.4 * 65536 is -157286.4 and truncates to -157286, or 0xFFFD999A; flooring would end in
    // 9999. Values beyond the range stop at the largest or smallest word, and NaN becomes 0.
    const Case cases[] = {
        {2.4f, 0x00026666u},     {-2.4f, 0xFFFD999Au},        {1.0f, 0x00010000u},
        {-1.0f, 0xFFFF0000u},    {-0.75f, 0xFFFF4000u},       {-1.0f / 131072, 0x0u},
        {0.99999994f, 0xFFFFu},  {-0.99999994f, 0xFFFF0001u}, {-32768.0f, 0x80000000u},
        {40000.0f, 0x7FFFFFFFu}, {-40000.0f, 0x80000000u},    {std::numeric_limits<float>::quiet_NaN(), 0u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(static_cast<uint32_t>(toFixed(c.value)), c.bits) << c.value;
}

TEST(MathFixedPoint, ConvertsBackExactlyForRepresentableValues) {
    const int32_t raws[] = {0, 1, -1, 0x8000, -0x8000, 0x26666, -0x26666, 0x7FFF0000, INT32_MIN};
    for (int32_t raw : raws) {
        EXPECT_EQ(fromFixed(raw), static_cast<float>(static_cast<double>(raw) / 65536.0)) << raw;
        // The bound is 2^24, because a float holds 24 significant bits. 0x7FFF0000 and INT32_MIN
        // therefore get only the check above.
        if (raw > -0x1000000 && raw < 0x1000000) { // exact in a float: the round trip is lossless
            EXPECT_EQ(toFixed(fromFixed(raw)), raw) << raw;
        }
    }
    EXPECT_EQ(truncToInt(-7.9), -7);
    // A plain cast of a double this large is undefined in C++, so the conversion has to clamp.
    EXPECT_EQ(truncToInt(1e300), INT32_MAX);
}

// The other formats pin their raw bits, like 16.16 above: a helper with the wrong shift or rounding
// moves every one of them.
TEST(MathFixedPoint, OtherFormatsPinTheirBits) {
    EXPECT_EQ(toFixed3_13(1.0f), 0x2000);
    EXPECT_EQ(toFixed3_13(-0.70710677f), -5792); // trunc(-5792.6)
    EXPECT_EQ(toFixed3_13(2.4f), 19660);
    // In double, 0.1 + 0.2 lands just past 0.3 and keeps its 16.16 value; through float it would not.
    EXPECT_EQ(toFixedFromDouble(0.1 + 0.2), 0x4CCC);
    // As a float this would round to 1.0 and give 0x10000.
    EXPECT_EQ(toFixedFromDouble(1.0 - 1e-12), 0xFFFF);
    EXPECT_EQ(toFixedHalfUp(2.4f), 0x26666);          // 157286.39 + 0.5
    EXPECT_EQ(toFixedHalfUp(0.5f / 65536.0f * 3), 2); // 1.5 + 0.5
    EXPECT_EQ(toFixedHalfUp(-2.4f), -0x26665);        // half added before truncating toward zero
    // The raw value needs 64 bits: 3 * 2^31 / 65536 = 98304.
    EXPECT_EQ(fixedToDouble(int64_t(3) << 31), 98304.0);
    EXPECT_EQ(fixedToDouble(-0x18000), -1.5);
    // Stretch steps: 4096 per source pixel, truncated.
    EXPECT_EQ(stretchStep(10, 10), 4096);
    // Source size first, then target size: 10 * 4096 / 3 = 13653.3.
    EXPECT_EQ(stretchStep(10, 3), 13653);
    EXPECT_EQ(stretchStep(1, 3), 1365);
    // Three steps reach 40959, one short of 40960, where pixel 10 would begin. Truncating the step
    // keeps the position inside a source of 10 pixels.
    EXPECT_EQ(stretchPixelOf(3 * 13653), 9);
    EXPECT_EQ(stretchPixelOf(4095), 0);
}

TEST(MathFixedPoint, IntegerSquareRootIsTheFloor) {
    struct Case {
        uint32_t value, root;
    };
    // 0xFFFE0001 is 65535 squared, so the value just below it must still give 65534.
    const Case cases[] = {{0, 0},
                          {1, 1},
                          {3, 1},
                          {4, 2},
                          {24, 4},
                          {25, 5},
                          {0xFFFE0000u, 65534},
                          {0xFFFE0001u, 65535},
                          {0xFFFFFFFFu, 65535}};
    for (const auto &c : cases)
        EXPECT_EQ(isqrt(c.value), c.root) << c.value;
    // The counter is 64 bits wide because a 32-bit one could never pass the limit and end the
    // loop. Steps grow with n, so small values are sampled densely and the sweep stays short. (r +
    // 1) squared can reach 2^32, which also needs the wider type.
    for (uint64_t n = 0; n <= 0xFFFFFFFFu; n += 9973 + (n >> 6)) {
        const uint64_t r = isqrt(static_cast<uint32_t>(n));
        ASSERT_TRUE(r * r <= n && n < (r + 1) * (r + 1)) << n;
    }
}

TEST(MathFixedPoint, FixedSqrtFollowsTheLibraryOverItsRange) {
    for (float x = 0.0f; x < 4.0f; x += 0.0137f) {
        const double exact = std::sqrt(static_cast<double>(x));
        const double ours = fixedSqrt(x);
        // The root is floored to 15 fractional bits.
        EXPECT_LE(ours, exact + 1e-6) << x;
        EXPECT_GT(ours, exact - 1.0 / 32768 - 1e-6) << x;
    }
    EXPECT_EQ(fixedSqrt(1.0f), 1.0f);
    EXPECT_EQ(fixedSqrt(0.25f), 0.5f);
    // Input outside 0 to 4 is clamped: negatives give 0, and 9 gives the largest root the format
    // holds, just under 2.
    EXPECT_EQ(fixedSqrt(-1.0f), 0.0f);
    EXPECT_EQ(fixedSqrt(9.0f), 65535.0f / 32768.0f);
}

TEST(MathSinCosTable, IndexTruncatesAndWraps) {
    struct Case {
        float angle;
        int32_t index;
    };
    // A radian is about 652 entries. -0.001 becomes -0.65 and truncates to 0, while -0.002 becomes
    // -1.3, truncates to -1 and wraps to 4095.
    const Case cases[] = {{0.0f, 0},
                          {-0.001f, 0},
                          {-0.002f, 4095},
                          {0.002f, 1},
                          {1.5707964f, 1024},
                          {-1.5707964f, 3072},
                          {3.1415927f, 2048},
                          {100.0f, static_cast<int32_t>(100.0f * SinCosTable::kScale) & 4095},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1e30f, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SinCosTable::index(c.angle), c.index) << c.angle;
}

TEST(MathSinCosTable, MatchesTheLibraryWithinTheQuantisation) {
    for (float a = -20.0f; a < 20.0f; a += 0.0371f) {
        const double s = std::sin(static_cast<double>(a)), c = std::cos(static_cast<double>(a));
        EXPECT_NEAR(SinCosTable::sin(a), s, kTableStep + 1e-5) << a;
        EXPECT_NEAR(SinCosTable::cos(a), c, kTableStep + 1e-5) << a;
    }
    for (int32_t i = 0; i < SinCosTable::kSize; i += 37) {
        // Reading by index involves no truncated angle, so the entries themselves must be accurate
        // to 1e-6.
        EXPECT_NEAR(SinCosTable::sinAt(i), std::sin(i * kTableStep), 1e-6) << i;
        EXPECT_NEAR(SinCosTable::cosAt(i), std::cos(i * kTableStep), 1e-6) << i;
    }
    EXPECT_EQ(SinCosTable::sinAt(4096 + 5), SinCosTable::sinAt(5));
}

TEST(MathSinCosTable, IsPreparedOnce) {
    // The result is ignored because an earlier test may already have built the table. Only the
    // second call has a known answer.
    SinCosTable::prepare();
    EXPECT_FALSE(SinCosTable::prepare());
}
