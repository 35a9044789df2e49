/*
 * Drives Canvas pages on a headless platform and compares what they record with expected
 * sequences. The probe page stores its draws, blend strengths, frame times and hook calls in plain
 * vectors, and listeners and renderers write into vectors of the test in the same way. Tests on
 * the fixture call start() before add(), since the page needs a running application; TearDown()
 * stops it again. Time is read from platform::tickCount() and spent with
 * platform::sleepMilliseconds(), so frame counts follow from the cost given to a frame. Template
 * saving is checked through the text on stderr and the files left on disk.
 */
#include "framework/Canvas.h"
#include "framework/Application.h"
#include "framework/BlendLayer.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "resources/ResourceFiles.h"
#include "support/HeadlessApplication.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillet;

namespace {

// A page that paints itself one colour and notes what the page machinery does with it.
class ProbePage : public Canvas {
public:
    // Passing false gives a page without a back buffer, which the fade test uses to show that
    // effects are skipped there.
    explicit ProbePage(bool buffered = true) : Canvas(u"probe", buffered) {}
    void draw() override {
        ++draws;
        // The colour goes in before Canvas::draw(), so whatever the base class draws lies on top
        // of it. Without a scene target only the count of draws changes.
        if (Image *picture = sceneTarget())
            Image::clear(*picture, fill);
        Canvas::draw();
    }
    // Samples the strength of each blend layer at the moment of showing, so one fade step leaves
    // one entry in strengths and one in times at the same index. The base call comes last and does
    // the real presenting.
    void present(const platform::PixelBlock *dc) override {
        for (PaintLayer *layer : paintLayers())
            if (auto *blend = dynamic_cast<BlendLayer *>(layer)) {
                strengths.push_back(blend->strength);
                times.push_back(platform::tickCount());
            }
        Window::present(dc);
    }
    // The tick is taken before the frame's cost is slept away, so frameTimes holds the starts of
    // updates, not their ends.
    void update(float dt) override {
        log.push_back("update");
        dts.push_back(dt);
        frameTimes.push_back(platform::tickCount());
        // Sleeping stands in for the work of a frame: a cost of 40 gives about 25 frames a second.
        if (frameCost)
            platform::sleepMilliseconds(frameCost);
    }
    void afterDraw(float) override { log.push_back("afterDraw"); }
    void onStatistics(float seconds) override { statistics.push_back(seconds); }
    int layerCount() const { return static_cast<int>(paintLayers().size()); }

    std::uint32_t fill = 0xFFFFFF;
    std::uint32_t frameCost = 0;
    int draws = 0;
    std::vector<int> strengths;
    std::vector<std::uint32_t> times, frameTimes;
    std::vector<float> dts, statistics;
    std::vector<std::string> log;
};

// Writes into a log owned by someone else, usually the page's own, so listeners and page hooks end
// up in one sequence whose order can be compared. The log must outlive the listener.
struct NamedListener : FrameListener {
    NamedListener(std::string name, std::vector<std::string> &log) : name(std::move(name)), log(log) {}
    void onFrame(float) override { log.push_back(name); }
    std::string name;
    std::vector<std::string> &log;
};

// Paints nothing and only notes the elapsed time it is given: the frame's dt inside a frame, -1
// when the page is drawn without one.
struct RecordingRenderer : Renderer {
    explicit RecordingRenderer(std::vector<float> &calls) : calls(calls) {}
    void render(float elapsed) override { calls.push_back(elapsed); }
    std::vector<float> &calls;
};

class TestScene : public Scene {
public:
    // The flag is optional and is set by the destructor, which lets a test see that the page
    // really destroyed a scene it owned. It must outlive the scene.
    explicit TestScene(const std::u16string &sceneName, bool *destroyed = nullptr) : destroyed(destroyed) {
        setName(sceneName);
    }
    ~TestScene() override {
        if (destroyed)
            *destroyed = true;
    }
    bool *destroyed;
};

// Adds nothing to Node; the scene test only looks it up by the name passed to addNode().
struct TestNode : Node {};

class CanvasTest : public ::testing::Test {
protected:
    // The script holds timed commands, such as "at 1000 quit", that the headless application
    // carries out while the main loop runs. An empty script leaves the timing to the test.
    void start(const std::string &script = "") {
        ASSERT_TRUE(headless.start("canvas", script));
        folder = headless.folder;
        app = headless.app.get();
    }
    // Ownership moves to the application side; the returned pointer is only borrowed, and callers
    // check it for null before using it.
    ProbePage *add(std::unique_ptr<ProbePage> page) { return headless.add(std::move(page)); }
    void TearDown() override { headless.stop(); }
    quillet::testing::HeadlessApplication headless;
    std::string folder;
    // Borrowed from headless, which keeps ownership; null until start() has succeeded.
    Application *app = nullptr;
};

} // namespace

// A channel moves by (target - value) * strength / 256, rounded down, so 256 is the full way and 0
// none. From 0xFF to 0 at 128 the move is -127.5, taken as -128, which leaves 0x7F. The target is
// given as 24-bit RGB for both formats and brought down to 5, 6 and 5 bits for Rgb565.
TEST(BlendPixels, MovesEachChannelTowardsTheTargetOnBothFormats) {
    struct Case {
        platform::PixelFormat format;
        std::uint32_t pixel, target;
        int strength;
        std::uint32_t expected;
    };
    using platform::PixelFormat;
    const Case cases[] = {
        {PixelFormat::Xrgb8888, 0xFF8040, 0x000000, 128, 0x7F4020},
        {PixelFormat::Xrgb8888, 0x000000, 0xFFFFFF, 128, 0x7F7F7F},
        {PixelFormat::Xrgb8888, 0xFFFFFF, 0x000000, 32, 0xDFDFDF}, // the shift rounds towards the target
        {PixelFormat::Xrgb8888, 0x123456, 0xABCDEF, 256, 0xABCDEF},
        {PixelFormat::Xrgb8888, 0x123456, 0xABCDEF, 0, 0x123456},
        {PixelFormat::Rgb565, 0xFFFF, 0x000000, 32, 0xDEFB},  // 27, 55, 27
        {PixelFormat::Rgb565, 0x0000, 0xFFFFFF, 128, 0x7BEF}, // 15, 31, 15
        {PixelFormat::Rgb565, 0xF800, 0x0000FF, 256, 0x001F}, // red all the way to blue
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Three pixels in a row padded to 16 bytes: the padding must stay as it was.
        std::uint8_t memory[32];
        std::memset(memory, 0xA5, sizeof memory);
        const bool wide = c.format == PixelFormat::Xrgb8888;
        // Two rows of 16 bytes fill the 32 bytes exactly, so y * 16 is the start of a row whatever
        // the pixel size.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                if (wide)
                    reinterpret_cast<std::uint32_t *>(memory + y * 16)[x] = c.pixel;
                else
                    reinterpret_cast<std::uint16_t *>(memory + y * 16)[x] =
                        static_cast<std::uint16_t>(c.pixel);
            }
        blendPixels({memory, 3, 2, 16, c.format}, c.target, c.strength);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const std::uint32_t got = wide ? reinterpret_cast<std::uint32_t *>(memory + y * 16)[x]
                                               : reinterpret_cast<std::uint16_t *>(memory + y * 16)[x];
                EXPECT_EQ(got, c.expected) << x << "," << y;
            }
        // Three pixels take 12 bytes at four bytes each or 6 at two, leaving 4 or 10 bytes of
        // padding in each row to check.
        const int used = wide ? 12 : 6;
        for (int y = 0; y < 2; ++y)
            for (int i = used; i < 16; ++i)
                EXPECT_EQ(memory[y * 16 + i], 0xA5);
    }
}

TEST_F(CanvasTest, FadesRunTheirStepsAndAlwaysRemoveTheLayer) {
    start();
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    // Builds the 21 strengths of a fade over 20 intervals in integer arithmetic: step 1 gives 255
    // / 20 = 12 and step 20 gives 255. With down set the same values run from 255 to 0.
    auto upTo20 = [](bool down) {
        std::vector<int> s;
        for (int i = 0; i <= 20; ++i)
            s.push_back((down ? 20 - i : i) * 255 / 20);
        return s;
    };
    struct Case {
        const char *name;
        FadeEffect effect;
        FadeDirection direction;
        bool redrawEachStep;
        // An effect of 2.0 s at 10 steps a second has 20 intervals and so 21 steps, both ends
        // included. At 0.05 s the product is half a step, and no step runs at all.
        std::vector<int> strengths;
        // Fading in draws the page at each step even with redrawEachStep false, while fading out
        // draws only when asked to.
        int draws;
        std::uint16_t lastPixel; // back buffer after the fade (white before)
    };
    // Repeated blends at 32 do reach black because each move rounds towards the target: the 6-bit
    // green channel goes 63, 55, 48, 42 and arrives at 0 on the 21st blend. With redrawing, the
    // final 255 is enough for the same reason.
    const Case cases[] = {
        // Without redrawing the same small blend lands on the picture again and again.
        {"out", {2.0f, 10, 0}, FadeDirection::Out, false, std::vector<int>(21, 32), 0, 0x0000},
        {"out redrawn", {2.0f, 10, 0}, FadeDirection::Out, true, upTo20(false), 21, 0x0000},
        {"in", {2.0f, 10, 0}, FadeDirection::In, false, upTo20(true), 21, 0xFFFF},
        {"no steps", {0.05f, 10, 0}, FadeDirection::Out, true, {}, 0, 0xFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the picture back to white after the previous case. It has to come before the
        // records are cleared, because the redraw itself counts as a draw.
        page->redraw();
        page->strengths.clear();
        page->times.clear();
        page->draws = 0;
        const std::uint32_t began = platform::tickCount();
        page->runEffect(c.effect, c.direction, c.redrawEachStep);
        EXPECT_EQ(page->strengths, c.strengths);
        EXPECT_EQ(page->draws, c.draws);
        // The layer belongs to the running effect only, so none may be left, not even when the
        // effect had no steps.
        EXPECT_EQ(page->layerCount(), 0);
        EXPECT_EQ(page->backBuffer()->row(10)[10], c.lastPixel);
        // The first step at once, then one about every 100 ms.
        if (!page->times.empty()) {
            EXPECT_LE(page->times.front() - began, 10u);
        }
        for (std::size_t i = 1; i < page->times.size(); ++i) {
            EXPECT_GE(page->times[i] - page->times[i - 1], 100u);
            EXPECT_LE(page->times[i] - page->times[i - 1], 110u);
        }
    }
    // A page without a back buffer takes no effect at all.
    auto plain = std::make_unique<ProbePage>(false);
    ProbePage *unbuffered = plain.get();
    app->addChild(std::move(plain), 0, 0, 240, 320);
    // An unchanged tick count shows that the two seconds of the effect were not waited out either.
    const std::uint32_t before = platform::tickCount();
    unbuffered->runEffect({2.0f, 10, 0}, FadeDirection::Out, true);
    EXPECT_TRUE(unbuffered->strengths.empty());
    EXPECT_EQ(platform::tickCount(), before);
}

TEST_F(CanvasTest, FrameRunsListenersFromLastToFirstAroundTheHooks) {
    start();
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    std::vector<std::string> &log = page->log;
    // All five share the page's log, so their order relative to update and afterDraw is visible as
    // well.
    NamedListener a("a", log), b("b", log), c("c", log), x("x", log), y("y", log);
    for (NamedListener *l : {&a, &b, &c})
        EXPECT_TRUE(page->addBeforeFrame(*l));
    // The refused second registration leaves the first in place: b still runs between c and a in
    // the frame below.
    EXPECT_FALSE(page->addBeforeFrame(b)); // once only
    EXPECT_TRUE(page->addAfterFrame(x));
    EXPECT_TRUE(page->addAfterFrame(y));
    page->runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "update", "afterDraw", "y", "x"}));
    log.clear();
    // Removing from the middle keeps the order of the others, and the two lists are independent:
    // clearing the after list leaves a and c in the before list.
    page->removeBeforeFrame(b);
    page->clearAfterFrame();
    page->runFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "update", "afterDraw"}));

    // Room for 32 listeners on each list.
    std::vector<std::unique_ptr<NamedListener>> many;
    // The after list was cleared above, so all its places are free and the last 8 of the 40 are
    // turned away.
    int accepted = 0;
    for (int i = 0; i < 40; ++i) {
        // Each listener gets its own allocation, so growth of the vector does not move the ones
        // already registered with the page.
        many.push_back(std::make_unique<NamedListener>("n", log));
        accepted += page->addAfterFrame(*many.back()) ? 1 : 0;
    }
    EXPECT_EQ(accepted, 32);
}

TEST_F(CanvasTest, StatisticsEachPeriodAndTheIdleCountRestartsAfter45Seconds) {
    start();
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    page->frameCost = 100;
    page->startFrames();
    std::vector<int> idleAtPeriodEnd;
    // At 100 ms a frame, 24 periods of 2000 ms take about 480 frames; the limit of 1000 only ends
    // the loop if periods fail to come.
    for (int frame = 0; frame < 1000 && idleAtPeriodEnd.size() < 24; ++frame) {
        page->runFrame();
        if (page->statisticsDue())
            idleAtPeriodEnd.push_back(page->idlePeriodCount());
    }
    ASSERT_EQ(idleAtPeriodEnd.size(), 24u);
    // 23 periods of 2000 ms pass 45 s: the idle timer is reset there and counting starts again.
    EXPECT_EQ(idleAtPeriodEnd[21], 22);
    // Index 21 is the 22nd period, at 44 s and still under the limit, so the count reads 22. The
    // 23rd ends at 46 s and reads 0, and the next one reads 1.
    EXPECT_EQ(idleAtPeriodEnd[22], 0);
    EXPECT_EQ(idleAtPeriodEnd[23], 1);
    EXPECT_EQ(page->statistics, std::vector<float>(24, 2.0f));
}

TEST_F(CanvasTest, PageWithoutObjectsRunsFramesUntilStopped) {
    start("at 1000 quit\n");
    struct Sentinel : FrameHandler {
        // Uses up a millisecond per call, so time moves on even while this handler is the
        // installed one.
        void runFrame(const platform::Message &, platform::WindowHandle) override {
            platform::sleepMilliseconds(1);
        }
    } sentinel;
    // Must be installed before the page is created, because the page remembers the handler it
    // found and puts it back in stopFrames().
    runState().frameHandler = &sentinel;
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->frameHandlerBefore(), &sentinel);
    page->frameCost = 40;
    page->startFrames();
    EXPECT_EQ(runState().frameHandler, &page->frameHandler());
    const std::uint64_t shown = platform::presentedFrames();
    EXPECT_EQ(app->runMainLoop(app->handle()), 0);
    // 1000 ms at 40 ms a frame make 25 frames; the bounds leave some room for start-up and for the
    // frame running when the quit arrives.
    EXPECT_GE(page->frameTimes.size(), 20u);
    EXPECT_LE(page->frameTimes.size(), 26u);
    // A lower bound only, as presents other than those of frames may be counted too.
    EXPECT_GE(platform::presentedFrames() - shown, page->frameTimes.size());
    page->stopFrames();
    EXPECT_FALSE(page->framesRunning());
    EXPECT_EQ(runState().frameHandler, &sentinel);
}

TEST_F(CanvasTest, DeactivationStopsFramesAndActivationRestartsThemWithoutAJump) {
    start("at 500 deactivate\nat 1500 activate\nat 2000 quit\n");
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    page->frameCost = 40;
    page->startFrames();
    app->runMainLoop(app->handle());
    ASSERT_FALSE(page->frameTimes.empty());
    // The window opens 20 ms after the deactivation, which leaves slack for a frame around that
    // moment.
    const auto during = std::count_if(page->frameTimes.begin(), page->frameTimes.end(),
                                      [](std::uint32_t t) { return t > 520 && t < 1500; });
    EXPECT_EQ(during, 0);
    const auto after = std::count_if(page->frameTimes.begin(), page->frameTimes.end(),
                                     [](std::uint32_t t) { return t >= 1500; });
    // The 500 ms between activation and quit hold about 12 frames of 40 ms.
    EXPECT_GE(after, 10);
    // Had the clock run on through the pause, the first dt after it would be about 1 s; a normal
    // one is about 0.04.
    EXPECT_LT(*std::max_element(page->dts.begin(), page->dts.end()), 0.2f);
    EXPECT_FALSE(page->resumesOnActivate());
}

TEST_F(CanvasTest, SoundHoldsStillWhileThePageIsInactive) {
    start();
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    platform::Speaker speaker;
    // With the Null output the test itself consumes sound through pull(), so progress does not
    // depend on a sound device.
    ASSERT_TRUE(speaker.open(8000, 8, false, 1, 16, platform::AudioOutput::Null));
    Canvas::setSpeaker(&speaker);
    platform::AudioSource wave;
    wave.baseRate = wave.playRate = platform::Speaker::kOutputRate;
    wave.frames = 100;
    wave.ownsData = 1;
    // 200 bytes are 100 frames of two bytes, and with equal base and play rates they last 100
    // output frames. A pull of 1000 would therefore finish the wave if it were running.
    wave.data = std::make_shared<const std::vector<std::uint8_t>>(200, 0);
    ASSERT_GE(speaker.play(wave), 0);
    page->setActive(false);
    speaker.pull(1000);
    EXPECT_TRUE(speaker.isPlaying(wave)); // paused: the 100 frames are still ahead
    page->setActive(true);
    speaker.pull(1000);
    EXPECT_FALSE(speaker.isPlaying(wave));
    // The speaker is a local variable while Canvas keeps its pointer statically, so the pointer
    // must be cleared before the test returns.
    Canvas::setSpeaker(nullptr);
}

TEST_F(CanvasTest, ScenesDrawBottomToTopByTheirKind) {
    start();
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    page->fill = 0x000000;
    std::vector<float> unbufferedCalls, bufferedCalls;
    bool destroyed = false;
    auto plain = std::make_unique<TestScene>(u"sceneGame", &destroyed);
    plain->renderer = std::make_unique<RecordingRenderer>(unbufferedCalls);
    plain->addNode(u"grpBall", std::make_unique<TestNode>());
    auto own = std::make_unique<TestScene>(u"sceneGUI");
    own->buffered = true;
    own->x = 10;
    own->y = 20;
    own->width = 4;
    own->height = 4;
    own->bkgColor = 0xFF0000;
    own->renderer = std::make_unique<RecordingRenderer>(bufferedCalls);
    own->addNode(u"btnOK", std::make_unique<TestNode>());
    // Plain pointers are taken before the scenes move into the page, which owns them from then on.
    // plainScene may be used until removeScene(), ownScene until removeAllScenes().
    Scene *plainScene = plain.get();
    Scene *ownScene = own.get();
    ASSERT_TRUE(page->addScene(std::move(plain)));
    ASSERT_TRUE(page->addScene(std::move(own)));
    // A second scene with the same name is accepted; findScene() keeps returning the one added
    // first.
    ASSERT_TRUE(page->addScene(std::make_unique<TestScene>(u"sceneGUI")));
    EXPECT_EQ(plainScene->owner, page);
    EXPECT_EQ(plainScene->target, page->sceneTarget());
    EXPECT_NE(ownScene->ownImage, nullptr); // prepared when registered
    // The renderer paints nothing, so the picture is filled by hand to make the copy onto the page
    // visible.
    Image::fill(*ownScene->ownImage, 0xFF0000, 0, 0, 4, 4, true);

    EXPECT_EQ(page->findScene(u"sceneGUI"), ownScene);
    EXPECT_EQ(page->findScene(u"nothing"), nullptr);
    EXPECT_EQ(page->findNode(u"btnOK"), ownScene->nodeList()[0].get());
    EXPECT_EQ(page->findSceneOfNode(u"grpBall"), plainScene);
    EXPECT_EQ(page->findSceneOfNode(u"btnNone"), nullptr);

    // A frame renders the unbuffered scene with dt and copies the buffered one's picture.
    page->runFrame();
    const float frameDt = page->frameTime();
    EXPECT_GE(frameDt, 0.0f);
    EXPECT_EQ(page->drawMode(), DrawMode::Frame);
    EXPECT_EQ(unbufferedCalls, std::vector<float>{frameDt});
    EXPECT_TRUE(bufferedCalls.empty()); // only copied
    // Rows come first: this is x 11, y 21, inside the scene's square from (10, 20) to (13, 23).
    // Red 0xFF0000 is 0xF800 in the 16-bit back buffer.
    EXPECT_EQ(page->backBuffer()->row(21)[11], 0xF800);
    EXPECT_EQ(page->backBuffer()->row(25)[15], 0x0000); // outside the scene
    // Drawing without a frame redraws the buffered scene, and leaves the unbuffered one to the next
    // frame while frames run.
    page->startFrames();
    page->redraw();
    EXPECT_EQ(unbufferedCalls.size(), 1u);
    EXPECT_EQ(bufferedCalls, std::vector<float>{-1.0f});
    EXPECT_EQ(page->backBuffer()->row(21)[11], 0xF800);
    page->stopFrames();
    page->redraw();
    EXPECT_EQ(page->drawMode(), DrawMode::WithoutFrame);
    EXPECT_EQ(page->frameTime(), frameDt); // a redraw leaves the frame time alone
    EXPECT_EQ(unbufferedCalls, (std::vector<float>{frameDt, -1.0f}));
    ownScene->visible = false;
    page->redraw();
    // The count was already 2 after the previous redraw, so the hidden scene was not rendered
    // again, and its place shows the black fill.
    EXPECT_EQ(bufferedCalls.size(), 2u);
    EXPECT_EQ(page->backBuffer()->row(21)[11], 0x0000);

    page->removeScene(*plainScene);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(page->findSceneOfNode(u"grpBall"), nullptr);
    page->removeAllScenes();
    EXPECT_TRUE(page->sceneList().empty());
}

TEST_F(CanvasTest, SavingATemplateThatLivesOnlyInAnArchiveWarnsAndKeepsThePage) {
    start();
    quillet::testing::ScratchFolder dir;
    std::filesystem::create_directories(dir.path() / "GUI");
    ASSERT_TRUE(
        quillet::testing::writeZip(dir.path() / "GUI/GUI.zip", {{"inside.properties", "title=Old\n"}}));
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "GUI/loose.properties", "title=Old\n"));
    // From here the archive's entries can be loaded as if they lay in the GUI folder, which is how
    // the first case finds its template.
    ASSERT_TRUE(addArchive(u"GUI.zip", dir.device("GUI")));
    const std::u16string guiFolder = dir.device("GUI") + u"\\";
    struct Case {
        const char16_t *file;
        bool saved;
    };
    for (const Case c : {Case{u"inside.properties", false}, Case{u"loose.properties", true}}) {
        SCOPED_TRACE(platform::toUtf8(c.file));
        ProbePage *page = add(std::make_unique<ProbePage>());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->loadTemplate(guiFolder, c.file, false, true));
        ASSERT_TRUE(page->addScene(std::make_unique<TestScene>(u"sceneGUI")));
        // The change is made in memory, and it must survive there whether or not saving succeeds.
        page->templateTable.set(u"title", u"New");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(page->saveTemplate(), c.saved);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string warning =
            "[Warning] Can not update the template file: " + platform::toUtf8(guiFolder) +
            platform::toUtf8(c.file) +
            ".\nThe file is read-only or the storage media is not available. All "
            "changes will be ignored.\n";
        EXPECT_EQ(said, c.saved ? "" : warning);
        EXPECT_EQ(page->templateTable.getValue(u"title"), u"New");
        EXPECT_NE(page->findScene(u"sceneGUI"), nullptr);
        app->removeChild(*page);
    }
    EXPECT_EQ(quillet::testing::readText(dir.path() / "GUI/loose.properties"), "title=New\n");
    // A failed save must not leave a loose copy beside the archive.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "GUI/inside.properties"));
    // Closed at the end so that a later test does not find this archive still registered.
    closeArchives();
}

TEST_F(CanvasTest, SavingOnAFullDiskKeepsTheOldFileWholeAndSaysWhy) {
    start();
    quillet::testing::ScratchFolder dir;
    const std::string old = "# scores\ntitle=Old\n";
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "page.properties", old));
    ProbePage *page = add(std::make_unique<ProbePage>());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->loadTemplate(dir.device() + u"\\", u"page.properties", false, true));
    // 8192 characters are far beyond the 1 KiB limit set below, so the new text cannot fit.
    page->templateTable.set(u"title", std::u16string(8192, u'N'));
    // The disk is "full" in a child: no file of it may grow past 1 KiB. What it would tell the user
    // comes back through a pipe.
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    // The child inherits the loaded page and its changed title, while the file limit and the
    // redirected stderr stay out of the test process.
    const pid_t child = fork();
    if (child == 0) {
        // Ends a child that hangs; WIFEXITED is then false and the test fails instead of waiting
        // for good.
        alarm(20);
        // By default this signal kills a process that writes past its limit. Ignored, it lets the
        // write fail with an error, the "File too large" at the end of the message.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        dup2(said[1], STDERR_FILENO);
        // _exit() skips destructors and exit handlers, which belong to the parent. Status 0 means
        // that saving was refused, as expected.
        _exit(page->saveTemplate() ? 1 : 0);
    }
    // As long as the parent holds the write end open, read() below would never report the end of
    // the data.
    close(said[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(said[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, size_t(n));
    close(said[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(message, "[Warning] Can not update the template file: " + platform::toUtf8(dir.device()) +
                           "\\page.properties.\nThe file is read-only or the storage media is not available. "
                           "All changes will be ignored.\n(File too large)\n");
    EXPECT_EQ(quillet::testing::readText(dir.path() / "page.properties"), old);
    // One entry in the folder means that no partly written helper file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    app->removeChild(*page);
}
