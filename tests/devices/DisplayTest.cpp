/*
 * Checks where Display puts each pixel of a back buffer on a 16-bit panel, and which calls it
 * makes on the game interface while opening, pausing and closing. A fake interface owns the panel
 * memory and logs the calls; the environment built from it points at that same memory, so a test
 * reads the result in one place whichever way the frame was obtained. Panel memory starts at zero
 * and test pictures hold no zero, so counting non-zero pixels tells how many places were drawn.
 * Offsets are set before the display is opened, and a frame exists only while it is open and
 * active.
 */
#include "devices/Display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quillet;
using platform::GameDisplayProperties;
using platform::GameKeyList;
using platform::RawFrameDescription;

namespace {

// A panel in memory with the shape a test asks for, and a log of what the display asked of it.
class FakeGameApi : public platform::GameApi {
public:
    FakeGameApi(int width, int height)
        : width(width), height(height), memory(std::size_t(width) * height, 0) {}

    bool openDisplay(bool) override { return note("open"); }
    void closeDisplay() override { note("close"); }
    // The pitches are in bytes: 2 from pixel to pixel and a packed row from line to line, so 12
    // for a panel 6 pixels wide.
    GameDisplayProperties displayProperties() override { return {width, height, 2, 2 * width, 16, 0x80}; }
    bool isDramBuffer() override { return dram; }
    void *beginDraw() override {
        note("begin");
        // The call is logged even when it yields no frame. A display that began drawing before
        // resuming would get null here and draw nothing.
        return suspended ? nullptr : memory.data();
    }
    void endDraw() override { note("end"); }
    void flush() override {}
    void suspend() override {
        suspended = true;
        note("suspend");
    }
    void resume() override {
        suspended = false;
        note("resume");
    }
    bool openInput() override { return note("input"); }
    void closeInput() override { note("closeInput"); }
    // The last four codes differ from the ones the key test expects, so that test can tell
    // replaced codes from codes passed through.
    GameKeyList defaultKeys(bool) override { return {1, 2, 3, 4, 0x5B, 0x5C, 0x5D, 0x5E}; }
    // Describes the same memory that beginDraw hands out, so the pixels cannot tell the two ways
    // apart; only "begin" and "end" in the log can.
    RawFrameDescription rawFrame() override { return {0, 16, memory.data(), 2, 2 * width, width, height}; }
    // The first pixel of the bottom row: on a 320 x 240 panel, pixel 239 * 320 = 76480.
    void *fixedPanelFrame() override { return memory.data() + std::size_t(height - 1) * width; }

    std::uint16_t at(int column, int row) const { return memory[std::size_t(row) * width + column]; }
    int drawnPixels() const {
        return int(std::count_if(memory.begin(), memory.end(), [](auto p) { return p != 0; }));
    }

    int width, height;
    std::vector<std::uint16_t> memory;
    bool dram = false;
    bool suspended = false;
    std::string log;

private:
    // Returns true so that the open calls can log themselves and report success in one statement.
    // Calls that do not pass through here, such as flush or displayProperties, are absent from the
    // expected logs.
    bool note(const char *call) {
        log += log.empty() ? call : std::string(",") + call;
        return true;
    }
};

// The result points into the fake's memory, so the fake must outlive it. System version 5 leads to
// the raw frame; tests that want beginDraw set version 4 afterwards.
DisplayEnvironment environmentOf(FakeGameApi &api, int orientation, bool touch = true,
                                 bool doubling = false) {
    DisplayEnvironment env;
    env.deviceName = u"quillet pocketpc";
    env.osMajor = 5;
    env.orientation = orientation;
    env.raw = api.rawFrame();
    env.hasTouch = touch;
    env.pixelDoubling = doubling;
    return env;
}

// A back buffer whose pixels are non-zero and, in small pictures, distinct: 1 + x + y * width.
struct Picture {
    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {
        // The values run from 1 to 65535 and then start over, skipping 0, which means "not drawn".
        // A 240 x 320 picture has 76800 pixels, so there pixel 65535 is 1 again, like pixel 0.
        for (int i = 0; i < w * h; ++i)
            pixels[std::size_t(i)] = std::uint16_t(i % 65535 + 1);
    }
    BackBufferView view() const { return {pixels.data(), width, height, width * 2}; }
    std::uint16_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    int width, height;
    std::vector<std::uint16_t> pixels;
};

} // namespace

TEST(DisplayPresent, EachRotationPutsTheFirstPixelWhereTheTableSays) {
    struct Case {
        const char *name;
        int orientation;
        bool touch;
        int panelWidth, panelHeight, width, height, ox, oy;
        int rotation, column, row; // where source (0, 0) lands
        int stepColumn, stepRow;   // where the destination moves for source x + 1
    };
    // Offsets are given along the picture's own axes. For the half turn, source (0, 0) lands on
    // column 1 + 4 - 1 = 4 and row 2 + 6 - 1 = 7. For the quarter turn the vertical offset 1
    // becomes the column, and the row is 0 + 8 - 1 = 7.
    const Case cases[] = {
        {"upright", 0, true, 6, 8, 4, 6, 1, 2, 0, 1, 2, 1, 0},
        {"half turn", 2, true, 6, 8, 4, 6, 1, 2, 2, 4, 7, -1, 0},
        // A quarter-turned screen as wide as the panel is high: the offsets swap.
        {"quarter turn", 1, true, 6, 8, 8, 4, 0, 1, 1, 1, 7, 0, -1},
        {"three quarters", 4, true, 6, 8, 8, 4, 0, 1, 4, 4, 0, 0, 1},
        // A landscape-addressed panel turns the picture one step back; without touch it does not turn.
        {"landscape panel", 0, true, 8, 6, 6, 7, 0, 1, 4, 6, 0, 0, 1},
        {"landscape panel turned", 1, true, 8, 6, 4, 4, 1, 1, 0, 1, 1, 1, 0},
        {"landscape panel, no touch", 2, false, 8, 6, 4, 4, 1, 1, 0, 1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeGameApi api(c.panelWidth, c.panelHeight);
        Display display(api, environmentOf(api, c.orientation, c.touch));
        display.setOffsets(c.ox, c.oy);
        display.openDisplay(true, false);
        ASSERT_EQ(display.rotation(), c.rotation);
        const Picture picture(c.width, c.height);
        display.present(picture.view());
        EXPECT_EQ(api.at(c.column, c.row), picture.at(0, 0));
        // The neighbour along x fixes the direction of the turn, which the first pixel alone would
        // leave open.
        EXPECT_EQ(api.at(c.column + c.stepColumn, c.row + c.stepRow), picture.at(1, 0));
        EXPECT_EQ(api.drawnPixels(), c.width * c.height); // every pixel, each on a place of its own
    }
}

TEST(DisplayPresent, ClampsTheRectangleForTheCallerAndNeverWritesOutsideThePanel) {
    FakeGameApi api(6, 8);
    Display display(api, environmentOf(api, 0));
    display.openDisplay(true, false);
    const Picture picture(4, 6);
    // Right and bottom are exclusive. The rectangle shrinks to columns 0 to 3 and rows 2 to 5 of
    // the 4 x 6 picture, which makes 16 pixels; row 1 stays empty and (3, 5) is the last pixel
    // drawn.
    DisplayRect rect{-3, 2, 100, 50};
    display.present(picture.view(), &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 4);
    EXPECT_EQ(rect.bottom, 6);
    EXPECT_EQ(api.drawnPixels(), 4 * 4);
    EXPECT_EQ(api.at(0, 1), 0);
    EXPECT_EQ(api.at(3, 5), picture.at(3, 5));

    // A picture larger than the panel, pushed off its edge: only what lands on the panel is drawn.
    FakeGameApi small(4, 4);
    Display onSmall(small, environmentOf(small, 2));
    onSmall.setOffsets(-2, 0);
    onSmall.openDisplay(true, false);
    const Picture large(7, 7);
    onSmall.present(large.view());
    // Columns take source x from 1 to 4 and rows source y from 3 to 6; x = 0 would fall on column
    // 4 and x = 5 on column -1, both off the panel.
    EXPECT_EQ(small.drawnPixels(), 4 * 4);
    EXPECT_EQ(small.at(0, 3), large.at(4, 3)); // column -2 + 6 - x = 0, row 0 + 6 - y = 3
}

TEST(DisplayPresent, DoublingFillsTwoByTwoBlocksUprightAndTurned) {
    for (int orientation : {0, 2}) {
        SCOPED_TRACE(orientation);
        FakeGameApi api(8, 12); // a 4 x 6 screen at twice its resolution
        Display display(api, environmentOf(api, orientation, true, true));
        // Offsets count screen pixels, not panel pixels: an offset of 1 skips two panel columns
        // and two panel rows.
        display.setOffsets(1, 1);
        display.openDisplay(true, false);
        const Picture picture(3, 4);
        display.present(picture.view());
        EXPECT_EQ(api.drawnPixels(), 4 * 3 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) {
                // Turned, source (0, 0) belongs to screen pixel (3, 4), so it fills panel columns
                // 6 and 7 of rows 8 and 9.
                const int c = orientation == 0 ? 1 + x : 1 + 2 - x, r = orientation == 0 ? 1 + y : 1 + 3 - y;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        ASSERT_EQ(api.at(2 * c + dx, 2 * r + dy), picture.at(x, y)) << x << "," << y;
            }
    }
}

TEST(DisplayPresent, TheFixedPanelDeviceStepsBackAPixelRightAndTwoBytesARowDown) {
    FakeGameApi api(320, 240);
    DisplayEnvironment env = environmentOf(api, 0);
    // The device name alone selects this layout; the rest of the environment is the usual upright
    // one.
    env.deviceName = u"quillet ipaq h3870";
    Display display(api, env);
    display.openDisplay(true, false);
    // One step right in the picture goes back a whole panel row, 320 pixels of 2 bytes. Starting
    // in row 239, source x = 239 therefore ends in row 0, while source y runs along the columns up
    // to 319.
    EXPECT_EQ(display.properties().xPitch, -640);
    EXPECT_EQ(display.properties().yPitch, 2);
    EXPECT_EQ(display.properties().width, 240);
    EXPECT_EQ(display.rotation(), 0);
    EXPECT_EQ(display.frame(), api.fixedPanelFrame());
    const Picture picture(240, 320);
    display.present(picture.view());
    EXPECT_EQ(api.at(0, 239), picture.at(0, 0));
    EXPECT_EQ(api.at(0, 238), picture.at(1, 0));
    EXPECT_EQ(api.at(1, 239), picture.at(0, 1));
    EXPECT_EQ(api.at(319, 0), picture.at(239, 319));
    EXPECT_EQ(api.drawnPixels(), 240 * 320);
    EXPECT_EQ(api.log.find("begin"), std::string::npos);
}

TEST(DisplayLifecycle, DrawsThroughTheInterfaceOnOldSystemsAndGivesTheFrameUpWhileInactive) {
    FakeGameApi api(4, 4);
    DisplayEnvironment env = environmentOf(api, 0);
    // An old system, an upright screen and no DRAM buffer together lead to beginDraw; the next
    // test changes one of these at a time.
    env.osMajor = 4;
    Display display(api, env);
    display.openDisplay(true, true);
    ASSERT_EQ(display.frame(), api.memory.data());
    display.activate(false);
    EXPECT_EQ(display.frame(), nullptr);
    const Picture picture(4, 4);
    display.present(picture.view()); // no frame: nothing drawn
    EXPECT_EQ(api.drawnPixels(), 0);
    display.activate(true);
    display.present(picture.view());
    EXPECT_EQ(api.drawnPixels(), 16);
    display.closeDisplay();
    // The frame is held from opening to deactivation and again from resume to close, so present
    // adds no begin or end of its own. Suspend comes before end, and resume before begin.
    EXPECT_EQ(api.log, "open,begin,input,suspend,end,resume,begin,end,close,closeInput");
    EXPECT_FALSE(display.displayOpen());
    EXPECT_FALSE(display.inputOpen());
    display.activate(true); // closed: activation leaves the interface alone
    EXPECT_EQ(api.log, "open,begin,input,suspend,end,resume,begin,end,close,closeInput");
}

TEST(DisplayLifecycle, RotatedScreensAndNewSystemsUseTheRawFrameOnly) {
    struct Case {
        int orientation, osMajor;
        bool dram;
    };
    // Each case has one reason to avoid beginDraw: a rotated screen, a newer system, or a DRAM
    // buffer on an old one. None of them may log "begin" or "end".
    for (const Case c : {Case{1, 4, false}, Case{0, 5, false}, Case{0, 4, true}}) {
        // Packs the case into one number for the failure message: 140, 50 and 41.
        SCOPED_TRACE(c.orientation * 100 + c.osMajor * 10 + c.dram);
        FakeGameApi api(4, 4);
        api.dram = c.dram;
        DisplayEnvironment env = environmentOf(api, c.orientation);
        env.osMajor = c.osMajor;
        Display display(api, env);
        display.openDisplay(true, false);
        EXPECT_EQ(display.frame(), api.memory.data());
        display.activate(false);
        display.activate(true);
        display.closeDisplay();
        // Only a rotated screen keeps the interface's display shut.
        EXPECT_EQ(api.log, c.orientation ? "suspend,resume" : "open,suspend,resume,close");
    }
}

TEST(DisplayKeys, TheApplicationButtonsReadFixedCodesWhateverTheDeviceSends) {
    FakeGameApi api(4, 4);
    Display display(api, environmentOf(api, 0));
    // The first flag asks for the display and the second for input, so only the input calls appear
    // in the log.
    display.openDisplay(false, true);
    EXPECT_FALSE(display.displayOpen());
    const GameKeyList &keys = display.keyList();
    // The fake sends 0x5B (91) for this button, yet the list holds 193; the arrow codes below come
    // through as sent.
    EXPECT_EQ(keys.a, 193);
    EXPECT_EQ(keys.b, 194);
    EXPECT_EQ(keys.c, 195);
    EXPECT_EQ(keys.start, 196);
    EXPECT_EQ(keys.up, 1);
    EXPECT_EQ(keys.right, 4);
    display.closeDisplay();
    // Closing clears the key list, so codes must be read while input is open.
    EXPECT_EQ(display.keyList().a, 0);
    EXPECT_EQ(api.log, "input,closeInput");
}
