/*
 * Checks the input side of the framework: key codes turned into bits, the stylus pad that turns a
 * drag into arrow keys, and the device traits and raw frame buffer of each headless profile.
 * KeyState is the shared state: hardware keys and StylusPad write to the same bits, so a drag can
 * clear an arrow that is held down. The pad works in the order start, move, draw, end; draw()
 * finds the direction, and the next move() turns it into bits. Tests that need a platform start it
 * and stop it themselves, once for each profile.
 */
#include "framework/DeviceInfo.h"
#include "framework/KeyState.h"
#include "framework/StylusPad.h"
#include "platform/KeyCode.h"
#include "platform/device.h"
#include "platform/draw.h"
#include "scene/SceneSprite.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quillet;
using platform::MessageType;

// The flag passed to keyBit() and onKey() chooses the code set: false for keyboard codes, true for
// the button codes in keycode. A code without a bit gives 0.
TEST(Keys, BitsOfEachKeyAndTwoAtOnce) {
    struct Case {
        int code;
        std::uint32_t bit;
    };
    const Case cases[] = {{38, 1},    {40, 2},   {37, 4},    {39, 8},   {46, 16},  {35, 32},
                          {32, 64},   {13, 128}, {134, 128}, {33, 256}, {34, 512}, {36, 1024},
                          {45, 2048}, {65, 0},   {9, 0},     {0xC1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(keyBit(c.code, false), c.bit) << c.code;
    EXPECT_EQ(keyBit(keycode::kButtonA, true), kKeyA);
    EXPECT_EQ(keyBit(keycode::kButtonB, true), kKeyB);
    EXPECT_EQ(keyBit(keycode::kButtonC, true), kKeyC);
    EXPECT_EQ(keyBit(keycode::kButtonStart, true), kKeyStart);

    KeyState keys;
    keys.onKey(MessageType::KeyDown, 37, false);
    keys.onKey(MessageType::KeyDown, 38, false);
    // Left is 4 and Up is 1, so both held give 5; releasing Left leaves Up, which stays down for
    // the rest of the test.
    EXPECT_EQ(keys.bits(), 5u);
    keys.onKey(MessageType::KeyUp, 37, false);
    EXPECT_EQ(keys.bits(), 1u);
    EXPECT_EQ(keys.takeLastReleasedKey(), 37);
    // Taking the key also forgets it, so a second call gives 0 until another key is released.
    EXPECT_EQ(keys.takeLastReleasedKey(), 0);
    // Enter and the Action key share a bit: releasing either clears it.
    keys.onKey(MessageType::KeyDown, 13, false);
    keys.onKey(MessageType::KeyUp, 134, false);
    EXPECT_EQ(keys.bits(), 1u);
    // A key without a bit is still remembered as released.
    keys.onKey(MessageType::KeyUp, 65, false);
    EXPECT_EQ(keys.takeLastReleasedKey(), 65);
    keys.onKey(MessageType::KeyDown, keycode::kButtonA, true);
    // Button A adds its bit to the Up still held from the start.
    EXPECT_EQ(keys.bits(), 1u | kKeyA);
}

TEST(Keys, StylusPadDirections) {
    struct Case {
        int dx, dy, radius, directions;
        int direction;
        std::uint32_t bits;
    };
    // dy grows downwards, so a negative dy is up. The dead zone is measured on each axis, not as a
    // circle: (5, -9) is about 10.3 away from the start but below 10 on both axes. A directions
    // value of 1 gives only the four straight directions, while 8 adds the diagonals.
    const Case cases[] = {
        {30, 2, 10, 1, kPadRight, kKeyRight},
        {20, -20, 10, 8, kPadUpRight, kKeyUp | kKeyRight},
        {5, -9, 10, 8, kPadNone, 0},         // inside the dead zone
        {-10, 0, 10, 8, kPadLeft, kKeyLeft}, // the dead zone is open at its edge
        {0, 40, 10, 8, kPadDown, kKeyDown},
        {0, -40, 10, 1, kPadUp, kKeyUp},
        {-20, 20, 10, 8, kPadDownLeft, kKeyDown | kKeyLeft},
        {-20, -20, 10, 8, kPadUpLeft, kKeyUp | kKeyLeft},
        {20, 20, 10, 8, kPadDownRight, kKeyDown | kKeyRight},
        {20, 20, 10, 1, kPadRight, kKeyRight}, // a tie goes to the lower index
        {-20, 20, 10, 1, kPadLeft, kKeyLeft},
    };
    for (const auto &c : cases) {
        const int d = StylusPad::classify(c.dx, c.dy, c.radius, c.directions);
        EXPECT_EQ(d, c.direction) << c.dx << "," << c.dy << " in " << c.directions;
        // A diagonal sets the bits of both its arrows, and no direction sets none.
        EXPECT_EQ(StylusPad::directionBits(d), c.bits) << c.dx << "," << c.dy;
    }
}

TEST(Keys, StylusPadDragSnapsDrawsAndClearsArrows) {
    // Records instead of drawing. The leading number tells the shapes apart, 0 for a circle and 1
    // for a line, so one comparison covers both order and coordinates.
    struct Pen : InvertingPen {
        std::vector<std::vector<int>> calls;
        void circle(int x, int y, int r) override { calls.push_back({0, x, y, r}); }
        void line(int x0, int y0, int x1, int y1) override { calls.push_back({1, x0, y0, x1, y1}); }
    } pen;
    KeyState keys;
    keys.onKey(MessageType::KeyDown, 37, false); // a hardware Left held during the drag
    StylusPad pad(keys, 2, 10, 8);
    pad.start(100, 100);
    pad.move(130, 75);
    // move() has already cleared the held Left; it has no bits to put in its place until draw()
    // has classified the drag.
    EXPECT_EQ(keys.bits(), 0u); // not drawn yet: no direction found
    pad.draw(pen);
    EXPECT_EQ(pad.direction, kPadUpRight);
    // Up-right snaps onto the diagonal by the greater of dx and dy: (100 + 30, 100 - 30).
    const std::vector<std::vector<int>> expected = {
        {0, 100, 100, 10}, {0, 130, 70, 10}, {1, 100, 100, 130, 70}};
    EXPECT_EQ(pen.calls, expected);
    // The end is remembered as drawn, after snapping, not where the stylus was.
    EXPECT_EQ(pad.previousEnd, (PadPoint{130, 70}));
    // Now the direction found by draw() is there, so this move sets the bits of Up and Right.
    pad.move(131, 74);
    EXPECT_EQ(keys.bits(), kKeyUp | kKeyRight);
    pad.end();
    EXPECT_FALSE(pad.shown);
    EXPECT_EQ(keys.bits(), 0u); // even the held hardware arrow is cleared
    pad.enabled = false;
    // A disabled pad ignores the start of a drag, so it never becomes visible.
    pad.start(10, 10);
    EXPECT_FALSE(pad.shown);

    struct Snap {
        int direction;
        PadPoint end, snapped;
    };
    // Straight directions keep one coordinate of the start: Up from (103, 60) gives (100, 60).
    // Diagonals take the signed greater of dx and dy as their length, so up-left with -20 and -30
    // moves by 20, and down-left with -20 and 25 moves by 25. Without a direction the end stays as
    // it is.
    const Snap snaps[] = {{kPadUp, {103, 60}, {100, 60}},       {kPadLeft, {60, 104}, {60, 100}},
                          {kPadUpLeft, {80, 70}, {80, 80}},     {kPadDownRight, {120, 130}, {130, 130}},
                          {kPadDownLeft, {80, 125}, {75, 125}}, {kPadNone, {104, 97}, {104, 97}}};
    for (const auto &s : snaps)
        EXPECT_EQ(StylusPad::snap({100, 100}, s.end, s.direction), s.snapped) << s.direction;
}

TEST(Keys, DeviceDetectionFollowsTheProfile) {
    // Detection sets the process's key hints; the next test finds them as they were.
    struct RestoreHints {
        // The copy is made before the first detection, and the destructor puts it back even when
        // an ASSERT leaves the test early.
        IndexHintState saved = indexHintState();
        ~RestoreHints() { indexHintState() = saved; }
    } restoreHints;
    struct Case {
        const char *device;
        ScreenOrientation orientation;
        int designWidth, designHeight;
        bool touch, keyboard, keypad, mismatch;
        int fbWidth;
    };
    // The vga profile is the one with a mismatch: its frame buffer is 480 wide while the design
    // width stays 240.
    const Case cases[] = {
        {"pocketpc", ScreenOrientation::Portrait, 240, 320, true, false, false, false, 240},
        {"landscape", ScreenOrientation::Landscape, 320, 240, true, false, false, false, 320},
        {"square", ScreenOrientation::Square, 240, 240, true, false, false, false, 240},
        {"vga", ScreenOrientation::Portrait, 240, 320, true, false, false, true, 480},
        {"keyboard", ScreenOrientation::Portrait, 240, 320, true, true, false, false, 240},
        {"keypad", ScreenOrientation::Portrait, 240, 320, false, false, true, false, 240},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(quillet::testing::startHeadless({"--device", c.device}));
        const DeviceInfo &d = detectDevice();
        EXPECT_EQ(d.orientation, c.orientation) << c.device;
        EXPECT_EQ(d.designWidth, c.designWidth) << c.device;
        EXPECT_EQ(d.designHeight, c.designHeight) << c.device;
        EXPECT_EQ(d.screenWidth, platform::screenWidth()) << c.device;
        EXPECT_EQ(d.hasTouch, c.touch) << c.device;
        EXPECT_EQ(d.hasKeyboard, c.keyboard) << c.device;
        EXPECT_EQ(d.hasKeypadInput, c.keypad) << c.device;
        EXPECT_EQ(indexHintState().letterLabels, !c.keypad) << c.device;
        // Hints are wanted with a keyboard or without a touch screen, so they are on for
        // "keyboard" and "keypad" and off for the other profiles.
        EXPECT_EQ(indexHintState().characterHints, c.keyboard || !c.touch) << c.device;
        EXPECT_EQ(d.frameBufferMismatch, c.mismatch) << c.device;
        EXPECT_EQ(d.frameBufferWidth, c.fbWidth) << c.device;
        EXPECT_GE(d.osMajor, 4) << c.device;
        EXPECT_FALSE(d.oemInfo.empty()) << c.device;
        // The text must hold no capital A to Z, so it can be searched with lower-case names.
        for (char16_t ch : d.oemInfo)
            EXPECT_FALSE(ch >= u'A' && ch <= u'Z') << c.device;
        platform::stopPlatform();
    }
    // A value too large for the caller's buffer reads as missing; a missing key leaves its trait false.
    ASSERT_TRUE(quillet::testing::startHeadless());
    EXPECT_FALSE(platform::readRegistryValue(platform::RegistryRoot::LocalMachine,
                                             u"Hardware\\DeviceMap\\Touch", u"CalibrationData", 2));
    EXPECT_FALSE(platform::registryKeyExists(platform::RegistryRoot::LocalMachine, u"T9 Input Method"));
    EXPECT_EQ(platform::readRegistryNumber(platform::RegistryRoot::CurrentUser, u"Software\\Microsoft\\Shell",
                                           u"HasKeyboard"),
              0u);
    platform::stopPlatform();
}

TEST(Keys, StylusPadInvertsThePageAndDrawingTwiceRestoresIt) {
    std::vector<std::uint16_t> pixels(64 * 64, 0x1234);
    // A row is 64 pixels of two bytes, hence the pitch of 128. The context draws straight into the
    // vector, which is why the vector can be compared afterwards.
    auto dc = platform::DrawContext::over(pixels.data(), 64, 64, 128, platform::PixelFormat::Rgb565);
    ASSERT_TRUE(dc);
    const auto original = pixels;
    KeyState keys;
    StylusPad pad(keys, 1, 6, 8);
    pad.start(20, 20);
    pad.move(40, 20);
    {
        // The pen lives in its own block, so it is gone before the context's state is checked.
        DrawContextPen pen(*dc, pad.penWidth);
        pad.draw(pen);
    }
    EXPECT_FALSE(dc->inverting()); // the pen leaves the context as it found it
    // x 30 lies between the two circles of radius 6 around 20 and 40, so only the line touches
    // this pixel.
    EXPECT_EQ(dc->pixel(30, 20), platform::widenFrom565(static_cast<std::uint16_t>(~0x1234))); // on the line
    EXPECT_EQ(dc->pixel(30, 40), platform::widenFrom565(0x1234));                              // away from it
    {
        DrawContextPen pen(*dc, pad.penWidth);
        pad.draw(pen);
    }
    // Inverting the same pixels twice gives back the first values, so the whole page must match,
    // not just the two pixels looked at.
    EXPECT_EQ(pixels, original);
}

TEST(Keys, RawFrameBufferReachesTheScreenWithDoubling) {
    struct Case {
        const char *device;
        int panelX, panelY; // where the test writes one pixel
        int screenX, screenY;
    };
    // On the vga panel a screen pixel covers two by two panel pixels, so panel (6, 10) is the
    // upper left of the block shown at (3, 5).
    const Case cases[] = {{"pocketpc", 3, 5, 3, 5}, {"vga", 6, 10, 3, 5}};
    for (const auto &c : cases) {
        ASSERT_TRUE(quillet::testing::startHeadless({"--device", c.device}));
        const auto fb = platform::rawFrameBuffer();
        ASSERT_TRUE(fb && fb->frame) << c.device;
        auto *panel = static_cast<std::uint8_t *>(fb->frame);
        const std::uint16_t green = 0x07E0;
        // Both strides are in bytes, so the address is y * yStride + x * xStride from the frame's
        // start.
        std::memcpy(panel + c.panelY * fb->yStride + c.panelX * fb->xStride, &green, 2);
        const auto frames = platform::presentedFrames();
        platform::presentFrameBuffer();
        // One call presents exactly one frame, without a page or a main loop.
        EXPECT_EQ(platform::presentedFrames(), frames + 1);
        const auto *screen = static_cast<const std::uint32_t *>(platform::screenSurface().pixels);
        EXPECT_EQ(screen[c.screenY * 240 + c.screenX], 0x00FF00u) << c.device;
        // The right neighbour must stay black, which shows that the pixel was not spread over two
        // screen pixels.
        EXPECT_EQ(screen[c.screenY * 240 + c.screenX + 1], 0u) << c.device;
        platform::stopPlatform();
    }
}
