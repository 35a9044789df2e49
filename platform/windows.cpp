// The window system shared by both backends: the table of windows, the queue, focus, activation,
// capture, painting and the screen they draw on. Backends only show the screen and bring input.
#include "platform/windows.h"

#include "platform/Backend.h"
#include "platform/PanelGlass.h"
#include "platform/ProcessChain.h"
#include "platform/WindowRegistry.h"
#include "platform/WindowSystem.h"
#include "platform/files.h"
#include "platform/system.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>

namespace quillet::platform {

namespace {

// One window of this process. The position in spec is relative to the parent, and visible is the
// window's own flag, whatever its parents say. Links go by number and not by pointer, because a
// handler may destroy windows while a message is being delivered.
struct SysWindow {
    std::uint32_t id = 0;
    // Not owned. It gets each message first; defaultHandling steps in when it is null or declines.
    MessageTarget *target = nullptr;
    WindowSpec spec;
    std::uint32_t parent = 0; // local number
    bool visible = false;
    // Asks for a Paint, which peekMessage or updateWindow hands out; erase makes the next
    // beginPaint clear the background first.
    bool invalid = false;
    bool erase = false;
    // Set at the start of destroyWindow, so that a second destroy from the window's own handlers
    // returns at once.
    bool destroying = false;
    std::vector<std::uint32_t> children;
};

// The whole state of the window system. Numbers rise with each creation and a child needs an
// existing parent, so walking the ordered windows map meets parents before their children;
// peekMessage relies on that order for painting.
struct Core {
    std::map<std::uint32_t, SysWindow> windows;
    std::vector<std::uint32_t> topLevel; // in creation order
    // Starts at 1, as 0 means no window. resetWindowSystem does not set it back, so a handle kept
    // from before a reset does not name a new window.
    std::uint32_t nextId = 1;
    std::map<std::u16string, WindowClass> classes;
    std::deque<Message> queue;
    // Local numbers, 0 for none; destroyWindow clears those that name the window it removes.
    std::uint32_t focus = 0, active = 0, capture = 0;
    // width * height pixels in rows without padding. Windows have no memory of their own and draw
    // straight into this.
    std::vector<std::uint32_t> screen;
    int width = 240, height = 320;
    // Someone may have drawn since the last present; endPaint shows the screen only then.
    bool dirty = false;
    std::uint64_t frames = 0;
    bool frameLimitReached = false;
    std::u16string lastError = u"The operation completed successfully.";
    std::uint32_t fullScreenFlags = 0;
    WindowRegistry registry;
    bool registryOpen = false;
    int orientation = 0;
    // The size at orientation 0, from which applyScreenOrientation works out width and height.
    int profileWidth = 240, profileHeight = 320;
    std::vector<std::uint16_t> frameBuffer; // the panel's raw RGB565 memory
    int frameBufferWidth = 240, frameBufferHeight = 320;
    int panelMounting = 0;
    // The backend showed the panel itself, so the screen does not hold the picture on the glass yet.
    bool screenBehindPanel = false;
    CursorShape cursor = CursorShape::Arrow;
    // Makes the successor's end close the windows once, and not on each later peekMessage.
    bool successorEndSeen = false;
};

Core &core() {
    static Core c;
    return c;
}

std::uint64_t selfPid() {
    return static_cast<std::uint64_t>(::getpid());
}

// The upper 32 bits hold the process id and the lower the local number, so a handle also makes
// sense to other instances: window 3 of process 5 is 0x500000003. Number 0 gives handle 0, which
// stands for no window.
WindowHandle handleOf(std::uint32_t id) {
    return id == 0 ? 0 : (selfPid() << 32) | id;
}

// The local number of a handle, 0 when the handle belongs to another process.
std::uint32_t localId(WindowHandle handle) {
    // Handle 0 is turned away here too, since this process's id is not 0.
    if ((handle >> 32) != selfPid())
        return 0;
    return static_cast<std::uint32_t>(handle & 0xFFFFFFFFu);
}

// A std::map does not move its entries, so the pointer outlives the creation and removal of other
// windows, but not of this one. Look the window up again after delivering a message.
SysWindow *find(std::uint32_t id) {
    auto &c = core();
    const auto it = c.windows.find(id);
    return it == c.windows.end() ? nullptr : &it->second;
}

// The argument's type chooses the overload: a 32-bit number is taken as local, a handle is first
// checked for belonging to this process.
SysWindow *find(WindowHandle handle) {
    return find(localId(handle));
}

// Calls the handler at once, past the queue. The handler may destroy the window, so callers must
// not rely on w afterwards; defaultHandling finds it again by its handle.
void deliver(SysWindow &w, MessageType type, std::uint32_t wParam = 0, std::int32_t lParam = 0) {
    const Message m{handleOf(w.id), type, wParam, lParam};
    if (!w.target || !w.target->handleMessage(m))
        defaultHandling(m);
}

void deliver(std::uint32_t id, MessageType type, std::uint32_t wParam = 0, std::int32_t lParam = 0) {
    if (SysWindow *w = find(id))
        deliver(*w, type, wParam, lParam);
}

// Absolute screen position of a window's client area.
void absolutePosition(const SysWindow &w, int &x, int &y) {
    x = w.spec.x;
    y = w.spec.y;
    // Parent 0 finds no window and ends the walk. A child at (10, 5) in a parent at (0, 26) lies
    // at (10, 31).
    for (const SysWindow *p = find(w.parent); p; p = find(p->parent)) {
        x += p->spec.x;
        y += p->spec.y;
    }
}

// One hidden parent hides everything below it, though the children's own flags stay set.
bool shownOnScreen(const SysWindow &w) {
    for (const SysWindow *p = &w; p; p = find(p->parent))
        if (!p->visible)
            return false;
    return true;
}

void activate(std::uint32_t id) {
    auto &c = core();
    if (c.active == id)
        return;
    const std::uint32_t old = c.active;
    // Changed before either window is told, so a handler that asks for the active window gets the
    // new one. The old window hears first, and the new one also gets the focus.
    c.active = id;
    if (old)
        deliver(old, MessageType::Activate, 0);
    if (id) {
        deliver(id, MessageType::Activate, 1);
        setFocus(handleOf(id));
    }
}

// The deepest shown window under a screen point, the most recent top-level window first.
std::uint32_t windowAt(int x, int y) {
    auto &c = core();
    std::uint32_t hit = 0;
    // The first top-level window that holds the point ends the outer loop. Inside it the search
    // steps down from child to child, and hit keeps the deepest window reached.
    for (auto it = c.topLevel.rbegin(); it != c.topLevel.rend() && !hit; ++it) {
        std::uint32_t candidate = *it;
        while (candidate) {
            SysWindow *w = find(candidate);
            int ax = 0, ay = 0;
            absolutePosition(*w, ax, ay);
            if (!w->visible || x < ax || y < ay || x >= ax + w->spec.width || y >= ay + w->spec.height)
                break;
            hit = candidate;
            candidate = 0;
            // Backwards, so that of two overlapping children the one added later wins.
            for (auto ch = w->children.rbegin(); ch != w->children.rend(); ++ch) {
                SysWindow *child = find(*ch);
                int cx = 0, cy = 0;
                absolutePosition(*child, cx, cy);
                if (child->visible && x >= cx && y >= cy && x < cx + child->spec.width &&
                    y < cy + child->spec.height) {
                    candidate = *ch;
                    break;
                }
            }
        }
    }
    return hit;
}

// Every RGB565 value widened, built once: a page is presented every frame, and one load per pixel is
// several times faster than widening each channel.
const std::uint32_t *widenTable() {
    // 65536 entries of four bytes take 256 KiB, kept until the process ends.
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(65536);
        for (std::uint32_t v = 0; v < 65536; ++v)
            t[v] = widenFrom565(static_cast<std::uint16_t>(v));
        return t;
    }();
    return table.data();
}

// Turns what the backend reports into messages. Stylus, hover, key and close only queue, so
// handlers run when the loop dispatches them, while activation delivers at once. It has no fields,
// so an object can be made wherever one is needed.
class CoreInput : public InputSink {
public:
    void stylus(MessageType type, int x, int y) override {
        auto &c = core();
        // A window that was pressed keeps the stylus until it is lifted, so moves and the release
        // reach it even outside its area, with positions that may then be negative.
        std::uint32_t target = c.capture ? c.capture : windowAt(x, y);
        SysWindow *w = find(target);
        if (!w)
            return;
        int ax = 0, ay = 0;
        absolutePosition(*w, ax, ay);
        const std::uint32_t buttons = type == MessageType::LeftUp ? 0 : kButtonLeft;
        postMessage({handleOf(target), type, buttons, packPoint(x - ax, y - ay)});
        // Changed after the message is posted, so that the release itself still goes to the window
        // that was pressed.
        if (type == MessageType::LeftDown)
            c.capture = target;
        else if (type == MessageType::LeftUp)
            c.capture = 0;
    }
    void hover(int x, int y) override {
        // Hovering goes where a press would, so a window that holds the pen keeps seeing it.
        auto &c = core();
        const std::uint32_t target = c.capture ? c.capture : windowAt(x, y);
        SysWindow *w = find(target);
        if (!w)
            return;
        int ax = 0, ay = 0;
        absolutePosition(*w, ax, ay);
        // No button is set, which tells hovering apart from a stylus move, where kButtonLeft is
        // set.
        postMessage({handleOf(target), MessageType::MouseMove, 0, packPoint(x - ax, y - ay)});
    }
    void key(bool down, int code) override {
        auto &c = core();
        // Without a focused window the active one gets the key; with neither the key is dropped.
        const std::uint32_t target = c.focus ? c.focus : c.active;
        if (target)
            postMessage({handleOf(target), down ? MessageType::KeyDown : MessageType::KeyUp,
                         static_cast<std::uint32_t>(code), 0});
    }
    void closeRequest() override {
        auto &c = core();
        // Without an active window the oldest top-level one is asked to close. When there is none,
        // Quit is queued directly, so that the message loop can still end.
        const std::uint32_t target = c.active ? c.active : (c.topLevel.empty() ? 0 : c.topLevel.front());
        if (target)
            postMessage({handleOf(target), MessageType::Close, 0, 0});
        else
            postQuitMessage(0);
    }
    void rotate(int orientation) override { setDisplayOrientation(orientation); }
    void activation(bool activeNow) override {
        auto &c = core();
        // The newest top-level window becomes active, unless one already is.
        if (activeNow && !c.active && !c.topLevel.empty())
            activate(c.topLevel.back());
        else if (!activeNow && c.active) {
            // Each field is cleared before its message goes out. The focus is read only after
            // Activate has returned, since that handler may have changed it.
            const std::uint32_t old = c.active;
            c.active = 0;
            deliver(old, MessageType::Activate, 0);
            if (c.focus) {
                const std::uint32_t f = c.focus;
                c.focus = 0;
                deliver(f, MessageType::KillFocus);
            }
        }
    }
};

// Runs inside peekMessage, so requests from other processes are served between messages on the
// program's own loop. A request for an unknown window or for one with a parent is answered with
// false.
void serveOtherInstances() {
    auto &c = core();
    if (!c.registryOpen)
        return;
    c.registry.serve([](const RegistryRequest &r) {
        SysWindow *w = find(r.window);
        if (!w || w->spec.parent != 0)
            return false;
        if (r.kind == RegistryRequest::Kind::Raise) {
            std::fprintf(stderr, "quillet: another instance brought this window to the front\n");
            return setForegroundWindow(handleOf(r.window));
        }
        return destroyWindow(handleOf(r.window));
    });
}

} // namespace

// --- internal hooks for the platform's start and stop -------------------------------------------------
void resetWindowSystem(int width, int height, int frameBufferWidth, int frameBufferHeight,
                       int panelMounting) {
    // Windows are dropped without a Destroy message, so their targets are not told. The panel and
    // screen memory are made again in the given sizes and filled with 0, which is black.
    auto &c = core();
    c.panelMounting = panelMounting;
    c.screenBehindPanel = false;
    c.frameBufferWidth = frameBufferWidth;
    c.frameBufferHeight = frameBufferHeight;
    c.frameBuffer.assign(
        static_cast<std::size_t>(frameBufferWidth) * static_cast<std::size_t>(frameBufferHeight), 0);
    c.registry.close();
    c.registryOpen = false;
    c.windows.clear();
    c.topLevel.clear();
    c.classes.clear();
    c.queue.clear();
    c.focus = c.active = c.capture = 0;
    c.cursor = CursorShape::Arrow;
    c.width = c.profileWidth = width;
    c.height = c.profileHeight = height;
    c.orientation = 0;
    c.screen.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    c.dirty = false;
    c.frames = 0;
    c.frameLimitReached = false;
    c.fullScreenFlags = 0;
}

int currentScreenOrientation() {
    return core().orientation;
}

// The pointer holds until the next resetWindowSystem, which may move the memory. What is written
// there reaches the display through presentFrameBuffer.
std::uint16_t *rawFrameMemory() {
    return core().frameBuffer.empty() ? nullptr : core().frameBuffer.data();
}

namespace {

// Compares the shorter sides, so a panel mounted sideways gives the same scale: 640 x 480 for a
// 240 x 320 screen is 480 / 240 = 2. The inner max keeps the divisor from being 0, the outer one
// keeps the scale at 1 or more.
PanelLayout panelLayout() {
    const auto &c = core();
    // A panel of twice the screen's resolution shows each screen pixel as 2 x 2 panel pixels: the
    // glass takes one of each four.
    const int scale = std::max(1, std::min(c.frameBufferWidth, c.frameBufferHeight) /
                                      std::max(1, std::min(c.profileWidth, c.profileHeight)));
    return {c.frameBufferWidth, c.frameBufferHeight, scale, c.panelMounting};
}

// Called once for each picture handed to the backend, by presentScreen or by presentFrameBuffer
// when the backend took the panel itself.
void countFrame() {
    auto &c = core();
    if (++c.frames == 1)
        reportSinceLaunch("first frame"); // exec, libraries and all, without counting the exit
    const auto limit = platformOptions().frames;
    // Reaching the limit asks for a close as the user would, so the page can end in its usual way.
    // The flag makes this happen once while frames go on being counted. Limits 0 and 1 both act at
    // the first frame, and a negative one does not act.
    if (limit >= 0 && !c.frameLimitReached && static_cast<std::int64_t>(c.frames) >= limit) {
        c.frameLimitReached = true;
        CoreInput().closeRequest();
    }
}

// Brings the screen up to the picture on the glass before anyone draws on it or shows it.
void catchUpWithPanel() {
    auto &c = core();
    // Turning the panel in software is put off until someone needs the screen, so a run of frames
    // that the backend shows itself costs nothing here.
    if (!c.screenBehindPanel)
        return;
    c.screenBehindPanel = false;
    panelToGlass(c.frameBuffer.data(), panelLayout(), c.orientation, c.screen.data(), c.width, c.height,
                 widenTable());
}

} // namespace

// Offers the raw panel to the backend first. If it declines, the panel is turned into the screen
// here and takes the same way as other drawing.
void presentFrameBuffer() {
    auto &c = core();
    if (c.frameBuffer.empty() || !platformStarted())
        return;
    const PanelLayout layout = panelLayout();
    const PanelFrame frame{c.frameBuffer.data(),
                           layout.width,
                           layout.height,
                           layout.width * 2,
                           glassToPanelTurn(layout, c.orientation),
                           c.width,
                           c.height};
    if (backend().showPanel(frame)) {
        // The screen now holds an older picture than the glass; catchUpWithPanel mends that before
        // the next drawing or present.
        c.screenBehindPanel = true;
        c.dirty = false;
        countFrame();
        return;
    }
    panelToGlass(c.frameBuffer.data(), layout, c.orientation, c.screen.data(), c.width, c.height,
                 widenTable());
    presentScreen();
}

void applyScreenOrientation(int orientation) {
    auto &c = core();
    if (orientation == c.orientation)
        return;
    // Must come before the orientation and size change, because the waiting panel picture is
    // turned with the old values.
    catchUpWithPanel();
    c.orientation = orientation;
    // 1 and 4 are the quarter turns, which swap the sides: 240 x 320 becomes 320 x 240. Other
    // values keep the profile's size.
    const bool quarter = orientation == 1 || orientation == 4;
    const int w = quarter ? c.profileHeight : c.profileWidth, h = quarter ? c.profileWidth : c.profileHeight;
    if (w != c.width || h != c.height) {
        c.width = w;
        c.height = h;
        c.screen.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        if (platformStarted())
            backend().screenResized(w, h);
    }
    for (std::uint32_t id : c.topLevel) {
        SysWindow *win = find(id);
        // The windows keep their size and are only told, so that they can fit themselves to the
        // new screen. The messages are queued, not delivered, so no handler can change topLevel
        // during this loop.
        postMessage({handleOf(id), MessageType::Size, 0, packPoint(win->spec.width, win->spec.height)});
        postMessage({handleOf(id), MessageType::SettingChange, kSettingWorkArea, 0});
        win->invalid = win->erase = true;
    }
}

bool registerClass(const WindowClass &windowClass) {
    auto &c = core();
    // The first registration of a name stays; a second one fails and leaves it unchanged.
    if (c.classes.count(windowClass.name)) {
        c.lastError = u"Class already exists.";
        return false;
    }
    c.classes[windowClass.name] = windowClass;
    return true;
}

bool isClassRegistered(const std::u16string &name) {
    return core().classes.count(name) != 0;
}

// Refusals come before a number is given out and leave nothing behind but lastError. The window is
// entered in the tables before Create is delivered, so its handler can already use the handle.
WindowHandle createWindow(const WindowSpec &spec, MessageTarget &target) {
    auto &c = core();
    if (!platformStarted()) {
        c.lastError = u"The platform has not been started.";
        return 0;
    }
    if (!c.classes.count(spec.className)) {
        c.lastError = u"Cannot find window class.";
        return 0;
    }
    std::uint32_t parent = 0;
    // Without kStyleChild the window becomes a top-level one, whatever spec.parent holds.
    if (spec.style & kStyleChild) {
        parent = localId(spec.parent);
        if (!find(parent)) {
            c.lastError = u"Invalid window handle.";
            return 0;
        }
    }
    const std::uint32_t id = c.nextId++;
    SysWindow w;
    w.id = id;
    // Only the address is kept, so the target must outlive the window.
    w.target = &target;
    w.spec = spec;
    w.parent = parent;
    c.windows[id] = w;
    if (parent)
        find(parent)->children.push_back(id);
    else {
        c.topLevel.push_back(id);
        // Opened with the first top-level window and tried again with the next one after a
        // failure. A failure only keeps other instances from finding the window; it is still
        // created.
        if (!c.registryOpen) {
            std::string error;
            c.registryOpen = c.registry.open(error);
            // Static and not part of Core, because a reset closes the registry and it may be
            // opened again, while the clean-up must be added just once for the process.
            static bool cleanUpAdded = false;
            if (c.registryOpen && !cleanUpAdded) {
                cleanUpAdded = true;
                addEmergencyCleanUp([] { WindowRegistry::removeEntries(static_cast<int>(::getpid())); });
            }
            if (!c.registryOpen)
                std::fprintf(stderr, "quillet: other instances will not find this window: %s\n",
                             error.c_str());
        }
        if (c.registryOpen)
            c.registry.publish(id, spec.className, spec.title);
        backend().setTitle(spec.title);
    }
    deliver(id, MessageType::Create);
    if (!find(id))
        return 0; // destroyed while being created
    deliver(id, MessageType::Size, 0, packPoint(spec.width, spec.height));
    if (spec.style & kStyleVisible) {
        showWindow(handleOf(id), true);
        if (!parent)
            activate(id);
    }
    // The handlers for Size, ShowWindow and activation may have destroyed the window since the
    // last test.
    return find(id) ? handleOf(id) : 0;
}

// Tells the window, destroys its children, then takes it out of the lists and erases it. Handlers
// run in between and may do part of this work, so the window is found again by its number after
// each stage.
bool destroyWindow(WindowHandle handle) {
    auto &c = core();
    SysWindow *w = find(handle);
    if (!w) {
        c.lastError = u"Invalid window handle.";
        return false;
    }
    // A nested call reports success at once and leaves the work to the outer one.
    if (w->destroying)
        return true;
    w->destroying = true;
    const std::uint32_t id = w->id;
    if (c.focus == id) {
        // Cleared first, so that focusWindow no longer gives this window while it handles
        // KillFocus.
        c.focus = 0;
        deliver(id, MessageType::KillFocus);
    }
    // The window first, then its children, as the framework expects.
    deliver(id, MessageType::Destroy);
    w = find(id);
    if (!w)
        return true;
    // A copy, because each child takes itself out of the parent's list as it goes.
    const std::vector<std::uint32_t> children = w->children;
    for (std::uint32_t child : children)
        destroyWindow(handleOf(child));
    w = find(id);
    if (!w)
        return true;
    if (SysWindow *p = find(w->parent)) {
        p->children.erase(std::remove(p->children.begin(), p->children.end(), id), p->children.end());
        // The parent has to paint again where the window was.
        p->invalid = true;
    }
    if (!w->parent) {
        c.topLevel.erase(std::remove(c.topLevel.begin(), c.topLevel.end(), id), c.topLevel.end());
        if (c.registryOpen)
            c.registry.withdraw(id);
    }
    if (c.active == id)
        c.active = 0;
    // A handler may have given the focus back to the window since it was cleared above, so it is
    // tested again.
    if (c.focus == id)
        c.focus = 0;
    if (c.capture == id)
        c.capture = 0;
    // Messages still waiting for the window go with it; those for other windows keep their order.
    c.queue.erase(std::remove_if(c.queue.begin(), c.queue.end(),
                                 [&](const Message &m) { return m.window == handleOf(id); }),
                  c.queue.end());
    c.windows.erase(id);
    return true;
}

bool isWindow(WindowHandle window) {
    return find(window) != nullptr;
}

// Answers whether the window was visible before, not whether the call worked, so false is also the
// answer for an unknown handle.
bool showWindow(WindowHandle handle, bool shown) {
    SysWindow *w = find(handle);
    if (!w)
        return false;
    const bool was = w->visible;
    w->visible = shown;
    if (was != shown)
        deliver(*w, MessageType::ShowWindow, shown ? 1 : 0, 0);
    // A window that was already visible is repainted as well. It is looked up again because its
    // ShowWindow handler may have destroyed it.
    if (shown && (w = find(handle))) {
        w->invalid = true;
        w->erase = true;
    }
    return was;
}

bool moveWindow(WindowHandle handle, int x, int y, int width, int height) {
    SysWindow *w = find(handle);
    if (!w)
        return false;
    w->spec.x = x;
    w->spec.y = y;
    // Compared before the new size is stored. Size is sent last and only for a real change, so its
    // handler already sees the new place and size.
    const bool resized = w->spec.width != width || w->spec.height != height;
    w->spec.width = width;
    w->spec.height = height;
    w->invalid = w->erase = true;
    if (resized)
        deliver(*w, MessageType::Size, 0, packPoint(width, height));
    return true;
}

bool setWindowTitle(WindowHandle handle, const std::u16string &title) {
    auto &c = core();
    SysWindow *w = find(handle);
    if (!w)
        return false;
    w->spec.title = title;
    if (!w->parent) {
        // Other instances look for windows by class and title, so a new title has to be published
        // again.
        if (c.registryOpen)
            c.registry.publish(w->id, w->spec.className, title);
        backend().setTitle(title);
    }
    return true;
}

std::u16string windowTitle(WindowHandle handle) {
    const SysWindow *w = find(handle);
    return w ? w->spec.title : std::u16string();
}

void invalidate(WindowHandle handle, bool erase) {
    if (SysWindow *w = find(handle)) {
        w->invalid = true;
        // An erase asked for earlier is kept when this call does not ask for one.
        w->erase = w->erase || erase;
    }
}

// Paints at once, ahead of the queue. The flag is cleared before the delivery so that peekMessage
// does not hand out the same paint again.
void updateWindow(WindowHandle handle) {
    SysWindow *w = find(handle);
    if (w && w->invalid && shownOnScreen(*w)) {
        w->invalid = false;
        deliver(*w, MessageType::Paint);
    }
}

void setFocus(WindowHandle handle) {
    auto &c = core();
    // A handle of another process becomes 0 here and, like handle 0, takes the focus away from the
    // window that has it.
    const std::uint32_t id = localId(handle);
    if (id && !find(id))
        return;
    if (c.focus == id)
        return;
    const std::uint32_t old = c.focus;
    // Set before both messages, so that a handler asking for the focus gets the new window.
    c.focus = id;
    if (old)
        deliver(old, MessageType::KillFocus);
    if (id)
        deliver(id, MessageType::SetFocus);
}

WindowHandle focusWindow() {
    return handleOf(core().focus);
}
WindowHandle activeWindow() {
    return handleOf(core().active);
}

bool setForegroundWindow(WindowHandle handle) {
    if (handle == 0)
        return false;
    const std::uint32_t id = localId(handle);
    // Another process owns the window, so it is asked through the registry to raise it, with 5000
    // ms as the time limit. The cast keeps the lower 32 bits, the window's number over there.
    if (!id) {
        std::string error;
        const bool ok = WindowRegistry::request(
            static_cast<int>(handle >> 32),
            {RegistryRequest::Kind::Raise, static_cast<std::uint32_t>(handle)}, 5000, error);
        if (!ok)
            core().lastError = fromUtf8(error);
        return ok;
    }
    SysWindow *w = find(id);
    if (!w)
        return false;
    // A child stands for the top-level window it belongs to, and that one is activated.
    while (w->parent)
        w = find(w->parent);
    backend().raise();
    activate(w->id);
    return true;
}

void clientSize(WindowHandle handle, int &width, int &height) {
    const SysWindow *w = find(handle);
    width = w ? w->spec.width : 0;
    height = w ? w->spec.height : 0;
}

void windowScreenPosition(WindowHandle handle, int &x, int &y) {
    x = y = 0;
    if (const SysWindow *w = find(handle))
        absolutePosition(*w, x, y);
}

// Each call takes in the backend's input, serves other instances and looks for a reason to stop
// before it hands out a message. Queued messages come before paints. False means that nothing is
// waiting; the end of the program is told by a Quit message.
bool peekMessage(Message &message) {
    auto &c = core();
    if (platformStarted()) {
        CoreInput input;
        backend().pollInput(input);
    }
    serveOtherInstances();
    // A signal asked us to stop, or the next page ended before it took the screen over: the windows
    // go, whatever their pages would say to a close.
    if (takeStopRequest() || (successorHasEnded() && !c.successorEndSeen)) {
        c.successorEndSeen = c.successorEndSeen || successorHasEnded();
        // A copy, because destroyWindow removes entries from topLevel.
        const std::vector<std::uint32_t> windows = c.topLevel;
        for (std::uint32_t id : windows)
            destroyWindow(handleOf(id));
        if (windows.empty())
            postQuitMessage(0);
    }
    if (!c.queue.empty()) {
        message = c.queue.front();
        c.queue.pop_front();
        return true;
    }
    // Paints come when nothing else is waiting, parents before their children.
    for (auto &[id, w] : c.windows) {
        if (w.invalid && shownOnScreen(w)) {
            // Cleared as the Paint is handed out, or the next call would give the same one again.
            w.invalid = false;
            message = {handleOf(id), MessageType::Paint, 0, 0};
            return true;
        }
    }
    return false;
}

void dispatchMessage(const Message &message) {
    // Quit names no window; it is meant for the loop that took it from the queue.
    if (message.type == MessageType::Quit)
        return;
    if (SysWindow *w = find(message.window)) {
        if (!w->target || !w->target->handleMessage(message))
            defaultHandling(message);
    }
}

// Runs the handler before it returns, ahead of the messages that are queued. False means the
// window was not there.
bool sendMessage(const Message &message) {
    if (!find(message.window))
        return false;
    dispatchMessage(message);
    return true;
}

void postMessage(const Message &message) {
    core().queue.push_back(message);
}

void postQuitMessage(int exitValue) {
    // Goes to the end of the queue, so messages posted earlier are still handled; the exit value
    // travels as the first parameter.
    core().queue.push_back({0, MessageType::Quit, static_cast<std::uint32_t>(exitValue), 0});
}

// Handles what a target declined. Since Close destroys the window here, a target that wants to
// stay open must take that message itself.
void defaultHandling(const Message &message) {
    SysWindow *w = find(message.window);
    if (!w)
        return;
    switch (message.type) {
    case MessageType::Close:
        destroyWindow(message.window);
        break;
    case MessageType::EraseBackground: {
        const auto cls = core().classes.find(w->spec.className);
        // A class without a background colour leaves the old pixels standing.
        if (cls == core().classes.end() || !cls->second.background)
            break;
        const PixelBlock s = windowSurface(message.window);
        for (int y = 0; y < s.height; ++y) {
            // The pitch counts bytes, so the step to a row is made on a char pointer before it is
            // read as pixels.
            auto *row = reinterpret_cast<std::uint32_t *>(static_cast<char *>(s.pixels) + y * s.pitch);
            std::fill(row, row + s.width, *cls->second.background);
        }
        break;
    }
    case MessageType::Paint:
        // A window without paint code of its own still gets its background erased and shown.
        beginPaint(message.window);
        endPaint(message.window);
        break;
    default:
        break;
    }
}

void beginPaint(WindowHandle handle) {
    SysWindow *w = find(handle);
    if (!w)
        return;
    w->invalid = false;
    if (w->erase) {
        // Cleared before the delivery, so that an erase asked for by the handler waits for the
        // next paint.
        w->erase = false;
        deliver(*w, MessageType::EraseBackground);
    }
}

void endPaint(WindowHandle) {
    // One present covers the whole paint, however many drawings it made; when nothing was drawn,
    // no frame is shown or counted.
    if (core().dirty)
        presentScreen();
}

// Gives a view straight into the screen memory, cut at the screen's edges only. It must not be
// kept across a change of orientation, which may replace that memory.
PixelBlock windowSurface(WindowHandle handle) {
    auto &c = core();
    const SysWindow *w = find(handle);
    if (!w || c.screen.empty())
        return {};
    catchUpWithPanel();
    int x = 0, y = 0;
    absolutePosition(*w, x, y);
    // On a 240 wide screen a window at x = -10 with width 100 gives x0 = 0 and x1 = 90, so the
    // block is 90 wide and starts at the window's column 10. A window wholly outside gives a width
    // or height of 0.
    const int x0 = std::clamp(x, 0, c.width), y0 = std::clamp(y, 0, c.height);
    const int x1 = std::clamp(x + w->spec.width, 0, c.width),
              y1 = std::clamp(y + w->spec.height, 0, c.height);
    c.dirty = true; // whoever asks for the surface draws on it
    PixelBlock b;
    b.pixels = c.screen.data() + static_cast<std::size_t>(y0) * static_cast<std::size_t>(c.width) + x0;
    b.width = x1 - x0;
    b.height = y1 - y0;
    b.pitch = c.width * 4;
    b.format = PixelFormat::Xrgb8888;
    return b;
}

PixelBlock screenSurface() {
    auto &c = core();
    catchUpWithPanel();
    // As with windowSurface, the caller is taken to draw, so the next endPaint shows the screen.
    c.dirty = true;
    return {c.screen.data(), c.width, c.height, c.width * 4, PixelFormat::Xrgb8888};
}

void copyToWindow(WindowHandle handle, const PixelBlock &source, int x, int y) {
    const SysWindow *w = find(handle);
    if (!w || !source.pixels)
        return;
    int wx = 0, wy = 0;
    absolutePosition(*w, wx, wy);
    auto &c = core();
    // Must come before the pixels are written, or the waiting panel picture would later be laid
    // over them.
    catchUpWithPanel();
    // The part of the source that lands inside both the window and the screen.
    const int col0 = std::max({0, -x, -(wx + x)});
    // wx + x is the source's left edge on the screen. For a source 300 wide at x = -20 in a 240
    // wide window at 0, col0 is 20 and col1 is min(300, 260, 260) = 260, so 240 columns are
    // copied. Without an overlap col1 is not above col0 and nothing is copied.
    const int col1 = std::min({source.width, w->spec.width - x, c.width - (wx + x)});
    const int row0 = std::max({0, -y, -(wy + y)});
    const int row1 = std::min({source.height, w->spec.height - y, c.height - (wy + y)});
    for (int row = row0; row < row1; ++row) {
        const char *src =
            static_cast<const char *>(source.pixels) + static_cast<std::ptrdiff_t>(row) * source.pitch;
        std::uint32_t *dst = c.screen.data() +
                             static_cast<std::size_t>(wy + y + row) * static_cast<std::size_t>(c.width) +
                             (wx + x);
        if (source.format == PixelFormat::Rgb565) {
            const auto *in = reinterpret_cast<const std::uint16_t *>(src);
            const std::uint32_t *widen = widenTable();
            for (int col = col0; col < col1; ++col)
                dst[col] = widen[in[col]];
        } else {
            const auto *in = reinterpret_cast<const std::uint32_t *>(src);
            // Drops the unused top byte, so the screen holds plain 0x00RRGGBB values.
            for (int col = col0; col < col1; ++col)
                dst[col] = in[col] & 0xFFFFFF;
        }
    }
    c.dirty = true;
    // The copy is shown at once, without waiting for an endPaint.
    presentScreen();
}

void presentScreen() {
    auto &c = core();
    if (!platformStarted())
        return;
    catchUpWithPanel();
    // Cleared here, so that an endPaint after this does not show the same picture again.
    c.dirty = false;
    backend().showScreen({c.screen.data(), c.width, c.height, c.width * 4, PixelFormat::Xrgb8888});
    countFrame();
}

int screenWidth() {
    return core().width;
}
int screenHeight() {
    return core().height;
}
std::uint64_t presentedFrames() {
    return core().frames;
}

MessageBoxAnswer messageBox(const std::u16string &text, const std::u16string &caption,
                            MessageBoxButtons buttons) {
    // Before the platform starts nobody can be asked, so the text goes to standard error and a
    // Yes/No question is taken as accepted, unlike the stop case below.
    if (!platformStarted()) {
        std::fprintf(stderr, "%s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
        return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Yes;
    }
    // Asked to stop, the program does not wait for an answer: the box is told on stderr and taken as
    // refused.
    if (!enterModalBox()) {
        std::fprintf(stderr, "%s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
        return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
    }
    const MessageBoxAnswer answer = backend().messageBox(text, caption, buttons);
    // Pairs with the enterModalBox that answered true; the refused path above returns without it.
    leaveModalBox();
    return answer;
}

void setCursorShape(CursorShape shape) {
    auto &c = core();
    // Setting the same shape again costs no backend call.
    if (shape == c.cursor)
        return;
    c.cursor = shape;
    if (platformStarted())
        backend().setCursor(shape);
}

CursorShape cursorShape() {
    return core().cursor;
}

void fullScreen(std::uint32_t flags) {
    core().fullScreenFlags = flags;
}
std::uint32_t lastFullScreenFlags() {
    return core().fullScreenFlags;
}
// Gives the text of the latest failure; a later success does not clear it.
std::u16string lastErrorText() {
    return core().lastError;
}

// Class and title must both match exactly. This process's windows are searched first, oldest
// first, passing over those being destroyed, and then those that other instances published.
WindowHandle findWindow(const std::u16string &className, const std::u16string &title) {
    auto &c = core();
    for (std::uint32_t id : c.topLevel) {
        const SysWindow *w = find(id);
        if (w && !w->destroying && w->spec.className == className && w->spec.title == title)
            return handleOf(id);
    }
    // The pair holds the process id and the window's number there, joined in the same way as in
    // handleOf.
    if (const auto other = c.registry.find(className, title))
        return (static_cast<std::uint64_t>(other->first) << 32) | other->second;
    return 0;
}

bool destroyWindowAndWait(WindowHandle window, int timeoutMilliseconds) {
    // A window of this process is gone when the call returns, so the time limit matters only for
    // one of another process.
    if (localId(window))
        return destroyWindow(window);
    std::string error;
    const bool ok = WindowRegistry::request(
        static_cast<int>(window >> 32), {RegistryRequest::Kind::Destroy, static_cast<std::uint32_t>(window)},
        timeoutMilliseconds, error);
    if (!ok)
        core().lastError = fromUtf8(error);
    return ok;
}

std::string runtimeFolder() {
    return WindowRegistry::folder();
}

InputSink &systemInput() {
    static CoreInput input;
    return input;
}

// Prints nothing when millisecondsSinceLaunch has no value, so ordinary runs stay quiet.
void reportSinceLaunch(const char *event) {
    if (const std::optional<double> ms = millisecondsSinceLaunch())
        std::fprintf(stderr, "%s after %.2f ms\n", event, *ms);
}

} // namespace quillet::platform
