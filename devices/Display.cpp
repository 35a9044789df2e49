#include "devices/Display.h"

#include "platform/device.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillet {

namespace {

// The one device family whose game interface reports wrong values: a landscape-addressed panel shown in
// portrait, one pixel right being 640 bytes back and one row down 2 bytes on.
constexpr platform::GameDisplayProperties kFixedPanel{240, 320, -640, 2, 16, 168};

bool isFixedPanelDevice(const std::u16string &name) {
    return name.find(u"ipaq") != std::u16string::npos && name.find(u"h38") != std::u16string::npos;
}

// One destination axis as a function of one source axis: base + sign * v.
struct AxisMap {
    int base;
    int sign;   // +1 or -1
    bool fromX; // the source axis is X (else Y)
};

// Narrows [lo, hi) of the source axis so that base + sign * v stays in [0, limit).
void clipAxis(const AxisMap &m, int limit, int &lo, int &hi) {
    int from, to; // the allowed source range, to exclusive
    if (m.sign > 0) {
        from = -m.base;
        to = limit - m.base;
    } else {
        from = m.base - limit + 1;
        to = m.base + 1;
    }
    lo = std::max(lo, from);
    hi = std::min(hi, to);
}

DisplayEnvironment &detectedEnvironment() {
    static DisplayEnvironment detected = [] {
        DisplayEnvironment none;
        none.hasTouch = false;
        return none;
    }();
    return detected;
}

} // namespace

void setDetectedDisplayEnvironment(const DisplayEnvironment &detected) {
    DisplayEnvironment &kept = detectedEnvironment();
    kept.deviceName = detected.deviceName;
    kept.osMajor = detected.osMajor;
    kept.hasTouch = detected.hasTouch;
    kept.pixelDoubling = detected.pixelDoubling;
}

DisplayEnvironment currentDisplayEnvironment() {
    DisplayEnvironment env = detectedEnvironment();
    env.orientation = platform::displayOrientation();
    env.raw = platform::systemGameApi().rawFrame();
    return env;
}

Display::Display(platform::GameApi &api, DisplayEnvironment environment)
    : api(api), env(std::move(environment)) {}

void Display::setEnvironment(DisplayEnvironment environment) {
    env = std::move(environment);
}

void Display::setOffsets(int x, int y) {
    offsetX = x;
    offsetY = y;
}

void Display::openDisplay(bool video, bool withKeys) {
    if (video) {
        // A rotated screen is drawn through the raw frame buffer only; the game interface would take
        // the screen over in its own orientation.
        if (env.orientation == 0)
            api.openDisplay(true);
        props = api.displayProperties();
        isDisplayOpen = true;
        beginDraw();
    }
    if (withKeys) {
        api.openInput();
        keys = api.defaultKeys(true);
        keys.a = kKeyA;
        keys.b = kKeyB;
        keys.c = kKeyC;
        keys.start = kKeyStart;
        isInputOpen = true;
    }
}

void Display::closeDisplay() {
    if (isDisplayOpen) {
        endDraw();
        if (env.orientation == 0)
            api.closeDisplay();
        props = {};
        isDisplayOpen = false;
    }
    if (isInputOpen) {
        api.closeInput();
        keys = {};
        isInputOpen = false;
    }
}

void Display::beginDraw() {
    if (framePointer)
        endDraw(); // a frame still held goes back before another is taken
    if (isFixedPanelDevice(env.deviceName)) {
        props = kFixedPanel;
        framePointer = api.fixedPanelFrame();
    } else if (env.orientation != 0 || env.osMajor > 4 || api.isDramBuffer()) {
        const platform::RawFrameDescription &raw = env.raw;
        props = {raw.width, raw.height, raw.xStride, raw.yStride, raw.bitsPerPixel, raw.format};
        framePointer = raw.frame;
    } else {
        framePointer = api.beginDraw();
        gapiDrawing = framePointer != nullptr;
    }
    turn = env.orientation;
    if (props.width > props.height) {
        // A landscape-addressed panel: the picture turns one step back.
        if (!env.hasTouch)
            turn = 0;
        else
            turn = turn == 0 ? 4 : turn == 1 ? 0 : turn == 2 ? 1 : 2;
    }
}

void Display::endDraw() {
    if (!framePointer)
        return;
    if (gapiDrawing) {
        api.endDraw();
        gapiDrawing = false;
    }
    framePointer = nullptr;
}

void Display::suspendDisplay() {
    api.suspend();
}
void Display::resumeDisplay() {
    api.resume();
}

void Display::activate(bool active) {
    if (!isDisplayOpen && !isInputOpen)
        return;
    if (active) {
        resumeDisplay();
        beginDraw();
    } else {
        suspendDisplay();
        endDraw();
    }
}

void Display::present(const BackBufferView &backBuffer, DisplayRect *rectangle) {
    if (!framePointer || !backBuffer.pixels || props.bitsPerPixel != 16)
        return;
    const int w = backBuffer.width, h = backBuffer.height;
    DisplayRect r{0, 0, w, h};
    if (rectangle) {
        rectangle->left = std::clamp(rectangle->left, 0, w);
        rectangle->right = std::clamp(rectangle->right, 0, w);
        rectangle->top = std::clamp(rectangle->top, 0, h);
        rectangle->bottom = std::clamp(rectangle->bottom, 0, h);
        r = *rectangle;
    }
    // The placement works in screen pixels; a doubling panel has two frame pixels to each of them.
    const int scale = env.pixelDoubling ? 2 : 1;
    const int displayWidth = props.width / scale, displayHeight = props.height / scale;
    int ox = offsetX, oy = offsetY;
    int f = displayHeight;
    if (displayWidth != displayHeight && w == displayHeight) {
        std::swap(ox, oy);
        f = displayWidth;
    }
    AxisMap column{}, row{};
    switch (turn) {
    case 1:
        column = {ox, 1, false};
        row = {oy + w - 1, -1, true};
        break;
    case 2:
        column = {ox + w - 1, -1, true};
        row = {oy + h - 1, -1, false};
        break;
    case 4:
        column = {f - 1 - ox, -1, false};
        row = {oy, 1, true};
        break;
    default:
        column = {ox, 1, true};
        row = {oy, 1, false};
        break;
    }
    int x0 = r.left, x1 = r.right, y0 = r.top, y1 = r.bottom;
    clipAxis(column, displayWidth, column.fromX ? x0 : y0, column.fromX ? x1 : y1);
    clipAxis(row, displayHeight, row.fromX ? x0 : y0, row.fromX ? x1 : y1);
    if (x0 >= x1 || y0 >= y1)
        return;

    const std::ptrdiff_t xPitch = props.xPitch, yPitch = props.yPitch;
    auto offsetOf = [&](int x, int y) {
        const int c = column.base + column.sign * (column.fromX ? x : y);
        const int rr = row.base + row.sign * (row.fromX ? x : y);
        return static_cast<std::ptrdiff_t>(c) * scale * xPitch +
               static_cast<std::ptrdiff_t>(rr) * scale * yPitch;
    };
    // Bytes the destination moves for one source pixel to the right.
    const std::ptrdiff_t step = offsetOf(x0 + 1, y0) - offsetOf(x0, y0);
    char *const frameBytes = static_cast<char *>(framePointer);
    const int count = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const std::uint16_t *src =
            reinterpret_cast<const std::uint16_t *>(
                static_cast<const char *>(static_cast<const void *>(backBuffer.pixels)) +
                static_cast<std::ptrdiff_t>(y) * backBuffer.pitch) +
            x0;
        char *dst = frameBytes + offsetOf(x0, y);
        if (scale == 1) {
            if (step == 2) {
                std::memcpy(dst, src, static_cast<std::size_t>(count) * 2);
            } else {
                for (int i = 0; i < count; ++i, dst += step)
                    std::memcpy(dst, src + i, 2);
            }
        } else if (step == 4 && xPitch == 2) {
            // Both frame rows of a doubled row are contiguous: widen once, copy the block twice.
            auto *out = reinterpret_cast<std::uint16_t *>(dst);
            for (int i = 0; i < count; ++i)
                out[2 * i] = out[2 * i + 1] = src[i];
            std::memcpy(dst + yPitch, dst, static_cast<std::size_t>(count) * 4);
        } else {
            for (int i = 0; i < count; ++i, dst += step) {
                const std::uint16_t p = src[i];
                std::memcpy(dst, &p, 2);
                std::memcpy(dst + xPitch, &p, 2);
                std::memcpy(dst + yPitch, &p, 2);
                std::memcpy(dst + xPitch + yPitch, &p, 2);
            }
        }
    }
    api.flush();
}

Display &programDisplay() {
    static Display display(platform::systemGameApi(), currentDisplayEnvironment());
    return display;
}

} // namespace quillet
