/*
 * Checks rotations, quaternions and affine matrices against the C library's sine and cosine,
 * results worked by hand, and identities such as a matrix times its inverse. Cases mostly sit in
 * local tables: a factory builds a matrix or quaternion, transformPoint or transformVector applies
 * it, and nearlyEqual compares the result. Tolerances for rotations start from the step of the
 * sine table, because angles are truncated to a table entry before use. EXPECT_EQ appears where
 * elements must be copied or kept unchanged, so no rounding is allowed there. Vectors are columns:
 * translation is applied by transformPoint and ignored by transformVector.
 */
#include "base/Matrix.h"
#include "base/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillet;

namespace {

// One table entry spans about 0.001534 radians. Sine and cosine never change faster than their
// angle, so truncating the angle moves a matrix element by at most this much.
constexpr float kTableStep = 6.2831853f / 4096;

std::string str(const Vec3 &v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Catches infinities as well as NaN, the two things a division by a zero determinant would leave
// behind.
bool isFinite(const Matrix &M) {
    for (const auto &row : M.m)
        for (float e : row)
            if (!std::isfinite(e))
                return false;
    return true;
}

// The same rotation with the library's sine and cosine of the exact angle.
Matrix libraryRotation(char axis, float angle) {
    // Worked out in double and rounded once, so the reference's own error is far below the table
    // step.
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    // Only four elements are written below; the others must already be those of the identity.
    Matrix M;
    // The two axes that turn: y and z for 'x', x and z for 'y', x and y for 'z'.
    const int i = axis == 'x' ? 1 : 0, j = axis == 'z' ? 1 : 2;
    M.m[i][i] = c, M.m[j][j] = c;
    // The pair (x, z) runs against the cyclic order z to x, so the signs swap for 'y'. A quarter
    // turn about Y therefore takes +X to -Z.
    M.m[i][j] = axis == 'y' ? s : -s;
    M.m[j][i] = axis == 'y' ? -s : s;
    return M;
}

} // namespace

TEST(MathRotation, AxisRotationsFollowTheLibraryWithinTheTableStep) {
    // Includes negative angles and 7.0, which is past a full turn and must wrap. -0.0015 is
    // shorter than one table step, so it truncates to entry 0 and gives no turn at all.
    const float angles[] = {0.0f, 0.3f, 1.5707964f, -1.0f, 2.5f, 3.1415927f, -2.9f, 7.0f, -0.0015f};
    for (char axis : {'x', 'y', 'z'})
        for (float a : angles) {
            const Matrix M = axis == 'x'   ? Matrix::rotationX(a)
                             : axis == 'y' ? Matrix::rotationY(a)
                                           : Matrix::rotationZ(a);
            EXPECT_TRUE(nearlyEqual(M, libraryRotation(axis, a), kTableStep + 1e-5f)) << axis << " " << a;
            // Each comparison converts to 0 or 1, which leaves the unit vector of the chosen axis.
            const Vec3 axisVector(axis == 'x', axis == 'y', axis == 'z');
            // The axis has length 3, so this fails unless fromAxisAngle normalises it. The
            // tolerance is far below a table step because both matrices must come from the same
            // table entry.
            EXPECT_TRUE(nearlyEqual(M, Matrix::fromAxisAngle(AxisAngle(axisVector * 3.0f, a)), 1e-6f))
                << axis << " " << a;
        }
}

TEST(MathRotation, RightHandedQuarterTurns) {
    struct Case {
        Matrix M;
        Vec3 in, out;
    };
    const float q = 1.5707964f;
    // The last case shows the truncation: 0.01 is 6.5 steps, becomes entry 6 and turns by 0.0092.
    // The error of 0.0008 stays inside the 2e-3 allowed below.
    const Case cases[] = {
        {Matrix::rotationY(q), Vec3(1, 0, 0), Vec3(0, 0, -1)},
        {Matrix::rotationX(q), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Matrix::rotationZ(q), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Matrix::rotationX(0.01f), Vec3(0, 1, 0), Vec3(0, 0.99995f, 0.01f)},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(nearlyEqual(transformVector(c.M, c.in), c.out, 2e-3f)) << str(transformVector(c.M, c.in));
}

TEST(MathRotation, QuaternionAndItsMatrixRotateAlike) {
    struct Case {
        AxisAngle rotation;
        Vec3 v;
    };
    const Case cases[] = {
        {AxisAngle(Vec3(0, 1, 0), 1.0f), Vec3(1, 0, 0)},
        {AxisAngle(Vec3(1, 2, 3), 0.7f), Vec3(-4, 5, 1)},
        {AxisAngle(Vec3(0, 0, -2), -2.5f), Vec3(3, 1, 7)},
        {AxisAngle(Vec3(1, 1, 0), 3.1415927f), Vec3(0, 0, 2)},
        {AxisAngle(Vec3(-3, 0.5f, 2), 5.0f), Vec3(1, 1, 1)},
    };
    for (const auto &c : cases) {
        const Quaternion q = Quaternion::fromAxisAngle(c.rotation);
        // Truncation may change how far the quaternion turns but not its length, since the sine
        // and cosine of one entry still have squares that add up to 1.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        const Vec3 byQuaternion = rotate(q, c.v);
        const Vec3 byItsMatrix = transformPoint(Matrix::fromQuaternion(q), c.v);
        // Rounding errors grow with the vector, so the tolerance is scaled by its length, about
        // 6.5 for (-4, 5, 1).
        EXPECT_TRUE(nearlyEqual(byQuaternion, byItsMatrix, 1e-5f * length(c.v)))
            << str(byQuaternion) << " " << str(byItsMatrix);
        // The quaternion reads the table at the half angle, so the two paths are quantised differently.
        const Vec3 byAxisMatrix = transformPoint(Matrix::fromAxisAngle(c.rotation), c.v);
        // A half angle short by one step makes the full angle short by two, and the matrix can be
        // off by one more, which gives the bound of 3 steps.
        EXPECT_TRUE(nearlyEqual(byQuaternion, byAxisMatrix, 3 * kTableStep * length(c.v)))
            << str(byQuaternion) << " " << str(byAxisMatrix);
    }
}

TEST(MathRotation, ZeroAxisGivesIdentityMatrixButZeroQuaternion) {
    // With no direction to turn about, the angle of 1 has no effect. The quaternion comes back all
    // zeros, so the unit length checked in the other tests can't be relied on for a zero axis.
    const AxisAngle none(Vec3(0, 0, 0), 1.0f);
    EXPECT_EQ(Matrix::fromAxisAngle(none), Matrix::identity());
    EXPECT_EQ(Quaternion::fromAxisAngle(none), Quaternion(0, 0, 0, 0));
}

TEST(MathRotation, RotationBetweenTwoDirections) {
    struct Case {
        Vec3 from, to;
        // Axis for the half turn when the directions are opposite and their cross product gives
        // none. With nullopt the choice is left to rotationBetween.
        std::optional<Vec3> fallback;
        std::optional<Vec3> halfTurnAxis; // expected axis when the directions are opposite
    };
    // In the case with fallback (1, 1, 0), the part along the unit direction (0, 1, 0) is removed
    // and (1, 0, 0) is left as the axis. A null halfTurnAxis skips the axis check, either because
    // the turn is not a half turn or because the axis is left open.
    const Case cases[] = {
        {Vec3(0, 1, 0), Vec3(0, -1, 0), std::nullopt, std::nullopt},
        {Vec3(0, 0, 1), Vec3(0, 0, -1), std::nullopt, Vec3(0, 1, 0)},
        {Vec3(1, 0, 0), Vec3(-3, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1)},
        {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(1, 0, 0)},
        {Vec3(0, 2, 0), Vec3(0, -1, 0), Vec3(1, 1, 0), Vec3(1, 0, 0)}, // only the square part of the axis
        {Vec3(1, 2, 3), Vec3(-1, -2, -3), std::nullopt, std::nullopt},
        {Vec3(0, 0, 1), Vec3(0.6f, 0, 0.8f), std::nullopt, std::nullopt},
        {Vec3(0, 0, 5), Vec3(3, 0, 0), std::nullopt, std::nullopt},
        {Vec3(1, 2, 3), Vec3(-2, 0.5f, 1), std::nullopt, std::nullopt},
        {Vec3(0, 1, 0), Vec3(0.01f, 1, 0), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const Quaternion q = Quaternion::rotationBetween(c.from, c.to, c.fallback);
        const std::string label = str(c.from) + " -> " + str(c.to);
        // Opposite directions have a zero cross product, and normalising it carelessly would give
        // NaN. Stopping here keeps that from showing up as a string of confusing failures below.
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
            << label;
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << label;
        const Vec3 landed = transformVector(Matrix::fromQuaternion(q), normalized(c.from));
        // Leaves room for two table steps, about 0.0031, the most a truncated half angle can cost.
        EXPECT_TRUE(nearlyEqual(landed, normalized(c.to), 4e-3f)) << label << " lands at " << str(landed);
        if (c.halfTurnAxis) {
            // w is the cosine of half the angle, so it is 0 at 180 degrees. The sine is then 1,
            // and x, y, z are the unit axis itself.
            EXPECT_NEAR(q.w, 0.0f, 1e-3f) << label; // a half turn
            EXPECT_TRUE(nearlyEqual(Vec3(q.x, q.y, q.z), *c.halfTurnAxis, 1e-5f)) << label;
        }
    }
    // Compared exactly: directions that differ only in length must give the identity itself, not a
    // tiny turn left by rounding. A zero vector has no direction and gives the identity too.
    EXPECT_EQ(Quaternion::rotationBetween(Vec3(1, 1, 0), Vec3(2, 2, 0)), Quaternion::identity());
    EXPECT_EQ(Quaternion::rotationBetween(Vec3(1, 2, 3), Vec3(2, 4, 6)), Quaternion::identity());
    EXPECT_EQ(Quaternion::rotationBetween(Vec3(0, 0, 0), Vec3(1, 0, 0)), Quaternion::identity());
}

TEST(MathMatrix, ProductsApplyTheRightFactorFirst) {
    const Matrix T = Matrix::fromTranslation(Vec3(10, 0, 0));
    const Matrix R = Matrix::rotationZ(1.5707964f);
    const Vec3 p(1, 0, 0);
    // Rotate then move, and move then rotate.
    EXPECT_TRUE(nearlyEqual(transformPoint(T * R, p), Vec3(10, 1, 0), 2e-3f));
    // The point is at distance 11 when it turns, so one table step could move it by 0.017. That is
    // why this tolerance is ten times wider.
    EXPECT_TRUE(nearlyEqual(transformPoint(R * T, p), Vec3(0, 11, 0), 2e-2f));
    EXPECT_TRUE(nearlyEqual(transformVector(T * R, p), Vec3(0, 1, 0), 2e-3f)); // no translation

    const Matrix A =
        Matrix::fromAxisAngle(AxisAngle(Vec3(1, 2, 3), 0.8f)) * Matrix::fromTranslation(Vec3(1, -2, 5));
    const Matrix B = Matrix::rotationY(-0.4f) * Matrix::fromTranslation(Vec3(0, 4, 1));
    const Vec3 q(3, -1, 2);
    EXPECT_TRUE(nearlyEqual(transformPoint(A * B, q), transformPoint(A, transformPoint(B, q)), 1e-5f));
    Matrix C = A;
    // postMultiply works in place and puts its second argument on the right, so C becomes C * B.
    postMultiply(C, B);
    EXPECT_EQ(C, A * B);
    // The bottom row of an affine product has to stay 0, 0, 0, 1; its first and last elements are
    // sampled here.
    EXPECT_EQ((A * B).m[3][0], 0.0f);
    EXPECT_EQ((A * B).m[3][3], 1.0f);
}

TEST(MathMatrix, TranslationAndRotationParts) {
    Matrix M = Matrix::rotationX(0.5f);
    setTranslation(M, Vec3(1, 2, 3));
    EXPECT_EQ(getTranslation(M), Vec3(1, 2, 3));
    EXPECT_EQ(M.m[1][1], Matrix::rotationX(0.5f).m[1][1]); // rotation untouched

    Matrix N = Matrix::fromTranslation(Vec3(-4, 0, 9));
    // The destination comes first: N takes M's rotation and keeps its own translation.
    copyRotation(N, M);
    EXPECT_EQ(getTranslation(N), Vec3(-4, 0, 9));
    EXPECT_EQ(transformVector(N, Vec3(0, 1, 0)), transformVector(M, Vec3(0, 1, 0)));

    resetRotation(N);
    EXPECT_EQ(N, Matrix::fromTranslation(Vec3(-4, 0, 9)));
    setIdentity(N);
    EXPECT_EQ(N, Matrix::identity());
}

TEST(MathMatrix, InvertAffine) {
    Matrix scaled = Matrix::fromTranslation(Vec3(3, -1, 2));
    // Uneven scales, one of them negative, with determinant -4. A transpose would invert a pure
    // rotation but fails on this matrix.
    scaled.m[0][0] = 2, scaled.m[1][1] = 0.5f, scaled.m[2][2] = -4;
    const Matrix cases[] = {
        Matrix::identity(),
        Matrix::fromTranslation(Vec3(5, 6, -7)),
        Matrix::rotationY(1.2f) * Matrix::fromTranslation(Vec3(1, 2, 3)),
        Matrix::fromAxisAngle(AxisAngle(Vec3(1, -1, 2), 2.0f)) * scaled,
    };
    for (const auto &M : cases) {
        Matrix inverse = M;
        invertAffine(inverse);
        EXPECT_TRUE(nearlyEqual(M * inverse, Matrix::identity(), 1e-5f));
        EXPECT_TRUE(nearlyEqual(inverse * M, Matrix::identity(), 1e-5f));
    }

    Matrix flat = Matrix::fromTranslation(Vec3(1, 2, 3));
    // The determinant is now 0 and no inverse exists, so only finite elements and an intact corner
    // are asked for.
    flat.m[1][1] = 0; // a zero-scale axis
    invertAffine(flat);
    EXPECT_TRUE(isFinite(flat));
    EXPECT_EQ(flat.m[3][3], 1.0f);
}

TEST(MathMatrix, LookAt) {
    struct Case {
        Vec3 eye, target, up;
    };
    const Case cases[] = {
        {Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 1, 0)},
        {Vec3(5, 3, 2), Vec3(-1, 0, 4), Vec3(0, 1, 0)},
        {Vec3(0, 4800, 0), Vec3(0, 1, -0.1f), Vec3(0, 1, 0)}, // nearly straight down
        {Vec3(1, 1, 1), Vec3(2, 1, 1), Vec3(0, 0, 1)},
    };
    for (const auto &c : cases) {
        // The last argument picks the direction: true maps world to camera, false maps camera to
        // world. Each is the inverse of the other, as the product below confirms.
        const Matrix view = Matrix::lookAt(c.eye, c.target, c.up, true);
        const Matrix placement = Matrix::lookAt(c.eye, c.target, c.up, false);
        const float distance = length(c.target - c.eye);
        // The camera looks along its own +Z, so the target lands on that axis at its distance from
        // the eye.
        EXPECT_TRUE(nearlyEqual(transformPoint(view, c.target), Vec3(0, 0, distance), 1e-3f))
            << str(transformPoint(view, c.target));
        EXPECT_TRUE(nearlyEqual(transformPoint(view, c.eye), Vec3(0, 0, 0), 1e-3f));
        EXPECT_EQ(getTranslation(placement), c.eye);
        EXPECT_TRUE(nearlyEqual(view * placement, Matrix::identity(), 1e-5f));
        // Camera Y leans toward the up vector.
        EXPECT_GT(dot(transformVector(placement, Vec3(0, 1, 0)), c.up), 0.0f);
    }
    // Looking along +Z with Y up, world +X is to the right.
    const Matrix view = Matrix::lookAt(Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 1, 0), true);
    EXPECT_EQ(transformVector(view, Vec3(1, 0, 0)), Vec3(1, 0, 0));
    // The eye is at z = -10, so the world's origin lies 10 units ahead of it.
    EXPECT_EQ(transformPoint(view, Vec3(0, 0, 0)), Vec3(0, 0, 10));
}
