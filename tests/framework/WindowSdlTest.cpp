// The desktop backend under a virtual X server: a real window opens, shows frames and closes with 0.
#include "devices/Display.h"
#include "framework/DeviceInfo.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlKeys.h"
#include "support/TestPlatform.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

TEST(WindowSdl, OpensPresentsAndClosesUnderXvfb) {
    const char *xvfb = "/usr/bin/xvfb-run";
    if (::access(xvfb, X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed (tools/deps.sh installs it)";
    const std::string folder = quillet::testing::freshFolder("sdl");
    quillet::testing::useOwnFolders(folder);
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

// The panel goes to the window as a 16-bit texture turned upright: on a screen turned a quarter, the
// marked corners of a picture presented through the display appear where they were drawn. The test
// runs itself again under the virtual X server to have a window.
TEST(WindowSdl, PanelReachesTheWindowUprightOnATurnedScreen) {
    const char *xvfb = "/usr/bin/xvfb-run";
    if (!std::getenv("QUILLET_SDL_PANEL_CHILD")) {
        if (::access(xvfb, X_OK) != 0)
            GTEST_SKIP() << "xvfb-run is not installed (tools/deps.sh installs it)";
        const std::string folder = quillet::testing::freshFolder("sdl-panel");
        quillet::testing::useOwnFolders(folder);
        ::setenv("QUILLET_SDL_PANEL_CHILD", "1", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
        char self[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const int pid = quillet::testing::spawnLogged(
            {xvfb, "-a", "-s", "-screen 0 1024x768x24", self,
             "--gtest_filter=WindowSdl.PanelReachesTheWindowUprightOnATurnedScreen"},
            folder + "/log.txt");
        ::unsetenv("QUILLET_SDL_PANEL_CHILD");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(quillet::testing::waitExit(pid, 60000), 0)
            << quillet::testing::readText(folder + "/log.txt");
        return;
    }
    using namespace quillet;
    platform::PlatformOptions options;
    std::string error;
    ASSERT_TRUE(platform::parsePlatformOptions({"--device", "rotated90", "--zoom", "1"}, options, error))
        << error;
    ASSERT_TRUE(platform::startPlatform(options, error)) << error;
    detectDevice();
    Display display(platform::systemGameApi(), currentDisplayEnvironment());
    display.openDisplay(true, false);
    const int w = platform::screenWidth(), h = platform::screenHeight();
    ASSERT_EQ(w, 320);
    std::vector<std::uint16_t> picture(std::size_t(w) * h, 0);
    picture.front() = 0xF800;                 // top left, red
    picture[std::size_t(w) - 1] = 0x07E0;     // top right, green
    picture[std::size_t(h - 1) * w] = 0x001F; // bottom left, blue
    display.present({picture.data(), w, h, w * 2});
    SDL_Window *window = SDL_GetWindowFromID(1);
    SDL_Renderer *renderer = window ? SDL_GetRenderer(window) : nullptr;
    ASSERT_NE(renderer, nullptr);
    // Draw the panel once more without presenting, so that the read sees this frame.
    SDL_RenderClear(renderer);
    platform::presentFrameBuffer();
    std::vector<std::uint32_t> shown(std::size_t(w) * h, 0);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), w * 4), 0)
        << SDL_GetError();
    // The renderer widens 16-bit colours its own way: each channel is either full or off here.
    auto at = [&](int x, int y) {
        std::uint32_t p = shown[std::size_t(y) * w + x], bits = 0;
        for (int channel = 0; channel < 3; ++channel)
            if (((p >> (8 * channel)) & 0xFF) >= 0x80)
                bits |= 0xFFu << (8 * channel);
        return bits;
    };
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(w - 1, 0), 0x00FF00u);
    EXPECT_EQ(at(0, h - 1), 0x0000FFu);
    EXPECT_EQ(at(w - 1, h - 1), 0u);
    display.closeDisplay();
    platform::stopPlatform();
}

TEST(WindowSdlKeys, DesktopKeysStandForTheHandheldOnes) {
    const std::pair<int, int> cases[] = {
        {SDLK_LEFT, 37},     {SDLK_UP, 38},     {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},   {SDLK_RETURN, 13},
        {SDLK_SPACE, 32},    {SDLK_DELETE, 46}, {SDLK_END, 35},   {SDLK_HOME, 36},   {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34}, {SDLK_INSERT, 45}, {SDLK_TAB, 9},    {SDLK_RCTRL, 134}, {SDLK_F1, 0xC1},
        {SDLK_F2, 0xC2},     {SDLK_F3, 0xC3},   {SDLK_F4, 0xC4},  {SDLK_a, 'A'},     {SDLK_z, 'Z'},
        {SDLK_0, '0'},       {SDLK_9, '9'},     {SDLK_LCTRL, 0},  {SDLK_F5, 0},
    };
    for (const auto &[sdl, code] : cases)
        EXPECT_EQ(quillet::platform::handheldKeyCode(sdl), code) << SDL_GetKeyName(sdl);
}

// A windowed start on a small display without a sound card: the zoom asked for is lowered to fit with
// one note, and the sound libraries' own complaints give way to one line saying the game is silent.
TEST(WindowSdl, SmallDisplayAndNoSoundCardEachGetOneLine) {
    const char *xvfb = "/usr/bin/xvfb-run";
    if (::access(xvfb, X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed (tools/deps.sh installs it)";
    const std::string folder = quillet::testing::freshFolder("sdl-small");
    quillet::testing::useOwnFolders(folder);
    // ALSA pointed at a card that does not exist complains the way it does on a machine without one.
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "hw:99", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    const int pid =
        quillet::testing::spawnLogged({xvfb, "-a", "-s", "-screen 0 800x600x24",
                                       quillet::testing::quilletPath(), "--zoom", "3", "--frames", "3"},
                                      folder + "/log.txt");
    ::unsetenv("AUDIODEV");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_GT(pid, 0);
    const int status = quillet::testing::waitExit(pid, 60000);
    const std::string log = quillet::testing::readText(folder + "/log.txt");
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("DISPLAY: zoom 3 does not fit the 800 x 600 display; using zoom 1"), std::string::npos)
        << log;
    EXPECT_NE(log.find("AUDIO: no sound device could be opened"), std::string::npos) << log;
    EXPECT_EQ(log.find("ALSA lib"), std::string::npos) << log;
}
