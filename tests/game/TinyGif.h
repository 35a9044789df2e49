#pragma once
// Small animated GIFs written in the test: frames of one flat colour each from a two-colour palette,
// every pixel its own LZW code after a clear code, so no table ever grows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tinygif {

class Bits {
public:
    void put(uint32_t code, int width) {
        for (int i = 0; i < width; ++i) {
            if (used == 0)
                bytes.push_back(0);
            bytes.back() |= uint8_t(((code >> i) & 1u) << used);
            used = (used + 1) & 7;
        }
    }
    std::vector<uint8_t> bytes;

private:
    int used = 0;
};

// |frames| frames of size x size pixels, alternating between the two colours.
inline std::vector<uint8_t> animated(int frames, int size = 4) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto word = [&](int v) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t(v >> 8));
    };
    word(size);
    word(size);
    out.insert(out.end(), {0x80, 0, 0});                   // two global colours
    out.insert(out.end(), {0xFF, 0, 0, 0x00, 0x80, 0xFF}); // red, blue
    for (int f = 0; f < frames; ++f) {
        out.push_back(0x2C);
        word(0);
        word(0);
        word(size);
        word(size);
        out.push_back(0);
        out.push_back(2); // minimum code size: codes 0-3, clear 4, end 5, three bits wide
        Bits bits;
        for (int p = 0; p < size * size; ++p) {
            bits.put(4, 3);
            bits.put(uint32_t(f & 1), 3);
        }
        bits.put(5, 3);
        for (size_t at = 0; at < bits.bytes.size(); at += 255) {
            const size_t n = std::min<size_t>(255, bits.bytes.size() - at);
            out.push_back(uint8_t(n));
            out.insert(out.end(), bits.bytes.begin() + std::ptrdiff_t(at),
                       bits.bytes.begin() + std::ptrdiff_t(at + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

} // namespace tinygif
