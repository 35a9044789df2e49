/*
 * Measures, scales and compares vectors, reads them from text and converts them to and from 16.16
 * integers. Whatever needs a unit direction goes through normalize, so a zero cross product, as
 * from parallel inputs, comes back as the zero vector instead of dividing by zero. For text, the
 * UTF-16 overload narrows to bytes and hands over to the byte overload, which trims the ends and
 * has readNumber judge each piece between semicolons. One bad piece discards the whole vector.
 */
#include "base/Vec3.h"

#include "base/FixedPoint.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quillet {

float length(const Vec3 &v) {
    return static_cast<float>(std::sqrt(static_cast<double>(lengthSquared(v))));
}

void normalize(Vec3 &v) {
    const float s = lengthSquared(v);
    if (s == 0.0f || std::fabs(s - 1.0f) < kTolerance)
        return;
    v *= 1.0f / static_cast<float>(std::sqrt(static_cast<double>(s)));
}

Vec3 normalized(Vec3 v) {
    normalize(v);
    return v;
}

Vec3 crossNormalized(const Vec3 &a, const Vec3 &b) {
    return normalized(cross(a, b));
}

Vec3 triangleNormal(const Vec3 &a, const Vec3 &b, const Vec3 &c) {
    // The corner order decides the side: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0), and swapping two
    // corners flips it. A triangle without area gives the zero vector.
    return normalized(cross(b - a, c - b));
}

float dotNormalized(Vec3 &a, Vec3 &b) {
    normalize(a);
    normalize(b);
    return dot(a, b);
}

float angleBetween(const Vec3 &a, const Vec3 &b) {
    const float lengths = length(b) * length(a);
    if (lengths == 0.0f)
        return 0.0f;
    float c = dot(a, b) / lengths;
    // Rounding can leave the quotient just outside -1 to 1 for parallel vectors, where acos would
    // return NaN.
    if (c < -1.0f)
        c = -1.0f;
    else if (c > 1.0f)
        c = 1.0f;
    return static_cast<float>(std::acos(static_cast<double>(c)));
}

void lerp(Vec3 &p, const Vec3 &q, float t) {
    addScaled(p, q - p, t);
}

void moveToward(Vec3 &p, const Vec3 &q, float d) {
    Vec3 e = q - p;
    // Written as a negated comparison so that a NaN distance also ends with p set to q.
    if (!(length(e) > kTolerance)) {
        p = q;
        return;
    }
    normalize(e);
    addScaled(p, e, d);
}

bool nearlyEqual(const Vec3 &a, const Vec3 &b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

namespace {

bool isPadding(char c) {
    return c == ' ' || c == '\t' || c == '(' || c == ')';
}

// One piece: white space, then a decimal number; what follows the number is ignored.
bool readNumber(std::string_view piece, float &out) {
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t' || piece[i] == '\n' || piece[i] == '\r'))
        ++i;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus.
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    // A sign must be followed by the digits themselves, and "inf" or "nan" are not coordinates.
    if (i >= piece.size() || !((piece[i] >= '0' && piece[i] <= '9') || piece[i] == '.'))
        return false;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(piece.data() + i, piece.data() + piece.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

} // namespace

std::optional<Vec3> parseVec3(std::string_view text) {
    while (!text.empty() && isPadding(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isPadding(text.back()))
        text.remove_suffix(1);
    float values[3];
    // After the last semicolon the rest becomes empty, so "1;2" fails on its third piece. Text
    // after a third semicolon is never looked at: "1;2;3;4" gives (1, 2, 3).
    for (float &value : values) {
        const size_t cut = text.find(';');
        if (!readNumber(text.substr(0, cut), value))
            return std::nullopt;
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    }
    return Vec3(values[0], values[1], values[2]);
}

std::optional<Vec3> parseVec3(std::u16string_view text) {
    // Only ASCII can be part of a number; anything else becomes a byte no number starts with.
    std::string narrow(text.size(), '\x7f');
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] < 0x80)
            narrow[i] = static_cast<char>(text[i]);
    return parseVec3(std::string_view(narrow));
}

std::array<int32_t, 3> toFixed(const Vec3 &v) {
    return {toFixed(v.x), toFixed(v.y), toFixed(v.z)};
}

Vec3 fromFixed(int32_t x, int32_t y, int32_t z) {
    return Vec3(fromFixed(x), fromFixed(y), fromFixed(z));
}

} // namespace quillet
