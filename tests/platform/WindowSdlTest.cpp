// The desktop backend under a virtual X server: a real window opens, shows frames and closes with 0.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(WindowSdl, OpensPresentsAndClosesUnderXvfb) {
    const char* xvfb = "/usr/bin/xvfb-run";
    if (::access(xvfb, X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed (tools/deps.sh installs it)";
    const std::string folder = quillet::testing::freshFolder("sdl");
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The X and GL drivers that SDL loads and unloads leave allocations the leak checker cannot
    // attribute; our own code is checked for leaks by the headless tests.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    // --frames closes the window after that many presented frames, as a user would.
    const int pid = quillet::testing::spawnLogged(
        {xvfb, "-a", "-s", "-screen 0 1024x768x24", quillet::testing::quilletPath(), "--frames", "5"},
        folder + "/log.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(quillet::testing::waitExit(pid, 60000), 0) << quillet::testing::readText(folder + "/log.txt");
}
