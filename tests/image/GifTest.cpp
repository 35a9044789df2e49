/*
 * Decodes GIF byte streams and checks the resulting frames, their delays and key colours, and the
 * messages raised on the way. Well-formed files come from peers::encodeGif and are compared pixel
 * by pixel with the reference decoder. Streams that need exact codes are assembled by RawGif and
 * compared with colours worked out by hand. Both kinds go through decode, which fixes the
 * process-wide display depth first, so that asking for sixteen bits gives the same format in every
 * test. A MessageLog has to exist before the decode whose messages it is to record.
 */
#include "ImageTestSupport.h"
#include "Peers.h"

#include "image/GifDecoder.h"

#include <gtest/gtest.h>

#include <initializer_list>

using quillet::decodeGif;
using quillet::Image;
using quillet::kNoColour;
using testing_support::MessageLog;

namespace {

// A palette whose entries are all different and far from grey.
std::vector<uint32_t> palette(int entries, uint32_t seed) {
    std::vector<uint32_t> p(static_cast<size_t>(entries));
    // The multiplier is odd, so i times it stays distinct modulo 2^24 for every table size used
    // here; the seed only shifts all entries by the same amount. With seed 1, entry 0 is 0x3779B9
    // and not black, which lets the tests tell a drawn index 0 from a pixel never drawn.
    for (int i = 0; i < entries; ++i)
        p[size_t(i)] = (uint32_t(i) * 0x1F3A7Bu + seed * 0x9E3779B9u) & 0xFFFFFF;
    return p;
}

// Builds the same indices for the same arguments, so a failure can be repeated. The other fields
// keep their defaults until a test sets them.
peers::GifFrame frame(int left, int top, int w, int h, int colours, uint32_t seed) {
    peers::GifFrame f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.indices.resize(size_t(w) * size_t(h));
    uint32_t s = seed * 2654435761u + 1;
    // Runs and repeats, so that the LZW tables fill up with long strings.
    for (size_t i = 0; i < f.indices.size(); ++i) {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits.
        s = s * 1103515245u + 12345u;
        // When the top byte is a multiple of 7 the pixel is pseudo-random; otherwise it follows a
        // slow ramp, three pixels per value and one value further on each row. The final modulo
        // keeps every index below colours, so a palette of that many entries covers them all.
        f.indices[i] = uint8_t(((s >> 24) % 7 == 0 ? (s >> 8) : (i / 3 + i / size_t(w))) % uint32_t(colours));
    }
    return f;
}

std::vector<Image> decode(const std::vector<uint8_t> &bytes, bool sixteen = false, bool first = false) {
    // The display depth is shared by all images. At 16, the sixteen flag selects 16 bits per
    // pixel, and without it frames have 32.
    Image::setDisplayDepth(16);
    std::vector<Image> frames;
    decodeGif(bytes, u"test.gif", frames, first, sixteen);
    return frames;
}

// Compares our frames with giflib's, composed by the same rules.
void expectSameAsGiflib(const std::vector<uint8_t> &bytes, const char *what) {
    // ASSERT macros return from this helper only, so after a failure the calling test carries on
    // with its next case.
    int w = 0, h = 0;
    std::vector<peers::ComposedFrame> reference;
    ASSERT_TRUE(peers::decodeGifReference(bytes, w, h, reference)) << what;
    for (bool sixteen : {false, true}) {
        const auto frames = decode(bytes, sixteen);
        ASSERT_EQ(frames.size(), reference.size()) << what;
        for (size_t i = 0; i < frames.size(); ++i) {
            const Image &f = frames[i];
            ASSERT_EQ(f.width(), w);
            ASSERT_EQ(f.height(), h);
            EXPECT_EQ(f.bitsPerPixel(), sixteen ? 16 : 32);
            // GIF delays are stored in hundredths of a second and frameDelay is in seconds, so a
            // delay of 13 becomes 0.13.
            EXPECT_FLOAT_EQ(f.frameDelay, float(reference[i].delay) * 0.01f) << what;
            // The key stays a 24-bit RGB value even when the pixels are 16-bit, so the same
            // reference value serves both formats.
            EXPECT_EQ(int64_t(f.transparentColor), reference[i].key) << what << " frame " << i;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t rgb = reference[i].pixels[size_t(y) * size_t(w) + size_t(x)];
                    ASSERT_EQ(f.pixel(x, y), sixteen ? quillet::toRgb565(rgb) : rgb)
                        << what << " frame " << i << " at " << x << "," << y;
                }
        }
    }
}

// Raw GIF bytes for cases the encoder would not write.
struct RawGif {
    // The methods only append, so call order is file order: screen, then for each frame an
    // optional control followed by its image, and end last. Nothing is validated, which lets tests
    // write broken streams.
    std::vector<uint8_t> bytes;
    void u8(int v) { bytes.push_back(uint8_t(v)); }
    // GIF stores 16-bit numbers low byte first: 301 is 0x012D and goes out as 2D 01.
    void u16(int v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    // globalExponent is the size field as the format stores it, giving 2 << globalExponent
    // entries: 1 means 4 colours, 3 means 16. A negative value writes no table. The colours come
    // from palette with seed 1, so expected values must be taken from the same call.
    void screen(int w, int h, int globalExponent, int background = 0) {
        bytes.insert(bytes.end(), {'G', 'I', 'F', '8', '9', 'a'});
        u16(w);
        u16(h);
        u8(globalExponent >= 0 ? 0x80 | globalExponent : 0);
        u8(background);
        u8(0);
        if (globalExponent >= 0)
            table(palette(2 << globalExponent, 1));
    }
    void table(const std::vector<uint32_t> &p) {
        for (uint32_t c : p) {
            u8(int(c >> 16));
            u8(int(c >> 8) & 0xFF);
            u8(int(c) & 0xFF);
        }
    }
    // The flag byte holds the disposal method from bit 2 up and the transparency flag in bit 0, so
    // control(2, 0, 3) writes 9. A negative transparentIndex leaves the flag clear and writes
    // index 0 as filler. The block applies to the image that follows it.
    void control(int disposal, int delay, int transparentIndex) {
        u8(0x21);
        u8(0xF9);
        u8(4);
        u8(disposal << 2 | (transparentIndex >= 0 ? 1 : 0));
        u16(delay);
        u8(transparentIndex >= 0 ? transparentIndex : 0);
        u8(0);
    }
    // An image with LZW data made of codes of the given widths.
    void image(int left, int top, int w, int h, int minCodeSize,
               std::initializer_list<std::pair<int, int>> codes, bool interlaced = false) {
        u8(0x2C);
        u16(left);
        u16(top);
        u16(w);
        u16(h);
        // The bit for a local colour table is never set, so these images depend on the table
        // written by screen.
        u8(interlaced ? 0x40 : 0);
        u8(minCodeSize);
        std::vector<uint8_t> data;
        // Codes are packed from the lowest bit up and may straddle bytes. For kAbab, 4, 1 and 2 at
        // three bits each give 4 | 8 | 128 = 0x8C, with one bit carried over; the whole list is 24
        // bits and becomes 8C 8C 52. At most 7 bits wait between codes, so 32 bits are ample for
        // the widest code used, 13 bits.
        uint32_t acc = 0;
        int bits = 0;
        for (auto [code, width] : codes) {
            acc |= uint32_t(code) << bits;
            bits += width;
            while (bits >= 8) {
                data.push_back(uint8_t(acc));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            data.push_back(uint8_t(acc));
        // The length of a sub-block is a single byte, so longer data is split into pieces of at
        // most 255.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            u8(int(n));
            bytes.insert(bytes.end(), data.begin() + std::ptrdiff_t(at),
                         data.begin() + std::ptrdiff_t(at + n));
        }
        // An empty sub-block ends the image data; without it the next block would be read as more
        // data.
        u8(0);
    }
    void end() { u8(0x3B); }
};

// The values a b a b a b a b with a = 1, b = 2 at minimum code size 2: codes a, b, ab, then aba which
// is the code being defined.
const std::initializer_list<std::pair<int, int>> kAbab = {{4, 3}, {1, 3}, {2, 3}, {6, 3},
                                                          {8, 4}, {2, 4}, {5, 4}};
// Works only if the decoder starts as though a clear code had been read. Codes 4 and 5 are clear
// and end, so 1, 2 defines 6 as "1 2", and reading 6 defines 7 as "2 1". The next free code is
// then 8, which needs four bits, hence the change of width. Code 8 is used before it is complete:
// the previous string plus its own first value, "1 2 1".
const std::initializer_list<std::pair<int, int>> kAbabWithoutClear = {{1, 3}, {2, 3}, {6, 3},
                                                                      {8, 4}, {2, 4}, {5, 4}};
// A clear code, the values of rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 of a 1 x 10 interlaced frame in the
// order they are stored, and the end code.
const std::initializer_list<std::pair<int, int>> kInterlacedRows = {
    {16, 5}, {0, 5}, {8, 5}, {4, 5}, {2, 5}, {6, 5}, {1, 5}, {3, 5}, {5, 5}, {7, 5}, {9, 5}, {17, 5}};

} // namespace

TEST(Gif, FramesEqualGiflibsForEveryCodeSizeAndLayout) {
    struct Case {
        const char *what;
        int screenW, screenH;
        int globalColours; // 0: no global table
        std::vector<peers::GifFrame> frames;
    };
    // Cases are only described here; the loop at the end encodes each one and compares it with the
    // reference in both pixel formats.
    std::vector<Case> cases;
    for (int bits = 1; bits <= 8; ++bits) // code sizes 2..8 (giflib never goes below 2)
        cases.push_back({"code size", 37, 23, 1 << bits, {frame(0, 0, 37, 23, 1 << bits, uint32_t(bits))}});
    {
        Case c{"interlaced", 13, 29, 256, {frame(0, 0, 13, 29, 200, 7)}};
        c.frames[0].interlaced = true;
        cases.push_back(c);
    }
    {
        // Short interlaced frames leave passes with little or nothing to do. Passes start at rows
        // 0, 4, 2 and 1, so the 3-row frame is stored as rows 0, 2, 1 and its second pass is
        // empty.
        Case c{
            "interlaced 1x10 and 3 rows", 5, 10, 16, {frame(0, 0, 1, 10, 16, 8), frame(1, 2, 4, 3, 16, 9)}};
        c.frames[0].interlaced = c.frames[1].interlaced = true;
        cases.push_back(c);
    }
    {
        // The second frame uses indices up to 31, which the global table of 4 cannot supply, so
        // its colours must come from its own table.
        Case c{"local palettes", 20, 12, 4, {frame(0, 0, 20, 12, 4, 1), frame(3, 2, 9, 7, 32, 2)}};
        c.frames[1].localPalette = palette(32, 77);
        c.frames[0].localPalette = palette(64, 78); // wider than the global one
        cases.push_back(c);
    }
    {
        Case c{"local palette only", 9, 9, 0, {frame(0, 0, 9, 9, 8, 3)}};
        c.frames[0].localPalette = palette(8, 5);
        cases.push_back(c);
    }
    // Every disposal method, with and without transparency, on frames smaller than the screen.
    for (int disposal = 0; disposal <= 3; ++disposal) {
        Case c{"disposal",
               31,
               17,
               16,
               {frame(0, 0, 31, 17, 16, 1), frame(4, 3, 11, 9, 16, 2), frame(9, 1, 15, 13, 16, 3),
                frame(0, 0, 3, 2, 16, 4)}};
        for (size_t i = 0; i < c.frames.size(); ++i) {
            c.frames[i].control = true;
            c.frames[i].disposal = disposal;
            // Delays become 3, 13, 23 and 33, different for each frame so that a mix-up shows.
            c.frames[i].delay = int(10 * i + 3);
            // Frames 1 and 3 get key index 5, and frame 3 is changed to 2 below, where its key
            // colour also has to come from its local table.
            c.frames[i].transparentIndex = i % 2 ? 5 : -1;
        }
        c.frames[2].control = false; // a frame without its own control block
        c.frames[3].localPalette = palette(16, 99);
        c.frames[3].transparentIndex = 2;
        cases.push_back(c);
    }
    {
        // The second frame covers 3 x 3 of the 8 x 8 screen, so whatever disposal 2 leaves of the
        // first one stays visible around it and is compared.
        Case c{"background index", 8, 8, 8, {frame(0, 0, 8, 8, 8, 1), frame(2, 2, 3, 3, 8, 2)}};
        c.frames[0].control = true;
        c.frames[0].disposal = 2;
        cases.push_back(c);
    }
    for (auto &c : cases) {
        peers::GifFile file;
        file.width = c.screenW;
        file.height = c.screenH;
        file.background = 3;
        if (c.globalColours)
            file.globalPalette = palette(c.globalColours, 42);
        file.frames = c.frames;
        expectSameAsGiflib(peers::encodeGif(file), c.what);
    }
}

TEST(Gif, LargeFramesFillTheCodeTableAndClearIt) {
    peers::GifFile file;
    // 301 x 157 is 47257 pixels, against the 4096 codes a GIF table can hold. Both screen sizes
    // are odd, and 301 needs the high byte of its field.
    file.width = 301;
    file.height = 157;
    file.globalPalette = palette(256, 3);
    file.frames = {frame(0, 0, 301, 157, 256, 11), frame(17, 5, 255, 131, 256, 12)};
    file.frames[1].interlaced = true;
    expectSameAsGiflib(peers::encodeGif(file), "large");
}

TEST(Gif, HandMadeStreamsDecodeAsTheFormatSays) {
    // Equal to the table that screen writes for exponent 1. No entry is 0, so a 0 in an expected
    // list means that the frame drew nothing there.
    const auto colours = palette(4, 1);
    struct Case {
        const char *what;
        RawGif gif;
        std::vector<uint32_t> expected; // the first frame, 0x00RRGGBB
    };
    std::vector<Case> cases;
    {
        Case c{"code being defined", {}, {}};
        c.gif.screen(8, 1, 1);
        c.gif.image(0, 0, 8, 1, 2, kAbab);
        for (int i = 0; i < 8; ++i)
            c.expected.push_back(colours[size_t(1 + i % 2)]);
        cases.push_back(std::move(c));
    }
    {
        Case c{"no clear code first", {}, {}};
        c.gif.screen(8, 1, 1);
        c.gif.image(0, 0, 8, 1, 2, kAbabWithoutClear);
        for (int i = 0; i < 8; ++i)
            c.expected.push_back(colours[size_t(1 + i % 2)]);
        cases.push_back(std::move(c));
    }
    {
        Case c{"no colour table paints grey", {}, {0x000000, 0x010101, 0x020202, 0x030303}};
        c.gif.screen(4, 1, -1);
        // Defining code 7 fills the three-bit range, so 3 and the end code are written with four
        // bits. With no table, index i is painted as i * 0x010101.
        c.gif.image(0, 0, 4, 1, 2, {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}});
        cases.push_back(std::move(c));
    }
    {
        // A 4 x 2 frame at (2, 1) of a 4 x 2 screen: only its top-left 2 x 1 shows.
        Case c{"frame beyond the screen", {}, {0, 0, 0, 0, 0, 0, colours[1], colours[2]}};
        c.gif.screen(4, 2, 1);
        c.gif.image(2, 1, 4, 2, 2, kAbab);
        cases.push_back(std::move(c));
    }
    {
        // More pixels than the whole screen: decoded without a buffer of the frame's size.
        Case c{"frame larger than the screen", {}, {0, colours[1], colours[2]}};
        c.gif.screen(3, 1, 1);
        c.gif.image(1, 0, 4, 2, 2, kAbab);
        cases.push_back(std::move(c));
    }
    {
        Case c{"interlaced frame larger than the screen", {}, {0, colours[1], colours[2]}};
        c.gif.screen(3, 1, 1);
        // Two interlaced rows are stored in their natural order, row 0 in the first pass and row 1
        // in the last, so the result equals that of the previous case.
        c.gif.image(1, 0, 4, 2, 2, kAbab, true);
        cases.push_back(std::move(c));
    }
    {
        Case c{"string longer than the frame", {}, {colours[1], colours[2], 0}};
        c.gif.screen(3, 1, 1);
        // Codes 1 and 2 already fill the 2 x 1 frame. The values left in the stream must be
        // dropped and not spill into the third column, which stays 0.
        c.gif.image(0, 0, 2, 1, 2, kAbab);
        cases.push_back(std::move(c));
    }
    {
        // Interlaced 1 x 10: the values come in the order of rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        Case c{"interlaced rows in place", {}, {}};
        c.gif.screen(1, 10, 3);
        // At minimum code size 4, clear is 16 and end is 17. Ten values define codes 18 to 26
        // only, so all widths stay at five bits.
        c.gif.image(0, 0, 1, 10, 4, kInterlacedRows, true);
        const auto p = palette(16, 1);
        for (int y = 0; y < 10; ++y)
            c.expected.push_back(p[size_t(y)]);
        cases.push_back(std::move(c));
    }
    {
        // The same rows through the pixel-by-pixel path: the frame has more pixels than the screen.
        Case c{"interlaced rows in place, frame larger than the screen", {}, {}};
        c.gif.screen(1, 3, 3);
        // Rows 1 and 2 arrive as the sixth and fourth values, between rows that lie below the
        // 3-row screen. Skipped rows must still consume their values, or the visible ones would
        // get the wrong colours.
        c.gif.image(0, 0, 1, 10, 4, kInterlacedRows, true);
        const auto p = palette(16, 1);
        c.expected = {p[0], p[1], p[2]};
        cases.push_back(std::move(c));
    }
    {
        Case c{"frame of width 0 keeps the blank image", {}, {0, 0}};
        c.gif.screen(2, 1, 1);
        c.gif.image(0, 0, 0, 1, 2, kAbab);
        cases.push_back(std::move(c));
    }
    for (auto &c : cases) {
        c.gif.end();
        MessageLog log;
        const auto frames = decode(c.gif.bytes);
        ASSERT_EQ(frames.size(), 1u) << c.what;
        EXPECT_EQ(testing_support::pixelsOf(frames[0]), c.expected) << c.what;
        // Oddities such as surplus values or clipped frames are not errors, so nothing may be
        // reported.
        EXPECT_TRUE(log.messages.empty()) << c.what;
    }
}

TEST(Gif, DisposalStartsEachFrameAsThePreviousAsks) {
    const auto colours = palette(4, 1);
    // Disposal 1: frame 1 starts as frame 0, and only the pixel it covers changes.
    RawGif keep;
    keep.screen(2, 1, 1);
    keep.control(1, 7, -1);
    // Both pixels get colour 1, so the 3 that the next image puts in column 1 is the only
    // difference between the frames.
    keep.image(0, 0, 2, 1, 2, {{4, 3}, {1, 3}, {1, 3}, {5, 3}});
    keep.image(1, 0, 1, 1, 2, {{4, 3}, {3, 3}, {5, 3}});
    keep.end();
    auto frames = decode(keep.bytes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(testing_support::pixelsOf(frames[1]), (std::vector<uint32_t>{colours[1], colours[3]}));
    EXPECT_FLOAT_EQ(frames[0].frameDelay, 0.07f);
    EXPECT_EQ(frames[1].frameDelay, 0.0f); // no control block of its own
    // Disposal 2 with transparency: the next frame is the key colour wherever it draws nothing.
    RawGif restore;
    restore.screen(2, 1, 1);
    restore.control(2, 0, 3);
    restore.image(0, 0, 2, 1, 2, {{4, 3}, {1, 3}, {1, 3}, {5, 3}});
    restore.control(0, 0, 3);
    restore.image(1, 0, 1, 1, 2, {{4, 3}, {2, 3}, {5, 3}});
    restore.end();
    frames = decode(restore.bytes);
    ASSERT_EQ(frames.size(), 2u);
    // The key is the colour of palette entry 3, not the index itself.
    EXPECT_EQ(frames[1].transparentColor, int32_t(colours[3]));
    EXPECT_EQ(testing_support::pixelsOf(frames[1]), (std::vector<uint32_t>{colours[3], colours[2]}));
}

TEST(Gif, BadStreamsDropTheFrameAndGoOn) {
    struct Case {
        const char *what;
        int minCodeSize;
        std::initializer_list<std::pair<int, int>> codes;
    };
    // Clear is 1 << minCodeSize and end is one more, for example 2 and 3 at size 1, or 512 and 513
    // at size 9. The last four streams follow that pattern, so it is the size itself that gets
    // them refused.
    const Case cases[] = {
        {"code beyond the next free code", 2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}}},
        {"code being defined with no previous", 2, {{4, 3}, {6, 3}, {5, 3}}},
        {"minimum code size 1", 1, {{2, 2}, {1, 2}, {3, 2}}},
        {"minimum code size 0", 0, {{1, 1}, {0, 1}}},
        {"minimum code size 9", 9, {{512, 10}, {1, 10}, {513, 10}}},
        {"minimum code size 12", 12, {{4096, 13}, {1, 13}}},
    };
    const auto colours = palette(4, 1);
    for (const auto &c : cases) {
        RawGif gif;
        gif.screen(2, 1, 1);
        gif.image(0, 0, 2, 1, c.minCodeSize, c.codes);
        // A good frame between two bad ones shows that the decoder finds the next block after a
        // bad frame, and that the second bad one adds no message.
        gif.image(0, 0, 2, 1, 2, {{4, 3}, {2, 3}, {3, 3}, {5, 3}});
        gif.image(0, 0, 2, 1, c.minCodeSize, c.codes);
        gif.end();
        MessageLog log;
        const auto frames = decode(gif.bytes);
        ASSERT_EQ(frames.size(), 1u) << c.what;
        EXPECT_EQ(testing_support::pixelsOf(frames[0]), (std::vector<uint32_t>{colours[2], colours[3]}));
        EXPECT_EQ(log.count(u"Image File Corrupt: test.gif"), 1u) << c.what; // once per file
        EXPECT_EQ(log.messages.size(), 1u);
    }
}

TEST(Gif, FilesThatGiveNoFrameSaySo) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char16_t *message;
    };
    RawGif zero;
    zero.screen(0, 0, 1);
    zero.image(0, 0, 1, 1, 2, kAbab);
    zero.end();
    RawGif huge;
    // 65535 x 65535 is 4294836225 pixels, more than a signed 32-bit integer can hold, so the size
    // has to be refused before anything of that size is allocated.
    huge.screen(65535, 65535, 1);
    huge.image(0, 0, 65535, 65535, 2, kAbab);
    huge.end();
    RawGif onlyExtensions;
    onlyExtensions.screen(4, 4, 1);
    onlyExtensions.control(0, 0, 1);
    // A comment extension followed by 0x55, which introduces no GIF block. It must be passed over
    // without a message of its own.
    onlyExtensions.bytes.insert(onlyExtensions.bytes.end(), {0x21, 0xFE, 3, 'a', 'b', 'c', 0, 0x55});
    onlyExtensions.end();
    // The two texts separate input without a GIF signature from input that has one but yields no
    // frame.
    const Case cases[] = {
        {"signature only", {'G', 'I', 'F', '8', '9', 'a'}, u"Premature End Of Image File: test.gif"},
        {"empty", {}, u"Error: test.gif is not a valid image."},
        {"not a GIF", {'P', 'N', 'G', '8', '9', 'a', 0, 0}, u"Error: test.gif is not a valid image."},
        {"screen of size 0", zero.bytes, u"Premature End Of Image File: test.gif"},
        {"screen beyond the pixel cap", huge.bytes, u"Premature End Of Image File: test.gif"},
        {"extensions only", onlyExtensions.bytes, u"Premature End Of Image File: test.gif"},
    };
    for (const auto &c : cases) {
        MessageLog log;
        EXPECT_TRUE(decode(c.bytes).empty()) << c.what;
        ASSERT_EQ(log.messages.size(), 1u) << c.what;
        EXPECT_EQ(log.messages[0].text, c.message) << c.what;
        EXPECT_EQ(log.messages[0].caption, u"Error");
    }
}

TEST(Gif, TruncatedFilesKeepWhatWasDecoded) {
    peers::GifFile animation;
    animation.width = 19;
    animation.height = 11;
    animation.globalPalette = palette(16, 4);
    animation.frames = {frame(0, 0, 19, 11, 16, 1), frame(2, 3, 7, 5, 16, 2), frame(0, 0, 19, 11, 16, 3)};
    animation.frames[1].interlaced = true;
    // Disposal 1 makes every frame start as the one before it, which the pixel check on the cut
    // frame relies on.
    for (auto &f : animation.frames)
        f.control = true, f.disposal = 1, f.transparentIndex = 3;
    peers::GifFile still; // code size 8, interlaced, a local palette
    still.width = 23;
    still.height = 17;
    still.frames = {frame(0, 0, 23, 17, 256, 9)};
    still.frames[0].interlaced = true;
    still.frames[0].localPalette = palette(256, 8);
    for (const auto *file : {&animation, &still}) {
        const auto bytes = peers::encodeGif(*file);
        const auto whole = decode(bytes);
        ASSERT_EQ(whole.size(), file->frames.size());
        // Tries every proper prefix, from no bytes up to all but the last one, so cuts fall in
        // headers, colour tables, control blocks and LZW data alike.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            MessageLog log;
            const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            const auto frames = decode(part);
            ASSERT_LE(frames.size(), whole.size());
            // Every frame but the one the cut went through is whole.
            for (size_t i = 0; i + 1 < frames.size(); ++i)
                ASSERT_EQ(testing_support::pixelsOf(frames[i]), testing_support::pixelsOf(whole[i])) << cut;
            // The frame that was cut holds, pixel by pixel, what was decoded or what it started as
            // (all frames here start as the previous one).
            if (!frames.empty()) {
                const size_t last = frames.size() - 1;
                const auto got = testing_support::pixelsOf(frames[last]);
                const auto full = testing_support::pixelsOf(whole[last]);
                // The first frame starts as zeros; a later one starts as the complete frame before
                // it.
                const auto start = last == 0 ? std::vector<uint32_t>(full.size(), 0)
                                             : testing_support::pixelsOf(whole[last - 1]);
                for (size_t p = 0; p < got.size(); ++p)
                    ASSERT_TRUE(got[p] == full[p] || got[p] == start[p]) << cut << " pixel " << p;
            }
            // A cut is reported only when nothing could be shown. As soon as one frame exists,
            // even a partial one, the file counts as readable and stays silent.
            if (frames.empty())
                EXPECT_EQ(log.messages.size(), 1u) << cut;
            else
                EXPECT_TRUE(log.messages.empty()) << cut;
        }
    }
}

TEST(Gif, StopAfterFirstGivesOneFrame) {
    peers::GifFile file;
    file.width = 6;
    file.height = 4;
    file.globalPalette = palette(4, 4);
    file.frames = {frame(0, 0, 6, 4, 4, 1), frame(0, 0, 6, 4, 4, 2)};
    const auto bytes = peers::encodeGif(file);
    const auto frames = decode(bytes, true, true);
    ASSERT_EQ(frames.size(), 1u);
    // The full decode also uses sixteen bits, so that the pixel values are comparable.
    EXPECT_EQ(testing_support::pixelsOf(frames[0]), testing_support::pixelsOf(decode(bytes, true)[0]));
}
