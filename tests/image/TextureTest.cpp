/*
 * Checks how textures round their size to powers of two, step through animation frames and are
 * shared by the image cache. Most texture tests build small 16-bit pictures with a known pixel
 * pattern, so that a moved, padded or resampled pixel can be told from its value. The cache test
 * works on real GIF files in a scratch folder instead. Display depth is process-wide state that
 * picture() sets to 16, so a test that changes it puts it back.
 */
#include "ImageTestSupport.h"
#include "Peers.h"

#include "image/ImageCache.h"
#include "image/Texture.h"

#include <gtest/gtest.h>

using quillet::Image;
using quillet::ImageCache;
using quillet::Texture;
using testing_support::MessageLog;

namespace {

// Depth 16 must be set before create, since the pixels are then written as 16-bit values. The
// pattern starts at 1 and does not wrap at the sizes used here, so no pixel is 0 and padding
// stands out: (0, 0) is 1 and (2, 1) is 100.
Image picture(int w, int h, int32_t key = quillet::kNoColour, float delay = 0.0f) {
    Image::setDisplayDepth(16);
    Image image;
    EXPECT_TRUE(image.create(w, h, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint16_t *>(image.row(y))[x] = uint16_t(y * 97 + x + 1);
    image.transparentColor = key;
    image.frameDelay = delay;
    return image;
}

std::vector<Image> frames(int count, float delay) {
    std::vector<Image> out;
    for (int i = 0; i < count; ++i)
        out.push_back(picture(4, 4, quillet::kNoColour, delay));
    return out;
}

// Keeps the frame numbers in the order they are reported, so a test can check both the sequence
// and the number of calls.
struct Recorder : quillet::TextureFrameListener {
    std::vector<int32_t> seen;
    void frameChanged(Texture &, int32_t frame) override { seen.push_back(frame); }
};

} // namespace

TEST(Texture, PowerOfTwoExponents) {
    struct Case {
        int32_t n, nearest, up;
    };
    // Halfway values do not all go the same way: 3, 48 and 96 go down to 2, 32 and 64, but 6 goes
    // up to 8. Zero gives exponent 0 in both functions.
    const Case cases[] = {{1, 0, 0},  {2, 1, 1},  {3, 1, 2},  {5, 2, 3},   {6, 2, 3},   {7, 3, 3},
                          {48, 5, 6}, {60, 6, 6}, {96, 6, 7}, {100, 7, 7}, {128, 7, 7}, {0, 0, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(quillet::nearestPowerOfTwoExponent(c.n), c.nearest) << c.n;
        EXPECT_EQ(quillet::upPowerOfTwoExponent(c.n), c.up) << c.n;
    }
    EXPECT_EQ(quillet::powerOfTwoSize(7), 128);
    // 2 to the power 32 does not fit in 32 bits; the expected answer is 0.
    EXPECT_EQ(quillet::powerOfTwoSize(32), 0);
}

TEST(Texture, RoundingStretchesOrPads) {
    struct Case {
        int w, h;
        bool roundUp;
        int expectW, expectH, log2W, log2H;
    };
    // 100 x 60 becomes 128 x 64 in both modes, so only the pixel checks below tell stretching from
    // padding. 96 x 48 shows that the nearest power may be smaller.
    const Case cases[] = {{100, 60, false, 128, 64, 7, 6},
                          {100, 60, true, 128, 64, 7, 6},
                          {96, 48, false, 64, 32, 6, 5},
                          {64, 32, false, 64, 32, 6, 5}};
    for (const auto &c : cases) {
        std::vector<Image> one;
        one.push_back(picture(c.w, c.h, 0x000800, 0.5f));
        // A second picture with the same pattern, because the first one is moved into the texture.
        Image original = picture(c.w, c.h);
        auto t = Texture::fromFrames(std::move(one), u"pic.gif", true, c.roundUp);
        EXPECT_EQ(t->width(), c.expectW);
        EXPECT_EQ(t->height(), c.expectH);
        EXPECT_EQ(t->log2Width(), c.log2W);
        EXPECT_EQ(t->log2Height(), c.log2H);
        EXPECT_EQ(t->sourceWidth(), c.w);
        EXPECT_EQ(t->sourceHeight(), c.h);
        EXPECT_TRUE(t->isPowerOfTwo());
        const Image &image = t->image();
        ASSERT_EQ(image.width(), c.expectW);
        EXPECT_EQ(image.transparentColor, 0x000800); // kept through the resize
        EXPECT_EQ(image.frameDelay, 0.5f);
        EXPECT_EQ(image.bitsPerPixel(), 16);
        if (c.roundUp) {
            // Padding leaves the picture at its place in the top left corner, and the first column
            // beyond it is 0.
            EXPECT_EQ(image.pixel(c.w - 1, c.h - 1), original.pixel(c.w - 1, c.h - 1));
            EXPECT_EQ(image.pixel(c.w, 0), 0u);
        } else if (c.w == 100) { // enlarged: nearest pixels
            // Scaling back and dropping the fraction gives the source: 127 * 100 / 128 = 99 and 63
            // * 60 / 64 = 59, while 1 falls to 0.
            EXPECT_EQ(image.pixel(1, 1), original.pixel(0, 0));
            EXPECT_EQ(image.pixel(127, 63), original.pixel(99, 59));
        } else if (c.w == 96) { // shrunk: the first column of the last row is not averaged
            // Row 31 maps to 31 * 48 / 32 = 46 after dropping the half.
            EXPECT_EQ(image.pixel(0, 31), original.pixel(0, 46));
        } else {
            EXPECT_EQ(image.pixel(c.w - 1, c.h - 1), original.pixel(c.w - 1, c.h - 1));
        }
    }
    // Without padding, a keyed picture's key fills what the stretch leaves out.
    std::vector<Image> keyed;
    keyed.push_back(picture(5, 5, 0x000800));
    // The key is given as 0xRRGGBB but the pixels are 16-bit, so it is converted before being
    // stored.
    reinterpret_cast<uint16_t *>(keyed[0].row(1))[1] = quillet::toRgb565(0x000800);
    auto t = Texture::fromFrames(std::move(keyed), u"k.gif", true, false);
    ASSERT_EQ(t->width(), 4);
    EXPECT_EQ(t->image().pixel(1, 1), quillet::toRgb565(0x000800));
}

TEST(Texture, AdvanceStepsThroughFramesByTheirDelays) {
    auto t = Texture::fromFrames(frames(3, 0.1f), u"anim.gif", false, false);
    Recorder recorder;
    t->setFrameListener(&recorder);
    EXPECT_TRUE(t->animated);
    EXPECT_TRUE(t->looping);
    t->advance(0.04f);
    t->advance(0.04f);
    EXPECT_EQ(t->currentFrameIndex(), 0);
    // The sum reaches 0.12, past the delay of 0.1. The elapsed time must then restart at exactly
    // 0, so the extra 0.02 is not carried into the next frame.
    t->advance(0.04f);
    EXPECT_EQ(t->currentFrameIndex(), 1);
    EXPECT_EQ(t->elapsedTime(), 0.0f);
    // A negative time steps one frame at once, whatever the delay; from the last frame a looping
    // texture returns to 0.
    t->advance(-1.0f);
    EXPECT_EQ(t->currentFrameIndex(), 2);
    t->advance(-1.0f);
    EXPECT_EQ(t->currentFrameIndex(), 0);
    EXPECT_EQ(recorder.seen, (std::vector<int32_t>{1, 2, 0}));
    t->looping = false;
    t->setFrame(7); // clamped
    EXPECT_EQ(t->currentFrameIndex(), 2);
    // Without looping the last frame stays, even for a forced step.
    t->advance(-1.0f);
    EXPECT_EQ(t->currentFrameIndex(), 2);
    EXPECT_EQ(&t->currentImage(), &t->frame(2));
    EXPECT_FLOAT_EQ(t->frameDelay(1), 0.1f);
    EXPECT_EQ(t->frameDelay(3), 0.0f);

    auto still = Texture::fromFrames(frames(1, 0.1f), u"still.gif", false, false);
    Recorder ignored;
    still->setFrameListener(&ignored);
    // A texture with one frame takes no listener, ignores steps and reports a delay of 0 although
    // its image was given 0.1.
    EXPECT_EQ(still->frameListener(), nullptr);
    still->advance(-1.0f);
    still->setFrame(3);
    EXPECT_EQ(still->currentFrameIndex(), 0);
    EXPECT_EQ(still->frameDelay(0), 0.0f);
    EXPECT_FALSE(still->animated);
}

TEST(Texture, CreateBlankFillsAndRounds) {
    Image::setDisplayDepth(32);
    // Rounding goes to the nearest power here, so 5 x 3 shrinks to 4 x 2, while the source size
    // keeps the 5.
    auto t = Texture::createBlank(5, 3, 0x102030, true);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->sourceWidth(), 5);
    EXPECT_EQ(t->image().bitsPerPixel(), 32);
    EXPECT_EQ(t->image().pixel(3, 1), 0x102030u);
    EXPECT_EQ(t->frameCount(), 1);
    Image::setDisplayDepth(16);
}

TEST(ImageCache, LoadsOnceByFileName) {
    MessageLog log;
    const auto dir = testing_support::scratchFolder("cache");
    peers::GifFile file;
    file.width = 3;
    file.height = 2;
    file.globalPalette = {0xFF0000, 0x00FF00};
    peers::GifFrame f;
    f.width = 3;
    f.height = 2;
    f.indices = {0, 1, 0, 1, 0, 1};
    file.frames = {f};
    testing_support::writeFile(dir / "a" / "x.gif", peers::encodeGif(file));
    // Swapping red for blue makes the second x.gif differ from the first, so loading the wrong
    // file would show in the pixels.
    file.globalPalette = {0x0000FF, 0x00FF00};
    testing_support::writeFile(dir / "b" / "x.gif", peers::encodeGif(file));
    testing_support::writeFile(dir / "a" / "sub" / "y.gif", peers::encodeGif(file));

    ImageCache cache;
    // An empty file name gives null, unlike a file that is not found, which gives a texture of
    // size 0.
    EXPECT_EQ(cache.get(testing_support::u16(dir / "a"), u"", false, false), nullptr);
    Texture *first = cache.get(testing_support::u16(dir / "a"), u"x.gif", true, true);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(cache.lastWasHit());
    EXPECT_EQ(first->name(), u"x.gif");
    // Nearest rounding would turn 3 into 2, so 4 shows that the round-up flag was used.
    EXPECT_EQ(first->width(), 4); // rounded up
    EXPECT_EQ(first->image().pixelRgb(0, 0), 0xFF0000u);
    // On a hit the rounding flags have no effect either: the texture comes back as it was first
    // made, 4 wide.
    Texture *again = cache.get(testing_support::u16(dir / "b") + u"\\", u"x.gif", false, false);
    EXPECT_EQ(again, first); // the name is the key, whatever the folder
    EXPECT_TRUE(cache.lastWasHit());
    // A backslash in the name works as a folder separator, and only the last part becomes the
    // texture's name.
    Texture *sub = cache.get(testing_support::u16(dir / "a"), u"sub\\y.gif", false, false);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->name(), u"y.gif");
    EXPECT_EQ(sub->image().pixelRgb(0, 0), 0x0000FFu);
    EXPECT_EQ(sub->width(), 3);
    Texture *missing = cache.get(testing_support::u16(dir), u"none.gif", false, false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->width(), 0); // a texture of size 0
    EXPECT_EQ(log.count(u"Error: can not find the image '" + testing_support::u16(dir) + u"/none.gif'."), 1u);
    // The failed load counts too: x.gif, y.gif and none.gif make 3.
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_TRUE(cache.remove(first));
    // The second removal finds no such entry and returns false, leaving the other two in place.
    EXPECT_FALSE(cache.remove(first));
    EXPECT_EQ(cache.size(), 2u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}
