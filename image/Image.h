#pragma once
// A rectangle of pixels, RGB565 (16 bits) or 0x00RRGGBB (32 bits), rows top to bottom. Everything the
// program draws ends in one; the renderer, the sprites, the text and the display write its pixels
// directly. The blits between images live here too, with their colour-key rules.

#include "base/Colour.h"
#include "platform/draw.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace quillet {

// A colour field that holds no colour (an image without a colour key).
inline constexpr int32_t kNoColour = -1;
// Images larger than this many pixels are refused: no picture the program shows comes near it, and
// a damaged header must not make us allocate gigabytes.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 24;

class Image {
public:
    Image() = default;
    Image(Image &&other) noexcept;
    Image &operator=(Image &&other) noexcept;
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    ~Image() = default;

    // The depth of the display (bits per pixel), used by images made "in the display's depth". The
    // runtime sets it once at start; until then it is 16, the handheld's depth.
    static void setDisplayDepth(int bitsPerPixel);
    static int displayDepth();

    // A new image of |width| x |height| pixels, all 0, no colour key. In the display's depth with
    // useDisplayDepth (16 bits for any depth below 24, else 32), in 32 bits otherwise. False (and an
    // empty image) when the size is 0 or beyond kMaxImagePixels.
    bool create(int32_t width, int32_t height, bool useDisplayDepth);
    // By the path's extension: JPEG for ".jpg", ".JPG", ".jpeg", ".JPEG", else the first frame of a
    // GIF for ".gif", ".GIF"; any other path shows "not a supported image". The image stays empty
    // when nothing could be decoded.
    bool load(std::u16string_view path, bool useDisplayDepth);
    void destroy();

    // The platform's drawing context over this image's own pixels (text, shapes, copies to windows),
    // made when first asked for; null for an empty image.
    platform::DrawContext *context();

    bool empty() const { return !storage; }
    uint8_t *pixels() { return storage.get(); }
    const uint8_t *pixels() const { return storage.get(); }
    uint8_t *row(int32_t y) { return storage.get() + int64_t(y) * shape.pitch; }
    const uint8_t *row(int32_t y) const { return storage.get() + int64_t(y) * shape.pitch; }
    int32_t width() const { return shape.width; }
    int32_t height() const { return shape.height; }
    int32_t bytesPerPixel() const { return shape.bytesPerPixel; }
    int32_t bitsPerPixel() const { return shape.bitsPerPixel; }
    int32_t pitch() const { return shape.pitch; } // bytes per row, a multiple of 4
    int32_t sizeBytes() const { return shape.sizeBytes; }
    bool is16Bit() const { return shape.bitsPerPixel < 24; }
    bool madeInDisplayDepth() const { return shape.useDisplayDepth; }
    bool sameFormat(const Image &other) const { return is16Bit() == other.is16Bit(); }

    // A colour (0x00RRGGBB) as this image stores it.
    uint32_t nativeColour(uint32_t colour) const { return is16Bit() ? toRgb565(colour) : colour; }
    // The pixel at (x, y) as stored (RGB565 or 0x00RRGGBB); the caller keeps inside the image.
    uint32_t pixel(int32_t x, int32_t y) const;
    // The pixel at (x, y) as 0x00RRGGBB (16-bit pixels widened by repeating their top bits).
    uint32_t pixelRgb(int32_t x, int32_t y) const;

    // Colour key, 0x00RRGGBB, or kNoColour when every pixel is opaque.
    int32_t transparentColor = kNoColour;
    // Seconds this image shows as a frame of an animation.
    float frameDelay = 0.0f;

    // Block copy between two images of the same format. Negative srcX, srcY, w or h mean the whole
    // source. Clipped to both images. Unless opaque is set, source pixels equal to the source's colour
    // key are skipped.
    static void copy(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t srcX,
                     int32_t srcY, int32_t w, int32_t h, bool opaque);
    // Scaled copy with 12-bit fixed-point steps; shrinking both ways smooths with neighbours.
    static void stretch(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t dstW,
                        int32_t dstH, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, bool opaque);
    // Filled rectangle or one-pixel outline; negative w or h mean the whole image.
    static void fill(Image &image, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h, bool filled);
    // Colour 0 zeroes every byte; any other colour fills the whole image.
    static void clear(Image &image, uint32_t colour);
    // The source's width x height pixels from (srcX, srcY) to (x, y) of a drawing context, leaving out
    // the colour key unless opaque is set.
    static void drawTo(Image &source, platform::DrawContext &target, int32_t x, int32_t y, int32_t srcX,
                       int32_t srcY, bool opaque);
    // The same, stretched over w x h; negative source values mean the whole source.
    static void drawStretchedTo(Image &source, platform::DrawContext &target, int32_t x, int32_t y, int32_t w,
                                int32_t h, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                                bool opaque);

private:
    struct Shape {
        int32_t width = 0;
        int32_t height = 0;
        int32_t bytesPerPixel = 0;
        int32_t pitch = 0;
        int32_t bitsPerPixel = 0;
        int32_t sizeBytes = 0;
        bool useDisplayDepth = false;
    };
    // The pixels come from calloc: large blocks arrive as fresh zero pages, so a new image costs no
    // clearing pass.
    struct FreeBytes {
        void operator()(uint8_t *p) const { std::free(p); }
    };
    Shape shape;
    std::unique_ptr<uint8_t[], FreeBytes> storage;
    std::unique_ptr<platform::DrawContext> drawing; // over storage; released before it
};

} // namespace quillet
