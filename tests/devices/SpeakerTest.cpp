/*
 * Checks the speaker's mixing sample by sample, along with its voices, pausing, looping, capture
 * and output modes. Most tests use the null output, where time advances only as the test asks for
 * frames, so positions and end points are exact. Their usual source is a ramp whose values tell
 * which frame is being heard, while fixture modules stand for music. The last tests need more than
 * that: one runs in a child process to see when the module library is loaded, and one lets SDL's
 * dummy driver mix on a thread of its own.
 */
#include "devices/ModuleResource.h"
#include "devices/SoundFixtures.h"
#include "platform/MusicLibrary.h"
#include "platform/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

using quillet::platform::AudioOutput;
using quillet::platform::AudioSource;
using quillet::platform::Speaker;

namespace {

// A 16-bit mono wave whose sample i is i * 10: at the output rate, full level, the mix reproduces it.
AudioSource rampWave(int frames, int rate = Speaker::kOutputRate) {
    // The ramp stays distinct up to frame 3276, since 3277 * 10 no longer fits in 16 bits and
    // wraps. Tests that compare values stay below that. Copies of the returned source share the
    // sample bytes.
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    for (int i = 0; i < frames; ++i)
        soundfixtures::put16(*bytes, uint16_t(int16_t(i * 10)));
    AudioSource s;
    s.baseRate = s.playRate = rate;
    s.frames = frames;
    s.ownsData = 1;
    s.data = bytes;
    return s;
}

// Each test gets a freshly opened speaker. With the null output no other thread mixes, so a voice
// moves forward just by the frames a test requests.
struct NullSpeaker : testing::Test {
    void SetUp() override { ASSERT_TRUE(speaker.open(8000, 8, false, 1, 16, AudioOutput::Null)); }

    // Returns interleaved left and right samples, so the vector is twice as long as the number of
    // frames.
    std::vector<int16_t> mix(int frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        speaker.mix(out.data(), frames);
        return out;
    }
    static std::vector<int16_t> left(const std::vector<int16_t> &stereo) {
        std::vector<int16_t> l;
        for (size_t i = 0; i < stereo.size(); i += 2)
            l.push_back(stereo[i]);
        return l;
    }
    // The expected left side for a rampWave heard from frame `from` on, at full level and the
    // output rate.
    static std::vector<int16_t> ramp(int from, int count) {
        std::vector<int16_t> r;
        for (int i = from; i < from + count; ++i)
            r.push_back(int16_t(i * 10));
        return r;
    }
    static bool silent(const std::vector<int16_t> &s) {
        return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
    }

    Speaker speaker;
};

TEST_F(NullSpeaker, PlaysAWaveAtItsRateToItsEnd) {
    AudioSource wave = rampWave(1000);
    EXPECT_EQ(speaker.output(), AudioOutput::Null);
    EXPECT_GE(speaker.play(wave), 0);
    auto out = mix(1000);
    EXPECT_EQ(left(out), ramp(0, 1000));
    EXPECT_EQ(out[1], out[0]) << "mono goes to both sides";
    EXPECT_TRUE(silent(mix(10)));
    EXPECT_FALSE(speaker.isPlaying(wave));

    // Half the output rate: twice as many output frames, halfway values between the samples.
    AudioSource slow = rampWave(1000, Speaker::kOutputRate / 2);
    speaker.play(slow);
    // Each output frame advances half a source frame. After 1998 of them the position is 999, the
    // last sample, so the wave still counts as playing; the four frames mixed below carry it past
    // the end.
    auto halfway = left(mix(1998));
    EXPECT_EQ(halfway[600], 3000);
    EXPECT_EQ(halfway[601], 3005);
    EXPECT_TRUE(speaker.isPlaying(slow));
    mix(4);
    EXPECT_FALSE(speaker.isPlaying(slow));

    // From the lowest to the highest sample: the step between them must not overflow.
    AudioSource swing = rampWave(2, Speaker::kOutputRate / 2);
    // Little-endian -32768 and 32767. Their difference, 65535, does not fit in 16 bits, and
    // halfway between them lies -0.5, which the mix gives as -1.
    swing.data = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0x00, 0x80, 0xFF, 0x7F});
    speaker.play(swing);
    EXPECT_EQ(left(mix(3)), (std::vector<int16_t>{-32768, -1, 32767}));
}

TEST_F(NullSpeaker, MixesEightBitStereoAndLevels) {
    // Unsigned 8-bit samples are centred on 0x80: 0xC0 is +64 and 0x40 is -64, which scale by 256
    // to 16384 and -16384. The right side is therefore the left side negated.
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0xC0, 0x40, 0xC0, 0x40});
    AudioSource wave;
    wave.eightBit = wave.stereo = true;
    wave.frames = 2;
    wave.baseRate = wave.playRate = Speaker::kOutputRate;
    wave.ownsData = 1;
    wave.data = bytes;
    // Volume 64 is full level and 32 is half. Balance leaves the level alone at 128 and at 255 but
    // halves it at 64, on both sides alike.
    struct Case {
        int volume, balance, left;
    } cases[] = {{64, 128, 16384}, {64, 255, 16384}, {32, 128, 8192}, {64, 64, 8192}, {0, 128, 0}};
    for (const auto &c : cases) {
        wave.volume = c.volume;
        wave.balance = c.balance;
        speaker.play(wave);
        auto out = mix(1);
        EXPECT_EQ(out[0], c.left) << c.volume << " " << c.balance;
        EXPECT_EQ(out[1], -c.left) << c.volume << " " << c.balance;
        // Just one of the two frames was mixed, so without this the old voice would add its second
        // frame to the next case.
        speaker.stopAll();
    }
}

TEST_F(NullSpeaker, MaxInstancesLimitsTheVoicesOfOneSound) {
    // With -1 both plays are heard, with 1 the second adds nothing, and with 0 not even the first
    // starts.
    struct Case {
        int maxInstances, voices;
    } cases[] = {{-1, 2}, {1, 1}, {0, 0}};
    for (const auto &c : cases) {
        AudioSource wave = rampWave(100);
        wave.maxInstances = c.maxInstances;
        speaker.play(wave);
        speaker.play(wave);
        // Frame 50 of the ramp is 500, and voices add up, so two copies in step give 1000.
        EXPECT_EQ(left(mix(100))[50], 500 * c.voices) << c.maxInstances;
        speaker.stopAll();
    }
    AudioSource wave = rampWave(100);
    // The returned number is the index of the voice taken. Free voices are filled from 0 upwards
    // until the 16 given to open are used.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(speaker.play(wave), i);
    EXPECT_EQ(speaker.play(wave), -1) << "all effect voices busy";
    AudioSource other = rampWave(100);
    // A voice number passed by the caller is taken even when it is busy, while the automatic
    // choice above fails with -1.
    EXPECT_EQ(speaker.play(other, 3), 3) << "a chosen voice is replaced";
}

TEST_F(NullSpeaker, DisabledSoundIgnoresPlayAndForgetsIt) {
    AudioSource wave = rampWave(1000);
    speaker.play(wave);
    speaker.enable(false);
    EXPECT_FALSE(speaker.isPlaying(wave)) << "switching off stops what plays";
    EXPECT_EQ(speaker.play(wave), -1);
    EXPECT_EQ(speaker.playLooped(wave), -1);
    EXPECT_FALSE(speaker.isPlaying(wave));
    speaker.enable(true);
    // Switching on again does not revive the wave that was stopped, nor the two calls refused
    // while off. The next play starts from frame 0.
    EXPECT_TRUE(silent(mix(500))) << "nothing played while off starts later";
    EXPECT_GE(speaker.play(wave), 0);
    EXPECT_EQ(left(mix(10)), ramp(0, 10));
}

TEST_F(NullSpeaker, PauseKeepsThePosition) {
    AudioSource wave = rampWave(1000);
    speaker.play(wave);
    EXPECT_EQ(left(mix(300)), ramp(0, 300));
    speaker.pause();
    // The 700 frames requested during the pause are silent and must not move the position: the
    // wave goes on at frame 300, not at 1000.
    EXPECT_TRUE(silent(mix(700)));
    EXPECT_TRUE(speaker.isPlaying(wave));
    speaker.resume();
    EXPECT_EQ(left(mix(300)), ramp(300, 300));
    speaker.stopAll();

    // The music too: after a pause it goes on exactly as it would have without one.
    AudioSource module;
    module.isMusic = 1;
    module.ownsData = 1;
    module.balance = 255;
    module.data = std::make_shared<std::vector<uint8_t>>(soundfixtures::makeModule());
    // A second speaker plays the same song without a pause and serves as the reference.
    Speaker other;
    ASSERT_TRUE(other.open(8000, 8, false, 1, 16, AudioOutput::Null));
    speaker.playLooped(module);
    other.playLooped(module);
    mix(1000);
    std::vector<int16_t> expected(4000);
    other.mix(expected.data(), 1000);
    // Overwrites the first 1000 frames, so expected ends up holding frames 1000 to 2999, the ones
    // the paused speaker must produce after resuming.
    other.mix(expected.data(), 2000);
    speaker.pause();
    mix(700);
    speaker.resume();
    auto after = mix(2000);
    EXPECT_FALSE(silent(after));
    EXPECT_EQ(after, std::vector<int16_t>(expected.begin(), expected.end()));
}

TEST_F(NullSpeaker, PlaysAModuleOnTheMusicVoice) {
    AudioSource module;
    module.isMusic = 1;
    module.ownsData = 1;
    module.volume = 64;
    module.balance = 255;
    module.data = std::make_shared<std::vector<uint8_t>>(soundfixtures::makeModule());
    EXPECT_EQ(speaker.play(module), 0);
    EXPECT_TRUE(speaker.isPlaying(module));
    // 2000 frames are about 45 ms, well inside the song's single row, which lasts 0.12 s or 5292
    // frames.
    EXPECT_FALSE(silent(mix(2000)));
    mix(Speaker::kOutputRate); // the song is one row long
    EXPECT_FALSE(speaker.isPlaying(module));

    EXPECT_EQ(speaker.playLooped(module), 0);
    // playLooped sets the flag in the caller's own source, not just in the voice.
    EXPECT_EQ(module.loop, 1);
    mix(Speaker::kOutputRate);
    EXPECT_TRUE(speaker.isPlaying(module));
    EXPECT_FALSE(silent(mix(2000)));
    speaker.stopAll();
    EXPECT_FALSE(speaker.isPlaying(module));

    // A song the player cannot read is found out when its first samples are wanted.
    AudioSource broken = module;
    // 100 bytes are fewer than the 1084 a module needs up to the end of its signature. Play
    // accepts them because it does not parse the song; the first mix then drops the voice.
    broken.data = std::make_shared<std::vector<uint8_t>>(100, 0);
    EXPECT_EQ(speaker.play(broken), 0);
    EXPECT_TRUE(silent(mix(100)));
    EXPECT_FALSE(speaker.isPlaying(broken));
    AudioSource unloaded = module;
    // The data is still present here, so it is ownsData alone that makes play refuse the source.
    unloaded.ownsData = 0;
    EXPECT_EQ(speaker.play(unloaded), -1);
}

TEST_F(NullSpeaker, LoopedWaveStartsAgain) {
    AudioSource wave = rampWave(100);
    speaker.playLooped(wave);
    EXPECT_EQ(wave.loop, 1);
    auto l = left(mix(250));
    // Frames 0 to 199 are two full passes of the 100-frame wave, so frame 200 must be sample 0
    // again, with no gap at the seam.
    EXPECT_EQ(std::vector<int16_t>(l.begin() + 200, l.end()), ramp(0, 50));
    EXPECT_TRUE(speaker.isPlaying(wave));
    speaker.stop(wave);
    EXPECT_FALSE(speaker.isPlaying(wave));
}

TEST_F(NullSpeaker, PullWritesWhatWasMixedToTheCapture) {
    std::string path = testing::TempDir() + "speaker-capture.wav";
    ASSERT_TRUE(speaker.captureTo(path));
    AudioSource wave = rampWave(100);
    speaker.play(wave);
    EXPECT_EQ(speaker.pull(1000), 1000);
    // pullUntil takes a total time since the start, not an amount to add: 10 ms are 441 frames,
    // fewer than the 1000 already mixed.
    EXPECT_EQ(speaker.pullUntil(10), 0) << "10 ms were already mixed";
    EXPECT_EQ(speaker.pullUntil(34), 1499 - 1000) << "34 ms are 1499.4 frames";
    // This brings the total to 1500 frames, the number that the capture's sizes are checked
    // against.
    EXPECT_EQ(speaker.pull(1), 1);
    // The capture is read back after close, when its header has to state the full length.
    speaker.close();
    EXPECT_EQ(speaker.pull(10), 0) << "a closed speaker does not mix";

    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(file.size(), 44u + 1500 * 4);
    auto u32 = [&](size_t at) {
        return uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    // The RIFF length leaves out its own 8-byte header: 44 - 8 = 36 bytes, plus the samples.
    // Offset 24 holds the sample rate and 40 the length of the data.
    EXPECT_EQ(u32(4), 36u + 1500 * 4);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 1500u * 4);
    auto sampleAt = [&](size_t frame) { return int16_t(file[44 + frame * 4] | file[45 + frame * 4] << 8); };
    // Frame 99 is the wave's last; the frames after it were mixed as silence and are captured too.
    EXPECT_EQ(sampleAt(99), 990);
    EXPECT_EQ(sampleAt(100), 0);
}

TEST(Speaker, RefusesWhatItCannotOpen) {
    Speaker speaker;
    AudioSource wave = rampWave(10);
    EXPECT_EQ(speaker.play(wave), -1) << "not open";
    // A fourth argument of 2 and a fifth of 0 are refused. Neither attempt leaves the speaker
    // open, since the valid call after them succeeds.
    EXPECT_FALSE(speaker.open(8000, 8, false, 2, 16, AudioOutput::Null));
    EXPECT_FALSE(speaker.open(8000, 8, false, 1, 0, AudioOutput::Null));
    EXPECT_TRUE(speaker.open(8000, 8, false, 1, 16, AudioOutput::Null));
    EXPECT_FALSE(speaker.open(8000, 8, false, 1, 16, AudioOutput::Null)) << "already open";
}

} // namespace

namespace {

// Looks for the name in the paths of the files mapped into the process, as Linux lists them. A
// part of the file name is enough, so a version suffix does not matter. If the list can not be
// read the answer is false, which fails the check made after mixing.
bool mappedIntoThisProcess(const std::string &library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos)
            return true;
    return false;
}

// In a process of its own, since the other tests play music: waves, and a song not mixed yet, leave
// the module player out of the process; the song's first mix brings it in.
TEST(SpeakerDeathTest, TheModulePlayerIsLoadedWhenASongIsFirstMixed) {
    // In this style the child process starts the test program afresh and runs just this test, so
    // it does not inherit a library that an earlier test has loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 when the library was neither requested nor mapped
    // before the song's first mix and was mapped after it. _Exit ends the child at once, without
    // running destructors or exit handlers.
    EXPECT_EXIT(
        {
            Speaker speaker;
            speaker.open(8000, 8, false, 1, 16, AudioOutput::Null);
            AudioSource wave = rampWave(100);
            std::vector<int16_t> out(400);
            speaker.play(wave);
            speaker.mix(out.data(), 200);
            AudioSource song;
            song.isMusic = 1;
            song.ownsData = 1;
            song.data = std::make_shared<std::vector<uint8_t>>(soundfixtures::makeModule());
            speaker.play(song);
            const bool before =
                !quillet::platform::musicLibraryRequested() && !mappedIntoThisProcess("libopenmpt");
            speaker.mix(out.data(), 200);
            const bool after = mappedIntoThisProcess("libopenmpt");
            std::_Exit(before && after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// SDL's dummy driver pulls from its own thread in real time, like a sound card would.
TEST(Speaker, SystemOutputMixesOnItsOwnThread) {
    // SDL reads this when its audio is initialised, so it has to be set before open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Speaker speaker;
    ASSERT_TRUE(speaker.open(8000, 8, false, 1, 16, AudioOutput::System));
    // open may succeed with another output than the one requested, so the output in use is checked
    // rather than the return value.
    if (speaker.output() != AudioOutput::System)
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    // 4410 frames at 44100 Hz last a tenth of a second.
    AudioSource wave = rampWave(4410);
    AudioSource module;
    module.isMusic = 1;
    module.ownsData = 1;
    module.data = std::make_shared<std::vector<uint8_t>>(soundfixtures::makeModule("M.K.", true));
    // Calls from this thread while the output thread mixes.
    for (int i = 0; i < 200; ++i) {
        // The different intervals make play, stop, music start and stopAll fall together in
        // changing combinations; in round 0 all of them run.
        speaker.play(wave);
        if (i % 50 == 0)
            speaker.playLooped(module);
        if (i % 7 == 0)
            speaker.stop(wave);
        if (i % 31 == 0)
            speaker.stopAll();
    }
    speaker.stopAll();
    EXPECT_EQ(speaker.pull(100), 0) << "the system output is not pulled by hand";
    speaker.play(wave);
    // Polls for at most 500 * 10 ms = 5 s, so a stalled output fails the test instead of hanging
    // it.
    for (int waited = 0; waited < 500 && speaker.isPlaying(wave); ++waited)
        SDL_Delay(10);
    EXPECT_FALSE(speaker.isPlaying(wave)) << "a tenth of a second plays out within five";
    speaker.close();
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
