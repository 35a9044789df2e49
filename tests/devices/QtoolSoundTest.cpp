/*
 * Runs the qtool command line on small wave and module files and compares its printed text, and
 * the files it writes, with exact expected results. The inputs come from the sound fixtures and
 * are saved in the test temp directory, and their paths go into the arguments. Standard error is
 * merged into the captured text, so error lines are compared in the same way as normal output.
 */
#include "devices/SoundFixtures.h"
#include "support/RunQtool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

std::string run(const std::string &args) {
    return quillet::testing::runQtool(args, "2>&1").out;
}

std::string save(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::string path = testing::TempDir() + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool is given the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(QtoolSound, WavPrintsTheFormatAndWritesSixteenBitSamples) {
    soundfixtures::WaveSpec spec;
    spec.channels = 2;
    spec.rate = 22050;
    // Two channels of one byte: the four data bytes make two frames.
    spec.blockAlign = 2;
    std::string wav = save("qtool-8bit.wav", soundfixtures::makeWave(spec, {0x80, 0xFF, 0x00, 0x81}));
    std::string raw = testing::TempDir() + "qtool-8bit.raw";
    EXPECT_EQ(run("wav " + wav + " --raw " + raw), "format PCM bits 8 channels 2 rate 22050 frames 2\n");
    std::ifstream in(raw, std::ios::binary);
    std::vector<uint8_t> samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unsigned 8-bit sample v becomes (v - 128) * 256, low byte first: 0x80 gives 0, 0xFF gives
    // 0x7F00, 0x00 gives 0x8000 and 0x81 gives 0x0100.
    EXPECT_EQ(samples, (std::vector<uint8_t>{0, 0, 0, 0x7F, 0, 0x80, 0, 1}));

    spec.bits = 12;
    EXPECT_EQ(run("wav " + save("qtool-12bit.wav", soundfixtures::makeWave(spec, {1, 2}))),
              "error -100 (a format or module kind the program does not play)\n");
    std::remove(raw.c_str());
}

TEST(QtoolSound, ModPrintsTheSongOrTheRejection) {
    // The title, the layout and the playing time as the music player reads them: one pattern of 64
    // rows, broken off after the first row.
    EXPECT_EQ(run("mod " + save("qtool-8.mod", soundfixtures::makeModule("8CHN"))),
              "module 8\ntitle test\nchannels 8 patterns 1 orders 1\nlength 0.1\n");
    // The busy pattern overwrites the break, so all 64 rows play: 64 rows * 6 ticks * 20 ms = 7.68
    // s.
    EXPECT_EQ(run("mod " + save("qtool-4.mod", soundfixtures::makeModule("M.K.", true))),
              "module 4\ntitle test\nchannels 4 patterns 1 orders 1\nlength 7.7\n");
    EXPECT_EQ(run("mod " + save("qtool-flt.mod", soundfixtures::makeModule("FLT4"))),
              "error -100 (a format or module kind the program does not play)\n");
    EXPECT_EQ(run("mod " + testing::TempDir() + "qtool-none.mod"), "error -200 (the file can not be read)\n");
}

TEST(QtoolSound, PlayWritesTheMixOfAFile) {
    std::string mod = save("qtool-play.mod", soundfixtures::makeModule("M.K.", true));
    std::string out = testing::TempDir() + "qtool-play-mix.wav";
    EXPECT_EQ(run("play " + mod + " --seconds 0.5 --out " + out), "played module\n");
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> mix((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(out.c_str());
    // The 44-byte wave header, then half a second at 44100 Hz: 22050 frames of two 16-bit samples.
    ASSERT_EQ(mix.size(), 44u + 22050 * 4);
    EXPECT_TRUE(std::any_of(mix.begin() + 44, mix.end(), [](uint8_t b) { return b != 0; }));
    EXPECT_EQ(run("play " + save("qtool-play-bad.mod", soundfixtures::makeModule("FLT4"))),
              "error -300 (the file's structure is broken)\n")
        << "not a module, so read as a wave, which it is not either";
}

} // namespace
