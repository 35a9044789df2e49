#pragma once

#include "base/AxisAngle.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"

namespace quillet {

// A 4x4 affine transform in floats acting on column vectors: a point p maps to M p, the translation
// is the fourth column (m[0][3], m[1][3], m[2][3]) and the last row stays (0, 0, 0, 1). A product
// A B applies B first, then A.
struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; // [row][column]

    // The identity.
    constexpr Matrix() = default;

    constexpr bool operator==(const Matrix &) const = default;

    static constexpr Matrix identity() { return Matrix(); }
    // The identity with translation t.
    static Matrix fromTranslation(const Vec3 &t);

    // Rotations by angle radians about one world axis, right-handed: rotationX of a small positive
    // angle moves (0, 1, 0) toward +Z. Sine and cosine come from the table.
    static Matrix rotationX(float angle);
    static Matrix rotationY(float angle);
    static Matrix rotationZ(float angle);
    // The rotation of a unit quaternion; translation 0.
    static Matrix fromQuaternion(const Quaternion &q);
    // The rotation by an axis and angle (table sine and cosine); a zero axis gives the identity.
    static Matrix fromAxisAngle(const AxisAngle &rotation);
    // asView: the view matrix mapping world points into camera space (X right, Y up, Z forward, so a
    // point ahead of the eye has positive Z). Otherwise the placement matrix of an object at eye
    // facing target, the inverse of the view.
    static Matrix lookAt(const Vec3 &eye, const Vec3 &target, const Vec3 &up, bool asView);
};

void setIdentity(Matrix &M);
// Only the translation column changes.
void setTranslation(Matrix &M, const Vec3 &t);
inline void setTranslation(Matrix &M, float x, float y, float z) {
    setTranslation(M, Vec3(x, y, z));
}
Vec3 getTranslation(const Matrix &M);
// The 3x3 part of M becomes that of S; M's translation is kept.
void copyRotation(Matrix &M, const Matrix &S);
// The 3x3 part becomes the identity; the translation is kept.
void resetRotation(Matrix &M);

// A B.
Matrix multiply(const Matrix &A, const Matrix &B);
inline Matrix operator*(const Matrix &A, const Matrix &B) {
    return multiply(A, B);
}
// A := A B.
void postMultiply(Matrix &A, const Matrix &B);

// M p with the translation; there is no perspective divide.
Vec3 transformPoint(const Matrix &M, const Vec3 &p);
// M v without the translation.
Vec3 transformVector(const Matrix &M, const Vec3 &v);

// Replaces M by its inverse. A matrix whose 3x3 part is singular (a zero-scale axis) does not fail:
// the reciprocal determinant becomes +-1e30 and the result is large but finite.
void invertAffine(Matrix &M);

// Every entry within tolerance.
bool nearlyEqual(const Matrix &A, const Matrix &B, float tolerance);

} // namespace quillet
