/*
 * Exercises the vector helpers: normalising, products, angles, movement, parsing from text and
 * conversion to fixed point. Several of them, such as normalize, lerp, moveToward and
 * dotNormalized, change their arguments in place, so the tests work on copies or local vectors and
 * inspect them after the call. Zero vectors and coinciding points recur in the cases because they
 * have no direction and would otherwise lead to a division by zero.
 */
#include "base/Vec3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace quillet;

namespace {
// Float == treats 0 and -0 as equal and so would miss a flipped sign; comparing the bits does not.
bool sameBits(const Vec3 &a, const Vec3 &b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
} // namespace

TEST(MathVector, NormalizeLeavesZeroAndUnitVectorsAlone) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(0, 0, 0)},
        {Vec3(1, 0, 0), Vec3(1, 0, 0)},
        {Vec3(0, -1, 0), Vec3(0, -1, 0)},
        {Vec3(0.6f, 0.8f, 0), Vec3(0.6f, 0.8f, 0)}, // squared length rounds to exactly 1
        {Vec3(3, 0, -4), Vec3(0.6f, 0, -0.8f)},
        {Vec3(0, 1e-3f, 0), Vec3(0, 1, 0)},
        {Vec3(-2, -2, -2), Vec3(-0.57735026f, -0.57735026f, -0.57735026f)},
    };
    for (const auto &c : cases) {
        Vec3 v = c.in;
        normalize(v);
        // Where the expected result equals the input, the vector must come back bit for bit.
        // Dividing a unit vector by a length that is slightly off would disturb its last bits.
        if (c.in == c.out) {
            EXPECT_TRUE(sameBits(v, c.in)) << c.in.x << " " << c.in.y << " " << c.in.z;
        } else {
            EXPECT_TRUE(nearlyEqual(v, c.out, 1e-6f)) << c.in.x << " " << c.in.y << " " << c.in.z;
        }
    }
}

TEST(MathVector, ProductsAndNormals) {
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(cross(x, y), z);
    EXPECT_EQ(cross(y, z), x);
    EXPECT_EQ(cross(z, x), y);
    EXPECT_EQ(cross(Vec3(1, 2, 3), Vec3(4, 5, 6)), Vec3(-3, 6, -3));
    EXPECT_EQ(dot(Vec3(1, 2, 3), Vec3(4, -5, 6)), 12.0f);
    // The cross product is (0, 0, 6), and with a tolerance of 0 it must normalise to exactly (0,
    // 0, 1).
    EXPECT_TRUE(nearlyEqual(crossNormalized(Vec3(2, 0, 0), Vec3(0, 3, 0)), z, 0));
    // Counter-clockwise seen from +Y.
    EXPECT_TRUE(nearlyEqual(triangleNormal(Vec3(0, 0, 0), Vec3(0, 0, 4), Vec3(4, 0, 4)), y, 1e-6f));
    EXPECT_FLOAT_EQ(length(Vec3(2, 3, 6)), 7.0f);
    EXPECT_FLOAT_EQ(lengthSquared(Vec3(2, 3, 6)), 49.0f);

    // Not const, because dotNormalized writes the unit vectors back into both.
    Vec3 a(2, 0, 0), b(0, 3, 3);
    EXPECT_FLOAT_EQ(dotNormalized(a, b), 0.0f);
    EXPECT_EQ(a, x); // both arguments are left normalised
    EXPECT_TRUE(nearlyEqual(b, Vec3(0, 0.70710677f, 0.70710677f), 1e-6f));
}

TEST(MathVector, AngleBetween) {
    struct Case {
        Vec3 a, b;
        float angle;
    };
    const Case cases[] = {
        {Vec3(1, 0, 0), Vec3(0, 5, 0), 1.5707964f},
        {Vec3(1, 1, 0), Vec3(3, 3, 0), 0.0f},
        {Vec3(0, 2, 0), Vec3(0, -1, 0), 3.1415927f}, // rounding past -1 is clamped, not NaN
        {Vec3(1, 0, 0), Vec3(1, 1, 0), 0.78539819f},
        {Vec3(0, 0, 0), Vec3(1, 0, 0), 0.0f}, // a zero vector has no direction
    };
    // The arc cosine is very steep near 1 and -1: a rounding error of 6e-8 in the cosine already
    // shifts the angle by about 3.5e-4, hence the wide tolerance.
    for (const auto &c : cases)
        EXPECT_NEAR(angleBetween(c.a, c.b), c.angle, 1e-3f) << c.a.x << " " << c.a.y << " " << c.b.y;
}

TEST(MathVector, LerpAndMoveToward) {
    Vec3 p(0, 0, 0);
    lerp(p, Vec3(10, -4, 2), 0.25f);
    EXPECT_EQ(p, Vec3(2.5f, -1, 0.5f));

    struct Case {
        Vec3 p, q;
        // A distance in units, unlike the fraction lerp takes. Moving 6 toward a goal 4 away ends
        // 2 beyond it.
        float d;
        Vec3 out;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(10, 0, 0), 3, Vec3(3, 0, 0)},
        {Vec3(0, 0, 0), Vec3(0, 4, 0), 6, Vec3(0, 6, 0)}, // passes the goal: no clamp
        {Vec3(1, 1, 1), Vec3(1, 1, 1), 5, Vec3(1, 1, 1)}, // already there
        {Vec3(5, 0, 0), Vec3(0, 0, 0), 1, Vec3(4, 0, 0)},
    };
    for (const auto &c : cases) {
        Vec3 v = c.p;
        moveToward(v, c.q, c.d);
        EXPECT_TRUE(nearlyEqual(v, c.out, 1e-6f)) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(MathVector, ParsesThreeNumbers) {
    struct Case {
        const char *text;
        bool ok;
        Vec3 value;
    };
    // Brackets, spaces and tabs around the numbers are skipped, and whatever follows the third
    // number is ignored. An empty field, an infinity or a number too large for a float rejects the
    // whole text.
    const Case cases[] = {
        {"1.5;0;-2", true, Vec3(1.5f, 0, -2)},
        {"(1.5; 0; -2)", true, Vec3(1.5f, 0, -2)},
        {" \t( 1.5 ;\t0; -2 ) \t", true, Vec3(1.5f, 0, -2)},
        {"+1;.5;-2e1", true, Vec3(1, 0.5f, -20)},
        {"1;2;3;4", true, Vec3(1, 2, 3)},
        {"0;-1;0", true, Vec3(0, -1, 0)},
        {"1;2", false, Vec3()},
        {"", false, Vec3()},
        {"()", false, Vec3()},
        {"a;b;c", false, Vec3()},
        {"1;;3", false, Vec3()},
        {"1,5;0;2", true, Vec3(1, 0, 2)}, // a comma ends the number, as in the C reader
        {"inf;0;0", false, Vec3()},
        {"1e99;0;0", false, Vec3()},
        {"-;1;2", false, Vec3()},
    };
    for (const auto &c : cases) {
        const auto parsed = parseVec3(std::string_view(c.text));
        // Must stop the test on a mismatch, since the parsed value is dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
    EXPECT_EQ(parseVec3(u"(0.25; -1; 3)"), Vec3(0.25f, -1, 3));
    // U+00B2 is a superscript two, which must not be taken for the digit 2.
    EXPECT_FALSE(parseVec3(u"1;\u00B2;3").has_value());
}

TEST(MathVector, ConvertsToAndFromFixedPoint) {
    // Each component is converted on its own to a raw 16.16 value, truncated toward zero: -2.4
    // becomes -157286, which is -0x26666.
    const auto fixed = toFixed(Vec3(-1, 3, -2.4f));
    EXPECT_EQ(fixed[0], -65536);
    EXPECT_EQ(fixed[1], 196608);
    EXPECT_EQ(fixed[2], -0x26666);
    EXPECT_EQ(fromFixed(-65536, 0x8000, 0x26666), Vec3(-1, 0.5f, 0x26666 / 65536.0f));
}
