#include "framework/Window.h"
#include "framework/Application.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;
using platform::MessageType;

namespace {

std::vector<std::string> gLog;

// Writes every virtual operation it receives to the log, prefixed with its name.
template <class Base> class Recorder : public Base {
public:
    template <class... A>
    Recorder(std::string name, A &&...a) : Base(std::forward<A>(a)...), name(std::move(name)) {}
    void log(const std::string &what) { gLog.push_back(name + "." + what); }
    void onCreate() override { log("onCreate"); }
    void onDestroy() override { log("onDestroy"); }
    void onShow(bool shown, int) override { log(shown ? "onShow(1)" : "onShow(0)"); }
    bool canClose() override {
        log("canClose");
        return allowClose;
    }
    void onPaint(const PaintInfo &) override { log("onPaint"); }
    void onFocusGained() override { log("onFocusGained"); }
    void onFocusLost() override { log("onFocusLost"); }
    void onActivate(bool a) override {
        log(a ? "onActivate(1)" : "onActivate(0)");
        Base::onActivate(a);
    }
    void onEraseBackground() override { log("onEraseBackground"); }
    void present(const platform::PixelBlock *dc) override {
        log("present");
        Base::present(dc);
    }
    void onMouse(MessageType m, std::uint32_t, int x, int y, int phase) override {
        log("onMouse(" + std::to_string(static_cast<int>(m)) + "," + std::to_string(x) + "," +
            std::to_string(y) + "," + std::to_string(phase) + ")");
    }
    void onKey(MessageType m, int code) override {
        log(std::string(m == MessageType::KeyDown ? "onKey(down," : "onKey(up,") + std::to_string(code) +
            ")");
    }
    void setActive(bool a) override { log(a ? "setActive(1)" : "setActive(0)"); }
    void afterCreate() override { log("afterCreate"); }
    void afterDestroy() override { log("afterDestroy"); }
    void onChildAdded(Window &, int x, int y, int w, int h) override {
        log("onChildAdded(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
            std::to_string(h) + ")");
    }
    void onChildRemoved(Window &) override { log("onChildRemoved"); }
    std::string name;
    bool allowClose = true;
};

struct Listener : MouseListener, KeyListener {
    void onMouse(Window &, MessageType, std::uint32_t, int, int) override { gLog.push_back("mouseListener"); }
    void onKey(Window &, MessageType, int) override { gLog.push_back("keyListener"); }
};

class Page : public Window {
public:
    Page() : Window(u"page") {
        className = u"CANVAS";
        style = platform::kStyleChild | platform::kStyleVisible;
        doubleBuffered = true;
        classBackground.reset();
    }
};

// Moves the clock to the given time, then takes and dispatches messages until the queue is empty;
// returns the quit value, or -1 without one.
int drainAt(std::uint32_t time) {
    if (platform::tickCount() < time)
        platform::sleepMilliseconds(time - platform::tickCount());
    platform::Message m;
    while (platform::peekMessage(m)) {
        if (m.type == MessageType::Quit)
            return static_cast<int>(m.wParam);
        platform::dispatchMessage(m);
    }
    return -1;
}

class WindowTest : public ::testing::Test {
protected:
    void start(const std::string &script) {
        folder = quillet::testing::freshFolder("window");
        quillet::testing::useOwnFolders(folder);
        const std::string path = folder + "/script.txt";
        quillet::testing::writeText(path, script);
        ASSERT_TRUE(quillet::testing::startHeadless({"--script", path}));
        gLog.clear();
    }
    void TearDown() override {
        runState() = RunState(); // the window noted the screen's size at start
        platform::stopPlatform();
    }
    std::string folder;
};

} // namespace

TEST_F(WindowTest, MessagesArriveInOrder) {
    start("at 100 tap 20 30\n"
          "at 101 key down 37\n"
          "at 101 key up 37\n"
          "at 200 quit\n");
    Recorder<Application> app("app", u"Recorder", 0);
    app.allowClose = false; // the first close is refused
    ASSERT_TRUE(app.initialise());
    auto *page =
        static_cast<Recorder<Page> *>(app.addChild(std::make_unique<Recorder<Page>>("page"), 0, 0, 240, 320));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->owner(), &app);
    EXPECT_EQ(page->backBuffer()->width(), 240);
    Listener listener;
    page->setMouseListener(&listener);
    app.setKeyListener(&listener);
    EXPECT_EQ(drainAt(0), -1); // paints
    const std::vector<std::string> creation = {
        "app.onCreate", "app.afterCreate", "app.onShow(1)",
        // activation reaches the children first, then the window's own two operations
        "app.setActive(1)", "app.onActivate(1)", "app.onFocusGained",
        // update paints at once, erasing first
        "app.onEraseBackground", "app.onPaint", "app.present", "app.onChildAdded(0,0,240,320)",
        "page.onCreate", "page.afterCreate", "page.onShow(1)",
        // the child's paint waits for an empty queue
        "page.onEraseBackground", "page.onPaint", "page.present"};
    EXPECT_EQ(gLog, creation);
    gLog.clear();
    EXPECT_EQ(drainAt(101), -1);
    const std::vector<std::string> input = {
        // the stylus goes to the page under it, in client coordinates; the listener sits between the passes
        "page.onMouse(15,20,30,0)", "mouseListener", "page.onMouse(15,20,30,1)", "page.onMouse(16,20,30,0)",
        "mouseListener", "page.onMouse(16,20,30,1)",
        // keys go to the window with the focus, then to its listener
        "app.onKey(down,37)", "keyListener", "app.onKey(up,37)", "keyListener"};
    EXPECT_EQ(gLog, input);
    gLog.clear();
    EXPECT_EQ(drainAt(200), -1);
    EXPECT_EQ(gLog, std::vector<std::string>{"app.canClose"});
    EXPECT_TRUE(platform::isWindow(app.handle()));

    // Activation reaches each child before the window itself.
    gLog.clear();
    platform::sendMessage({app.handle(), MessageType::Activate, 0, 0});
    EXPECT_EQ(gLog, (std::vector<std::string>{"page.setActive(0)", "app.setActive(0)", "app.onActivate(0)"}));

    // Closing for real: the window before its children; only the top-level window ends the loop.
    app.allowClose = true;
    gLog.clear();
    platform::postMessage({app.handle(), MessageType::Close, 0, 0});
    EXPECT_EQ(drainAt(0), 0);
    const std::vector<std::string> closing = {"app.canClose",     "app.onFocusLost", "app.onDestroy",
                                              "app.afterDestroy", "page.onDestroy",  "page.afterDestroy"};
    EXPECT_EQ(gLog, closing);
    EXPECT_FALSE(platform::isWindow(page->handle()));
}

TEST_F(WindowTest, TitlesChildrenAndOneInstance) {
    start("");
    const std::u16string longTitle(80, u'x');
    Window first(longTitle);
    EXPECT_EQ(first.title().size(), 65u);
    ASSERT_TRUE(first.create(0, 0, 240, 320));
    EXPECT_EQ(platform::windowTitle(first.handle()), std::u16string(65, u'x'));

    // A second window of the same class and title is refused, and the first comes forward.
    Window other(u"other");
    ASSERT_TRUE(other.create(0, 0, 10, 10));
    EXPECT_EQ(platform::activeWindow(), other.handle());
    Window second(longTitle);
    EXPECT_FALSE(second.create(0, 0, 240, 320));
    EXPECT_EQ(second.handle(), 0u);
    EXPECT_EQ(platform::activeWindow(), first.handle());

    // Children: added once, found by id and title, removed with their system window.
    auto child = std::make_unique<Page>();
    child->childId = 7;
    Window *raw = first.addChild(std::move(child), 0, 0, 100, 100);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(first.addChild(nullptr, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(first.findChild(7), raw);
    EXPECT_EQ(first.findChildByTitle(u"page"), raw);
    EXPECT_EQ(first.findChild(8), nullptr);
    const auto handle = raw->handle();
    first.removeChild(*raw);
    EXPECT_TRUE(first.children().empty());
    EXPECT_FALSE(platform::isWindow(handle));

    // A window of an unknown class cannot be created; the error box names the reason.
    platform::WindowSpec spec;
    spec.className = u"NOPE";
    Window dummy(u"d");
    EXPECT_EQ(platform::createWindow(spec, dummy), 0u);
    EXPECT_FALSE(platform::lastErrorText().empty());
}

TEST_F(WindowTest, PresentAppliesPaintLayersUnlessSwitching) {
    start("");
    Window app(u"app");
    ASSERT_TRUE(app.create(0, 0, 240, 320));
    Page *page = static_cast<Page *>(app.addChild(std::make_unique<Page>(), 0, 0, 240, 320));
    struct Fill : PaintLayer {
        std::uint16_t colour;
        int applied = 0;
        void apply(BackBuffer &b) override {
            ++applied;
            b.fill(colour);
        }
    } red, blue;
    red.colour = 0xF800;
    blue.colour = 0x001F;
    page->addPaintLayer(red);
    page->addPaintLayer(blue);
    page->addPaintLayer(red); // once only
    const auto frames = platform::presentedFrames();
    page->present(nullptr);
    EXPECT_EQ(red.applied, 1);
    EXPECT_EQ(blue.applied, 1);
    EXPECT_EQ(platform::presentedFrames(), frames + 1);
    const auto *screen = static_cast<const std::uint32_t *>(platform::screenSurface().pixels);
    EXPECT_EQ(screen[0], 0x0000FFu); // the last layer is on top
    page->removePaintLayer(blue);
    runState().switching = true;
    page->present(nullptr);
    runState().switching = false;
    EXPECT_EQ(red.applied, 1);
    EXPECT_EQ(platform::presentedFrames(), frames + 1);
}

TEST_F(WindowTest, CopiesToAWindowStayInsideItAndWidenRgb565) {
    start("");
    Window app(u"app");
    app.classBackground.reset();
    ASSERT_TRUE(app.create(0, 0, 240, 320));
    auto *child = app.addChild(std::make_unique<Page>(), 10, 20, 4, 3);
    ASSERT_NE(child, nullptr);
    auto *screen = static_cast<std::uint32_t *>(platform::screenSurface().pixels);
    std::fill(screen, screen + 240 * 320, 0u);
    std::vector<std::uint16_t> source(6 * 6, 0xF800); // pure red in RGB565
    source[1 * 6 + 2] = 0x07E0;                       // one green pixel
    // Placed at (-2, -1) in the child: only the source's columns 2-5 and rows 1-3 fit.
    platform::copyToWindow(child->handle(), {source.data(), 6, 6, 12, platform::PixelFormat::Rgb565}, -2, -1);
    int inside = 0, outside = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool in = x >= 10 && x < 14 && y >= 20 && y < 23;
            (in ? inside : outside) += screen[y * 240 + x] != 0 ? 1 : 0;
        }
    EXPECT_EQ(inside, 12);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(screen[20 * 240 + 10], 0x00FF00u); // the green pixel lands in the corner, widened
    EXPECT_EQ(screen[22 * 240 + 13], 0xFF0000u);
    // The window's own drawing context covers its part of the screen only, with white text.
    platform::DrawContext *dc = child->windowContext();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width(), 4);
    EXPECT_EQ(dc->textColour(), 0xFFFFFFu);
    dc->setPixel(0, 0, 0x0000FF);
    EXPECT_EQ(screen[20 * 240 + 10], 0x0000FFu);
    // A double-buffered window draws into its back buffer.
    platform::DrawContext *back = child->drawContext();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixels(), child->backBuffer()->block().pixels);
}
