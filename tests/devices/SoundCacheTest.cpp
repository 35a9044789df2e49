/*
 * Checks the sound cache against real files: how names map to entries, what a failed load leaves
 * behind and what clearing does to sounds that are playing. The fixture writes a wave, a playable
 * module and a refused module into a directory of its own and records user messages through a
 * hook. The tests load by folder and name, then look at the returned resource, the hit flag, the
 * entry count and the recorded messages. Where playback matters, a speaker with the null output is
 * used, so no sound device is needed.
 */
#include "devices/SoundCache.h"
#include "devices/SoundFixtures.h"
#include "devices/WaveResource.h"
#include "platform/files.h"
#include "resources/UserMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quillet;

namespace {

struct SoundCacheFiles : testing::Test {
    void SetUp() override {
        // The directory carries the test's name, so tests of this fixture do not see each other's
        // files.
        dir = std::filesystem::path(testing::TempDir()) /
              ("sounds-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        folder = platform::fromUtf8(dir.string());
        soundfixtures::WaveSpec spec;
        write("beep.wav", soundfixtures::makeWave(spec, {0x80, 0xFF, 0x00}));
        write("tune.mod", soundfixtures::makeModule());
        write("flt.mod", soundfixtures::makeModule("FLT4"));
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        setUserMessageHook([this](std::u16string_view text, std::u16string_view caption, MessageIcon) {
            messages.push_back(platform::toUtf8(caption) + ": " + platform::toUtf8(text));
        });
    }
    void TearDown() override {
        setUserMessageHook({});
        std::filesystem::remove_all(dir);
    }
    void write(const char *name, const std::vector<uint8_t> &bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path dir;
    std::u16string folder;
    std::vector<std::string> messages;
};

TEST_F(SoundCacheFiles, NamesInAnyCaseShareOneEntry) {
    SoundCache cache;
    std::u16string upper = u"BEEP.WAV";
    SoundResource *first = cache.loadSound(folder, upper);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(upper, u"beep.wav") << "the caller's name is lowered in place";
    EXPECT_FALSE(cache.lastWasHit());
    EXPECT_EQ(first->ownsData, 1);
    EXPECT_EQ(first->isMusic, 0);
    // The cast relies on the .wav name having produced a WaveResource. The three data bytes are
    // three 8-bit mono frames.
    EXPECT_EQ(static_cast<WaveResource *>(first)->frames, 3);

    std::u16string lower = u"beep.wav";
    EXPECT_EQ(cache.loadSound(folder, lower), first);
    EXPECT_TRUE(cache.lastWasHit());

    std::u16string module = u"Tune.MOD";
    SoundResource *tune = cache.loadSound(folder, module);
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->isMusic, 1);
    EXPECT_EQ(tune->ownsData, 1);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SoundCacheFiles, OtherNamesMakeNothing) {
    SoundCache cache;
    // In turn: another extension, the extension's letters without a dot, an incomplete extension
    // and an empty name. They give null and no entry, unlike a failed load of a .wav or .mod name,
    // which gives an entry.
    for (std::u16string name : {u"music.ogg", u"wav", u"beep.wa", u""})
        EXPECT_EQ(cache.loadSound(folder, name), nullptr) << platform::toUtf8(name);
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(SoundCacheFiles, FailedLoadsStaySilentAndOnlyAMissingFileIsShown) {
    SoundCache cache;
    std::u16string missing = u"gone.wav";
    SoundResource *gone = cache.loadSound(folder, missing);
    ASSERT_NE(gone, nullptr);
    // A failed load still returns a resource, marked by ownsData 0. That entry is what makes the
    // second request a hit.
    EXPECT_EQ(gone->ownsData, 0);
    ASSERT_EQ(messages.size(), 1u);
    std::string path = std::filesystem::path(dir / "gone.wav").string();
    EXPECT_EQ(messages[0], "Exception: Error: can not find the sound / music '" + path + "'.");

    EXPECT_EQ(cache.loadSound(folder, missing), gone);
    EXPECT_TRUE(cache.lastWasHit());
    EXPECT_EQ(messages.size(), 1u) << "a cached failure is not tried again";

    std::u16string refused = u"flt.mod";
    SoundResource *flt = cache.loadSound(folder, refused);
    ASSERT_NE(flt, nullptr);
    EXPECT_EQ(flt->ownsData, 0);
    EXPECT_EQ(messages.size(), 1u) << "a refused module is not shown";

    platform::Speaker speaker;
    ASSERT_TRUE(speaker.open(8000, 8, false, 1, 16, platform::AudioOutput::Null));
    // The speaker refuses a resource with ownsData 0, so callers may pass on a failed load without
    // checking it first.
    EXPECT_EQ(speaker.play(*gone), -1);
    EXPECT_EQ(speaker.play(*flt), -1);
}

TEST_F(SoundCacheFiles, ClearStopsAllSoundsAndEmptiesTheCache) {
    platform::Speaker speaker;
    ASSERT_TRUE(speaker.open(8000, 8, false, 1, 16, platform::AudioOutput::Null));
    // Declared after the speaker, so it is destroyed first, while the pointer it holds still
    // refers to a live speaker.
    SoundCache cache(&speaker);
    std::u16string name = u"beep.wav";
    SoundResource *beep = cache.loadSound(folder, name);
    ASSERT_NE(beep, nullptr);
    WaveResource other;
    soundfixtures::WaveSpec spec;
    // 8000 one-byte frames at 8000 Hz last a second. Nothing is mixed in this test, so the sound
    // cannot end by itself before clear.
    ASSERT_EQ(other.loadFromBytes(soundfixtures::makeWave(spec, std::vector<uint8_t>(8000, 0x90))),
              kSoundLoaded);
    EXPECT_GE(speaker.playLooped(*beep), 0);
    EXPECT_GE(speaker.play(other), 0);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    // This wave was not loaded through the cache, so its stopping shows that clear stops more than
    // the cache's own sounds.
    EXPECT_FALSE(speaker.isPlaying(other));
    EXPECT_NE(cache.loadSound(folder, name), nullptr);
    // The same name has to be read from disk again once the entry is gone.
    EXPECT_FALSE(cache.lastWasHit());
}

} // namespace
