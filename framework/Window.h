#pragma once
// The base of the application window and of every page window: owns one system window, turns its
// messages into virtual operations, keeps child windows, paint layers and the back buffer.

#include "platform/windows.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

namespace platform {
class DrawContext;
}

class Window;

// An off-screen RGB565 picture of a window's client size, rows padded to 4 bytes as the drawing
// context wants them. It owns its pixels; an image type can wrap the same block (pixels, width,
// height, pitch) without copying.
class BackBuffer {
public:
    BackBuffer(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    int pitch() const { return rowBytes; }
    std::uint16_t *row(int y) { return data.data() + static_cast<std::size_t>(y) * (rowBytes / 2); }
    void fill(std::uint16_t pixel) { std::fill(data.begin(), data.end(), pixel); }
    platform::PixelBlock block() { return {data.data(), w, h, rowBytes, platform::PixelFormat::Rgb565}; }

private:
    int w, h, rowBytes;
    std::vector<std::uint16_t> data;
};

class MouseListener {
public:
    virtual ~MouseListener() = default;
    virtual void onMouse(Window &window, platform::MessageType message, std::uint32_t buttons, int x,
                         int y) = 0;
};

class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void onKey(Window &window, platform::MessageType message, int keyCode) = 0;
};

// A full-window overlay applied to the back buffer just before it is shown.
class PaintLayer {
public:
    virtual ~PaintLayer() = default;
    virtual void apply(BackBuffer &buffer) = 0;
};

struct PaintInfo {
    platform::WindowHandle window = 0;
};

// What the main loop runs when no message waits (a page's frame entry).
class FrameHandler {
public:
    virtual ~FrameHandler() = default;
    virtual void runFrame(const platform::Message &message, platform::WindowHandle window) = 0;
};

// The display and key input of the direct-video device, as far as the application window drives it.
class DisplayControl {
public:
    virtual ~DisplayControl() = default;
    virtual bool isOpen() = 0;               // the display or its key input is open
    virtual void setActive(bool active) = 0; // resume and re-acquire, or suspend and end drawing
    virtual void close() = 0;
    virtual void reopen() = 0; // as it was before close
};

// The run state of the process.
struct RunState {
    FrameHandler *frameHandler = nullptr;
    bool paused = false;                   // the screen no longer has its size at start (rotation)
    bool switching = false;                // a page switch has begun: no more presenting
    int screenWidth = 0, screenHeight = 0; // system screen metrics at start
    int savedOrientation = 0;
    DisplayControl *display = nullptr;
    // The window of the running instance this one gave way to at start (0: none), so that the
    // program can say so before it ends.
    platform::WindowHandle handedOverTo = 0;
};
RunState &runState();

// Colours of the system palette the windows use.
constexpr std::uint32_t kSystemWindowColour = 0xFFFFFF; // index 5
constexpr std::uint32_t kSystemWindowFrame = 0x000000;  // index 6
constexpr std::uint32_t kSystemWindowText = 0x000000;   // index 8
constexpr std::size_t kMaxTitleLength = 65;

class Window : public platform::MessageTarget {
public:
    explicit Window(std::u16string title);
    ~Window() override;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Virtual operations, in slot order.
    virtual void onCreate() {}                             // 0
    virtual void onDestroy() {}                            // 1
    virtual void onShow(bool /*shown*/, int /*reason*/) {} // 2
    virtual bool canClose() { return true; }               // 3
    virtual void onPaint(const PaintInfo & /*info*/) {}    // 4
    virtual void onFocusGained() {}                        // 5
    virtual void onFocusLost() {}                          // 6
    virtual void onActivate(bool /*active*/) {}            // 7
    virtual void onEraseBackground() {}                    // 8
    virtual void present(const platform::PixelBlock *dc);  // 9
    virtual void onMouse(platform::MessageType /*message*/, std::uint32_t /*buttons*/, int /*x*/, int /*y*/,
                         int /*phase*/) {}                                    // 10
    virtual void onKey(platform::MessageType /*message*/, int /*keyCode*/) {} // 11
    virtual void setActive(bool /*active*/) {}                                // 12
    virtual void afterCreate() {}                                             // 13
    virtual void afterDestroy() {}                                            // 14
    virtual void onChildAdded(Window & /*child*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {
    }                                                  // 15
    virtual void onChildRemoved(Window & /*child*/) {} // 16

    // Creates the system window as a top-level window. Fails when another window of this class and title
    // exists (that one is brought forward: one instance at a time).
    bool create(int x, int y, int width, int height);
    // Creates child as a child window of this one; the window owns it. Returns it, or none on failure.
    Window *addChild(std::unique_ptr<Window> child, int x, int y, int width, int height);
    // Destroys a child's system window and the child itself.
    void removeChild(Window &child);
    const std::vector<std::unique_ptr<Window>> &children() const { return childList; }
    Window *findChild(int childId) const;
    Window *findChildByTitle(const std::u16string &title) const;

    void show(bool shown);
    void update();
    void invalidate(bool erase);
    void repaint(); // invalidate and paint at once
    void move(int x, int y, int width, int height);
    void setTitle(const std::u16string &title);
    const std::u16string &title() const { return windowTitle; }
    void setColours(std::uint32_t foreground, std::uint32_t background);
    void setMouseListener(MouseListener *listener) { mouseListener = listener; }
    MouseListener *activeMouseListener() const { return mouseListener; }
    void setKeyListener(KeyListener *listener) { keyListener = listener; }
    void addPaintLayer(PaintLayer &layer);
    void removePaintLayer(PaintLayer &layer);
    void focus();
    int clientWidth() const { return width; }
    int clientHeight() const { return height; }

    platform::WindowHandle handle() const { return systemHandle; }
    platform::WindowHandle parentHandle() const { return parent; }
    Window *owner() const { return ownerWindow; }
    BackBuffer *backBuffer() { return buffer.get(); }
    // Where drawing goes: the back buffer when double-buffered, else the window's part of the screen.
    platform::PixelBlock drawSurface();
    platform::PixelBlock windowSurface() const;
    // Drawing contexts over the window's part of the screen and over drawSurface, kept from creation to
    // destruction; white text on a transparent background to begin with. None before creation.
    platform::DrawContext *windowContext();
    platform::DrawContext *drawContext();

    bool handleMessage(const platform::Message &message) override;

    // Registration and creation data; subclasses set them in their constructor.
    std::uint32_t classStyle = 0x4003;
    std::u16string className = u"Pellux_WINDOW";
    std::optional<std::uint32_t> classBackground = kSystemWindowFrame;
    std::uint32_t style = 0x90000000;
    std::uint32_t exStyle = 0;
    int childId = 0;
    bool doubleBuffered = false;
    std::uint32_t foreground = kSystemWindowText;
    std::uint32_t background = kSystemWindowColour;

protected:
    const std::vector<PaintLayer *> &paintLayers() const { return layers; }

private:
    bool createSystemWindow(int x, int y, int w, int h);

    platform::WindowHandle systemHandle = 0;
    platform::WindowHandle parent = 0;
    Window *ownerWindow = nullptr;
    std::u16string windowTitle;
    MouseListener *mouseListener = nullptr;
    KeyListener *keyListener = nullptr;
    std::vector<std::unique_ptr<Window>> childList;
    std::vector<PaintLayer *> layers;
    std::unique_ptr<BackBuffer> buffer;
    std::unique_ptr<platform::DrawContext> windowDC, bufferDC;
    int width = 0, height = 0;
};

} // namespace quillet
