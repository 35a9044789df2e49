/*
 * Opens a Display on the system game interface under one device profile after another and checks
 * the rotation, pitch and doubling each leads to. Order matters within a pass: the headless
 * platform starts, the device is detected, and only then is the environment read for the new
 * Display. Closing the display and stopping the platform ends the pass, so the next profile can
 * start its own.
 */
#include "devices/Display.h"
#include "framework/DeviceInfo.h"
#include "platform/windows.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillet;

// Each device profile takes its own path to the frame; a full picture presented on it stays inside the
// panel memory (the address sanitizer watches it), and on an upright panel reaches the glass.
TEST(DisplayProfiles, EachProfileFindsItsFrameAndTurnsAsItsPanelNeeds) {
    struct Case {
        const char* device;
        int rotation;
        bool doubling;
        int xPitch;
        bool upright; // the glass shows the panel as it is
    };
    // h38 has rotation 0 yet is not upright: its x pitch of -640 bytes puts the next pixel of a
    // row 320 16-bit pixels back in memory.
    const Case cases[] = {
        {"pocketpc", 0, false, 2, true},   {"vga", 0, true, 2, true},        {"ppc2003", 0, false, 2, true},
        {"rotated90", 1, false, 2, false}, {"rotated180", 2, false, 2, false}, {"rotated270", 4, false, 2, false},
        {"landscape-panel", 4, false, 2, false}, {"h38", 0, false, -640, false},
    };
    const std::string folder = quillet::testing::freshFolder("display-profiles");
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    for (const Case& c : cases) {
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
        // Only two opposite corners are lit, so a wrong start or pitch shows up as a dark corner.
        picture.front() = picture.back() = 0xFFFF;
        display.present({picture.data(), w, h, w * 2});
        if (c.upright) {
            const platform::PixelBlock glass = platform::screenSurface();
            auto at = [&](int x, int y) {
                // The glass has 32-bit pixels and a pitch in bytes, hence the division by 4.
                return static_cast<const std::uint32_t*>(glass.pixels)[std::size_t(y) * (glass.pitch / 4) + x];
            };
            EXPECT_NE(at(0, 0), 0u);
            EXPECT_EQ(at(1, 0), 0u);
            EXPECT_NE(at(w - 1, h - 1), 0u);
        }
        display.closeDisplay();
        platform::stopPlatform();
    }
}
