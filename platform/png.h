#pragma once
// PNG pictures of pixel memory: screenshots of frames, and pictures read back for comparison. The
// output depends only on the pixels (no time stamps, fixed compression), so the same frame always
// gives the same bytes.

#include "platform/pixels.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace quillet::platform {

// A view of pixel memory to be written: `pitch` is the length of one row in bytes (at least
// width * bytesPerPixel(format)); rows run top to bottom.
struct PixelView {
    const void *pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format = PixelFormat::Xrgb8888;
};

// A decoded picture: width * height pixels 0x00RRGGBB, rows top to bottom without padding.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Larger pictures are refused when reading, so that a hostile header cannot ask for gigabytes.
constexpr int kPngMaxSide = 16384;
constexpr std::uint64_t kPngMaxPixels = 64ull * 1024 * 1024;

// Encodes the pixels as an 8-bit RGB PNG. RGB565 channels are widened by repeating their top bits
// (0x1F -> 0xFF), so that a 565 picture read back and reduced again gives the same values. Empty
// result on a bad view (null pixels, non-positive sizes, pitch too small) or encoder failure.
std::optional<std::vector<std::uint8_t>> encodePng(const PixelView &view);
bool writePngFile(const std::filesystem::path &hostPath, const PixelView &view);

// Decodes any PNG (palette, grey, 16-bit, interlaced) into 0x00RRGGBB. Alpha is dropped: the colour
// channels are kept as stored. Empty result on a damaged or oversized picture.
std::optional<PngPicture> decodePng(std::span<const std::uint8_t> bytes);
std::optional<PngPicture> readPngFile(const std::filesystem::path &hostPath);

} // namespace quillet::platform
