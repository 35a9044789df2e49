#pragma once
// The two layouts of pixel memory the program draws into: 16-bit RGB565 (the handheld's own screen
// format) and 32-bit 0x00RRGGBB. Rows run top to bottom; a row's length in bytes is its pitch.

#include "base/Colour.h"

#include <cstdint>

namespace quillet::platform {

enum class PixelFormat { Rgb565, Xrgb8888 };

constexpr int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::Rgb565 ? 2 : 4;
}

// The platform layer's names for the shared colour conversions: 0x00RRGGBB to RGB565 keeping the top
// 5, 6 and 5 bits, and back with each channel's top bits repeated (0xFFFF is 0xFFFFFF).
constexpr std::uint16_t reduceTo565(std::uint32_t colour) {
    return toRgb565(colour);
}
constexpr std::uint32_t widenFrom565(std::uint16_t v) {
    return fromRgb565(v);
}

} // namespace quillet::platform
