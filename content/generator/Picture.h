#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillet::content {

// An RGB picture (0x00RRGGBB per pixel) that the procedural painters draw into and the GIF and
// JPEG writers encode.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    uint32_t &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Wrapping access, for textures that must tile without seams.
    uint32_t &wrap(int x, int y) {
        x = ((x % width) + width) % width;
        y = ((y % height) + height) % height;
        return at(x, y);
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

inline int channel(uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

inline uint32_t rgb(int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

// Mixes a towards b by t in [0, 1].
inline uint32_t mix(uint32_t a, uint32_t b, double t) {
    auto one = [&](int shift) {
        return static_cast<int>(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t + 0.5);
    };
    return rgb(one(16), one(8), one(0));
}

inline uint32_t shade(uint32_t colour, double factor) {
    return rgb(static_cast<int>(channel(colour, 16) * factor + 0.5),
               static_cast<int>(channel(colour, 8) * factor + 0.5),
               static_cast<int>(channel(colour, 0) * factor + 0.5));
}

} // namespace quillet::content
