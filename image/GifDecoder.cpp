#include "image/GifDecoder.h"

#include "image/ImageServices.h"
#include "image/MemoryStream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace quillet {

namespace {

constexpr int kTableSize = 4097; // codes 0..4096
constexpr int kMaxCode = 4096;

struct ColourTable {
    std::array<uint32_t, 256> rgb{};
};

// Where the pixels of one frame go: the frame rectangle inside an image of the logical screen.
struct FrameTarget {
    uint8_t *pixels = nullptr;
    int32_t pitchBytes = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
};

// The LZW tables live with the reader so that no frame allocates them again.
struct LzwTables {
    std::array<int16_t, kTableSize> prefix;
    std::array<uint8_t, kTableSize> suffix;
    // Length and first value of each code's string, so that a string that fits in the current row
    // is written straight into it from its end, without the stack.
    std::array<uint16_t, kTableSize> length;
    std::array<uint8_t, kTableSize> firstValue;
    std::array<uint8_t, kTableSize + 1> stack;
    // Where each code's string first came out, for frames decoded into a buffer of their own.
    std::array<int32_t, kTableSize> position;
};

// The frame row after y: the next one, or in an interlaced frame the next of its pass (rows 0, 8,
// 16, ...; then 4, 12, ...; then 2, 6, ...; then 1, 3, ...), skipping passes with no rows. Past the
// last row y is the frame's height or more.
void nextFrameRow(int32_t &y, int32_t &pass, const FrameTarget &t) {
    static constexpr int32_t kStart[4] = {0, 4, 2, 1};
    static constexpr int32_t kStep[4] = {8, 8, 4, 2};
    if (!t.interlaced) {
        ++y;
        return;
    }
    y += kStep[pass];
    while (y >= t.height && pass < 3)
        y = kStart[++pass];
}

// Frame rows arrive in order, or in the four interlace passes; pixels outside the image are dropped.
template <typename Pixel> class PixelWriter {
public:
    PixelWriter(const FrameTarget &t, const Pixel *colours) : t(t), colours(colours) {
        total = int64_t(t.width) * t.height;
        visibleColumns = std::max(0, std::min(t.width, t.imageWidth - t.left));
        startRow();
    }
    bool done() const { return written >= total || finished; }

    // Where a run of |count| values starting at the current pixel goes when all of it lands in one
    // visible row; null when it crosses a row end, the image's edge or the end of the frame.
    Pixel *directRun(int32_t count) const {
        if (!row || x + count > visibleColumns || x + count > t.width || written + count > total)
            return nullptr;
        return row + x;
    }
    // Moves past a run that directRun placed.
    void skipRun(int32_t count) {
        x += count;
        written += count;
        if (x == t.width)
            nextRow();
    }

    // Writes the string held reversed in stack[0..count-1] (its first value on top).
    void writeReversed(const uint8_t *stack, int32_t count) {
        while (count > 0 && !done()) {
            const int32_t k = int32_t(std::min<int64_t>(count, t.width - x));
            if (row) {
                const int32_t end = std::min(x + k, visibleColumns);
                const uint8_t *from = stack + count - 1; // value for column x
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
            row = reinterpret_cast<Pixel *>(t.pixels + int64_t(imageRow) * t.pitchBytes) + t.left;
        // Past the bottom of the image nothing more can show, unless later passes come back up.
        if (!t.interlaced && imageRow >= t.imageHeight)
            finished = true;
    }
    void nextRow() {
        x = 0;
        nextFrameRow(y, pass, t);
        if (y >= t.height) {
            finished = true;
            return;
        }
        startRow();
    }

    const FrameTarget &t;
    const Pixel *colours;
    int64_t total = 0;
    int64_t written = 0;
    int32_t visibleColumns = 0;
    int32_t x = 0, y = 0, pass = 0;
    Pixel *row = nullptr;
    bool finished = false;
};

// The code stream of one frame: codes of codeSize bits, least significant bit first, from a buffer
// with 4 zero bytes after the data; the clear and end codes; the growth of the code table.
class CodeReader {
public:
    CodeReader(const uint8_t *data, size_t size, int minCodeSize)
        : data(data), totalBits(uint64_t(size) * 8), minCodeSize(minCodeSize), clear(1 << minCodeSize),
          first(clear + 2), next(first), codeSize(minCodeSize + 1) {}

    static bool validMinimum(int minCodeSize) { return minCodeSize >= 2 && minCodeSize <= 8; }

    // The next code that stands for a string, or -1 at the end code or when the data is used up. A
    // clear code restarts the table here, and previous becomes none.
    int read() {
        for (;;) {
            if (bit + uint64_t(codeSize) > totalBits)
                return -1;
            uint32_t word;
            std::memcpy(&word, data + (bit >> 3), 4);
            const int code = int((word >> (bit & 7)) & ((1u << codeSize) - 1));
            bit += uint64_t(codeSize);
            if (code == clear + 1)
                return -1;
            if (code != clear)
                return code;
            codeSize = minCodeSize + 1;
            next = first;
            previous = -1;
        }
    }
    // Only a stored code, or the one being defined right now after some other code, means a string.
    bool acceptable(int code) const { return code < next || (code == next && previous >= 0); }
    // Counts the entry just stored at next; false when the table grows past its 4097 entries.
    bool grow() {
        if (++next > kMaxCode)
            return false;
        if (next >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
        return true;
    }

private:
    const uint8_t *data;
    uint64_t totalBits;
    uint64_t bit = 0;
    int minCodeSize;

public:
    const int clear;
    const int first;
    int next; // the next free code
    int previous = -1;
    int codeSize;
};

// Decodes one frame's LZW data (with 4 zero bytes after it). False when the data is corrupt.
template <typename Pixel>
bool decodeLzw(const uint8_t *data, size_t size, int minCodeSize, const FrameTarget &target,
               const Pixel *colours, LzwTables &tables) {
    if (!CodeReader::validMinimum(minCodeSize))
        return false;
    PixelWriter<Pixel> out(target, colours);
    CodeReader in(data, size, minCodeSize);
    const int clear = in.clear;
    const int first = in.first;
    int previousFirst = 0; // first value of previous's string
    auto &prefix = tables.prefix;
    auto &suffix = tables.suffix;
    uint8_t *stack = tables.stack.data();

    while (!out.done()) {
        const int code = in.read();
        if (code < 0)
            break;
        if (!in.acceptable(code))
            return false;
        const int previous = in.previous;
        // The string of code: a stored one (or a single value), or the one being defined right now,
        // which is previous's string followed by its own first value.
        int c;
        int32_t count;
        int firstValue;
        int tail = -1; // a value after c's string
        if (code < in.next) {
            c = code;
            count = code < clear ? 1 : tables.length[size_t(code)];
            firstValue = code < clear ? code : tables.firstValue[size_t(code)];
        } else {
            c = previous;
            tail = previousFirst;
            count = (previous < clear ? 1 : tables.length[size_t(previous)]) + 1;
            firstValue = previousFirst;
        }
        if (count > kTableSize)
            return false;
        if (previous >= 0) {
            const size_t at = size_t(in.next);
            prefix[at] = int16_t(previous);
            suffix[at] = uint8_t(firstValue);
            tables.length[at] = uint16_t((previous < clear ? 1 : tables.length[size_t(previous)]) + 1);
            tables.firstValue[at] =
                uint8_t(previous < clear ? previous : tables.firstValue[size_t(previous)]);
            if (!in.grow())
                return false;
        }
        if (Pixel *run = out.directRun(count)) {
            Pixel *p = run + count - 1;
            if (tail >= 0)
                *p-- = colours[tail];
            while (c >= first) {
                *p-- = colours[suffix[size_t(c)]];
                c = prefix[size_t(c)];
            }
            *p = colours[c];
            out.skipRun(count);
        } else {
            int32_t n = 0;
            if (tail >= 0)
                stack[n++] = uint8_t(tail);
            while (c >= first) {
                stack[n++] = suffix[size_t(c)];
                c = prefix[size_t(c)];
            }
            stack[n++] = uint8_t(c);
            out.writeReversed(stack, n);
        }
        in.previous = code;
        previousFirst = firstValue;
    }
    return true;
}

// The same decoding into |out|, which holds the frame's pixels in the order they come, one after
// the other. Every string after the first then already stands in the output, in our pixel format:
// it is copied from where it first came out instead of being rebuilt through the prefix chain.
// Returns false when the data is corrupt; |written| tells how many pixels came out.
template <typename Pixel>
bool decodeLzwLinear(const uint8_t *data, size_t size, int minCodeSize, Pixel *out, int64_t total,
                     const Pixel *colours, LzwTables &tables, int64_t &written) {
    written = 0;
    if (!CodeReader::validMinimum(minCodeSize))
        return false;
    CodeReader in(data, size, minCodeSize);
    const int clear = in.clear;
    int32_t previousAt = 0, previousLength = 0;
    int32_t *position = tables.position.data();
    uint16_t *length = tables.length.data();

    while (written < total) {
        const int code = in.read();
        if (code < 0)
            break;
        if (!in.acceptable(code))
            return false;
        // The new entry is previous's string and the first value of this one, which comes out right
        // after previous's: so it stands where previous's string does, one value longer. Storing it
        // first also makes the code being defined (code == next) an ordinary copy.
        if (in.previous >= 0) {
            position[in.next] = previousAt;
            length[in.next] = uint16_t(previousLength + 1);
            if (!in.grow())
                return false;
        }
        Pixel *to = out + written;
        int32_t count;
        if (code < clear) {
            count = 1;
            *to = colours[code];
        } else {
            count = length[code];
            if (count > kTableSize)
                return false;
            count = int32_t(std::min<int64_t>(count, total - written));
            const Pixel *from = out + position[code];
            // Front to back: for the code being defined the copy reads the value it has just written.
            for (int32_t i = 0; i < count; ++i)
                to[i] = from[i];
        }
        in.previous = code;
        previousAt = int32_t(written);
        previousLength = code < clear ? 1 : length[code];
        written += count;
    }
    return true;
}

// Moves the first |written| pixels of a frame decoded in order into their rows of the image.
template <typename Pixel> void placeRows(const Pixel *decoded, int64_t written, const FrameTarget &t) {
    const int32_t visibleColumns = std::max(0, std::min(t.width, t.imageWidth - t.left));
    int32_t y = 0, pass = 0;
    for (int64_t at = 0; at < written; at += t.width) {
        const int32_t imageRow = t.top + y;
        const int32_t n =
            int32_t(std::min<int64_t>(std::min<int64_t>(t.width, written - at), visibleColumns));
        if (imageRow < t.imageHeight && n > 0)
            std::memcpy(reinterpret_cast<Pixel *>(t.pixels + int64_t(imageRow) * t.pitchBytes) + t.left,
                        decoded + at, size_t(n) * sizeof(Pixel));
        nextFrameRow(y, pass, t);
    }
}

// Decodes one frame into the image: straight into it when the frame is whole rows of it, through a
// buffer of the frame's own size when it is no larger than the image, and pixel by pixel through the
// prefix chains otherwise (a frame far larger than its screen must not make us allocate for it).
template <typename Pixel>
bool decodeFrameData(const uint8_t *data, size_t size, int minCodeSize, const FrameTarget &t,
                     const Pixel *colours, LzwTables &tables, std::vector<uint8_t> &scratch) {
    const int64_t total = int64_t(t.width) * t.height;
    const bool wholeRows = !t.interlaced && t.left == 0 && t.width == t.imageWidth &&
                           int64_t(t.top) + t.height <= t.imageHeight &&
                           t.pitchBytes == t.imageWidth * int32_t(sizeof(Pixel));
    int64_t written = 0;
    if (wholeRows) {
        Pixel *out = reinterpret_cast<Pixel *>(t.pixels + int64_t(t.top) * t.pitchBytes);
        return decodeLzwLinear<Pixel>(data, size, minCodeSize, out, total, colours, tables, written);
    }
    if (total <= int64_t(t.imageWidth) * t.imageHeight) {
        scratch.resize(size_t(total) * sizeof(Pixel));
        Pixel *out = reinterpret_cast<Pixel *>(scratch.data());
        const bool ok = decodeLzwLinear<Pixel>(data, size, minCodeSize, out, total, colours, tables, written);
        if (ok)
            placeRows<Pixel>(out, written, t);
        return ok;
    }
    return decodeLzw<Pixel>(data, size, minCodeSize, t, colours, tables);
}

uint16_t u16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}

class GifReader {
public:
    GifReader(std::span<const uint8_t> bytes, std::u16string_view path, std::vector<Image> &frames,
              bool stopAfterFirst, bool useDisplayDepth)
        : in(bytes.data(), int32_t(std::min<size_t>(bytes.size(), INT32_MAX))), path(path), frames(frames),
          stopAfterFirst(stopAfterFirst), useDisplayDepth(useDisplayDepth) {}

    void run() {
        const size_t before = frames.size();
        uint8_t header[6];
        const int32_t got = in.read(header, 1, 6);
        if (got < 3 || std::memcmp(header, "GIF", 3) != 0) {
            showUserMessage(formatImageMessage(u"Error: %s is not a valid image.", path), u"Error",
                            MessageIcon::Warning);
            return;
        }
        if (got == 6 && readScreen())
            blockLoop(before);
        if (frames.size() == before)
            showUserMessage(formatImageMessage(u"Premature End Of Image File: %s", path), u"Error",
                            MessageIcon::Warning);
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

    bool readTable(ColourTable &table, int exponent) {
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
        for (;;) {
            const int b = in.readByte();
            if (b < 0 || b == 0x3B)
                return;
            if (b == 0x21) {
                const int label = in.readByte();
                if (label < 0)
                    return;
                if (label == 0xF9) {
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
        const ColourTable *table = &global;
        if (hasLocal) {
            if (!readTable(local, d[8] & 7))
                return false;
            table = &local;
        }

        // The frame's image, started as the previous frame's disposal asks.
        const int64_t screenPixels = int64_t(screenWidth) * screenHeight;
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
            ok = decodeFrameData<uint16_t>(data.data(), data.size() - 4, minCodeSize, target, colours.data(),
                                           lzw, scratch);
        } else {
            ok = decodeFrameData<uint32_t>(data.data(), data.size() - 4, minCodeSize, target,
                                           table->rgb.data(), lzw, scratch);
        }
        if (ok) {
            frames.push_back(std::move(image));
        } else if (!corruptShown) {
            // One message per file: a damaged animation must not stack up a box per frame.
            corruptShown = true;
            showUserMessage(formatImageMessage(u"Image File Corrupt: %s", path), u"Error",
                            MessageIcon::Warning);
        }
        controlRead = false;
        return complete;
    }

    // Reads the sub-blocks into |data| plus 4 zero bytes; false when the file ends inside them.
    bool gatherData() {
        const uint8_t *bytes = in.data();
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
    std::vector<Image> &frames;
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
    std::vector<uint8_t> scratch; // a frame's pixels in decoding order
    LzwTables lzw;
};

} // namespace

void decodeGif(std::span<const uint8_t> bytes, std::u16string_view path, std::vector<Image> &frames,
               bool stopAfterFirst, bool useDisplayDepth) {
    auto reader = std::make_unique<GifReader>(bytes, path, frames, stopAfterFirst, useDisplayDepth);
    reader->run();
}

bool decodeGifFile(std::u16string_view path, std::vector<Image> &frames, bool stopAfterFirst,
                   bool useDisplayDepth) {
    platform::FileFailure failure = platform::FileFailure::None;
    const auto bytes = readImageFile(path, failure);
    if (!bytes) {
        reportMissingImage(path, failure);
        return false;
    }
    decodeGif(bytesOf(*bytes), path, frames, stopAfterFirst, useDisplayDepth);
    return true;
}

} // namespace quillet
