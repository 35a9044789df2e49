#include "framework/BlendLayer.h"

#include <cstddef>

namespace quillet {

void blendPixels(platform::PixelBlock block, std::uint32_t target, int strength) {
    if (!block.pixels || strength == 0)
        return;
    // Every pixel of a channel with the same value moves to the same place, so each channel's
    // moves are worked out once for all its values and the pixels only look them up: a fade blends
    // the whole screen once a step.
    int red[256], green[256], blue[256];
    const auto fill = [strength](int *table, int values, int towards) {
        for (int c = 0; c < values; ++c)
            table[c] = c + (((towards - c) * strength) >> 8);
    };
    const int tr = (target >> 16) & 0xFF, tg = (target >> 8) & 0xFF, tb = target & 0xFF;
    auto *base = static_cast<std::uint8_t *>(block.pixels);
    if (block.format == platform::PixelFormat::Rgb565) {
        // The target's channels in the pixel's own widths, so each channel moves within its bits.
        fill(red, 32, tr >> 3);
        fill(green, 64, tg >> 2);
        fill(blue, 32, tb >> 3);
        for (int y = 0; y < block.height; ++y) {
            auto *row =
                reinterpret_cast<std::uint16_t *>(base + static_cast<std::ptrdiff_t>(y) * block.pitch);
            for (int x = 0; x < block.width; ++x) {
                const int p = row[x];
                row[x] = static_cast<std::uint16_t>((red[p >> 11] << 11) | (green[(p >> 5) & 0x3F] << 5) |
                                                    blue[p & 0x1F]);
            }
        }
        return;
    }
    fill(red, 256, tr);
    fill(green, 256, tg);
    fill(blue, 256, tb);
    for (int y = 0; y < block.height; ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(base + static_cast<std::ptrdiff_t>(y) * block.pitch);
        for (int x = 0; x < block.width; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (p & 0xFF000000u) | (static_cast<std::uint32_t>(red[(p >> 16) & 0xFF]) << 16) |
                     (static_cast<std::uint32_t>(green[(p >> 8) & 0xFF]) << 8) |
                     static_cast<std::uint32_t>(blue[p & 0xFF]);
        }
    }
}

} // namespace quillet
