#pragma once
// A small picture of either format with its drawing context, for the drawing tests.

#include "base/Colour.h"
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quillet::platform::testing {

using quillet::fromRgb565;
using quillet::toRgb565;

struct Picture {
    std::vector<std::uint32_t> memory; // 32-bit words keep both formats aligned
    std::unique_ptr<DrawContext> context;

    Picture(int width, int height, PixelFormat format, std::uint32_t background = 0) {
        const int pitch = pixelPitch(format, width);
        memory.assign(static_cast<std::size_t>(pitch / 4) * height, 0);
        context = DrawContext::over(memory.data(), width, height, pitch, format);
        EXPECT_NE(context, nullptr);
        context->fillRect({0, 0, width, height}, background);
    }
    DrawContext &operator*() const { return *context; }
    DrawContext *operator->() const { return context.get(); }
    std::uint32_t at(int x, int y) const { return *context->pixel(x, y); }
    // The raw pixel in its own format, including any spare bits.
    std::uint32_t raw(int x, int y) const {
        const auto *row = reinterpret_cast<const std::uint8_t *>(memory.data()) + y * context->pitch();
        if (context->format() == PixelFormat::Rgb565)
            return reinterpret_cast<const std::uint16_t *>(row)[x];
        return reinterpret_cast<const std::uint32_t *>(row)[x];
    }
    // Bounding box of every pixel that differs from `background` (empty when none does).
    Rect inkBox(std::uint32_t background) const {
        Rect box{context->width(), context->height(), 0, 0};
        for (int y = 0; y < context->height(); ++y)
            for (int x = 0; x < context->width(); ++x)
                if (at(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
};

constexpr PixelFormat kFormats[] = {PixelFormat::Rgb565, PixelFormat::Xrgb8888};

inline const char *name(PixelFormat format) {
    return format == PixelFormat::Rgb565 ? "565" : "8888";
}

} // namespace quillet::platform::testing
