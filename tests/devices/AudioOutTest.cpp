#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace quillet::testing;

namespace {

std::uint32_t le32(const std::string &s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + std::size_t(i)]);
    return v;
}

// The root mean square of the stereo samples between two times of a 44.1 kHz 16-bit stereo mix.
double rmsBetween(const std::string &file, std::size_t dataStart, int fromMs, int toMs) {
    const std::size_t from = dataStart + std::size_t(fromMs) * 441 / 10 * 4;
    const std::size_t to = std::min(file.size(), dataStart + std::size_t(toMs) * 441 / 10 * 4);
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t at = from; at + 1 < to; at += 2, ++count) {
        const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(file[at]) |
                                                 static_cast<unsigned char>(file[at + 1]) << 8);
        sum += double(s) * s;
    }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

} // namespace

TEST(AudioOut, AScriptedHeadlessRunWritesTheMixOfItsWholeVirtualTime) {
    const std::string folder = freshFolder("audio-out");
    quillet::testing::useOwnFolders(folder);
    // The demonstration page fades in for 2 s before its main loop reads the script, so both quits lie after
    // it.
    for (int quitAt : {2500, 3900}) {
        SCOPED_TRACE(quitAt);
        const std::string wav = folder + "/mix" + std::to_string(quitAt) + ".wav";
        writeText(folder + "/script.txt", "at " + std::to_string(quitAt) + " quit\n");
        const int pid = spawnLogged(
            {quilletPath(), "--headless", "--script", folder + "/script.txt", "--audio-out", wav, "ARG:demo"},
            folder + "/log.txt");
        ASSERT_EQ(waitExit(pid), 0) << readText(folder + "/log.txt");
        const std::string file = readText(wav);
        ASSERT_GE(file.size(), 44u) << readText(folder + "/log.txt");
        ASSERT_EQ(file.substr(0, 4), "RIFF");
        ASSERT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le32(file, 24), 44100u);    // rate
        EXPECT_EQ(le32(file, 20) >> 16, 2u);  // channels
        EXPECT_EQ(le32(file, 32) >> 16, 16u); // bits per sample
        const std::size_t data = file.find("data", 12);
        ASSERT_NE(data, std::string::npos);
        const std::uint32_t bytes = le32(file, data + 4);
        EXPECT_EQ(bytes, file.size() - data - 8); // the header was finished at the end
        EXPECT_EQ(le32(file, 4), file.size() - 8);
        // The run ends within a frame or two of its quit; the mix covers its virtual time, no more.
        const double milliseconds = bytes / 4.0 / 44.1;
        EXPECT_GE(milliseconds, quitAt - 1);
        EXPECT_LE(milliseconds, quitAt + 150);
        // Without a settings file sound is on: nothing is heard while the page fades in, its tune after.
        EXPECT_EQ(rmsBetween(file, data + 8, 0, 1900), 0.0);
        EXPECT_GT(rmsBetween(file, data + 8, 2200, quitAt - 100), 500.0);
    }
}
