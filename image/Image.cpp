/*
 * Owns a block of pixels and moves pixels between such blocks by copy, scaled copy and fill.
 * create allocates the block and sets the shape that the row and pixel arithmetic relies on; load
 * fills an image through the JPEG or GIF decoder. The static blits clip first and then run loops
 * specialised by pixel width, so these loops test no bounds themselves. A drawing context is laid
 * over the same block on demand and has to go before the block does. The display depth is shared
 * by all images, but is read only when one is created.
 */
#include "image/Image.h"

#include "base/FixedPoint.h"
#include "image/GifDecoder.h"
#include "image/ImageServices.h"
#include "image/JpegDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillet {

namespace {

int gDisplayDepth = 16;

bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// Channel-wise means, truncated: RGB565 per 5/6/5-bit channel; 32 bits halving each pixel first.
inline uint16_t average(uint16_t a, uint16_t b) {
    // The shared bits plus half of the differing bits give the mean without a wider type. The mask
    // drops the lowest bit of each channel, which the shift would otherwise push into the channel
    // below. Blue 3 and 6: 2 + ((5 & 30) >> 1) = 4.
    return uint16_t((a & b) + (((a ^ b) & 0xF7DE) >> 1));
}
inline uint32_t average(uint32_t a, uint32_t b) {
    // Halving before adding keeps each channel from carrying into the next, at the cost of both
    // low bits: 255 and 255 give 254. The top byte comes out 0.
    return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
}

template <typename Pixel>
void copyKeyedRows(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t srcX,
                   int32_t srcY, int32_t w, int32_t h, Pixel key) {
    // The rectangle must already be clipped to both images, and key must be in the stored pixel
    // format, since it is compared with raw pixels.
    for (int32_t r = 0; r < h; ++r) {
        const auto *from = reinterpret_cast<const Pixel *>(source.row(srcY + r)) + srcX;
        auto *to = reinterpret_cast<Pixel *>(destination.row(dstY + r)) + dstX;
        for (int32_t c = 0; c < w; ++c)
            if (from[c] != key)
                to[c] = from[c];
    }
}

// One stretch after clipping: visW x visH destination pixels from (dstX, dstY); the source row and
// column of visible pixel (c, r) are srcY + (r * stepY >> 12) and srcX + (c * stepX >> 12). The
// smoothing and the key are template flags so that the plain loops carry no tests for them.
template <typename Pixel, bool Smooth, bool Keyed>
void stretchPixels(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t visW,
                   int32_t visH, int32_t srcX, int32_t srcY, int64_t stepX, int64_t stepY, Pixel key) {
    const int32_t rowsBelow = stretchPixelOf(stepY);
    const size_t rowBytes = size_t(visW) * sizeof(Pixel);
    int32_t rowBelow = -1; // source row of the destination row below, once one was made
    // Bottom to top, so that rowBelow already tells which source row the destination row beneath
    // came from. Both the row reuse and the vertical smoothing depend on that.
    for (int32_t r = visH - 1; r >= 0; --r) {
        const int32_t sy = srcY + stretchPixelOf(r * stepY);
        auto *to = reinterpret_cast<Pixel *>(destination.row(dstY + r)) + dstX;
        if constexpr (!Smooth && !Keyed) {
            // Enlarging repeats source rows: the row below is then this row already.
            if (sy == rowBelow) {
                std::memcpy(to, reinterpret_cast<const Pixel *>(destination.row(dstY + r + 1)) + dstX,
                            rowBytes);
                continue;
            }
        }
        const auto *from = reinterpret_cast<const Pixel *>(source.row(sy)) + srcX;
        [[maybe_unused]] const Pixel *below = nullptr;
        [[maybe_unused]] bool averageDown = false;
        if constexpr (Smooth) {
            // Averages only where source rows were skipped. With a stepY of 10240 (2.5 rows), rows
            // 0, 1, 2 read source rows 0, 2, 5: row 1 blends in source row 4 and row 0 blends in
            // row 2. The bottom row has nothing made below it and stays unblended. sy + rowsBelow
            // can't pass rowBelow, so the row read exists.
            averageDown = rowBelow >= 0 && rowBelow - sy > 1;
            below = reinterpret_cast<const Pixel *>(source.row(averageDown ? sy + rowsBelow : sy)) + srcX;
        }
        int64_t accX = 0;
        [[maybe_unused]] int32_t leftColumn = -2; // no pixel to the left yet
        for (int32_t c = 0; c < visW; ++c, accX += stepX) {
            const int32_t sx = stretchPixelOf(accX);
            Pixel p = from[sx];
            if constexpr (Keyed) {
                if (p == key) {
                    // A skipped pixel still counts as the left neighbour's position, so the next
                    // pixel measures its gap from here.
                    if constexpr (Smooth)
                        leftColumn = sx;
                    continue;
                }
            }
            if constexpr (Smooth) {
                // Blends in the source column just before sx if at least one column was skipped.
                // At a stepX of 10240 the columns are 0, 2, 5, so the second pixel mixes 2 with 1
                // and the third 5 with 4. A neighbour of the key colour is left out, or the key
                // would tint the edges of the picture.
                if (leftColumn > -2 && sx - leftColumn > 1 && !(Keyed && from[sx - 1] == key))
                    p = average(p, from[sx - 1]);
                // This comes after the horizontal blend, so when both apply the pixel below weighs
                // one half and the two in the row one quarter each.
                if (averageDown && !(Keyed && below[sx] == key))
                    p = average(p, below[sx]);
                leftColumn = sx;
            }
            to[c] = p;
        }
        rowBelow = sy;
    }
}

template <typename Pixel>
void stretchPixels(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t visW,
                   int32_t visH, int32_t srcX, int32_t srcY, int64_t stepX, int64_t stepY, bool smooth,
                   bool keyed, Pixel key) {
    // Turns the two run-time flags into template arguments once per stretch, outside the pixel
    // loops.
    if (smooth && keyed)
        stretchPixels<Pixel, true, true>(source, destination, dstX, dstY, visW, visH, srcX, srcY, stepX,
                                         stepY, key);
    else if (smooth)
        stretchPixels<Pixel, true, false>(source, destination, dstX, dstY, visW, visH, srcX, srcY, stepX,
                                          stepY, key);
    else if (keyed)
        stretchPixels<Pixel, false, true>(source, destination, dstX, dstY, visW, visH, srcX, srcY, stepX,
                                          stepY, key);
    else
        stretchPixels<Pixel, false, false>(source, destination, dstX, dstY, visW, visH, srcX, srcY, stepX,
                                           stepY, key);
}

// How many destination steps of |step| from |start| stay below |limit|.
int32_t stepsBelow(int32_t start, int32_t limit, int64_t step) {
    if (start >= limit)
        return 0;
    // Division rounded up, because the step at offset 0 counts too. For 5 source pixels and a step
    // of 2.5 the result is 2: offsets 0 and 2 are inside, the next would be 5. The step must be
    // positive, and 64 bits keep the shift from overflowing.
    return int32_t((((int64_t(limit - start)) << kStretchStepBits) + step - 1) / step);
}

template <typename Pixel> void fillRun(uint8_t *at, int32_t count, Pixel value) {
    auto *p = reinterpret_cast<Pixel *>(at);
    std::fill(p, p + count, value);
}

void fillPixels(Image &image, uint32_t native, int32_t x, int32_t y, int32_t count) {
    // Only the count is checked here; callers pass x, y and the run already clipped to the image.
    if (count <= 0)
        return;
    uint8_t *at = image.row(y) + int64_t(x) * image.bytesPerPixel();
    if (image.is16Bit())
        fillRun<uint16_t>(at, count, uint16_t(native));
    else
        fillRun<uint32_t>(at, count, native);
}

} // namespace

// The members start out as an empty image through their default initialisers, so the assignment
// has valid state to replace.
Image::Image(Image &&other) noexcept {
    *this = std::move(other);
}

Image &Image::operator=(Image &&other) noexcept {
    if (this != &other) {
        // The old context draws into the old pixels, so it goes before the storage assignment
        // frees them.
        drawing.reset();
        shape = other.shape;
        storage = std::move(other.storage);
        // The pixel block keeps its address when its ownership moves, so the context over it can
        // move along instead of being made again.
        drawing = std::move(other.drawing);
        transparentColor = other.transparentColor;
        frameDelay = other.frameDelay;
        // The moved-from image becomes a proper empty one: both pointers are already null, and its
        // sizes must not describe pixels it no longer has.
        other.shape = Shape{};
        other.transparentColor = kNoColour;
        other.frameDelay = 0.0f;
    }
    return *this;
}

void Image::setDisplayDepth(int bitsPerPixel) {
    gDisplayDepth = bitsPerPixel;
}
int Image::displayDepth() {
    return gDisplayDepth < 24 ? 16 : 32;
}

bool Image::create(int32_t width, int32_t height, bool useDisplayDepth) {
    destroy();
    // Negative sizes count by their magnitude. Widening before llabs makes the lowest 32-bit value
    // work too, and the product below can't overflow 64 bits.
    const int64_t w = std::llabs(int64_t(width));
    const int64_t h = std::llabs(int64_t(height));
    if (w == 0 || h == 0 || w * h > kMaxImagePixels)
        return false;
    Shape s;
    s.width = int32_t(w);
    s.height = int32_t(h);
    s.bitsPerPixel = useDisplayDepth ? displayDepth() : 32;
    s.bytesPerPixel = s.bitsPerPixel / 8;
    // Rows are rounded up to whole 32-bit words: 3 pixels of 16 bits are 48 bits, which take 2
    // words or 8 bytes, the last 2 being padding.
    s.pitch = int32_t(((w * s.bitsPerPixel + 31) / 32) * 4);
    // Fits 32 bits because of the pixel limit: even with padding a pixel takes at most 4 bytes, so
    // the block is at most 2^26 bytes.
    s.sizeBytes = s.pitch * s.height;
    s.useDisplayDepth = useDisplayDepth;
    storage.reset(static_cast<uint8_t *>(std::calloc(size_t(s.sizeBytes), 1)));
    if (!storage)
        return false;
    // Set only once the memory is there, so a failed allocation leaves the empty shape from
    // destroy.
    shape = s;
    return true;
}

void Image::destroy() {
    // The context goes first, as it refers to the pixels released next.
    drawing.reset();
    storage.reset();
    shape = Shape{};
    transparentColor = kNoColour;
    frameDelay = 0.0f;
}

bool Image::load(std::u16string_view path, bool useDisplayDepth) {
    destroy();
    if (contains(path, u".jpg") || contains(path, u".JPG") || contains(path, u".jpeg") ||
        contains(path, u".JPEG"))
        return decodeJpegFile(*this, path, useDisplayDepth);
    if (contains(path, u".gif") || contains(path, u".GIF")) {
        std::vector<Image> frames;
        // False means that the file couldn't be read; an empty list means that it was read but
        // gave no frame. Moving the frame out below also takes its colour key and delay.
        if (!decodeGifFile(path, frames, true, useDisplayDepth) || frames.empty())
            return false;
        *this = std::move(frames.front());
        return true;
    }
    showUserMessage(formatImageMessage(u"Error: %s is not a supported image.", path), u"Error",
                    MessageIcon::Warning);
    return false;
}

platform::DrawContext *Image::context() {
    // Made at most once for a given block and kept until destroy or a move. The pointer returned
    // belongs to the image and must not outlive its pixels.
    if (!drawing && storage)
        drawing = platform::DrawContext::over(storage.get(), shape.width, shape.height, shape.pitch,
                                              is16Bit() ? platform::PixelFormat::Rgb565
                                                        : platform::PixelFormat::Xrgb8888);
    return drawing.get();
}

void Image::drawTo(Image &source, platform::DrawContext &target, int32_t x, int32_t y, int32_t srcX,
                   int32_t srcY, bool opaque) {
    platform::DrawContext *from = source.context();
    if (!from)
        return;
    const platform::Rect rect{srcX, srcY, srcX + source.width(), srcY + source.height()};
    if (opaque || source.transparentColor == kNoColour)
        target.copyFrom(*from, x, y, rect);
    else
        target.copyKeyedFrom(*from, x, y, rect, uint32_t(source.transparentColor));
}

void Image::drawStretchedTo(Image &source, platform::DrawContext &target, int32_t x, int32_t y, int32_t w,
                            int32_t h, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, bool opaque) {
    platform::DrawContext *from = source.context();
    if (!from)
        return;
    // One negative value is enough to discard all four and take the whole source.
    if (srcX < 0 || srcY < 0 || srcW < 0 || srcH < 0) {
        srcX = srcY = 0;
        srcW = source.width();
        srcH = source.height();
    }
    std::optional<uint32_t> key;
    if (!opaque && source.transparentColor != kNoColour)
        key = uint32_t(source.transparentColor);
    target.stretchFrom(*from, {x, y, x + w, y + h}, {srcX, srcY, srcX + srcW, srcY + srcH}, key);
}

uint32_t Image::pixel(int32_t x, int32_t y) const {
    // The cast comes before the index, so x counts pixels rather than bytes. Nothing checks the
    // range.
    if (is16Bit())
        return reinterpret_cast<const uint16_t *>(row(y))[x];
    return reinterpret_cast<const uint32_t *>(row(y))[x];
}

uint32_t Image::pixelRgb(int32_t x, int32_t y) const {
    const uint32_t p = pixel(x, y);
    return is16Bit() ? fromRgb565(uint16_t(p)) : p & 0xFFFFFF;
}

void Image::copy(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t srcX,
                 int32_t srcY, int32_t w, int32_t h, bool opaque) {
    // Pixels are moved as raw bytes or compared in stored form, so both images need the same pixel
    // width.
    if (source.empty() || destination.empty() || !source.sameFormat(destination))
        return;
    if (srcX < 0 || srcY < 0 || w < 0 || h < 0) {
        srcX = srcY = 0;
        w = source.width();
        h = source.height();
    }
    // Rejects rectangles wholly outside the destination before the sums below, which keeps w +
    // dstX and h + dstY from going negative.
    if (!(w > 0 && h > 0 && dstX < destination.width() && dstY < destination.height() && dstX >= -w &&
          dstY >= -h))
        return;
    // What is cut off on the left is skipped in the source as well: dstX -3 with w 10 becomes srcX
    // + 3, w 7 and dstX 0.
    if (dstX < 0) {
        srcX -= dstX;
        w += dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        srcY -= dstY;
        h += dstY;
        dstY = 0;
    }
    // A source position beyond the source makes the size zero or negative here, and the next test
    // ends the copy.
    w = std::min({w, destination.width() - dstX, source.width() - srcX});
    h = std::min({h, destination.height() - dstY, source.height() - srcY});
    if (w <= 0 || h <= 0)
        return;

    if (opaque || source.transparentColor == kNoColour) {
        const size_t bytes = size_t(w) * size_t(source.bytesPerPixel());
        const int32_t bpp = source.bytesPerPixel();
        // Within one image the rows may overlap; walk them so that no row is read after it was written.
        const bool upwards = &source == &destination && dstY > srcY;
        for (int32_t i = 0; i < h; ++i) {
            const int32_t r = upwards ? h - 1 - i : i;
            // memmove, since a sideways shift within one image overlaps inside a single row, which
            // the row order can't solve.
            std::memmove(destination.row(dstY + r) + int64_t(dstX) * bpp,
                         source.row(srcY + r) + int64_t(srcX) * bpp, bytes);
        }
        return;
    }
    // The key is kept as 0x00RRGGBB and must be converted to compare with stored pixels. In 16
    // bits it matches every pixel with the same RGB565 value.
    const uint32_t key = source.nativeColour(uint32_t(source.transparentColor));
    if (source.is16Bit())
        copyKeyedRows<uint16_t>(source, destination, dstX, dstY, srcX, srcY, w, h, uint16_t(key));
    else
        copyKeyedRows<uint32_t>(source, destination, dstX, dstY, srcX, srcY, w, h, key);
}

void Image::stretch(const Image &source, Image &destination, int32_t dstX, int32_t dstY, int32_t dstW,
                    int32_t dstH, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, bool opaque) {
    if (dstW <= 0 || dstH <= 0 || source.empty() || destination.empty() || !source.sameFormat(destination))
        return;
    if (srcX < 0 || srcY < 0 || srcW < 0 || srcH < 0) {
        srcX = srcY = 0;
        srcW = source.width();
        srcH = source.height();
    }
    if (!(dstX < destination.width() && dstY < destination.height() && dstX >= -dstW && dstY >= -dstH))
        return;
    // Clipping shortens only the visible size. dstW and dstH keep the full size, because the scale
    // is worked out from them.
    int32_t visW = dstW, visH = dstH;
    if (dstX < 0) {
        // Converts the hidden destination columns to source columns: with dstX -10, dstW 40 and
        // srcW 20, srcX advances by 5 and 30 columns stay visible.
        srcX += int32_t((int64_t(-dstX) * srcW) / dstW);
        visW += dstX;
        dstX = 0;
    }
    if (dstY < 0) {
        srcY += int32_t((int64_t(-dstY) * srcH) / dstH);
        visH += dstY;
        dstY = 0;
    }
    visW = std::min(visW, destination.width() - dstX);
    visH = std::min(visH, destination.height() - dstY);
    if (dstW == srcW && dstH == srcH) {
        copy(source, destination, dstX, dstY, srcX, srcY, srcW, srcH, opaque);
        return;
    }
    if (srcW <= 0 || srcH <= 0)
        return;
    const int64_t stepX = stretchStep(srcW, dstW);
    const int64_t stepY = stretchStep(srcH, dstH);
    if (stepX <= 0 || stepY <= 0)
        return; // a source too thin to step through at this scale
    // Never read outside the source: keep only the destination pixels whose source pixel exists.
    visW = std::min(visW, stepsBelow(srcX, source.width(), stepX));
    visH = std::min(visH, stepsBelow(srcY, source.height(), stepY));
    if (visW <= 0 || visH <= 0)
        return;
    // Both directions must shrink; 100 x 100 to 50 x 100 is sampled without blending.
    const bool smooth = dstW < srcW && dstH < srcH;
    const bool keyed = !opaque && source.transparentColor != kNoColour;
    const uint32_t key = keyed ? source.nativeColour(uint32_t(source.transparentColor)) : 0;
    if (source.is16Bit())
        stretchPixels<uint16_t>(source, destination, dstX, dstY, visW, visH, srcX, srcY, stepX, stepY, smooth,
                                keyed, uint16_t(key));
    else
        stretchPixels<uint32_t>(source, destination, dstX, dstY, visW, visH, srcX, srcY, stepX, stepY, smooth,
                                keyed, key);
}

void Image::fill(Image &image, uint32_t colour, int32_t x, int32_t y, int32_t w, int32_t h, bool filled) {
    if (image.empty())
        return;
    if (w < 0 || h < 0) {
        x = y = 0;
        w = image.width();
        h = image.height();
    }
    if (w <= 0 || h <= 0)
        return;
    const uint32_t native = image.nativeColour(colour);
    // 64 bits, since x + w may pass the 32-bit range before clipping.
    const int64_t right = int64_t(x) + w - 1, bottom = int64_t(y) + h - 1; // inclusive edges
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = int32_t(std::min<int64_t>(right, image.width() - 1));
    const int32_t y1 = int32_t(std::min<int64_t>(bottom, image.height() - 1));
    if (x0 > x1 || y0 > y1)
        return;
    const int32_t runW = x1 - x0 + 1;
    if (filled) {
        if (x0 == 0 && y0 == 0 && runW == image.width() && y1 == image.height() - 1) {
            // The whole image: one pixel, then double the filled run until every byte is covered.
            uint8_t *p = image.pixels();
            // Includes the row padding. The pitch is a multiple of the pixel size, so the
            // repeating pattern stays aligned from row to row. For 24 bytes of 4-byte pixels the
            // copies are 4, 8 and then 8 bytes, the last one trimmed.
            const size_t total = size_t(image.sizeBytes());
            const size_t bpp = size_t(image.bytesPerPixel());
            fillPixels(image, native, 0, 0, 1);
            for (size_t done = bpp; done < total; done *= 2)
                std::memcpy(p + done, p, std::min(done, total - done));
            return;
        }
        // Only the first row is written pixel by pixel; the others are block copies of it.
        fillPixels(image, native, x0, y0, runW);
        const size_t bytes = size_t(runW) * size_t(image.bytesPerPixel());
        const uint8_t *first = image.row(y0) + int64_t(x0) * image.bytesPerPixel();
        for (int32_t r = y0 + 1; r <= y1; ++r)
            std::memcpy(image.row(r) + int64_t(x0) * image.bytesPerPixel(), first, bytes);
        return;
    }
    // Edges are tested at their unclipped places, so an outline reaching outside the image stays
    // open there: with y = -5 no top line is drawn, and the sides start at row 0.
    if (y >= 0 && y < image.height())
        fillPixels(image, native, x0, y, runW);
    if (bottom >= 0 && bottom < image.height())
        fillPixels(image, native, x0, int32_t(bottom), runW);
    for (int32_t r = y0; r <= y1; ++r) {
        if (x >= 0 && x < image.width())
            fillPixels(image, native, x, r, 1);
        if (right >= 0 && right < image.width())
            fillPixels(image, native, int32_t(right), r, 1);
    }
}

void Image::clear(Image &image, uint32_t colour) {
    if (image.empty())
        return;
    // Black is all zero bits in both formats, so one memset does it, padding included. The colour
    // key and frame delay are left alone.
    if (colour == 0)
        std::memset(image.pixels(), 0, size_t(image.sizeBytes()));
    else
        fill(image, colour, 0, 0, image.width(), image.height(), true);
}

} // namespace quillet
