/*
 * Builds textures from a blank colour, a picture file or decoded frames, and steps through the
 * frames of animations. Loading from a path ends in fromFrames, which takes the texture's size
 * from the first frame and, on request, rounds it through roundToPowersOfTwo and resize. The
 * source size is set by the factories and stays as it was through later resizing. At run time
 * advance gathers time and calls setFrame, which tells the listener.
 */
#include "image/Texture.h"

#include "image/GifDecoder.h"
#include "image/ImageServices.h"

#include <algorithm>

namespace quillet {

int32_t upPowerOfTwoExponent(int32_t n) {
    int32_t k = 0;
    // The 64-bit shift keeps 1 << 31 from overflowing. For n above 2^30 the result is 31, which
    // powerOfTwoSize turns into 0.
    while (k < 31 && (int64_t(1) << k) < n)
        ++k;
    return k;
}

int32_t nearestPowerOfTwoExponent(int32_t n) {
    const int32_t k = upPowerOfTwoExponent(n);
    const int64_t b = int64_t(1) << k;
    const int64_t h = b >> 1;
    // Here b is the power at or above n and h is half of it. For n = 5 the distances are 3 and 1,
    // giving exponent 2; for 6 both are 2 and the smaller power wins; 7 gives 3. Testing k > 0
    // keeps n of 1 or less at exponent 0.
    return (b - n >= (n > h ? n - h : h - n)) && k > 0 ? k - 1 : k;
}

int32_t powerOfTwoSize(int32_t exponent) {
    return exponent >= 0 && exponent < 31 ? int32_t(1) << exponent : 0;
}

std::unique_ptr<Texture> Texture::createBlank(int32_t width, int32_t height, uint32_t colour,
                                              bool powerOfTwo) {
    auto t = std::make_unique<Texture>(MadeByFactory{});
    t->images.emplace_back();
    Image &image = t->images.front();
    image.create(width, height, true);
    Image::clear(image, colour);
    t->size.width = t->size.sourceWidth = width;
    t->size.height = t->size.sourceHeight = height;
    if (powerOfTwo)
        t->roundToPowersOfTwo(false);
    return t;
}

std::unique_ptr<Texture> Texture::load(std::u16string_view path, bool powerOfTwo, bool roundUp) {
    std::vector<Image> frames;
    if (path.find(u".gif") != std::u16string_view::npos || path.find(u".GIF") != std::u16string_view::npos) {
        decodeGifFile(path, frames, false, true);
    } else {
        frames.emplace_back();
        frames.front().load(path, true);
    }
    return fromFrames(std::move(frames), fileNameOf(path), powerOfTwo, roundUp);
}

std::unique_ptr<Texture> Texture::fromFrames(std::vector<Image> frames, std::u16string_view name,
                                             bool powerOfTwo, bool roundUp) {
    auto t = std::make_unique<Texture>(MadeByFactory{});
    t->images = std::move(frames);
    if (t->images.empty())
        t->images.emplace_back(); // a GIF without frames gives one empty image
    t->fileName = name;
    t->size.width = t->size.sourceWidth = t->images.front().width();
    t->size.height = t->size.sourceHeight = t->images.front().height();
    t->animated = t->looping = t->images.size() > 1;
    if (powerOfTwo)
        t->roundToPowersOfTwo(roundUp);
    return t;
}

void Texture::roundToPowersOfTwo(bool roundUp) {
    // A width of 90 becomes 128 with padding, or 64 with stretching, since 64 is 26 away and 128
    // is 38.
    auto exponent = roundUp ? upPowerOfTwoExponent : nearestPowerOfTwoExponent;
    size.log2Width = exponent(size.width);
    size.log2Height = exponent(size.height);
    const int32_t w = powerOfTwoSize(size.log2Width), h = powerOfTwoSize(size.log2Height);
    // An empty picture stays empty: there is nothing to round.
    if (images.front().empty())
        return;
    if (w != size.width || h != size.height)
        resize(w, h, roundUp);
}

bool Texture::isPowerOfTwo() const {
    return size.width > 0 && size.height > 0 && (size.width & (size.width - 1)) == 0 &&
           (size.height & (size.height - 1)) == 0;
}

void Texture::resize(int32_t w, int32_t h, bool pad) {
    if (w == size.width && h == size.height)
        return;
    for (Image &old : images) {
        Image fresh;
        // The new image keeps the depth kind, transparent colour and delay of the old one, so an
        // animation keeps its timing.
        fresh.create(w, h, old.madeInDisplayDepth());
        fresh.transparentColor = old.transparentColor;
        fresh.frameDelay = old.frameDelay;
        if (pad) {
            Image::copy(old, fresh, 0, 0, 0, 0, -1, -1, true);
        } else {
            if (old.transparentColor != kNoColour)
                Image::fill(fresh, uint32_t(old.transparentColor), 0, 0, -1, -1, true);
            Image::stretch(old, fresh, 0, 0, w, h, -1, -1, -1, -1, false);
        }
        old = std::move(fresh);
    }
    size.width = w;
    size.height = h;
}

void Texture::setFrame(int32_t index) {
    if (frameCount() < 2) {
        currentFrame = 0;
        return;
    }
    currentFrame = std::clamp(index, 0, frameCount() - 1);
    // The listener is called even when the clamped index is the frame already shown.
    if (listener)
        listener->frameChanged(*this, currentFrame);
}

float Texture::frameDelay(int32_t index) const {
    if (frameCount() > 1 && index >= 0 && index < frameCount())
        return images[size_t(index)].frameDelay;
    return 0.0f;
}

void Texture::advance(float seconds) {
    if (frameCount() < 2)
        return;
    if (seconds >= 0) {
        elapsed += seconds;
        if (!(elapsed > frameDelay(currentFrame)))
            return;
        // Time beyond the delay is dropped, so one call steps at most one frame: with a delay of
        // 0.1, two calls of 0.06 step once and counting restarts from 0, not 0.02.
        elapsed = 0.0f;
    }
    int32_t next = currentFrame + 1;
    if (next >= frameCount()) {
        if (!looping)
            return;
        next = 0;
    }
    setFrame(next);
}

void Texture::setFrameListener(TextureFrameListener *frameListener) {
    if (frameCount() > 1)
        listener = frameListener;
}

} // namespace quillet
