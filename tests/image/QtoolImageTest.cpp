/*
 * Runs the qtool program on generated pictures and checks its exit status, its exact printed text
 * and the PNG files it writes. Each test puts an encoded file in its own scratch folder, runs the
 * command on it and reads the PNG back to compare pixels. The expected colours come from the GIF
 * palette or from libjpeg's own decoding.
 */
#include "ImageTestSupport.h"
#include "Peers.h"
#include "support/RunQtool.h"

#include "base/Colour.h"
#include "platform/png.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

namespace {

using quillet::testing::QtoolRun;

QtoolRun qtool(const std::string &args) {
    return quillet::testing::runQtool(args);
}

} // namespace

TEST(QtoolImages, GifPrintsFramesAndWritesThem) {
    const auto dir = testing_support::scratchFolder("qtool-gif");
    peers::GifFile file;
    file.width = 5;
    file.height = 3;
    file.globalPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    peers::GifFrame f;
    f.width = 5;
    f.height = 3;
    f.indices = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    f.control = true;
    f.delay = 25;
    file.frames = {f, f};
    // Index 3 is palette entry 0x123456, hence "key 123456" for frame 1 alone. Delays are stored
    // in hundredths, so 25 and 4 print as 0.25 and 0.04 seconds.
    file.frames[1].transparentIndex = 3;
    file.frames[1].delay = 4;
    testing_support::writeFile(dir / "a.gif", peers::encodeGif(file));
    for (const char *bpp : {"", " --bpp 16"}) {
        const QtoolRun run =
            qtool("gif '" + (dir / "a.gif").string() + "' --png '" + (dir / "out").string() + "'" + bpp);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out,
                  "size 5 3\nframes 2\nframe 0 delay 0.25 key none\nframe 1 delay 0.04 key 123456\n");
        // Output files are numbered from 0 like the printed frames, so this is the second one.
        const auto png = quillet::platform::readPngFile(dir / "out-1.png");
        ASSERT_TRUE(png.has_value()) << bpp;
        ASSERT_EQ(png->width, 5);
        ASSERT_EQ(png->height, 3);
        for (int i = 0; i < 15; ++i) {
            const uint32_t rgb = file.globalPalette[f.indices[size_t(i)]];
            // *bpp is the null character for the empty option. With 16 bits the colour goes
            // through the 565 form and back, to allow for the lost low bits.
            EXPECT_EQ(png->at(i % 5, i / 5), *bpp ? quillet::fromRgb565(quillet::toRgb565(rgb)) : rgb);
        }
    }
    // A file that cannot be read gives status 1, a missing argument status 2.
    EXPECT_EQ(qtool("gif '" + (dir / "missing.gif").string() + "'").status, 1);
    EXPECT_EQ(qtool("gif").status, 2);
}

TEST(QtoolImages, JpegPrintsTheSizeAndWritesThePicture) {
    const auto dir = testing_support::scratchFolder("qtool-jpeg");
    const auto bytes = peers::encodeJpeg({21, 13, false, false, 90, 2, 2});
    testing_support::writeFile(dir / "p.jpg", bytes);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // JPEG is lossy, so the expected pixels come from a reference decode and not from the
    // generated picture.
    ASSERT_TRUE(peers::decodeJpegReference(bytes, w, h, rgb));
    const QtoolRun run =
        qtool("jpeg '" + (dir / "p.jpg").string() + "' --png '" + (dir / "p.png").string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "size 21 13\n");
    const auto png = quillet::platform::readPngFile(dir / "p.png");
    ASSERT_TRUE(png.has_value());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
            ASSERT_EQ(png->at(x, y), quillet::packRgb(p[0], p[1], p[2]));
        }
    EXPECT_EQ(qtool("jpeg '" + (dir / "none.jpg").string() + "'").status, 1);
}
