/*
 * Turns a GIF held in memory into Image objects, one for each frame that decodes, each the size of
 * the logical screen. GifReader walks the blocks in file order: a graphic control extension only
 * leaves its values in members, and the next image descriptor uses them and marks them spent. For
 * a frame the reader makes the canvas, joins the data sub-blocks into one buffer and hands it to
 * decodeLzw, whose strings PixelWriter places row by row as 16-bit or 32-bit pixels. Frames
 * finished before the data turns out damaged stay in the list.
 */
#include "scene/GifDecoder.h"

#include "scene/ImageServices.h"
#include "scene/MemoryStream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <cstring>

namespace quillet {

namespace {

constexpr int kTableSize = 4097; // codes 0..4096
constexpr int kMaxCode = 4096;

struct ColourTable {
    std::array<uint32_t, 256> rgb{};
};

// Where the pixels of one frame go: the frame rectangle inside an image of the logical screen.
struct FrameTarget {
    uint8_t* pixels = nullptr;
    int32_t pitchBytes = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
};

// The LZW tables live with the reader so that no frame allocates them again.
struct LzwTables {
    // Entry i stands for the string of code prefix[i] followed by the value suffix[i]. A prefix is
    // lower than the number of its own entry, so following prefixes ends at a plain value.
    std::array<int16_t, kTableSize> prefix;
    std::array<uint8_t, kTableSize> suffix;
    std::array<uint8_t, kTableSize + 1> stack;
};

// Frame rows arrive in order, or in the four interlace passes; pixels outside the image are dropped.
template <typename Pixel>
class PixelWriter {
public:
    PixelWriter(const FrameTarget& t, const Pixel* colours) : t(t), colours(colours) {
        total = int64_t(t.width) * t.height;
        // In an image 100 wide, a frame of width 20 at left 90 shows 10 columns; one that starts
        // beyond the right edge shows none.
        visibleColumns = std::max(0, std::min(t.width, t.imageWidth - t.left));
        startRow();
    }
    bool done() const { return written >= total || finished; }

    // Writes the string held reversed in stack[0..count-1] (its first value on top).
    void writeReversed(const uint8_t* stack, int32_t count) {
        while (count > 0 && !done()) {
            // A string may cross row ends: with 2 columns left and 5 values on the stack, the top
            // 2 finish this row and the next turn of the loop starts a new row with the other 3.
            const int32_t k = int32_t(std::min<int64_t>(count, t.width - x));
            if (row) {
                const int32_t end = std::min(x + k, visibleColumns);
                const uint8_t* from = stack + count - 1; // value for column x
                for (int32_t c = x; c < end; ++c, --from)
                    row[c] = colours[*from];
            }
            x += k;
            count -= k;
            written += k;
            if (x == t.width)
                nextRow();
        }
    }

private:
    void startRow() {
        const int32_t imageRow = t.top + y;
        row = nullptr;
        if (imageRow < t.imageHeight && visibleColumns > 0)
            row = reinterpret_cast<Pixel*>(t.pixels + int64_t(imageRow) * t.pitchBytes) + t.left;
        // Past the bottom of the image nothing more can show, unless later passes come back up.
        if (!t.interlaced && imageRow >= t.imageHeight)
            finished = true;
    }
    void nextRow() {
        static constexpr int32_t kStart[4] = {0, 4, 2, 1};
        static constexpr int32_t kStep[4] = {8, 8, 4, 2};
        x = 0;
        if (!t.interlaced) {
            ++y;
        } else {
            y += kStep[pass];
            // A loop, as a low frame may have no row in a whole pass: with height 2, y goes from 8
            // through 4 and 2 to row 1. A frame of height 10 gets its rows in the order 0, 8, 4,
            // 2, 6, 1, 3, 5, 7, 9.
            while (y >= t.height && pass < 3)
                y = kStart[++pass];
        }
        if (y >= t.height) {
            finished = true;
            return;
        }
        startRow();
    }

    const FrameTarget& t;
    const Pixel* colours;
    int64_t total = 0;
    int64_t written = 0;
    int32_t visibleColumns = 0;
    int32_t x = 0, y = 0, pass = 0;
    Pixel* row = nullptr;
    bool finished = false;
};

// Decodes one frame's LZW data (with 4 zero bytes after it). False when the data is corrupt.
template <typename Pixel>
bool decodeLzw(const uint8_t* data, size_t size, int minCodeSize, const FrameTarget& target,
               const Pixel* colours, LzwTables& tables) {
    if (minCodeSize < 2 || minCodeSize > 8)
        return false;
    PixelWriter<Pixel> out(target, colours);
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    const int first = clear + 2;
    int codeSize = minCodeSize + 1;
    int next = first;
    int previous = -1;
    int previousFirst = 0; // first value of previous's string
    const uint64_t totalBits = uint64_t(size) * 8;
    uint64_t bit = 0;
    auto& prefix = tables.prefix;
    auto& suffix = tables.suffix;
    uint8_t* stack = tables.stack.data();

    while (!out.done()) {
        // Running out without an end code is no error: the pixels written so far count and the
        // others keep what the canvas held.
        if (bit + uint64_t(codeSize) > totalBits)
            break; // the data is used up
        uint32_t word;
        // Codes are packed from the low bit up. At bit 13 with 9-bit codes the load starts at byte
        // 1 and shifts by 5. A code needs at most 7 + 12 = 19 bits, but four bytes are always
        // loaded, so near the end the load runs into the zero bytes behind the data.
        std::memcpy(&word, data + (bit >> 3), 4);
        const int code = int((word >> (bit & 7)) & ((1u << codeSize) - 1));
        bit += uint64_t(codeSize);

        if (code == end)
            break;
        if (code == clear) {
            // The old entries need no wiping: with next back at first, no code can reach one
            // before it has been written again.
            codeSize = minCodeSize + 1;
            next = first;
            previous = -1;
            continue;
        }
        int32_t count = 0;
        int firstValue;
        if (code < next) {
            int c = code;
            while (c >= first && count < kTableSize) {
                stack[count++] = suffix[c];
                c = prefix[c];
            }
            stack[count++] = uint8_t(c);
            firstValue = c;
        } else {
            // Only the code being defined right now may come before its entry exists.
            if (previous < 0 || code > next)
                return false;
            // This code means the previous string followed by that string's own first value: after
            // "AB" it yields "ABA". The added value comes last in the string, so it is pushed
            // first.
            stack[count++] = uint8_t(previousFirst);
            int c = previous;
            while (c >= first && count < kTableSize) {
                stack[count++] = suffix[c];
                c = prefix[c];
            }
            stack[count++] = uint8_t(c);
            firstValue = c;
        }
        // The walks stop at kTableSize values and one more push follows, so count is at most
        // kTableSize + 1, exactly the length of the stack.
        if (count > kTableSize)
            return false;
        if (previous >= 0) {
            prefix[next] = int16_t(previous);
            suffix[next] = uint8_t(firstValue);
            ++next;
            if (next > kMaxCode)
                return false;
            // The width grows as soon as the next free number no longer fits. With minCodeSize 2,
            // entries start at 6 and codes have 3 bits; once entry 7 is made, next is 8 and codes
            // have 4 bits. The first code after a clear adds no entry, as it has no predecessor.
            if (next >= (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        out.writeReversed(stack, count);
        previous = code;
        previousFirst = firstValue;
    }
    return true;
}

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

class GifReader {
public:
    // The stream counts in int32_t, so bytes past INT32_MAX are left out. The bytes, the path and
    // the list are not copied here and must outlive the reader.
    GifReader(std::span<const uint8_t> bytes, std::u16string_view path, std::vector<Image>& frames,
              bool stopAfterFirst, bool useDisplayDepth)
        : in(bytes.data(), int32_t(std::min<size_t>(bytes.size(), INT32_MAX))), path(path), frames(frames),
          stopAfterFirst(stopAfterFirst), useDisplayDepth(useDisplayDepth) {}

    void run() {
        // The list may already hold images from the caller, so success is judged by its growth and
        // not by its being non-empty.
        const size_t before = frames.size();
        uint8_t header[6];
        const int32_t got = in.read(header, 1, 6);
        if (got < 3 || std::memcmp(header, "GIF", 3) != 0) {
            showImageMessage(formatImageMessage(u"Error: %s is not a valid image.", path), u"Error",
                             MessageIcon::Warning);
            return;
        }
        if (got == 6 && readScreen())
            blockLoop(before);
        if (frames.size() == before)
            showImageMessage(u"Premature End Of Image File", u"Error", MessageIcon::Warning);
    }

private:
    bool readScreen() {
        uint8_t d[7];
        if (in.read(d, 1, 7) < 7)
            return false;
        screenWidth = u16(d);
        screenHeight = u16(d + 2);
        background = d[5];
        for (int i = 0; i < 256; ++i)
            global.rgb[size_t(i)] = uint32_t(i) * 0x010101u; // grey ramp when the file has no table
        if (d[4] & 0x80)
            return readTable(global, d[4] & 7);
        return true;
    }

    bool readTable(ColourTable& table, int exponent) {
        // Clearing first gives the values beyond a short table a defined colour, black. The
        // exponent is at most 7, so there are at most 2 << 7 = 256 entries and raw can hold them.
        table.rgb.fill(0);
        const int entries = 2 << exponent;
        uint8_t raw[256 * 3];
        if (in.read(raw, 3, entries) < entries)
            return false;
        for (int i = 0; i < entries; ++i)
            table.rgb[size_t(i)] = uint32_t(raw[3 * i] << 16 | raw[3 * i + 1] << 8 | raw[3 * i + 2]);
        return true;
    }

    // Skips sub-blocks up to the zero length; false when the data ends first.
    bool skipSubBlocks() {
        for (;;) {
            const int n = in.readByte();
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (in.remaining() < n)
                return false;
            in.seek(in.tell() + n);
        }
    }

    void blockLoop(size_t before) {
        // A byte that opens no known block is stepped over, so stray bytes between blocks do not
        // end the reading.
        for (;;) {
            const int b = in.readByte();
            if (b < 0 || b == 0x3B)
                return;
            if (b == 0x21) {
                const int label = in.readByte();
                if (label < 0)
                    return;
                if (label == 0xF9) {
                    // The six bytes are the block's length, the flags, the delay in two bytes, the
                    // transparent index and the closing zero.
                    uint8_t g[6];
                    if (in.read(g, 1, 6) < 6)
                        return;
                    disposal = (g[1] >> 2) & 7;
                    transparency = (g[1] & 1) != 0;
                    delay = u16(g + 2);
                    transparentIndex = g[4];
                    controlRead = true;
                } else if (!skipSubBlocks()) {
                    return;
                }
            } else if (b == 0x2C) {
                if (!decodeFrame())
                    return;
                if (stopAfterFirst && frames.size() > before)
                    return;
            }
        }
    }

    // False when the loop must end (the data ran out, or no more frames can be made).
    bool decodeFrame() {
        uint8_t d[9];
        if (in.read(d, 1, 9) < 9)
            return false;
        const bool hasLocal = (d[8] & 0x80) != 0;
        const ColourTable* table = &global;
        if (hasLocal) {
            if (!readTable(local, d[8] & 7))
                return false;
            table = &local;
        }

        // The frame's image, started as the previous frame's disposal asks.
        const int64_t screenPixels = int64_t(screenWidth) * screenHeight;
        // Each frame costs a whole screen, however small its rectangle, so a short file could ask
        // for very much memory; kMaxGifPixels limits the sum over all frames made.
        if (screenPixels == 0 || pixelsMade + screenPixels > kMaxGifPixels)
            return false;
        Image image;
        if (!image.create(screenWidth, screenHeight, useDisplayDepth))
            return false;
        pixelsMade += screenPixels;
        if (frameIndex > 0 && !frames.empty()) {
            if (previousDisposal == 1 && frames.back().sameFormat(image))
                std::memcpy(image.pixels(), frames.back().pixels(), size_t(image.sizeBytes()));
            else if (previousDisposal == 2)
                Image::fill(image, global.rgb[transparency ? transparentIndex : background], 0, 0, -1, -1,
                            true);
        }
        ++frameIndex;
        // Stored only after the canvas has been started, because the disposal read with this frame
        // says what the following one begins with.
        previousDisposal = controlRead ? disposal : 0;
        if (controlRead) {
            image.frameDelay = float(delay) * 0.01f;
            if (transparency)
                image.transparentColor = int32_t(table->rgb[transparentIndex]);
        }

        // The data, gathered into one buffer without the sub-block lengths.
        const int minCodeSize = in.readByte();
        if (minCodeSize < 0) {
            controlRead = false;
            return false;
        }
        // An incomplete frame is still decoded and kept if its codes are valid; the false returned
        // at the end then stops the block loop.
        const bool complete = gatherData();
        FrameTarget target;
        target.pixels = image.pixels();
        target.pitchBytes = image.pitch();
        target.imageWidth = image.width();
        target.imageHeight = image.height();
        target.left = u16(d);
        target.top = u16(d + 2);
        target.width = u16(d + 4);
        target.height = u16(d + 6);
        target.interlaced = (d[8] & 0x40) != 0;
        bool ok;
        if (image.is16Bit()) {
            std::array<uint16_t, 256> colours;
            for (size_t i = 0; i < 256; ++i)
                colours[i] = toRgb565(table->rgb[i]);
            ok = decodeLzw<uint16_t>(data.data(), data.size() - 4, minCodeSize, target, colours.data(), lzw);
        } else {
            ok = decodeLzw<uint32_t>(data.data(), data.size() - 4, minCodeSize, target, table->rgb.data(),
                                     lzw);
        }
        if (ok) {
            frames.push_back(std::move(image));
        } else if (!corruptShown) {
            // One message per file: a damaged animation must not stack up a box per frame.
            corruptShown = true;
            showImageMessage(u"Image File Corrupt", u"Error", MessageIcon::Warning);
        }
        controlRead = false;
        return complete;
    }

    // Reads the sub-blocks into |data| plus 4 zero bytes; false when the file ends inside them.
    bool gatherData() {
        // The first pass adds up the block lengths so that the buffer is sized once, the second
        // copies. A block cut off by the end of the file counts with the bytes it has: length 200
        // with 50 bytes left adds 50. Afterwards the stream stands behind the closing zero, or at
        // the end of the file.
        const uint8_t* bytes = in.data();
        const int32_t size = in.size();
        int32_t at = in.tell();
        size_t total = 0;
        bool complete = false;
        while (at < size) {
            const int n = bytes[at];
            if (n == 0) {
                complete = true;
                break;
            }
            total += size_t(std::min(n, size - at - 1));
            at += 1 + n;
        }
        data.resize(total + 4);
        size_t filled = 0;
        at = in.tell();
        while (filled < total) {
            const size_t n = std::min<size_t>(bytes[at], total - filled);
            std::memcpy(data.data() + filled, bytes + at + 1, n);
            filled += n;
            at += 1 + int32_t(n);
        }
        std::memset(data.data() + total, 0, 4);
        in.seek(complete ? at + 1 : size);
        return complete;
    }

    MemoryStream in;
    std::u16string_view path;
    std::vector<Image>& frames;
    bool stopAfterFirst;
    bool useDisplayDepth;

    int32_t screenWidth = 0, screenHeight = 0;
    int background = 0;
    ColourTable global, local;
    // The latest graphic control extension, and whether one came since the previous image.
    int disposal = 0;
    bool transparency = false;
    int delay = 0;
    int transparentIndex = 0;
    bool controlRead = false;
    int previousDisposal = 0;
    int frameIndex = 0;
    int64_t pixelsMade = 0;
    bool corruptShown = false;
    std::vector<uint8_t> data;
    LzwTables lzw;
};

} // namespace

void decodeGif(std::span<const uint8_t> bytes, std::u16string_view path, std::vector<Image>& frames,
               bool stopAfterFirst, bool useDisplayDepth) {
    // On the heap because the reader carries its LZW tables, about 16 KB, inside itself.
    auto reader = std::make_unique<GifReader>(bytes, path, frames, stopAfterFirst, useDisplayDepth);
    reader->run();
}

// False only when the file could not be read. A damaged file still gives true, so a caller must
// look at the list to learn whether frames came out.
bool decodeGifFile(std::u16string_view path, std::vector<Image>& frames, bool stopAfterFirst,
                   bool useDisplayDepth) {
    const auto bytes = readImageFile(path);
    if (!bytes) {
        reportMissingImage(path);
        return false;
    }
    decodeGif(bytesOf(*bytes), path, frames, stopAfterFirst, useDisplayDepth);
    return true;
}

} // namespace quillet
