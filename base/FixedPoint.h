#pragma once

#include <cstdint>

namespace quillet {

// 16.16 fixed point: the value times 65536 in a signed 32-bit word. Mesh positions, texture
// coordinates and camera-space depth live in this form because the per-vertex work is integer only.
inline constexpr int32_t kFixedOne = 0x10000;

// Truncates toward zero like a C cast, but defined for every input: values beyond the 32-bit range
// saturate and NaN gives 0, so a stray huge float can never turn into undefined behaviour.
constexpr int32_t truncToInt(double value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Float to 16.16, truncated toward zero: 2.4 becomes 0x26666 and -2.4 becomes -0x26666.
constexpr int32_t toFixed(float value) {
    return truncToInt(static_cast<double>(value) * 65536.0);
}

// 16.16 to float: the integer as a float times 1/65536.
constexpr float fromFixed(int32_t value) {
    return static_cast<float>(value) * (1.0f / 65536.0f);
}

// Float to 16.16 with half a step added before truncating toward zero: rounds to nearest for values
// from -0.5/65536 up.
constexpr int32_t toFixedHalfUp(float value) {
    return truncToInt(static_cast<double>(value) * 65536.0 + 0.5);
}

// A double to 16.16, truncated toward zero, without rounding it to float first (for values worked out
// in double, such as unit normals).
constexpr int32_t toFixedFromDouble(double value) {
    return truncToInt(value * 65536.0);
}

// A 16.16 value held in 64 bits (a product of two 8-bit-shifted 16.16 values, say) as a double.
constexpr double fixedToDouble(int64_t value) {
    return static_cast<double>(value) * (1.0 / 65536.0);
}

// 3.13 fixed point: the value times 8192. The rotation part of the render pipeline's matrix is kept in
// it, so that a product with a position shifted to 7 fractional bits fits 32 bits.
inline constexpr int kMatrixFractionBits = 13;
constexpr int32_t toFixed3_13(float value) {
    return truncToInt(static_cast<double>(value) * double(1 << kMatrixFractionBits));
}

// 11 fractional bits: the rotation of a model transform, applied to positions shifted to 11 bits.
constexpr int32_t toFixed11(float value) {
    return truncToInt(static_cast<double>(value) * 2048.0);
}

// Steps of picture stretching: source pixels per destination pixel with 12 fractional bits, so that
// 4096 is one source pixel per destination pixel.
inline constexpr int kStretchStepBits = 12;
inline constexpr int64_t kStretchStepOne = int64_t(1) << kStretchStepBits;
// The step that covers |sourceLength| pixels in |destinationLength| (truncated, as the original did).
constexpr int64_t stretchStep(int32_t sourceLength, int32_t destinationLength) {
    return (int64_t(sourceLength) * kStretchStepOne) / destinationLength;
}
// The whole source pixels of |steps| (a multiple of a step).
constexpr int32_t stretchPixelOf(int64_t steps) {
    return int32_t(steps >> kStretchStepBits);
}

// Floor of the square root of a 32-bit unsigned value (0-65535).
constexpr uint32_t isqrt(uint32_t value) {
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > value)
        bit >>= 2;
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// Square root through the integer root, for 0 <= x < 4: isqrt(trunc(x * 2^30)) / 32768. The light
// tables are built with it. Inputs below 0 give 0 and inputs of 4 or more give the largest result
// (just under 2) rather than wrapping.
constexpr float fixedSqrt(float x) {
    const double scaled = static_cast<double>(x) * 1073741824.0;
    uint32_t raw = 0;
    if (scaled >= 4294967295.0)
        raw = UINT32_MAX;
    else if (scaled > 0.0)
        raw = static_cast<uint32_t>(scaled);
    return static_cast<float>(isqrt(raw)) / 32768.0f;
}

} // namespace quillet
