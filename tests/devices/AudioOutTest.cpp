#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace quillet::testing;

namespace {

std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + std::size_t(i)]);
    return v;
}

} // namespace

TEST(AudioOut, AScriptedHeadlessRunWritesTheMixOfItsWholeVirtualTime) {
    const std::string folder = freshFolder("audio-out");
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    // The first page fades in for 2 s before its main loop reads the script, so both quits lie after it.
    for (int quitAt : {2500, 3900}) {
        SCOPED_TRACE(quitAt);
        const std::string wav = folder + "/mix" + std::to_string(quitAt) + ".wav";
        writeText(folder + "/script.txt", "at " + std::to_string(quitAt) + " quit\n");
        const int pid = spawnLogged({quilletPath(), "--headless", "--script", folder + "/script.txt", "--audio-out",
                                     wav},
                                    folder + "/log.txt");
        ASSERT_EQ(waitExit(pid), 0) << readText(folder + "/log.txt");
        const std::string file = readText(wav);
        ASSERT_GE(file.size(), 44u) << readText(folder + "/log.txt");
        ASSERT_EQ(file.substr(0, 4), "RIFF");
        ASSERT_EQ(file.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le32(file, 24), 44100u);                 // rate
        EXPECT_EQ(le32(file, 20) >> 16, 2u);               // channels
        EXPECT_EQ(le32(file, 32) >> 16, 16u);              // bits per sample
        const std::size_t data = file.find("data", 12);
        ASSERT_NE(data, std::string::npos);
        const std::uint32_t bytes = le32(file, data + 4);
        EXPECT_EQ(bytes, file.size() - data - 8);          // the header was finished at the end
        EXPECT_EQ(le32(file, 4), file.size() - 8);
        // The run ends within a frame or two of its quit; the mix covers its virtual time, no more.
        const double milliseconds = bytes / 4.0 / 44.1;
        EXPECT_GE(milliseconds, quitAt - 1);
        EXPECT_LE(milliseconds, quitAt + 150);
    }
}
