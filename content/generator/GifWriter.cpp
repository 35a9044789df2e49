#include "content/generator/GifWriter.h"

#include <map>

namespace quillet::content {

namespace {

class BitWriter {
public:
    void put(int code, int bits) {
        accumulator |= static_cast<uint32_t>(code) << count;
        count += bits;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(accumulator & 0xFF));
            accumulator >>= 8;
            count -= 8;
        }
    }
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

// Maps a colour onto the 6 x 6 x 6 cube used for pictures with too many colours.
uint8_t cubeIndex(uint32_t colour) {
    auto level = [&](int shift) { return (channel(colour, shift) * 5 + 127) / 255; };
    const int index = level(16) * 36 + level(8) * 6 + level(0);
    // The cube's pure magenta would read as the transparent colour: take its bluish neighbour.
    return static_cast<uint8_t>(index == 5 * 36 + 5 ? index - 1 : index);
}

} // namespace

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
            if (lastCode >= (1 << codeSize))
                ++codeSize;
        }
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
                colours.emplace(pixel, 0);
        }
    }
    const bool exact = colours.size() <= 255;
    std::vector<uint32_t> palette;
    if (exact) {
        for (auto &[colour, index] : colours) {
            index = static_cast<int>(palette.size());
            palette.push_back(colour);
        }
    } else {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.push_back(rgb(r * 51, g * 51, b * 51));
    }
    const int transparentIndex = static_cast<int>(palette.size());
    if (hasTransparent)
        palette.push_back(kTransparent);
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
                indices.push_back(exact ? static_cast<uint8_t>(colours[pixel]) : cubeIndex(pixel));
        }
        out.push_back(static_cast<uint8_t>(minCodeSize));
        const std::vector<uint8_t> codes = lzwEncode(indices, minCodeSize);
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
