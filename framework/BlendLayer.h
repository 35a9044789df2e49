#pragma once
// The full-window layer of a fade, blending the back buffer towards a colour each time it is shown.

#include "framework/Window.h"
#include "platform/windows.h"

#include <cstdint>

namespace quillet {

// Blends every pixel towards a colour: c + ((target - c) * strength) / 256 per channel.
void blendPixels(platform::PixelBlock block, std::uint32_t target, int strength);

// Applied to the back buffer in place each time it is shown.
class BlendLayer : public PaintLayer {
public:
    explicit BlendLayer(std::uint32_t target) : target(target & 0xFFFFFF) {}
    void apply(BackBuffer &buffer) override { blendPixels(buffer.block(), target, strength); }
    std::uint32_t target;
    int strength = 0;
};

} // namespace quillet
