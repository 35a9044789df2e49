#pragma once
// The handheld's game interface: the display opened for direct drawing, the frame memory and its two
// pixel steps, suspension while another program is in front, and the hardware keys' default list.
// The program reaches it through this interface so that tests can hand it frame memory of any shape.

#include <cstdint>

namespace quillet::platform {

struct GameDisplayProperties {
    std::int32_t width = 0; // pixels
    std::int32_t height = 0;
    std::int32_t xPitch = 0; // bytes from a pixel to its right neighbour; may be negative
    std::int32_t yPitch = 0; // bytes from a pixel to the one below; may be negative
    std::int32_t bitsPerPixel = 0;
    std::int32_t formatFlags = 0;
};

// The codes the hardware keys send.
struct GameKeyList {
    std::int16_t up = 0, down = 0, left = 0, right = 0;
    std::int16_t a = 0, b = 0, c = 0, start = 0;
};

// The system's description of the raw frame buffer, as the display uses it.
struct RawFrameDescription {
    std::int32_t format = 0;
    std::int32_t bitsPerPixel = 0;
    void *frame = nullptr;
    std::int32_t xStride = 0, yStride = 0; // bytes
    std::int32_t width = 0, height = 0;    // pixels
};

class GameApi {
public:
    virtual ~GameApi() = default;
    virtual bool openDisplay(bool fullScreen) = 0;
    virtual void closeDisplay() = 0;
    virtual GameDisplayProperties displayProperties() = 0;
    // Whether the display memory is a buffer in ordinary memory rather than the panel's own.
    virtual bool isDramBuffer() = 0;
    // The frame memory while drawing, or null; every beginDraw that gave memory needs its endDraw,
    // which puts what was drawn on the glass.
    virtual void *beginDraw() = 0;
    virtual void endDraw() = 0;
    // Shows what was drawn so far, for a frame obtained from the raw description.
    virtual void flush() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual bool openInput() = 0;
    virtual void closeInput() = 0;
    virtual GameKeyList defaultKeys(bool portrait) = 0;
    virtual RawFrameDescription rawFrame() = 0;
    // The panel memory of the one device family whose interface reports wrong values: a landscape-
    // addressed 320 x 240 panel, given at the address of its first portrait pixel (the start of the
    // last landscape row). Null when the panel is not of that shape.
    virtual void *fixedPanelFrame() = 0;
};

// The game interface of the running platform: the emulated panel's RGB565 memory, shown on the glass at
// endDraw and flush.
GameApi &systemGameApi();

} // namespace quillet::platform
