#include "devices/WaveResource.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace quillet {

namespace {

constexpr size_t kFormatHeaderBytes = 80;
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
// A delta this large already saturates every sample; capping it keeps the arithmetic in range on
// hostile files without changing what any real file decodes to.
constexpr int32_t kMaxDelta = std::numeric_limits<int32_t>::max() / 768;

uint16_t get16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

WaveFormat parseFormat(const uint8_t *h) {
    WaveFormat f;
    f.formatTag = get16(h);
    f.channels = get16(h + 2);
    f.sampleRate = get32(h + 4);
    f.averageByteRate = get32(h + 8);
    f.blockAlign = get16(h + 12);
    f.bitsPerSample = get16(h + 14);
    f.extraSize = get16(h + 16);
    f.samplesPerBlock = get16(h + 18);
    f.coefficientCount = get16(h + 20);
    for (size_t i = 0; i < 7; ++i) {
        f.coefficients[i][0] = int16_t(get16(h + 22 + 4 * i));
        f.coefficients[i][1] = int16_t(get16(h + 24 + 4 * i));
    }
    return f;
}

constexpr int32_t kSignedNibble[16] = {0, 1, 2, 3, 4, 5, 6, 7, -8, -7, -6, -5, -4, -3, -2, -1};

template <AdpcmRounding R> inline int32_t div256(int64_t v) {
    if constexpr (R == AdpcmRounding::TowardZero)
        return int32_t(v / 256);
    else
        return int32_t(v >> 8);
}

// One nibble. Once a block's first nibble is done the delta is at least 16, so its division needs no
// rounding care (PositiveDelta); the header's delta may be anything.
template <AdpcmRounding R, bool PositiveDelta>
inline int16_t expand(AdpcmChannel &c, int32_t coef1, int32_t coef2, unsigned nibble) {
    int32_t predicted = div256<R>(int64_t(c.sample1) * coef1 + int64_t(c.sample2) * coef2);
    int32_t newDelta;
    if constexpr (PositiveDelta)
        newDelta = (c.delta * kAdaptation[nibble]) >> 8; // delta <= kMaxDelta keeps this in 32 bits
    else
        newDelta = div256<R>(int64_t(c.delta) * kAdaptation[nibble]);
    int32_t sample = predicted + kSignedNibble[nibble] * c.delta;
    // Real sound seldom reaches the limits: a predictable branch is cheaper than two conditional moves.
    if (uint32_t(sample + 32768) > 65535u) [[unlikely]]
        sample = sample < 0 ? -32768 : 32767;
    if (newDelta > kMaxDelta) [[unlikely]]
        newDelta = kMaxDelta;
    c.delta = std::max(newDelta, 16);
    c.sample2 = c.sample1;
    c.sample1 = sample;
    return int16_t(sample);
}

inline void put(uint8_t *&out, int32_t sample) {
    auto value = int16_t(sample);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &value, 2);
    } else {
        out[0] = uint8_t(uint16_t(value));
        out[1] = uint8_t(uint16_t(value) >> 8);
    }
    out += 2;
}

// Decodes Lanes blocks side by side. Each channel of each block is one chain of dependent steps, so
// working on several blocks at once lets the processor overlap them. Returns false on a predictor
// index that names no coefficient pair.
template <AdpcmRounding R, int Channels, int Lanes>
bool decodeGroup(const uint8_t *in, size_t blockAlign, size_t perBlock, const WaveFormat &format,
                 uint8_t *out, std::array<AdpcmChannel, 2> &last) {
    const size_t outBlock = perBlock * Channels * 2;
    AdpcmChannel st[Lanes][Channels];
    int32_t coef1[Lanes][Channels], coef2[Lanes][Channels];
    const uint8_t *p[Lanes];
    uint8_t *o[Lanes];
    for (int l = 0; l < Lanes; ++l) {
        const uint8_t *h = in + size_t(l) * blockAlign;
        for (int c = 0; c < Channels; ++c) {
            AdpcmChannel &s = st[l][c];
            s.predictor = h[c];
            if (s.predictor >= 7)
                return false;
            s.delta = int16_t(get16(h + Channels + 2 * c));
            s.sample1 = int16_t(get16(h + 3 * Channels + 2 * c));
            s.sample2 = int16_t(get16(h + 5 * Channels + 2 * c));
            coef1[l][c] = format.coefficients[s.predictor][0];
            coef2[l][c] = format.coefficients[s.predictor][1];
        }
        p[l] = h + 7 * Channels;
        o[l] = out + size_t(l) * outBlock;
        for (int c = 0; c < Channels; ++c)
            put(o[l], st[l][c].sample2);
        for (int c = 0; c < Channels; ++c)
            put(o[l], st[l][c].sample1);
    }
    // The remaining samples, one nibble each, high nibble first; in stereo a byte is left, right.
    const size_t nibbles = (perBlock - 2) * Channels;
    if (nibbles > 0) {
        const size_t bytes = nibbles / 2;
        if constexpr (Channels == 2) {
            for (int l = 0; l < Lanes; ++l) {
                uint8_t byte = p[l][0];
                put(o[l], expand<R, false>(st[l][0], coef1[l][0], coef2[l][0], byte >> 4));
                put(o[l], expand<R, false>(st[l][1], coef1[l][1], coef2[l][1], byte & 15));
            }
            for (size_t j = 1; j < bytes; ++j) {
                for (int l = 0; l < Lanes; ++l) {
                    uint8_t byte = p[l][j];
                    put(o[l], expand<R, true>(st[l][0], coef1[l][0], coef2[l][0], byte >> 4));
                    put(o[l], expand<R, true>(st[l][1], coef1[l][1], coef2[l][1], byte & 15));
                }
            }
        } else {
            for (int l = 0; l < Lanes; ++l) {
                uint8_t byte = p[l][0];
                put(o[l], expand<R, false>(st[l][0], coef1[l][0], coef2[l][0], byte >> 4));
                if (nibbles > 1)
                    put(o[l], expand<R, true>(st[l][0], coef1[l][0], coef2[l][0], byte & 15));
            }
            for (size_t j = 1; j < bytes; ++j) {
                for (int l = 0; l < Lanes; ++l) {
                    uint8_t byte = p[l][j];
                    put(o[l], expand<R, true>(st[l][0], coef1[l][0], coef2[l][0], byte >> 4));
                    put(o[l], expand<R, true>(st[l][0], coef1[l][0], coef2[l][0], byte & 15));
                }
            }
            if (nibbles % 2 && nibbles > 1)
                for (int l = 0; l < Lanes; ++l)
                    put(o[l], expand<R, true>(st[l][0], coef1[l][0], coef2[l][0], p[l][bytes] >> 4));
        }
    }
    for (int c = 0; c < Channels; ++c)
        last[size_t(c)] = st[Lanes - 1][c];
    return true;
}

template <AdpcmRounding R, int Channels>
int decodeBlocks(std::span<const uint8_t> data, const WaveFormat &format, std::vector<uint8_t> &out,
                 std::array<AdpcmChannel, 2> &state) {
    constexpr int kLanes = Channels == 2 ? 1 : 2; // more would not fit the registers
    const size_t blockAlign = format.blockAlign;
    const size_t perBlock = format.samplesPerBlock;
    const size_t blocks = data.size() / blockAlign;
    const size_t outBlock = perBlock * Channels * 2;
    const size_t start = out.size();
    out.resize(start + blocks * outBlock);
    size_t b = 0;
    for (; b + kLanes <= blocks; b += kLanes)
        if (!decodeGroup<R, Channels, kLanes>(data.data() + b * blockAlign, blockAlign, perBlock, format,
                                              out.data() + start + b * outBlock, state))
            return kSoundBroken;
    for (; b < blocks; ++b)
        if (!decodeGroup<R, Channels, 1>(data.data() + b * blockAlign, blockAlign, perBlock, format,
                                         out.data() + start + b * outBlock, state))
            return kSoundBroken;
    return kSoundLoaded;
}

} // namespace

int decodeMsAdpcm(std::span<const uint8_t> data, const WaveFormat &format, std::vector<uint8_t> &out,
                  std::array<AdpcmChannel, 2> &state, AdpcmRounding rounding) {
    const size_t channels = format.channels;
    if (channels < 1 || channels > 2 || format.blockAlign < 7 * channels)
        return kSoundBroken;
    const size_t capacity = 2 + (size_t(format.blockAlign) - 7 * channels) * 2 / channels;
    if (format.samplesPerBlock < 2 || format.samplesPerBlock > capacity)
        return kSoundBroken;
    if (rounding == AdpcmRounding::TowardZero)
        return channels == 2 ? decodeBlocks<AdpcmRounding::TowardZero, 2>(data, format, out, state)
                             : decodeBlocks<AdpcmRounding::TowardZero, 1>(data, format, out, state);
    return channels == 2 ? decodeBlocks<AdpcmRounding::Floor, 2>(data, format, out, state)
                         : decodeBlocks<AdpcmRounding::Floor, 1>(data, format, out, state);
}

WaveResource::WaveResource() {
    balance = 128;
    maxInstances = -1;
}

int WaveResource::load(std::u16string_view folder, std::u16string_view fileName) {
    auto bytes = readSoundFile(folder, fileName);
    if (!bytes)
        return kSoundMissing;
    return loadFromBytes(*bytes);
}

int WaveResource::loadFromBytes(std::span<const uint8_t> file) {
    // The RIFF header itself is not looked at: some tools write it wrong, and the chunks tell all.
    const size_t size = file.size();
    if (size < 20 || std::memcmp(file.data() + 12, "fmt ", 4) != 0)
        return kSoundBroken;
    const uint64_t formatLength = get32(file.data() + 16);
    // The format header is read whole whatever the chunk says its length is; bytes past the end of the
    // file read as zero.
    uint8_t header[kFormatHeaderBytes] = {};
    std::memcpy(header, file.data() + 20, std::min(kFormatHeaderBytes, size - 20));
    format = parseFormat(header);

    if ((format.bitsPerSample != 4 && format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        (format.channels != 1 && format.channels != 2))
        return kSoundUnsupported;

    // Walk the chunks to "data". A chunk that claims more bytes than the file has ends the walk.
    uint64_t offset = 20 + formatLength;
    std::span<const uint8_t> body;
    for (;;) {
        if (offset + 8 > size)
            return kSoundBroken;
        const uint8_t *chunk = file.data() + offset;
        const uint64_t length = get32(chunk + 4);
        if (offset + 8 + length > size)
            return kSoundBroken;
        if (std::memcmp(chunk, "data", 4) == 0) {
            body = file.subspan(size_t(offset + 8), size_t(length));
            break;
        }
        offset += 8 + length;
    }
    baseRate = int32_t(std::min<uint32_t>(format.sampleRate, std::numeric_limits<int32_t>::max()));
    if (body.empty())
        return kSoundBroken;

    std::vector<uint8_t> samples;
    if (format.bitsPerSample == 4) {
        if (format.formatTag != 2 || format.coefficientCount != 7)
            return kSoundUnsupported;
        if (format.blockAlign == 0 || body.size() < format.blockAlign)
            return kSoundBroken; // not one whole block to decode
        int result = decodeMsAdpcm(body, format, samples, decoder);
        if (result != kSoundLoaded)
            return result;
        eightBit = false;
        frames = int32_t(samples.size() / 2);
    } else {
        samples.assign(body.begin(), body.end());
        eightBit = format.bitsPerSample == 8;
        frames = int32_t(eightBit ? samples.size() : samples.size() / 2);
    }
    stereo = format.channels == 2;
    if (stereo)
        frames /= 2;
    data = std::make_shared<const std::vector<uint8_t>>(std::move(samples));
    playRate = baseRate;
    step = 128;
    ownsData = 1;
    return kSoundLoaded;
}

} // namespace quillet
