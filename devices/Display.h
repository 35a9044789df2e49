#pragma once
// Direct video: the back buffer copied straight into the panel's frame memory with the panel's own
// pixel steps, turned when the screen is rotated and doubled on panels of twice the resolution; and
// the hardware keys of the game interface, with the four application buttons given fixed codes.

#include "platform/gameapi.h"

#include <cstdint>
#include <string>

namespace quillet {

// What the device detection found at start that the display depends on.
struct DisplayEnvironment {
    std::u16string deviceName; // the maker-and-model text, lower case
    int osMajor = 0;
    int orientation = 0; // 0, 1 = 90°, 2 = 180°, 4 = 270°
    platform::RawFrameDescription raw;
    bool hasTouch = true;
    bool pixelDoubling = false;
};

// What device detection found: the device name, system version, touch screen and pixel doubling of
// `detected` are kept (its orientation and raw frame are not: those are read when asked). The framework
// sets this once it has detected the device; until then the device is an unnamed one without touch.
void setDetectedDisplayEnvironment(const DisplayEnvironment &detected);

// The environment of the running device: the detected facts with the current orientation and raw frame.
DisplayEnvironment currentDisplayEnvironment();

// A 16-bit RGB565 picture in memory.
struct BackBufferView {
    const std::uint16_t *pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0; // bytes per row
};

struct DisplayRect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
};

class Display {
public:
    static constexpr int kKeyA = 193, kKeyB = 194, kKeyC = 195, kKeyStart = 196;

    Display(platform::GameApi &api, DisplayEnvironment environment);

    void openDisplay(bool video, bool keys);
    void closeDisplay();
    void beginDraw();
    void endDraw();
    void suspendDisplay();
    void resumeDisplay();
    // The window left the front (false) or came back (true): the frame is given up while inactive.
    void activate(bool active);

    // Copies the rectangle of the back buffer (all of it without one) to the frame. The rectangle is
    // clamped to the back buffer first, and the caller's rectangle shows the clamped values. Pixels
    // that would fall outside the frame are not drawn.
    void present(const BackBufferView &backBuffer, DisplayRect *rectangle = nullptr);

    // The centring offsets of the picture on the physical screen.
    void setOffsets(int x, int y);
    void setEnvironment(DisplayEnvironment environment);

    bool displayOpen() const { return isDisplayOpen; }
    bool inputOpen() const { return isInputOpen; }
    void *frame() const { return framePointer; }
    int rotation() const { return turn; }
    const platform::GameDisplayProperties &properties() const { return props; }
    const platform::GameKeyList &keyList() const { return keys; }

private:
    platform::GameApi &api;
    DisplayEnvironment env;
    bool isDisplayOpen = false, isInputOpen = false;
    bool gapiDrawing = false;
    platform::GameDisplayProperties props;
    void *framePointer = nullptr;
    int turn = 0;
    platform::GameKeyList keys;
    int offsetX = 0, offsetY = 0;
};

// The program's one display, on the running platform's game interface.
Display &programDisplay();

} // namespace quillet
