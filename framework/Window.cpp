/*
 * Creates system windows, turns their messages into virtual calls and shows what was drawn. A
 * window object exists before its system window: the Create message stores the handle, measures
 * the client area and makes the back buffer, and only then do the hooks run. Painting goes through
 * onPaint into the drawing surface and then through present, which applies the layers and copies
 * the buffer to the screen. All windows share one RunState, through which activation, screen
 * rotation and page switches affect the display and stop presenting. Child windows belong to their
 * owner's list, and a window without an owner ends the message loop when it is destroyed.
 */
#include "framework/Window.h"

#include "framework/DeviceInfo.h"
#include "platform/device.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "resources/UserMessages.h"

#include <algorithm>

namespace quillet {

using platform::Message;
using platform::MessageType;

namespace {

// Title of a window whose process is in the middle of a page switch.
const std::u16string kToBeDestroyed = u"_ZR_FLAG_TOBEDESTROYED_";

// The constructor and setTitle both cut, so the title stored here is the same one that create
// searches for.
std::u16string cutTitle(std::u16string title) {
    if (title.size() > kMaxTitleLength)
        title.resize(kMaxTitleLength);
    return title;
}

} // namespace

RunState &runState() {
    static RunState state;
    return state;
}

// The pitch is in bytes while data holds 16-bit pixels, hence the halving: a width of 3 needs 6
// bytes, is padded to 8 and takes 4 elements per row. The sizes are declared before data and so
// are ready when it is built. Negative sizes become 0.
BackBuffer::BackBuffer(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)),
      rowBytes(std::max(platform::pixelPitch(platform::PixelFormat::Rgb565, w), 0)),
      data(static_cast<std::size_t>(rowBytes / 2) * static_cast<std::size_t>(h), 0) {}

Window::Window(std::u16string title) : windowTitle(cutTitle(std::move(title))) {}

// The subclass part is already gone, so messages that arrive from here on reach only the
// operations of Window itself. The children are still alive, as childList is destroyed after this
// body.
Window::~Window() {
    if (systemHandle && platform::isWindow(systemHandle))
        platform::destroyWindow(systemHandle);
    bufferDC.reset();
}

// The argument is not used. A window without a back buffer has nothing to copy, since its drawing
// goes straight to the screen.
void Window::present(const platform::PixelBlock *) {
    if (!doubleBuffered || !buffer || runState().switching || !systemHandle)
        return;
    // Layers run in the order they were added and change the buffer itself, so their effect
    // remains in it until something draws over it.
    for (PaintLayer *layer : layers)
        layer->apply(*buffer);
    platform::copyToWindow(systemHandle, buffer->block(), 0, 0);
}

bool Window::create(int x, int y, int w, int h) {
    if (!parent) {
        // One instance shows a page at a time: bring the running one forward and give up.
        if (const auto other = platform::findWindow(className, windowTitle)) {
            platform::setForegroundWindow(other);
            runState().handedOverTo = other;
            return false;
        }
        // A process in the middle of a page switch waits for us to end it.
        if (const auto old = platform::findWindow(className, kToBeDestroyed)) {
            // A failure here is only reported; the new window is created all the same.
            if (!platform::destroyWindowAndWait(old))
                showUserMessage(u"Could not end the previous page: " + platform::lastErrorText(), u"Error",
                                MessageIcon::Warning);
        }
    }
    return createSystemWindow(x, y, w, h);
}

bool Window::createSystemWindow(int x, int y, int w, int h) {
    // A class is registered once per name, so a later window with the same className does not get
    // its own classStyle or classBackground.
    if (!platform::isClassRegistered(className))
        platform::registerClass({className, classStyle, classBackground});
    platform::WindowSpec spec;
    spec.className = className;
    spec.title = windowTitle;
    spec.style = style;
    spec.exStyle = exStyle;
    spec.x = x;
    spec.y = y;
    spec.width = w;
    spec.height = h;
    spec.parent = parent;
    spec.childId = parent ? childId : 0;
    // The handle is not stored here: systemHandle is set when the Create message reaches
    // handleMessage.
    if (!platform::createWindow(spec, *this)) {
        showUserMessage(platform::lastErrorText(), u"Error", MessageIcon::Error);
        return false;
    }
    return true;
}

Window *Window::addChild(std::unique_ptr<Window> child, int x, int y, int w, int h) {
    if (!child)
        return nullptr;
    for (const auto &c : childList)
        if (c.get() == child.get())
            return c.get();
    // Runs before the child has its owner or is in the list, so an override can still adjust the
    // child's creation data.
    onChildAdded(*child, x, y, w, h);
    Window *raw = child.get();
    childList.push_back(std::move(child));
    // This window must already have its system window. With a handle of 0 the child would be
    // created without a parent, and its childId would be passed as 0.
    raw->parent = systemHandle;
    // Set before creation because a window without an owner counts as top-level: its Activate
    // would drive the display and its Destroy would post the quit message.
    raw->ownerWindow = this;
    raw->style |= platform::kStyleChild;
    if (!raw->createSystemWindow(x, y, w, h)) {
        // Destroys the child object as well, so raw must not be used after this.
        childList.pop_back();
        return nullptr;
    }
    return raw;
}

void Window::removeChild(Window &child) {
    const auto it =
        std::find_if(childList.begin(), childList.end(), [&](const auto &c) { return c.get() == &child; });
    if (it == childList.end())
        return;
    onChildRemoved(child);
    // Taken out of the list first, so that lookups during destruction no longer find it, yet kept
    // alive to the end of the function so that the child's own onDestroy can still run. The
    // caller's reference is dead afterwards.
    std::unique_ptr<Window> owned = std::move(*it);
    childList.erase(it);
    if (owned->systemHandle)
        platform::destroyWindow(owned->systemHandle);
}

Window *Window::findChild(int id) const {
    for (const auto &c : childList)
        if (c->childId == id)
            return c.get();
    return nullptr;
}

// Stored titles are cut to kMaxTitleLength, so a longer title matches nothing. With equal titles
// the child added first wins.
Window *Window::findChildByTitle(const std::u16string &title) const {
    for (const auto &c : childList)
        if (c->windowTitle == title)
            return c.get();
    return nullptr;
}

void Window::show(bool shown) {
    platform::showWindow(systemHandle, shown);
}
void Window::update() {
    platform::updateWindow(systemHandle);
}
void Window::invalidate(bool erase) {
    platform::invalidate(systemHandle, erase);
}

void Window::repaint() {
    platform::invalidate(systemHandle, false);
    platform::updateWindow(systemHandle);
}

void Window::move(int x, int y, int w, int h) {
    platform::moveWindow(systemHandle, x, y, w, h);
}

void Window::setTitle(const std::u16string &title) {
    windowTitle = cutTitle(title);
    // Before creation the title is only stored; createSystemWindow passes it on later.
    if (systemHandle)
        platform::setWindowTitle(systemHandle, windowTitle);
}

void Window::setColours(std::uint32_t fg, std::uint32_t bg) {
    // Keeps the low 24 bits, so that anything in the top byte does not reach the colour.
    foreground = fg & 0xFFFFFF;
    background = bg & 0xFFFFFF;
}

// The list holds plain pointers and owns nothing: a layer must be removed before it is destroyed.
// Adding it twice keeps its first position.
void Window::addPaintLayer(PaintLayer &layer) {
    if (std::find(layers.begin(), layers.end(), &layer) == layers.end())
        layers.push_back(&layer);
}

void Window::removePaintLayer(PaintLayer &layer) {
    layers.erase(std::remove(layers.begin(), layers.end(), &layer), layers.end());
}

void Window::focus() {
    platform::setFocus(systemHandle);
}

platform::PixelBlock Window::drawSurface() {
    return doubleBuffered && buffer ? buffer->block() : windowSurface();
}

platform::PixelBlock Window::windowSurface() const {
    return platform::windowSurface(systemHandle);
}

namespace {

std::unique_ptr<platform::DrawContext> contextOver(const platform::PixelBlock &b) {
    auto dc = platform::DrawContext::over(b.pixels, b.width, b.height, b.pitch, b.format);
    if (dc)
        dc->setTextColour(0xFFFFFF);
    return dc;
}

} // namespace

platform::DrawContext *Window::windowContext() {
    if (!systemHandle || !platform::isWindow(systemHandle))
        return nullptr;
    // The screen's memory moves when the screen turns; follow it.
    const platform::PixelBlock surface = windowSurface();
    // A rebuilt context starts again with white text and loses any font set on the old one, which
    // is destroyed. Callers should therefore ask for the context each time and not keep the
    // pointer.
    if (!windowDC || windowDC->pixels() != surface.pixels || windowDC->width() != surface.width ||
        windowDC->height() != surface.height)
        windowDC = contextOver(surface);
    return windowDC.get();
}

platform::DrawContext *Window::drawContext() {
    if (!doubleBuffered || !buffer)
        return windowContext();
    // Needs no comparison like the one in windowContext, because the buffer is made once, on
    // Create, and keeps its size and pixels.
    if (!bufferDC)
        bufferDC = contextOver(buffer->block());
    return bufferDC.get();
}

// True means that the message is dealt with, false that the system's default handling is to
// follow.
bool Window::handleMessage(const Message &m) {
    switch (m.type) {
    case MessageType::Create:
        // The handle, the client size and the buffer come before the hooks, so that onCreate and
        // afterCreate can already draw.
        systemHandle = m.window;
        platform::clientSize(systemHandle, width, height);
        if (doubleBuffered)
            buffer = std::make_unique<BackBuffer>(width, height);
        onCreate();
        afterCreate();
        return true;
    case MessageType::Destroy: {
        onDestroy();
        afterDestroy();
        // Dropped after the hooks, which may still draw. systemHandle keeps its old value, which
        // is why the destructor and windowContext ask isWindow.
        windowDC.reset();
        bufferDC.reset();
        const bool topLevel = ownerWindow == nullptr;
        if (topLevel)
            platform::postQuitMessage(0);
        return true;
    }
    case MessageType::Size: {
        const RunState &run = runState();
        // A stored width of 0 means the starting metrics are not recorded yet. If the program
        // started at 240 by 320 and the screen is now 320 by 240, it pauses until SettingChange
        // has restored the orientation.
        if (m.wParam == 0 && run.screenWidth != 0 &&
            (platform::screenWidth() != run.screenWidth || platform::screenHeight() != run.screenHeight))
            runState().paused = true;
        return true;
    }
    case MessageType::Activate: {
        const bool active = m.wParam != 0;
        // Children get setActive only, not onActivate. The display is switched once, by the
        // top-level window, before this window's own hooks run.
        for (const auto &c : childList)
            c->setActive(active);
        if (!ownerWindow) {
            RunState &run = runState();
            if (run.display && run.display->isOpen())
                run.display->setActive(active);
            platform::fullScreen(active ? 0x2A : 0x19);
        }
        setActive(active);
        onActivate(active);
        return true;
    }
    case MessageType::SetFocus:
        onFocusGained();
        return true;
    case MessageType::KillFocus:
        onFocusLost();
        return true;
    case MessageType::Paint:
        platform::beginPaint(systemHandle);
        onPaint({systemHandle});
        // Follows onPaint so that the copy shows what was just drawn, and stays between beginPaint
        // and endPaint.
        present(nullptr);
        platform::endPaint(systemHandle);
        return true;
    case MessageType::Close:
        if (canClose())
            platform::destroyWindow(systemHandle);
        // Also true when canClose refuses, so that the default handling does not close the window
        // after all.
        return true;
    case MessageType::EraseBackground:
        onEraseBackground();
        return false; // then the system's default erase
    case MessageType::ShowWindow:
        onShow(m.wParam != 0, m.lParam);
        return true;
    case MessageType::SettingChange: {
        if (m.wParam != platform::kSettingWorkArea)
            return false;
        RunState &run = runState();
        if (platform::screenWidth() != run.screenWidth || platform::screenHeight() != run.screenHeight) {
            const bool wasOpen = run.display && run.display->isOpen();
            if (wasOpen)
                run.display->close();
            // The display is closed while the orientation changes and reopened only if it was open
            // before; wasOpen also guarantees that run.display is not null.
            setOrientation(run.savedOrientation);
            if (wasOpen)
                run.display->reopen();
            run.paused = false;
        }
        return true;
    }
    case MessageType::KeyDown:
    case MessageType::KeyUp:
        // The window comes before its listener, and keyListener is read afterwards, so a listener
        // set inside onKey already receives this key.
        onKey(m.type, static_cast<int>(m.wParam));
        if (keyListener)
            keyListener->onKey(*this, m.type, static_cast<int>(m.wParam));
        return true;
    case MessageType::MouseMove:
    case MessageType::LeftDown:
    case MessageType::LeftUp:
    case MessageType::RightDown:
    case MessageType::RightUp:
    case MessageType::MiddleDown:
    case MessageType::MiddleUp: {
        const int x = platform::pointX(m.lParam), y = platform::pointY(m.lParam);
        // The window sees each mouse message twice, with phase 0 before the listener and phase 1
        // after it. An override that ignores the phase would act twice on one click.
        onMouse(m.type, m.wParam, x, y, 0);
        if (mouseListener)
            mouseListener->onMouse(*this, m.type, m.wParam, x, y);
        onMouse(m.type, m.wParam, x, y, 1);
        return true;
    }
    default:
        return false;
    }
}

} // namespace quillet
