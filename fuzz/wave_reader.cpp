// The wave reader on any bytes, and what it accepts through the mixer.
#include "devices/WaveResource.h"
#include "platform/audio.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    // Static, so the device is opened for the first input and reused by the later ones.
    static quillet::platform::Speaker speaker;
    if (!speaker.isOpen())
        speaker.open(8000, 8, false, 1, 16, quillet::platform::AudioOutput::Null);
    quillet::WaveResource wave;
    if (wave.loadFromBytes(std::span(bytes, size)) != quillet::kSoundLoaded)
        return 0;
    // One frame holds a sample for each channel: 1 byte for 8-bit mono, 4 for 16-bit stereo, where
    // 100 frames need 400 bytes.
    size_t frameBytes = size_t(wave.eightBit ? 1 : 2) * (wave.stereo ? 2 : 1);
    if (wave.frames < 0 || size_t(wave.frames) * frameBytes > wave.data->size())
        std::abort();
    speaker.play(wave);
    int16_t out[2 * 256];
    speaker.mix(out, 256);
    // The speaker outlives the local wave, so playing ends before the wave is destroyed.
    speaker.stopAll();
    return 0;
}
