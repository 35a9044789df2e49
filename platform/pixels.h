#pragma once
// The two layouts of pixel memory the program draws into: 16-bit RGB565 (the handheld's own screen
// format) and 32-bit 0x00RRGGBB. Rows run top to bottom; a row's length in bytes is its pitch.

#include <cstdint>

namespace quillet::platform {

enum class PixelFormat { Rgb565, Xrgb8888 };

constexpr int bytesPerPixel(PixelFormat format) { return format == PixelFormat::Rgb565 ? 2 : 4; }

} // namespace quillet::platform
