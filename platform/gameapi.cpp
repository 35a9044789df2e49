/*
 * Implements the game interface on top of the raw frame buffer. Drawing needs an open display that
 * is not suspended; beginDraw then hands out the frame memory itself, and endDraw presents it. The
 * three flags live in one object, created at the first call of systemGameApi and shared by all
 * callers.
 */
#include "platform/gameapi.h"

#include "platform/device.h"

namespace quillet::platform {

namespace {

constexpr std::int32_t kDirect565 = 0x80;

class SystemGameApi : public GameApi {
public:
    bool openDisplay(bool) override {
        open = true;
        return true;
    }
    // Clearing drawing as well makes an endDraw that comes after the close present nothing.
    void closeDisplay() override { open = drawing = false; }

    GameDisplayProperties displayProperties() override {
        const RawFrameDescription raw = rawFrame();
        return {raw.width, raw.height, raw.xStride, raw.yStride, raw.bitsPerPixel, kDirect565};
    }

    bool isDramBuffer() override { return false; }

    void *beginDraw() override {
        if (!open || suspended)
            return nullptr;
        drawing = true;
        return rawFrame().frame;
    }

    void endDraw() override {
        if (!drawing)
            return;
        drawing = false;
        presentFrameBuffer();
    }

    void flush() override { presentFrameBuffer(); }
    // Only beginDraw looks at this flag, so a drawing already begun can still be ended and shown.
    // Closing and reopening the display does not clear it.
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    bool openInput() override { return true; }
    void closeInput() override {}

    GameKeyList defaultKeys(bool) override {
        // What the backends send for the direction pad and the four application buttons.
        return {38, 40, 37, 39, 0xC1, 0xC2, 0xC3, 0xC4};
    }

    RawFrameDescription rawFrame() override {
        const auto raw = rawFrameBuffer();
        if (!raw)
            return {};
        return {raw->format,  raw->bitsPerPixel, raw->frame, raw->xStride,
                raw->yStride, raw->width,        raw->height};
    }

    void *fixedPanelFrame() override {
        const RawFrameDescription raw = rawFrame();
        if (!raw.frame || raw.width != 320 || raw.height != 240 || raw.xStride != 2 || raw.yStride != 640)
            return nullptr;
        // 239 rows of 640 bytes (320 pixels of 2 bytes) come before the last landscape row, which
        // starts at byte 152960.
        return static_cast<char *>(raw.frame) + 239 * 640;
    }

private:
    bool open = false, drawing = false, suspended = false;
};

} // namespace

GameApi &systemGameApi() {
    static SystemGameApi api;
    return api;
}

} // namespace quillet::platform
