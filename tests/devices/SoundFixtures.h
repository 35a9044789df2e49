#pragma once
// Small sound files made in memory for the tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundfixtures {

inline void put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t> &b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putId(std::vector<uint8_t> &b, const char *id) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(id[i]));
}

struct WaveSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t blockAlign = 1;
    uint16_t bits = 8;
    // ADPCM extension, written when adpcm is set
    bool adpcm = false;
    uint16_t samplesPerBlock = 0;
    uint16_t coefficientCount = 7;
};

inline const int16_t kStandardCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                    {240, 0}, {460, -208}, {392, -232}};

// RIFF header, "fmt " chunk, the extra chunks as given, then a "data" chunk with `data`.
inline std::vector<uint8_t> makeWave(const WaveSpec &s, const std::vector<uint8_t> &data,
                                     const std::vector<uint8_t> &chunksBeforeData = {}) {
    std::vector<uint8_t> fmt;
    put16(fmt, s.tag);
    put16(fmt, s.channels);
    put32(fmt, s.rate);
    put32(fmt, s.rate * s.blockAlign);
    put16(fmt, s.blockAlign);
    put16(fmt, s.bits);
    if (s.adpcm) {
        put16(fmt, 32);
        put16(fmt, s.samplesPerBlock);
        put16(fmt, s.coefficientCount);
        for (int i = 0; i < 7; ++i) {
            put16(fmt, uint16_t(kStandardCoefficients[i][0]));
            put16(fmt, uint16_t(kStandardCoefficients[i][1]));
        }
    }
    std::vector<uint8_t> b;
    putId(b, "RIFF");
    put32(b, 0);
    putId(b, "WAVE");
    putId(b, "fmt ");
    put32(b, uint32_t(fmt.size()));
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), chunksBeforeData.begin(), chunksBeforeData.end());
    putId(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// A four-channel module with one pattern of one row: channel 1 plays sample 1 (a looped square wave)
// and channel 2 breaks to the next order, so the song lasts one row. signature is the 4 bytes at 1080.
inline std::vector<uint8_t> makeModule(const char *signature = "M.K.", bool busy = false) {
    std::vector<uint8_t> b(1084, 0);
    std::memcpy(b.data(), "test", 4);
    uint8_t *sample = b.data() + 20;
    std::memcpy(sample, "square", 6);
    sample[22] = 0, sample[23] = 16; // 16 words
    sample[25] = 64;                 // volume
    sample[26] = 0, sample[27] = 0;  // loop start
    sample[28] = 0, sample[29] = 16; // loop length in words
    for (int i = 1; i < 31; ++i)
        b[size_t(20 + 30 * i + 29)] = 1; // unused samples: loop length 1 word
    b[950] = 1;                          // song length
    b[951] = 127;
    std::memcpy(b.data() + 1080, signature, 4);
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    pattern[0] = 0x01, pattern[1] = 0xAC, pattern[2] = 0x10; // sample 1, period 428
    pattern[4 + 2] = 0x0D;                                   // channel 2: pattern break
    if (busy) {
        // Every channel plays a note on every row, for the whole pattern, which then repeats.
        static const uint16_t periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
        for (size_t cell = 0; cell < 64 * 4; ++cell) {
            uint16_t period = periods[(cell * 3 + cell / 4) % 8];
            pattern[cell * 4] = uint8_t(period >> 8);
            pattern[cell * 4 + 1] = uint8_t(period);
            pattern[cell * 4 + 2] = 0x10;
            pattern[cell * 4 + 3] = 0;
        }
    }
    b.insert(b.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; ++i)
        b.push_back(i < 16 ? 0x60 : 0xA0);
    return b;
}

} // namespace soundfixtures
