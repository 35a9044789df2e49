#pragma once

#include <cstdint>

namespace quillet {

// Colours are 0x00RRGGBB words: red in bits 16-23, green in 8-15, blue in 0-7, top byte 0.
// A channel is one of the three 8-bit fields (0-255).

// The three channels of a colour, each 0-255.
struct Rgb {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;

    constexpr Rgb() = default;
    constexpr explicit Rgb(int32_t r, int32_t g, int32_t b) : r(r), g(g), b(b) {}
    constexpr bool operator==(const Rgb &) const = default;
};

// (r << 16) | (g << 8) | b for channels 0-255; bits outside a channel are dropped, so the top byte
// stays 0 whatever the caller passes.
constexpr uint32_t packRgb(uint32_t r, uint32_t g, uint32_t b) {
    return ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr uint32_t packRgb(const Rgb &c) {
    return packRgb(static_cast<uint32_t>(c.r), static_cast<uint32_t>(c.g), static_cast<uint32_t>(c.b));
}

constexpr Rgb unpackRgb(uint32_t c) {
    return Rgb(static_cast<int32_t>((c >> 16) & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF),
               static_cast<int32_t>(c & 0xFF));
}

// (R + G + B) / 3, 0-255.
constexpr uint32_t greyAverage(uint32_t c) {
    return (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
}

constexpr uint32_t invertRgb(uint32_t c) {
    return ~c & 0xFFFFFF;
}

// Per-channel sum clamped to 255, with one carry trick for all three channels: the lowest bit of red
// and green is dropped first to make room for the carry of the channel below, which then stays set
// there (an error of one step at most); the carry out of red stays in bit 24, the pixel's unused top
// byte.
constexpr uint32_t addSaturate(uint32_t a, uint32_t b) {
    const uint32_t s = (a & 0xFEFEFF) + (b & 0xFEFEFF);
    const uint32_t k = s & 0x1010100;
    return s | (k - (k >> 8));
}

// Per channel b + ((a - b) * t >> 8), t in 0-256 (clamped): t = 0 gives b, t = 256 gives a.
constexpr uint32_t lerpRgb(uint32_t a, uint32_t b, int32_t t) {
    t = t < 0 ? 0 : (t > 256 ? 256 : t);
    const Rgb ca = unpackRgb(a), cb = unpackRgb(b);
    return packRgb(static_cast<uint32_t>(cb.r + (((ca.r - cb.r) * t) >> 8)),
                   static_cast<uint32_t>(cb.g + (((ca.g - cb.g) * t) >> 8)),
                   static_cast<uint32_t>(cb.b + (((ca.b - cb.b) * t) >> 8)));
}

// RGB565 keeps the top 5, 6 and 5 bits of red, green and blue: red in bits 11-15, green 5-10,
// blue 0-4.
constexpr uint16_t toRgb565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// Back to 0x00RRGGBB, each channel's top bits repeated into its low bits so that 0xFFFF is white
// 0xFFFFFF and toRgb565 gives the same 565 value again.
constexpr uint32_t fromRgb565(uint16_t p) {
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return packRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// The 5, 6 and 5 bit channels of an RGB565 value.
constexpr Rgb unpackRgb565(uint16_t p) {
    return Rgb((p >> 11) & 0x1F, (p >> 5) & 0x3F, p & 0x1F);
}
constexpr uint16_t packRgb565(const Rgb &c) {
    return static_cast<uint16_t>(((c.r & 0x1F) << 11) | ((c.g & 0x3F) << 5) | (c.b & 0x1F));
}

} // namespace quillet
