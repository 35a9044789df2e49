/*
 * Builds, combines and inverts affine transforms for column vectors, with the rotation in the
 * upper-left 3x3 part and the translation in the last column. The builders start from a default
 * Matrix and rely on it being the identity, since they write only some of its entries. In a
 * product the right-hand matrix acts first.
 */
#include "base/Matrix.h"

#include "base/SinCosTable.h"

#include <cmath>

namespace quillet {

Matrix Matrix::fromTranslation(const Vec3 &t) {
    Matrix M;
    setTranslation(M, t);
    return M;
}

namespace {

// The rotation in the plane of axes i and j that turns axis i toward axis j by a positive angle.
Matrix planeRotation(int i, int j, float angle) {
    const float s = SinCosTable::sin(angle), c = SinCosTable::cos(angle);
    Matrix M;
    // Only these four entries change, so the third axis stays fixed. With i = 0, j = 1, s = 1 and
    // c = 0, the point (1, 0, 0) goes to (0, 1, 0).
    M.m[i][i] = c, M.m[i][j] = -s;
    M.m[j][i] = s, M.m[j][j] = c;
    return M;
}

} // namespace

Matrix Matrix::rotationX(float angle) {
    return planeRotation(1, 2, angle);
}
Matrix Matrix::rotationY(float angle) {
    // The pair is (2, 0), z toward x, to keep the cyclic order of the other two; (0, 2) would turn
    // the opposite way.
    return planeRotation(2, 0, angle);
}
Matrix Matrix::rotationZ(float angle) {
    return planeRotation(0, 1, angle);
}

// Expects a unit quaternion and does not normalise it; another length would not give a pure
// rotation. For z = w = 0.7071 and x = y = 0 the first row is about (0, -1, 0), a quarter turn
// about z.
Matrix Matrix::fromQuaternion(const Quaternion &q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix M;
    M.m[0][0] = 1 - 2 * y * y - 2 * z * z, M.m[0][1] = 2 * (x * y - w * z), M.m[0][2] = 2 * (x * z + w * y);
    M.m[1][0] = 2 * (x * y + w * z), M.m[1][1] = 1 - 2 * x * x - 2 * z * z, M.m[1][2] = 2 * (y * z - w * x);
    M.m[2][0] = 2 * (x * z - w * y), M.m[2][1] = 2 * (y * z + w * x), M.m[2][2] = 1 - 2 * x * x - 2 * y * y;
    return M;
}

Matrix Matrix::fromAxisAngle(const AxisAngle &rotation) {
    Matrix M;
    const float l = length(rotation.axis);
    // An axis this short has no usable direction, and dividing by its length could blow up, so the
    // result is the identity.
    if (l < kTolerance)
        return M;
    const float x = rotation.axis.x / l, y = rotation.axis.y / l, z = rotation.axis.z / l;
    const float s = SinCosTable::sin(rotation.angle), c = SinCosTable::cos(rotation.angle);
    // For the axis (0, 0, 1) and c = 0, t is 1, so m[2][2] = 1 and points on the axis stay where
    // they are.
    const float t = 1 - c;
    M.m[0][0] = t * x * x + c, M.m[0][1] = t * x * y - s * z, M.m[0][2] = t * x * z + s * y;
    M.m[1][0] = t * x * y + s * z, M.m[1][1] = t * y * y + c, M.m[1][2] = t * y * z - s * x;
    M.m[2][0] = t * x * z - s * y, M.m[2][1] = t * y * z + s * x, M.m[2][2] = t * z * z + c;
    return M;
}

// The third axis points from the eye to the target. up only has to lean the right way, as u is
// worked out again at right angles to f and r, but it must not be parallel to the view direction.
Matrix Matrix::lookAt(const Vec3 &eye, const Vec3 &target, const Vec3 &up, bool asView) {
    const Vec3 f = normalized(target - eye);
    const Vec3 r = crossNormalized(up, f);
    const Vec3 u = crossNormalized(f, r);
    const Vec3 axes[3] = {r, u, f};
    Matrix M;
    for (int i = 0; i < 3; ++i) {
        const float a[3] = {axes[i].x, axes[i].y, axes[i].z};
        for (int j = 0; j < 3; ++j) {
            // The axes are orthonormal, so the transpose is the inverse: as rows they take world
            // to camera, as columns camera to world.
            if (asView)
                M.m[i][j] = a[j];
            else
                M.m[j][i] = a[j];
        }
        // The view's offset cancels the eye's own projection on each axis, so the eye lands on the
        // origin.
        M.m[i][3] = asView ? -dot(axes[i], eye) : (i == 0 ? eye.x : i == 1 ? eye.y : eye.z);
    }
    return M;
}

void setIdentity(Matrix &M) {
    M = Matrix();
}

void setTranslation(Matrix &M, const Vec3 &t) {
    M.m[0][3] = t.x, M.m[1][3] = t.y, M.m[2][3] = t.z;
}

Vec3 getTranslation(const Matrix &M) {
    return Vec3(M.m[0][3], M.m[1][3], M.m[2][3]);
}

// Copies the whole 3x3 part, scale included, and leaves M's translation and last row alone.
void copyRotation(Matrix &M, const Matrix &S) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M.m[i][j] = S.m[i][j];
}

void resetRotation(Matrix &M) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M.m[i][j] = i == j ? 1.0f : 0.0f;
}

// Builds the product in a separate matrix, which lets postMultiply assign it back to one of the
// factors.
Matrix multiply(const Matrix &A, const Matrix &B) {
    Matrix out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] =
                A.m[i][0] * B.m[0][j] + A.m[i][1] * B.m[1][j] + A.m[i][2] * B.m[2][j] + A.m[i][3] * B.m[3][j];
    return out;
}

void postMultiply(Matrix &A, const Matrix &B) {
    A = multiply(A, B);
}

// Treats p as having a fourth coordinate of 1 and ignores the last row, so there is no perspective
// divide.
Vec3 transformPoint(const Matrix &M, const Vec3 &p) {
    return Vec3(M.m[0][0] * p.x + M.m[0][1] * p.y + M.m[0][2] * p.z + M.m[0][3],
                M.m[1][0] * p.x + M.m[1][1] * p.y + M.m[1][2] * p.z + M.m[1][3],
                M.m[2][0] * p.x + M.m[2][1] * p.y + M.m[2][2] * p.z + M.m[2][3]);
}

// Leaves the translation out, as a direction has no position.
Vec3 transformVector(const Matrix &M, const Vec3 &v) {
    return Vec3(M.m[0][0] * v.x + M.m[0][1] * v.y + M.m[0][2] * v.z,
                M.m[1][0] * v.x + M.m[1][1] * v.y + M.m[1][2] * v.z,
                M.m[2][0] * v.x + M.m[2][1] * v.y + M.m[2][2] * v.z);
}

void invertAffine(Matrix &M) {
    const auto &a = M.m;
    // Cofactors of the 3x3 part; with the last row (0, 0, 0, 1) they are also the full matrix's.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float d = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // A determinant near 0 gets a huge factor instead of a division; exactly 0 takes the negative
    // one.
    const float reciprocal = std::fabs(d) < kTolerance ? (d > 0 ? 1e30f : -1e30f) : 1.0f / d;

    // The cofactors go in transposed, c00 to c02 down the first column. A separate result is
    // needed because a still refers to M's entries.
    Matrix r;
    r.m[0][0] = c00 * reciprocal;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * reciprocal;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * reciprocal;
    r.m[1][0] = c01 * reciprocal;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * reciprocal;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * reciprocal;
    r.m[2][0] = c02 * reciprocal;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * reciprocal;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * reciprocal;
    // Undoes the offset after the inverse rotation. With scale 2 and translation (6, 0, 0), x = 1
    // maps to 8; the inverse has 0.5 and -3, and 8 * 0.5 - 3 = 1.
    const Vec3 t = getTranslation(M);
    for (int i = 0; i < 3; ++i)
        r.m[i][3] = -(r.m[i][0] * t.x + r.m[i][1] * t.y + r.m[i][2] * t.z);
    M = r;
}

// The difference is absolute per entry, with the tolerance itself still accepted. The negated test
// makes a NaN count as unequal.
bool nearlyEqual(const Matrix &A, const Matrix &B, float tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(A.m[i][j] - B.m[i][j]) <= tolerance))
                return false;
    return true;
}

} // namespace quillet
