#include "devices/Display.h"
#include "framework/DeviceInfo.h"
#include "platform/windows.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillet;

// Each device profile takes its own path to the frame; a full picture presented on it stays inside the
// panel memory (the address sanitizer watches it), and reaches the glass upright whichever way the
// panel lies and the screen is turned: each marked corner shows where it was drawn.
TEST(DisplayProfiles, EachProfileFindsItsFrameAndTurnsAsItsPanelNeeds) {
    struct Case {
        const char *device;
        int rotation;
        bool doubling;
        int xPitch;
    };
    const Case cases[] = {
        {"pocketpc", 0, false, 2},        {"vga", 0, true, 2},         {"ppc2003", 0, false, 2},
        {"rotated90", 1, false, 2},       {"rotated180", 2, false, 2}, {"rotated270", 4, false, 2},
        {"landscape-panel", 4, false, 2}, {"h38", 0, false, -640},
    };
    const std::string folder = quillet::testing::freshFolder("display-profiles");
    quillet::testing::useOwnFolders(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        ASSERT_TRUE(quillet::testing::startHeadless({"--device", c.device}));
        detectDevice();
        Display display(platform::systemGameApi(), currentDisplayEnvironment());
        display.openDisplay(true, true);
        ASSERT_NE(display.frame(), nullptr);
        EXPECT_EQ(display.rotation(), c.rotation);
        EXPECT_EQ(currentDisplayEnvironment().pixelDoubling, c.doubling);
        EXPECT_EQ(display.properties().xPitch, c.xPitch);
        EXPECT_EQ(display.keyList().start, Display::kKeyStart);

        const int w = platform::screenWidth(), h = platform::screenHeight();
        std::vector<std::uint16_t> picture(std::size_t(w) * h, 0);
        const std::uint16_t red = 0xF800, green = 0x07E0, blue = 0x001F;
        picture.front() = red;                  // top left
        picture[std::size_t(w) - 1] = green;    // top right
        picture[std::size_t(h - 1) * w] = blue; // bottom left
        display.present({picture.data(), w, h, w * 2});
        const platform::PixelBlock glass = platform::screenSurface();
        ASSERT_EQ(glass.width, w);
        ASSERT_EQ(glass.height, h);
        auto at = [&](int x, int y) {
            return static_cast<const std::uint32_t *>(glass.pixels)[std::size_t(y) * (glass.pitch / 4) + x];
        };
        EXPECT_EQ(at(0, 0), 0xFF0000u);
        EXPECT_EQ(at(w - 1, 0), 0x00FF00u);
        EXPECT_EQ(at(0, h - 1), 0x0000FFu);
        EXPECT_EQ(at(1, 0), 0u);
        EXPECT_EQ(at(w - 1, h - 1), 0u);
        display.closeDisplay();
        platform::stopPlatform();
    }
}
