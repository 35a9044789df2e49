// The sounds the content generator writes are read by our own readers and heard through the speaker.
#include "devices/ModuleResource.h"
#include "devices/WaveResource.h"
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace quillet;

namespace {

const std::filesystem::path kSounds = std::filesystem::path(QUILLET_BINARY_DIR) / "resources" / "sounds";

// A file that can not be opened gives an empty vector, which then fails the load check of the
// calling test.
std::vector<uint8_t> readSound(const char *name) {
    std::ifstream in(kSounds / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Root mean square of samples[from, to), with both channels taken together. The range must not be
// empty, since the sum is divided by its length.
double rms(const std::vector<int16_t> &samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

TEST(SoundContent, ToneIsAShort440HzPcmWave) {
    WaveResource tone;
    ASSERT_EQ(tone.loadFromBytes(readSound("tone.wav")), kSoundLoaded);
    EXPECT_EQ(tone.format.formatTag, 1);
    EXPECT_EQ(tone.format.channels, 1);
    EXPECT_EQ(tone.format.bitsPerSample, 16);
    EXPECT_EQ(tone.baseRate, 22050);
    ASSERT_EQ(tone.frames, 6615); // 0.3 s
    ASSERT_EQ(tone.data->size(), 6615u * 2);
    int crossings = 0;
    int peak = 0;
    int16_t previous = 0;
    for (int i = 0; i < tone.frames; ++i) {
        // Joins two bytes, low byte first; the cast restores the sign, so 0xFF 0xFF becomes 0xFFFF
        // and then -1.
        const int16_t s = int16_t((*tone.data)[size_t(i) * 2] | (*tone.data)[size_t(i) * 2 + 1] << 8);
        // Zero counts as positive, so a sample that is exactly 0 between two positive ones adds no
        // crossing.
        crossings += (previous < 0) != (s < 0) ? 1 : 0;
        peak = std::max(peak, std::abs(int(s)));
        previous = s;
    }
    EXPECT_NEAR(crossings, 2 * 440 * 0.3, 4); // two sign changes a cycle
    EXPECT_GT(peak, 8000);
}

TEST(SoundContent, DemoModuleIsAFourChannelTuneThatKeepsPlaying) {
    std::vector<uint8_t> bytes = readSound("demo.mod");
    ASSERT_EQ(moduleChannels(bytes), std::optional<int>(4));
    ModuleResource tune;
    ASSERT_EQ(tune.loadFromBytes(bytes), kSoundLoaded);

    platform::Speaker speaker;
    ASSERT_TRUE(speaker.open(8000, 8, false, 1, 16, platform::AudioOutput::Null));
    ASSERT_EQ(speaker.playLooped(tune), 0);
    // Its one pattern lasts under 8 s; after 10 s the looped tune is still heard.
    constexpr int kSeconds = 10;
    // Interleaved stereo: 44100 * 2 * 10 = 882000 samples. The loop below takes 2048 samples, or
    // 1024 frames, at a time, and the last round mixes the remaining 680 frames.
    std::vector<int16_t> out(size_t(platform::Speaker::kOutputRate) * 2 * kSeconds);
    for (size_t at = 0; at < out.size(); at += 2048)
        speaker.mix(out.data() + at, int(std::min<size_t>(1024, (out.size() - at) / 2)));
    // One second counted in samples of both channels, not in frames.
    const size_t second = size_t(platform::Speaker::kOutputRate) * 2;
    EXPECT_GT(rms(out, 0, second), 500.0);
    // The last second lies beyond the first pass of the pattern, so its level comes from the
    // repeat.
    EXPECT_GT(rms(out, out.size() - second, out.size()), 500.0);
    EXPECT_TRUE(speaker.isPlaying(tune));
}
