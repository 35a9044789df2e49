#pragma once
// System windows and their message queue, as the program's window classes expect them: one top-level
// window per process, child windows for pages, messages delivered in the order the framework relies
// on, and windows of other running instances that can be found by class and title, brought forward
// or asked to destroy themselves.
//
// The screen is one pixel block of the emulated handheld (0x00RRGGBB); a window's drawing surface is
// the part of it the window covers. A backend (sdl or headless) shows that block and feeds input.

#include "platform/pixels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

// Low 32 bits: the window's number in its process; high 32 bits: the process id. 0 is no window.
using WindowHandle = std::uint64_t;

enum class MessageType : std::uint16_t {
    None,
    Create,
    Destroy,
    Size,
    Activate,
    SetFocus,
    KillFocus,
    Paint,
    Close,
    EraseBackground,
    ShowWindow,
    SettingChange,
    KeyDown,
    KeyUp,
    MouseMove,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    Quit,
};

// wParam and lParam follow the usual packing: mouse messages carry x in the low and y in the high 16
// bits of lParam (signed), and the held buttons in wParam; key messages the key code in wParam;
// Activate and ShowWindow the flag in wParam; Size the kind (0 restored) in wParam and the client size
// packed like a point; Quit the exit value in wParam.
struct Message {
    WindowHandle window = 0;
    MessageType type = MessageType::None;
    std::uint32_t wParam = 0;
    std::int32_t lParam = 0;
};

constexpr std::int32_t packPoint(int x, int y) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr int pointX(std::int32_t lParam) {
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}
constexpr int pointY(std::int32_t lParam) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
}

constexpr std::uint32_t kButtonLeft = 0x0001;
constexpr std::uint32_t kButtonRight = 0x0002;
constexpr std::uint32_t kButtonMiddle = 0x0010;

constexpr std::uint32_t kStyleChild = 0x40000000;
constexpr std::uint32_t kStyleVisible = 0x10000000;
constexpr std::uint32_t kStylePopup = 0x80000000;
constexpr std::uint32_t kSettingWorkArea = 0x3002;

// A rectangle of pixels that someone else owns. pitch is in bytes. Rows run top to bottom.
struct PixelBlock {
    void *pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format = PixelFormat::Xrgb8888;
};

// The object behind a system window. handleMessage returns true when the message was handled and the
// system's default handling must not run.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual bool handleMessage(const Message &message) = 0;
};

struct WindowClass {
    std::u16string name;
    std::uint32_t style = 0;
    std::optional<std::uint32_t> background; // colour the default erase fills with; none: no erase
};

struct WindowSpec {
    std::u16string className;
    std::u16string title;
    std::uint32_t style = kStylePopup | kStyleVisible;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    WindowHandle parent = 0;
    int childId = 0;
};

// --- classes and windows of this process ------------------------------------------------------------
bool registerClass(const WindowClass &windowClass);
bool isClassRegistered(const std::u16string &name);
// Sends Create (and Size, then ShowWindow for a visible window; a visible top-level window is then
// activated and given the focus). Returns 0 on failure; lastErrorText tells why.
WindowHandle createWindow(const WindowSpec &spec, MessageTarget &target);
// Sends Destroy to the window, then to its children; the window and its children are gone after.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
bool showWindow(WindowHandle window, bool shown);
bool moveWindow(WindowHandle window, int x, int y, int width, int height);
bool setWindowTitle(WindowHandle window, const std::u16string &title);
std::u16string windowTitle(WindowHandle window);
void invalidate(WindowHandle window, bool erase);
void updateWindow(WindowHandle window); // paints now when something is invalid
void setFocus(WindowHandle window);
WindowHandle focusWindow();
WindowHandle activeWindow();
// Brings a window of this or another instance to the front (activating it).
bool setForegroundWindow(WindowHandle window);
void clientSize(WindowHandle window, int &width, int &height);
// Where the window's client area lies on the screen.
void windowScreenPosition(WindowHandle window, int &x, int &y);

// --- messages --------------------------------------------------------------------------------------
// Takes one message without waiting; false when there is none. Pending paints come after posted
// messages, as on the handheld.
bool peekMessage(Message &message);
void dispatchMessage(const Message &message);
// Sends a message to a window of this process at once; false when there is no such window.
bool sendMessage(const Message &message);
void postMessage(const Message &message);
void postQuitMessage(int exitValue);

// The default handling of a message that a target did not handle (close destroys the window, erase
// fills with the class background).
void defaultHandling(const Message &message);

// Painting: beginPaint sends a pending erase; endPaint shows the window's part of the screen.
void beginPaint(WindowHandle window);
void endPaint(WindowHandle window);

// --- drawing onto the screen ---------------------------------------------------------------------------
// The window's client area on the screen, clipped to it (32-bit pixels, screen pitch).
PixelBlock windowSurface(WindowHandle window);
// The whole screen.
PixelBlock screenSurface();
// Copies pixels (16 or 32 bits) into the window's client area at x, y and shows the result.
void copyToWindow(WindowHandle window, const PixelBlock &source, int x, int y);
// Shows what was drawn onto the screen since the last time (one presented frame).
void presentScreen();
int screenWidth();
int screenHeight();
// Frames shown since start.
std::uint64_t presentedFrames();

// --- system services around windows ------------------------------------------------------------------
enum class MessageBoxAnswer { Ok, Yes, No };
enum class MessageBoxButtons { Ok, YesNo };
MessageBoxAnswer messageBox(const std::u16string &text, const std::u16string &caption,
                            MessageBoxButtons buttons);
// The shell's full-screen call: 0x2A hides the taskbar, input-panel button and Start icon.
void fullScreen(std::uint32_t flags);
std::uint32_t lastFullScreenFlags();
std::u16string lastErrorText();

// --- the cursor ------------------------------------------------------------------------------------
enum class CursorShape { Arrow, Hand, IBeam };
// Shows the shape over the program's window; the shape last set is kept and told on asking.
void setCursorShape(CursorShape shape);
CursorShape cursorShape();

// --- windows of other instances ----------------------------------------------------------------------
// A top-level window of this or another running instance of this installation (the same program
// folder), by class and title (both compared exactly). Instances of other installations are never
// seen.
WindowHandle findWindow(const std::u16string &className, const std::u16string &title);
// Asks the window's process to destroy it and waits until that has been handled. On failure (no such
// process, no answer within the timeout) returns false with lastErrorText set.
bool destroyWindowAndWait(WindowHandle window, int timeoutMilliseconds = 5000);
// Where the registry of live windows lives.
std::string runtimeFolder();

} // namespace quillet::platform
