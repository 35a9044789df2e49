/*
 * Turns equally sized frames into the bytes of one GIF. encodeGif counts the colours of all
 * frames, settles one shared palette, either exact or from medianCut and nearest, and then writes
 * the header, the palette and each frame's indices as packed by lzwEncode and BitWriter. The
 * colour map has two lives: it first holds pixel counts and then palette indices, so medianCut has
 * to read it before the indices overwrite the counts. Ordered maps and stable sorts make equal
 * input give equal bytes.
 */
#include "content/generator/GifWriter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

namespace quillet::content {

namespace {

// Packs codes of varying width into bytes, lowest bit first. The 3-bit codes 4, 1 and 5 add up to
// 4 + 8 + 320 = 0x14C, so the bytes are 4C 01.
class BitWriter {
public:
    void put(int code, int bits) {
        // At most 7 bits are left over from the last call and a code has at most 12, so 32 bits
        // are enough. A code must fit its width, or it would spill into the next one.
        accumulator |= static_cast<uint32_t>(code) << count;
        count += bits;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(accumulator & 0xFF));
            accumulator >>= 8;
            count -= 8;
        }
    }
    // Pads the last byte with zero bits and moves the bytes out, so it must be the last call on a
    // writer.
    std::vector<uint8_t> finish() {
        if (count > 0)
            bytes.push_back(static_cast<uint8_t>(accumulator & 0xFF));
        accumulator = 0;
        count = 0;
        return std::move(bytes);
    }

private:
    std::vector<uint8_t> bytes;
    uint32_t accumulator = 0;
    int count = 0;
};

void put16(std::vector<uint8_t> &out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A palette of at most 255 colours for a picture with more: median cut. The colours (weighted by how
// many pixels have them) are split into boxes, always the box with the widest channel range at the
// median of that channel, and each box gives its weighted mean. A sprite of a few shaded greens keeps
// its light and shade instead of snapping to the few greens of a fixed colour cube.
struct Box {
    std::vector<std::pair<uint32_t, int>> colours; // colour and its pixel count
    int range(int shift) const {
        int low = 255, high = 0;
        for (const auto &[colour, count] : colours)
            low = std::min(low, channel(colour, shift)), high = std::max(high, channel(colour, shift));
        return high - low;
    }
    int widest() const {
        // On a tie green goes before red and red before blue.
        const int r = range(16), g = range(8), b = range(0);
        return g >= r && g >= b ? 8 : r >= b ? 16 : 0;
    }
};

// The histogram must hold at least one colour, since an empty box would divide by zero in the mean
// below. The result has at most size entries, and fewer when each box is down to a single colour.
std::vector<uint32_t> medianCut(const std::map<uint32_t, int> &histogram, size_t size) {
    std::vector<Box> boxes(1);
    boxes[0].colours.assign(histogram.begin(), histogram.end());
    while (boxes.size() < size) {
        size_t pick = boxes.size();
        int best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const int spread = boxes[i].colours.size() > 1 ? boxes[i].range(boxes[i].widest()) : 0;
            if (spread > best)
                best = spread, pick = i;
        }
        if (pick == boxes.size())
            break;
        Box &box = boxes[pick];
        const int shift = box.widest();
        std::stable_sort(box.colours.begin(), box.colours.end(), [shift](const auto &a, const auto &b) {
            return channel(a.first, shift) < channel(b.first, shift);
        });
        int64_t total = 0, half = 0;
        for (const auto &entry : box.colours)
            total += entry.second;
        // The cut stays between 1 and the colour count minus 1, so neither half is empty. Pixel
        // counts 5, 1, 1, 1 cut after the first colour, because 5 * 2 >= 8.
        size_t cut = 1;
        for (; cut + 1 < box.colours.size(); ++cut) {
            half += box.colours[cut - 1].second;
            if (half * 2 >= total)
                break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end());
        box.colours.resize(cut);
        // Growing the vector may move its boxes, so the reference box must not be used after this.
        boxes.push_back(std::move(upper));
    }
    std::vector<uint32_t> palette;
    for (const Box &box : boxes) {
        int64_t sum[3] = {0, 0, 0}, count = 0;
        for (const auto &[colour, n] : box.colours) {
            sum[0] += int64_t(channel(colour, 16)) * n, sum[1] += int64_t(channel(colour, 8)) * n;
            sum[2] += int64_t(channel(colour, 0)) * n, count += n;
        }
        // Adding half the count rounds to the nearest value: three pixels of 100 and one of 103
        // give (403 + 2) / 4 = 101.
        uint32_t mean = rgb(static_cast<int>((sum[0] + count / 2) / count),
                            static_cast<int>((sum[1] + count / 2) / count),
                            static_cast<int>((sum[2] + count / 2) / count));
        // A mean that came out as the key colour would turn its pixels transparent.
        if (mean == kTransparent)
            mean = rgb(255, 0, 254);
        palette.push_back(mean);
    }
    return palette;
}

int nearest(const std::vector<uint32_t> &palette, uint32_t colour) {
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        int64_t d = 0;
        for (int shift : {16, 8, 0}) {
            const int64_t k = channel(palette[i], shift) - channel(colour, shift);
            d += k * k;
        }
        if (d < bestDistance)
            bestDistance = d, best = static_cast<int>(i);
    }
    return best;
}

} // namespace

// Greedy matching: current is the code of the longest known run, and it is written when the next
// index does not extend it. With a minimum size of 2, the indices 1, 1, 1, 1 become clear 4, then
// 1, 6 (the new entry for the pair 1, 1), 1 and end 5. Each index must be below the clear code.
std::vector<uint8_t> lzwEncode(const std::vector<uint8_t> &indices, int minCodeSize) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    // The dictionary as child links: code * 256 + next byte -> code, -1 when absent.
    std::vector<int16_t> children(4096 * 256, -1);
    int codeSize = minCodeSize + 1;
    int lastCode = endCode;
    BitWriter writer;
    writer.put(clearCode, codeSize);
    if (indices.empty()) {
        writer.put(endCode, codeSize);
        return writer.finish();
    }
    int current = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int next = indices[i];
        const int child = children[static_cast<size_t>(current) * 256 + next];
        if (child >= 0) {
            current = child;
            continue;
        }
        writer.put(current, codeSize);
        if (lastCode < 4095) {
            children[static_cast<size_t>(current) * 256 + next] = static_cast<int16_t>(++lastCode);
            // The decoder adds its entries one code later, so the width grows when entry 1 <<
            // codeSize itself is made: entry 8 starts 4-bit codes.
            if (lastCode >= (1 << codeSize))
                ++codeSize;
        }
        // The table is full at 12 bits. The clear code has to go out in the old width before the
        // width is reset.
        if (lastCode == 4095) {
            writer.put(clearCode, codeSize);
            std::fill(children.begin(), children.end(), int16_t{-1});
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        current = next;
    }
    writer.put(current, codeSize);
    // A decoder adds one more entry on reading that last code and may widen its codes for it, so the end
    // code must already use the wider size.
    if (lastCode + 1 == (1 << codeSize) && codeSize < 12)
        ++codeSize;
    writer.put(endCode, codeSize);
    return writer.finish();
}

std::optional<std::vector<uint8_t>> encodeGif(const std::vector<Picture> &frames, int delayCs) {
    if (frames.empty() || frames[0].width <= 0 || frames[0].height <= 0)
        return std::nullopt;
    const int width = frames[0].width;
    const int height = frames[0].height;
    bool hasTransparent = false;
    std::map<uint32_t, int> colours; // ordered, so the palette does not depend on hashing
    for (const Picture &frame : frames) {
        if (frame.width != width || frame.height != height)
            return std::nullopt;
        for (uint32_t pixel : frame.pixels) {
            if (pixel == kTransparent)
                hasTransparent = true;
            else
                ++colours[pixel];
        }
    }
    // The limit is 255 because one of the 256 slots is kept for the transparent index.
    const bool exact = colours.size() <= 255;
    std::vector<uint32_t> palette;
    if (exact) {
        for (auto &[colour, index] : colours) {
            index = static_cast<int>(palette.size());
            palette.push_back(colour);
        }
    } else {
        palette = medianCut(colours, 255);
        for (auto &[colour, index] : colours)
            index = nearest(palette, colour);
    }
    const int transparentIndex = static_cast<int>(palette.size());
    if (hasTransparent)
        palette.push_back(kTransparent);
    // A GIF palette has a power of two entries: 5 colours need 3 bits, and the table is padded to
    // 8 with black.
    int tableBits = 1;
    while ((1 << tableBits) < static_cast<int>(palette.size()))
        ++tableBits;
    palette.resize(static_cast<size_t>(1) << tableBits, 0);

    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    out.push_back(static_cast<uint8_t>(0x80 | (7 << 4) | (tableBits - 1)));
    out.push_back(0); // background index
    out.push_back(0); // pixel aspect
    for (uint32_t colour : palette) {
        out.push_back(static_cast<uint8_t>(channel(colour, 16)));
        out.push_back(static_cast<uint8_t>(channel(colour, 8)));
        out.push_back(static_cast<uint8_t>(channel(colour, 0)));
    }
    if (frames.size() > 1) {
        const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S', 'C', 'A', 'P',
                                'E',  '2',  '.',  '0', 0x03, 0x01, 0,   0,   0};
        out.insert(out.end(), std::begin(loop), std::end(loop));
    }
    // GIF demands a minimum code size of 2 even for a palette of two entries.
    const int minCodeSize = std::max(2, tableBits);
    for (const Picture &frame : frames) {
        if (hasTransparent || frames.size() > 1) {
            out.insert(out.end(), {0x21, 0xF9, 0x04});
            // Disposal 2 (restore to background) keeps transparent splash frames from piling up.
            const int disposal = frames.size() > 1 ? 2 : 0;
            out.push_back(static_cast<uint8_t>((disposal << 2) | (hasTransparent ? 1 : 0)));
            put16(out, delayCs);
            out.push_back(static_cast<uint8_t>(hasTransparent ? transparentIndex : 0));
            out.push_back(0);
        }
        out.push_back(0x2C);
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.push_back(0); // no local table, not interlaced
        std::vector<uint8_t> indices;
        indices.reserve(frame.pixels.size());
        for (uint32_t pixel : frame.pixels) {
            if (pixel == kTransparent)
                indices.push_back(static_cast<uint8_t>(transparentIndex));
            else
                indices.push_back(static_cast<uint8_t>(colours[pixel]));
        }
        out.push_back(static_cast<uint8_t>(minCodeSize));
        const std::vector<uint8_t> codes = lzwEncode(indices, minCodeSize);
        // Code bytes go out in blocks of up to 255, each led by its length: 600 bytes make 255,
        // 255 and 90. The zero byte after the loop ends the image data.
        for (size_t at = 0; at < codes.size(); at += 255) {
            const size_t length = std::min<size_t>(255, codes.size() - at);
            out.push_back(static_cast<uint8_t>(length));
            out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                       codes.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

} // namespace quillet::content
