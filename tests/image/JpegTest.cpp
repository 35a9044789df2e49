/*
 * Checks the JPEG decoder against libjpeg's own RGB output, and checks what the user is told when
 * decoding goes wrong. The sample files are built in memory by peers::encodeJpeg and decoded
 * through decodeJpeg or, in the last test, written to a scratch folder and read with Image::load.
 * A MessageLog has to exist before the decoding call, because it catches messages only during its
 * own lifetime. Message texts are compared whole, so rewording one in the decoder breaks these
 * tests.
 */
#include "ImageTestSupport.h"
#include "Peers.h"

#include "image/JpegDecoder.h"

#include <gtest/gtest.h>

using quillet::decodeJpeg;
using quillet::Image;
using testing_support::MessageLog;

namespace {

// The messages expected from decodeJpeg start with this text, which contains the name passed to
// it; the reason follows directly after the last line break.
const std::u16string kMessage = u"Error happened when loading image:\ntest.jpg\n";

} // namespace

TEST(Jpeg, PixelsEqualLibjpegsRgbOutput) {
    struct Case {
        const char *what;
        peers::JpegOptions options;
    };
    // Sizes such as 31 x 7, no multiple of the 8 x 8 block, leave the last blocks partly filled,
    // so a mistake at the right or bottom edge shows up as a wrong pixel.
    const Case cases[] = {
        {"baseline 4:2:0", {100, 60, false, false, 85, 2, 2}},
        {"baseline 4:4:4", {33, 17, false, false, 95, 1, 1}},
        {"baseline 4:2:2 odd", {31, 7, false, false, 70, 2, 1}},
        {"progressive", {101, 61, false, true, 80, 2, 2}},
        {"grayscale", {45, 23, true, false, 90, 1, 1}},
        {"progressive grayscale", {9, 130, true, true, 75, 1, 1}},
        {"one pixel", {1, 1, false, false, 85, 2, 2}},
        {"64 scans", {24, 16, false, false, 85, 1, 1, false, 64}},
    };
    for (const auto &c : cases) {
        const auto bytes = peers::encodeJpeg(c.options);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(peers::decodeJpegReference(bytes, w, h, rgb)) << c.what;
        for (bool sixteen : {false, true}) {
            MessageLog log;
            // The depth belongs to the class, not to one image, so it is set before the image is
            // decoded. Even at depth 16 the decoder must give 32-bit pixels when sixteen is false.
            Image::setDisplayDepth(16);
            Image image;
            ASSERT_TRUE(decodeJpeg(image, bytes, u"test.jpg", sixteen)) << c.what;
            EXPECT_TRUE(log.messages.empty()) << c.what;
            ASSERT_EQ(image.width(), w);
            ASSERT_EQ(image.height(), h);
            EXPECT_EQ(image.bitsPerPixel(), sixteen ? 16 : 32);
            EXPECT_EQ(image.transparentColor, quillet::kNoColour);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t *p = rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
                    const uint32_t r = p[0], g = p[1], b = p[2];
                    // The 16-bit form keeps the top 5, 6 and 5 bits of red, green and blue and
                    // drops the rest without rounding: r 255, g 128, b 64 becomes 0xF800 | 0x0400
                    // | 0x08 = 0xFC08. As a 32-bit pixel the same colour is 0xFF8040.
                    const uint32_t expected =
                        sixteen ? ((g >> 2) << 5) | (b >> 3) | ((r >> 3) << 11) : b | (g << 8) | (r << 16);
                    ASSERT_EQ(image.pixel(x, y), expected) << c.what << " at " << x << "," << y;
                }
        }
    }
}

TEST(Jpeg, AFileCutShortGivesTheWholePictureAndOneMessage) {
    const auto bytes = peers::encodeJpeg({100, 60, false, false, 85, 2, 2});
    size_t scan = 0; // where the entropy-coded data starts
    while (scan + 1 < bytes.size() && !(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA))
        ++scan;
    // Stops the test if no scan marker was found, since the cuts below would then reach past the
    // end of the data.
    ASSERT_LT(scan + 20, bytes.size());
    // The scan header of a three-component file takes 14 bytes from the marker on, so the first
    // cut leaves 6 bytes of coded data. The last cut removes just the two-byte end marker, which
    // must still be reported.
    for (size_t cut : {scan + 20, (scan + bytes.size()) / 2, bytes.size() - 2}) {
        MessageLog log;
        Image image;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_TRUE(decodeJpeg(image, part, u"test.jpg", false)) << cut;
        EXPECT_EQ(image.width(), 100);
        EXPECT_EQ(image.height(), 60);
        ASSERT_EQ(log.messages.size(), 1u) << cut;
        EXPECT_EQ(log.messages[0].text, kMessage + u"Premature end of JPEG file");
        EXPECT_EQ(log.messages[0].caption, u"Error");
        EXPECT_EQ(log.messages[0].icon, quillet::MessageIcon::Error);
    }
}

TEST(Jpeg, UndecodableFilesFailWithOneMessageAndNoLeak) {
    const auto good = peers::encodeJpeg({40, 30, false, true, 85, 2, 2});
    std::vector<uint8_t> badHuffman = good;
    // Damage the middle of the entropy-coded data and a marker.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 64 && i < good.size(); ++i)
        badHuffman[i] = 0xFF;
    // The library itself reads the file of many scans; only our cap refuses it.
    const auto manyScans = peers::encodeJpeg({24, 16, false, false, 85, 1, 1, false, 128});
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(peers::decodeJpegReference(manyScans, w, h, rgb));
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool decodes; // the library may still make a picture of damaged data
        std::u16string reason;
    };
    // The 20 bytes of "header only" are the start marker (2) and the whole JFIF segment (18), so
    // the data ends cleanly between two segments.
    const Case cases[] = {
        {"empty", {}, false, u"Empty input file"},
        {"not a JPEG",
         {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4},
         false,
         u"Not a JPEG file: starts with 0x47 0x49"},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20), false,
         u"Premature end of JPEG file"},
        {"CMYK", peers::encodeJpeg({16, 16, false, false, 85, 1, 1, true}), false,
         u"Unsupported color conversion request"},
        {"more scans than the cap", manyScans, false, u"more scans than the program reads"},
        {"damaged data", badHuffman, true, u"Bogus Huffman table definition"},
    };
    for (const auto &c : cases) {
        MessageLog log;
        Image image;
        const bool ok = decodeJpeg(image, c.bytes, u"test.jpg", false);
        // When decodes is true the return value and the picture are left unchecked; the single
        // message is still required.
        if (!c.decodes) {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_TRUE(image.empty()) << c.what;
        }
        ASSERT_EQ(log.messages.size(), 1u) << c.what;
        EXPECT_EQ(log.messages[0].text, kMessage + c.reason) << c.what;
    }
}

TEST(Jpeg, LoadReadsTheFileByItsExtension) {
    MessageLog log;
    const auto dir = testing_support::scratchFolder("jpeg");
    const auto bytes = peers::encodeJpeg({20, 10, false, false, 85, 2, 2});
    testing_support::writeFile(dir / "pic.JPEG", bytes);
    testing_support::writeFile(dir / "pic.jpg", bytes);
    testing_support::writeFile(dir / "pic.JpG", bytes);
    for (const char *name : {"pic.JPEG", "pic.jpg"}) {
        Image image;
        EXPECT_TRUE(image.load(testing_support::u16(dir / name), true)) << name;
        EXPECT_EQ(image.width(), 20);
    }
    Image image;
    // The three files hold the same bytes, so the name alone decides. Extensions in all capitals
    // or all small letters are taken and the mixed "JpG" is refused; the log spans all three
    // loads, so its one entry also proves that the first two were silent.
    EXPECT_FALSE(image.load(testing_support::u16(dir / "pic.JpG"), true));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].text,
              u"Error: " + testing_support::u16(dir / "pic.JpG") + u" is not a supported image.");
}
