#pragma once
// The two layouts of pixel memory the program draws into: 16-bit RGB565 (the handheld's own screen
// format) and 32-bit 0x00RRGGBB. Rows run top to bottom; a row's length in bytes is its pitch.

#include <cstdint>

namespace quillet::platform {

enum class PixelFormat { Rgb565, Xrgb8888 };

constexpr int bytesPerPixel(PixelFormat format) { return format == PixelFormat::Rgb565 ? 2 : 4; }

// 0x00RRGGBB to RGB565, keeping the top 5, 6 and 5 bits of red, green and blue.
constexpr std::uint16_t reduceTo565(std::uint32_t colour) {
    return static_cast<std::uint16_t>(((colour >> 8) & 0xF800) | ((colour >> 5) & 0x07E0) | ((colour >> 3) & 0x001F));
}

// RGB565 to 0x00RRGGBB, widening each channel by repeating its top bits so that 0 stays 0 and the
// largest value becomes 0xFF; reduceTo565 gives the original back.
constexpr std::uint32_t widenFrom565(std::uint16_t v) {
    const std::uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

} // namespace quillet::platform
