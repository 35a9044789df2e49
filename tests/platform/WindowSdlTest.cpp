// The desktop backend under a virtual X server: a real window opens, shows frames and closes with 0.
#include "platform/sdl/SdlKeys.h"
#include "support/TestPlatform.h"

#include <SDL.h>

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

TEST(WindowSdlKeys, DesktopKeysStandForTheHandheldOnes) {
    const std::pair<int, int> cases[] = {
        {SDLK_LEFT, 37},   {SDLK_UP, 38},       {SDLK_RIGHT, 39},   {SDLK_DOWN, 40},     {SDLK_RETURN, 13},
        {SDLK_SPACE, 32},  {SDLK_DELETE, 46},   {SDLK_END, 35},     {SDLK_HOME, 36},     {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34}, {SDLK_INSERT, 45}, {SDLK_TAB, 9},      {SDLK_RCTRL, 134},   {SDLK_F1, 0xC1},
        {SDLK_F2, 0xC2},   {SDLK_F3, 0xC3},     {SDLK_F4, 0xC4},    {SDLK_a, 'A'},       {SDLK_z, 'Z'},
        {SDLK_0, '0'},     {SDLK_9, '9'},       {SDLK_LCTRL, 0},    {SDLK_F5, 0},
    };
    for (const auto& [sdl, code] : cases)
        EXPECT_EQ(quillet::platform::handheldKeyCode(sdl), code) << SDL_GetKeyName(sdl);
}
