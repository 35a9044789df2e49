#pragma once
// A RIFF WAVE sample for an effect voice: 8- or 16-bit PCM, mono or stereo, or Microsoft ADPCM, which
// is decoded to 16-bit PCM when the file is loaded.

#include "devices/SoundResource.h"

#include <array>
#include <span>

namespace quillet {

// The format header at the start of the "fmt " chunk.
struct WaveFormat {
    uint16_t formatTag = 0; // 1 PCM, 2 Microsoft ADPCM
    uint16_t channels = 0;
    uint32_t sampleRate = 0; // Hz
    uint32_t averageByteRate = 0;
    uint16_t blockAlign = 0; // bytes per block (ADPCM) or per frame (PCM)
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;                               // ADPCM: bytes of the extension that follows
    uint16_t samplesPerBlock = 0;                         // ADPCM: frames each block decodes to
    uint16_t coefficientCount = 0;                        // ADPCM: must be 7
    std::array<std::array<int16_t, 2>, 7> coefficients{}; // ADPCM: predictor pairs, 8.8 fixed point
};

// One channel's decoder state while a block is decoded.
struct AdpcmChannel {
    uint8_t predictor = 0;
    int32_t delta = 0;
    int32_t sample1 = 0; // the latest sample
    int32_t sample2 = 0; // the one before
};

// How the decoder divides by 256. Ours truncates toward zero; Floor is the shift other decoders use, kept so
// that tests can hold the rest of the decoder against theirs.
enum class AdpcmRounding { TowardZero, Floor };

// Decodes the whole blocks of `data` (a trailing partial block is dropped) into interleaved 16-bit
// samples, appended to `out` as little-endian bytes. Returns kSoundLoaded, or kSoundBroken when the
// blocks cannot hold what the format says (block align too small for the block header, samples per
// block beyond what a block holds or below 2, a predictor index that names no coefficient pair).
// `state` ends holding the last block's decoder state.
int decodeMsAdpcm(std::span<const uint8_t> data, const WaveFormat &format, std::vector<uint8_t> &out,
                  std::array<AdpcmChannel, 2> &state, AdpcmRounding rounding = AdpcmRounding::TowardZero);

class WaveResource : public SoundResource {
public:
    WaveResource();

    // Returns kSoundLoaded, or kSoundMissing, kSoundBroken or kSoundUnsupported.
    int load(std::u16string_view folder, std::u16string_view fileName);
    int loadFromBytes(std::span<const uint8_t> file);

    WaveFormat format;
    std::array<AdpcmChannel, 2> decoder{};
};

} // namespace quillet
