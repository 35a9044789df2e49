/*
 * Small pictures made from colour formulas go through encodePng and come back through decodePng,
 * where at(x, y) must give the expected 0xRRGGBB value. The formulas and the 565 widening are
 * worked out locally, so the library is held against an independent answer. Other tests prepare
 * input by hand, using libpng for a grey picture and zlib for a rewritten header's check sum, to
 * see what the decoder accepts and refuses.
 */
#include "platform/png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>

using namespace quillet::platform;

namespace {

// A picture with padded rows whose padding is filled with junk, so that a writer that ignores the
// pitch shows up as wrong pixels.
template <typename Pixel> struct Fixture {
    int width = 7, height = 5, pitch = 0;
    std::vector<std::uint8_t> memory;

    explicit Fixture(Pixel (*colour)(int, int)) {
        // Six junk bytes end each row: the pitch is 7 * 4 + 6 = 34 bytes for 32-bit pixels and 7 *
        // 2 + 6 = 20 for 16-bit ones.
        pitch = width * static_cast<int>(sizeof(Pixel)) + 6;
        memory.assign(static_cast<std::size_t>(pitch) * height, 0xA5);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Pixel p = colour(x, y);
                // With a pitch of 34, odd rows start off a four-byte boundary, so the pixel is
                // copied as bytes rather than stored through a Pixel pointer.
                std::memcpy(memory.data() + y * pitch + x * sizeof(Pixel), &p, sizeof p);
            }
    }
    // The view points into memory, so the fixture must outlive it.
    PixelView view(PixelFormat format) const { return {memory.data(), width, height, pitch, format}; }
};

std::uint32_t colour32(int x, int y) {
    // The mask clears the unused top byte, because decoded pixels are compared as 24-bit values.
    return static_cast<std::uint32_t>(x * 0x251F03 + y * 0x0B3771) & 0xFFFFFF;
}
std::uint16_t colour565(int x, int y) {
    return static_cast<std::uint16_t>(x * 0x1235 + y * 0x7C11 + 1);
}

// Written out here rather than taken from the library, so that a wrong widening there shows.
std::uint32_t widen565(std::uint16_t v) {
    const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // The top bits are repeated in the low bits left free by the shift: 31 becomes 248 | 7 = 255,
    // and 16 becomes 128 | 4 = 132.
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

void putBigEndian(std::uint8_t *at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
}

} // namespace

TEST(Png, RoundTripsBothFormatsThroughPaddedRows) {
    const Fixture<std::uint32_t> wide(colour32);
    const auto bytes32 = encodePng(wide.view(PixelFormat::Xrgb8888));
    ASSERT_TRUE(bytes32);
    const auto back32 = decodePng(*bytes32);
    ASSERT_TRUE(back32);
    ASSERT_EQ(back32->width, wide.width);
    ASSERT_EQ(back32->height, wide.height);
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x)
            EXPECT_EQ(back32->at(x, y), colour32(x, y)) << x << "," << y;

    const Fixture<std::uint16_t> narrow(colour565);
    const auto back16 = decodePng(*encodePng(narrow.view(PixelFormat::Rgb565)));
    ASSERT_TRUE(back16);
    for (int y = 0; y < narrow.height; ++y)
        for (int x = 0; x < narrow.width; ++x)
            EXPECT_EQ(back16->at(x, y), widen565(colour565(x, y))) << x << "," << y;
    // The extremes widen to the full range.
    EXPECT_EQ(widen565(0xFFFF), 0xFFFFFFu);
}

TEST(Png, SamePixelsGiveSameBytesAndFilesRoundTrip) {
    const Fixture<std::uint32_t> a(colour32), b(colour32);
    const auto first = encodePng(a.view(PixelFormat::Xrgb8888));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, *encodePng(b.view(PixelFormat::Xrgb8888)));
    // No time chunk: the same frame must give the same file at any time.
    const std::string text(first->begin(), first->end());
    EXPECT_EQ(text.find("tIME"), std::string::npos);

    const auto path = std::filesystem::path(QUILLET_BINARY_DIR) / "png-test-roundtrip.png";
    ASSERT_TRUE(writePngFile(path, a.view(PixelFormat::Xrgb8888)));
    const auto read = readPngFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(3, 4), colour32(3, 4));
    std::filesystem::remove(path);
    EXPECT_FALSE(readPngFile(path));
    // A missing parent folder is not created; the write reports failure.
    EXPECT_FALSE(writePngFile(std::filesystem::path(QUILLET_BINARY_DIR) / "no-such-folder" / "x.png",
                              a.view(PixelFormat::Xrgb8888)));
}

TEST(Png, RefusesBadViews) {
    const std::uint32_t pixel = 0;
    const PixelView bad[] = {
        {nullptr, 1, 1, 4, PixelFormat::Xrgb8888},
        {&pixel, 0, 1, 4, PixelFormat::Xrgb8888},
        {&pixel, 1, -1, 4, PixelFormat::Xrgb8888},
        {&pixel, 2, 1, 4, PixelFormat::Xrgb8888}, // pitch shorter than a row
        {&pixel, 3, 1, 4, PixelFormat::Rgb565},
    };
    for (const auto &v : bad)
        EXPECT_FALSE(encodePng(v)) << v.width << "x" << v.height << " pitch " << v.pitch;
}

TEST(Png, ReadsGreyPicturesAsEqualChannels) {
    const std::uint8_t grey[] = {0x00, 0x40, 0x80, 0xFF};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> file(1024);
    png_alloc_size_t size = file.size();
    // size goes in as the buffer's capacity and comes back as the number of bytes written, which
    // the resize then keeps. The 2 is the row stride.
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, grey, 2, nullptr));
    file.resize(size);
    const auto picture = decodePng(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->at(0, 0), 0x000000u);
    EXPECT_EQ(picture->at(1, 0), 0x404040u);
    EXPECT_EQ(picture->at(0, 1), 0x808080u);
    EXPECT_EQ(picture->at(1, 1), 0xFFFFFFu);
}

TEST(Png, RefusesDamagedAndOversizedPictures) {
    const std::uint32_t pixel = 0x123456;
    const auto good = *encodePng({&pixel, 1, 1, 4, PixelFormat::Xrgb8888});
    ASSERT_TRUE(decodePng(good));

    // The header's width and height start at byte 16; its check sum follows the 13 data bytes.
    auto withSize = [&](std::uint32_t width, std::uint32_t height) {
        auto bytes = good;
        putBigEndian(bytes.data() + 16, width);
        putBigEndian(bytes.data() + 20, height);
        // The sum covers the 4 type bytes and the 13 data bytes from byte 12 on, and is stored
        // right behind them at 12 + 17 = 29.
        putBigEndian(bytes.data() + 29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)));
        return bytes;
    };
    // Writing the true size back must still decode, which shows that the helper leaves a valid
    // check sum.
    ASSERT_TRUE(decodePng(withSize(1, 1)));

    // A flipped bit in the compressed pixels breaks that chunk's check sum.
    auto corrupted = good;
    const std::string text(good.begin(), good.end());
    const auto idat = text.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk's data starts 4 bytes after its name begins, so + 6 lands just past the two-byte
    // zlib header.
    corrupted[idat + 6] ^= 0x10;
    // Cutting 20 bytes takes away the 12-byte end chunk and the 8 bytes before it.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {0x89, 'P', 'N', 'G'},
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 20)),
        corrupted,
        withSize(kPngMaxSide + 1, 1),
        withSize(16384, 16384), // each side allowed, the total is not
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(decodePng(cases[i])) << "case " << i;
}
