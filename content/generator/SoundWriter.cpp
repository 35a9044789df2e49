#include "content/generator/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quillet::content {

namespace {

void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8 & 0xFF));
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putBig16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v >> 8 & 0xFF));
    out.push_back(uint8_t(v & 0xFF));
}

void putText(std::vector<uint8_t> &out, const char *text, size_t size) {
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < length ? uint8_t(text[i]) : 0);
}

} // namespace

std::vector<uint8_t> pcmWave(const std::vector<int16_t> &samples, int rate) {
    const auto dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putText(out, "RIFF", 4);
    put32(out, 36 + dataBytes);
    putText(out, "WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate) * 2); // bytes per second
    put16(out, 2);                  // block align
    put16(out, 16);                 // bits
    putText(out, "data", 4);
    put32(out, dataBytes);
    for (int16_t v : samples)
        put16(out, uint32_t(uint16_t(v)));
    return out;
}

std::vector<uint8_t> toneWave() {
    std::vector<int16_t> samples;
    samples.reserve(kToneFrames);
    const int ramp = kToneRate / 100; // 10 ms
    for (int i = 0; i < kToneFrames; ++i) {
        const double edge = std::min({1.0, double(i) / ramp, double(kToneFrames - 1 - i) / ramp});
        const double s = std::sin(2.0 * std::numbers::pi * kToneFrequency * i / kToneRate);
        // Rounded by hand, not by the library, so that every build writes the same bytes.
        samples.push_back(int16_t(std::floor(s * edge * 12000.0 + 0.5)));
    }
    return pcmWave(samples, kToneRate);
}

std::vector<uint8_t> demoModule() {
    constexpr int kSampleBytes = 32; // one cycle of a soft square wave, looped
    std::vector<uint8_t> out;
    putText(out, "quillet demo", 20);
    for (int sample = 1; sample <= 31; ++sample) {
        putText(out, sample == 1 ? "square" : "", 22);
        const bool used = sample == 1;
        putBig16(out, used ? kSampleBytes / 2 : 0); // length in words
        out.push_back(0);                           // finetune
        out.push_back(used ? 48 : 0);               // volume
        putBig16(out, 0);                           // loop start in words
        putBig16(out, used ? kSampleBytes / 2 : 1); // loop length in words; 1 means no loop
    }
    out.push_back(1);   // song length: one order
    out.push_back(127); // restart byte
    for (int i = 0; i < 128; ++i)
        out.push_back(0); // every order plays pattern 0
    putText(out, "M.K.", 4);

    // A four-note figure on channel 1 and a held bass note on channel 2, every 8 rows.
    constexpr uint16_t kMelody[] = {428, 339, 285, 339, 428, 285, 254, 285}; // C E G E C G A G
    constexpr uint16_t kBass = 856;                                          // an octave under C
    for (int row = 0; row < 64; ++row) {
        for (int channel = 0; channel < 4; ++channel) {
            uint16_t period = 0;
            if (channel == 0 && row % 8 == 0)
                period = kMelody[row / 8];
            if (channel == 1 && row % 32 == 0)
                period = kBass;
            const uint8_t sample = period ? 1 : 0;
            out.push_back(uint8_t((sample & 0xF0) | (period >> 8 & 0x0F)));
            out.push_back(uint8_t(period & 0xFF));
            out.push_back(uint8_t((sample & 0x0F) << 4)); // no effect
            out.push_back(0);
        }
    }
    for (int i = 0; i < kSampleBytes; ++i)
        out.push_back(uint8_t(int8_t(i < kSampleBytes / 2 ? 60 : -60)));
    return out;
}

} // namespace quillet::content
