#pragma once
// The unit that templates, sprites, backgrounds and 3D materials refer to: one image, or the frames
// of an animated GIF with their delays, optionally rounded to power-of-two sizes so that the
// rasterizer can address texels with shifts and masks.

#include "image/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Texture;

class TextureFrameListener {
public:
    virtual ~TextureFrameListener() = default;
    virtual void frameChanged(Texture &texture, int32_t frame) = 0;
};

// Exponent of the power of two nearest to n (ties go to the smaller one), and of the smallest power of
// two not below n; 1 << k, or 0 when k does not fit.
int32_t nearestPowerOfTwoExponent(int32_t n);
int32_t upPowerOfTwoExponent(int32_t n);
int32_t powerOfTwoSize(int32_t exponent);

class Texture {
public:
    // An image of the given size in the display's depth, cleared to |colour| (0 for none).
    static std::unique_ptr<Texture> createBlank(int32_t width, int32_t height, uint32_t colour,
                                                bool powerOfTwo);
    // Every frame of a GIF, or one JPEG picture; with powerOfTwo rounded up (roundUp, padding the
    // picture) or to the nearest powers (stretching it). A file that gives no picture makes a texture
    // of size 0.
    static std::unique_ptr<Texture> load(std::u16string_view path, bool powerOfTwo, bool roundUp);
    // The same from frames already decoded (at least one, possibly empty).
    static std::unique_ptr<Texture> fromFrames(std::vector<Image> frames, std::u16string_view name,
                                               bool powerOfTwo, bool roundUp);

    // Replaces every image by one of w x h: the old picture at the top left (pad) or stretched over
    // the whole new image.
    void resize(int32_t w, int32_t h, bool pad);
    void setFrame(int32_t index);
    Image &currentImage() { return images[frameCount() < 2 ? 0 : size_t(currentFrame)]; }
    const Image &currentImage() const { return images[frameCount() < 2 ? 0 : size_t(currentFrame)]; }
    // The first frame (the only image of a still texture).
    Image &image() { return images.front(); }
    const Image &image() const { return images.front(); }
    Image &frame(int32_t index) { return images[size_t(index)]; }
    float frameDelay(int32_t index) const;
    // Gathers elapsed seconds and steps the frame when the current frame's delay is passed; a negative
    // time steps at once.
    void advance(float elapsed);
    // Kept only by animations; not owned.
    void setFrameListener(TextureFrameListener *listener);
    TextureFrameListener *frameListener() const { return listener; }

    int32_t width() const { return size.width; }
    int32_t height() const { return size.height; }
    int32_t sourceWidth() const { return size.sourceWidth; }
    int32_t sourceHeight() const { return size.sourceHeight; }
    int32_t log2Width() const { return size.log2Width; }
    int32_t log2Height() const { return size.log2Height; }
    int32_t frameCount() const { return int32_t(images.size()); }
    int32_t currentFrameIndex() const { return currentFrame; }
    float elapsedTime() const { return elapsed; }
    const std::u16string &name() const { return fileName; }
    bool isPowerOfTwo() const;

    // Only while set do the per-frame updates advance the texture.
    bool animated = false;
    // After the last frame comes the first; otherwise the texture stops on its last frame.
    bool looping = false;
    // Frame number of the last advance, so that a texture shared by several nodes advances once.
    uint32_t stamp = 0;

private:
    // Only the factories above make textures; the key keeps everyone else out.
    struct MadeByFactory {};

public:
    explicit Texture(MadeByFactory) {}

private:
    void roundToPowersOfTwo(bool roundUp);

    struct Size {
        int32_t width = 0, height = 0;
        int32_t sourceWidth = 0, sourceHeight = 0;
        int32_t log2Width = 0, log2Height = 0;
    };
    Size size;
    std::vector<Image> images; // never empty
    std::u16string fileName;
    int32_t currentFrame = 0;
    float elapsed = 0.0f;
    TextureFrameListener *listener = nullptr;
};

} // namespace quillet
