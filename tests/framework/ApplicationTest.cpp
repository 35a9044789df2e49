/*
 * Runs the application window on the headless platform, with a short timed script as its input,
 * and checks what it does to its surroundings. Test doubles are hung into the global run state or
 * the window's services, and they write down the calls they get as a list of steps, a list of
 * numbers or a frame count. The tests start the platform first, then build the window, initialise
 * it and run its loop until the script quits. The run state and the step list are shared by the
 * whole program, so they are reset between tests.
 */
#include "framework/Application.h"
#include "platform/system.h"
#include "resources/UserMessages.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Global, because the window's onCreate and the service lambdas both append here, which gives one
// order across the two.
std::vector<std::string> gSteps;

// Marks the moment the window is created, so that its place among the services can be checked.
class StepWindow : public Application {
public:
    using Application::Application;
    void onCreate() override { gSteps.push_back("window"); }
};

// A frame takes 40 ms of the platform's clock, so the count tells how long the loop was running
// frames.
struct CountingFrames : FrameHandler {
    int frames = 0;
    void runFrame(const platform::Message &, platform::WindowHandle) override {
        ++frames;
        platform::sleepMilliseconds(40);
    }
};

// An open display that notes what the window asks of it: 1 resume, 0 suspend, 2 close, 3 reopen.
struct RecordingDisplay : DisplayControl {
    std::vector<int> calls;
    // Stays true even after close(), so the record depends on the window's calls alone and not on
    // any state kept here.
    bool isOpen() override { return true; }
    void setActive(bool a) override { calls.push_back(a ? 1 : 0); }
    void close() override { calls.push_back(2); }
    void reopen() override { calls.push_back(3); }
};

class ApplicationTest : public ::testing::Test {
protected:
    // Comes before the window is built, since it starts the platform. The script goes in as the
    // last option.
    void start(std::vector<std::string> options, const std::string &script) {
        folder = quillet::testing::freshFolder("application");
        quillet::testing::useOwnFolders(folder);
        const std::string path = folder + "/script.txt";
        quillet::testing::writeText(path, script);
        options.push_back("--script");
        options.push_back(path);
        ASSERT_TRUE(quillet::testing::startHeadless(options));
        gSteps.clear();
    }
    void TearDown() override {
        // The run state holds plain pointers to a test's local display and frame handler, which
        // are gone by now; the reset keeps them from reaching the next test.
        runState() = RunState();
        platform::stopPlatform();
    }
    std::string folder;
};

} // namespace

TEST_F(ApplicationTest, InitialiseRunAndShutDownInOrder) {
    start({"--device", "landscape"}, "at 1000 quit\n");
    StepWindow app(u"Quillet", 0);
    // The services are replaced before initialise(), which already calls the first three.
    app.services.prepareExtractionFolder = [] { gSteps.push_back("extraction"); };
    app.services.computeScreenScale = [] { gSteps.push_back("scale"); };
    app.services.startSound = [] { gSteps.push_back("sound"); };
    app.services.closeArchives = [] { gSteps.push_back("archives"); };
    app.services.stopSound = [] { gSteps.push_back("sound off"); };
    app.services.releaseLanguageTable = [] { gSteps.push_back("language"); };
    ASSERT_TRUE(app.initialise());
    EXPECT_EQ(gSteps, (std::vector<std::string>{"extraction", "scale", "sound", "window"}));
    EXPECT_EQ(runState().screenWidth, 320);
    EXPECT_EQ(app.clientWidth(), 320);
    EXPECT_EQ(app.clientHeight(), 240);
    EXPECT_EQ(platform::lastFullScreenFlags(), 0x2Au);

    // Frames run back to back while a handler is set; without one the loop sleeps 1 ms a turn.
    CountingFrames frames;
    runState().frameHandler = &frames;
    // Drops the start-up steps, so that the next check sees only what the loop does on its way
    // out.
    gSteps.clear();
    EXPECT_EQ(app.runMainLoop(app.handle()), 0);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"archives", "sound off", "language"}));
    EXPECT_EQ(frames.frames, 25); // 40 ms each until the quit at 1000 ms
}

TEST_F(ApplicationTest, PausedLoopRunsNoFramesButSleeps) {
    start({}, "at 50 quit\n");
    Application app(u"Quillet", 0);
    ASSERT_TRUE(app.initialise());
    CountingFrames frames;
    runState().frameHandler = &frames;
    runState().paused = true;
    EXPECT_EQ(app.runMainLoop(app.handle()), 0);
    EXPECT_EQ(frames.frames, 0);
    // The clock reached the quit at 50 ms, so the paused loop still let time pass and took its
    // messages.
    EXPECT_GE(platform::tickCount(), 50u);
    EXPECT_EQ(platform::lastFullScreenFlags(), 0x2Au);
}

TEST_F(ApplicationTest, ActivationChangesFullScreenAndDisplay) {
    start({}, "at 100 deactivate\nat 200 activate\nat 300 quit\n");
    RecordingDisplay display;
    // Set before the window exists, so the resume during start-up is recorded as the first 1.
    runState().display = &display;
    Application app(u"Quillet", 0);
    ASSERT_TRUE(app.initialise());
    // Another program comes to the front, then ours again.
    platform::sendMessage({app.handle(), platform::MessageType::Activate, 0, 0});
    EXPECT_EQ(platform::lastFullScreenFlags(), 0x19u);
    platform::sendMessage({app.handle(), platform::MessageType::Activate, 1, 0});
    EXPECT_EQ(platform::lastFullScreenFlags(), 0x2Au);
    EXPECT_EQ(display.calls, (std::vector<int>{1, 0, 1}));
    // A settings change while the screen keeps its size leaves the display alone.
    platform::sendMessage(
        {app.handle(), platform::MessageType::SettingChange, platform::kSettingWorkArea, 0});
    EXPECT_EQ(display.calls.size(), 3u);
    // The same from the script: the user switches to another program and back.
    EXPECT_EQ(app.runMainLoop(app.handle()), 0);
    EXPECT_EQ(display.calls, (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(platform::lastFullScreenFlags(), 0x2Au);
}

TEST_F(ApplicationTest, MemoryCheckAsksOnlyWhenShort) {
    // 2560 KB are 2.5 MB: a need of 3.0 asks, while a need of exactly 2.5 counts as enough. The
    // two answers are used up in script order.
    start({"--free-memory-kb", "2560"}, "answer no\nanswer yes\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(checkMemory(nullptr, 3.0f), platform::MessageBoxAnswer::No);
    EXPECT_EQ(checkMemory(nullptr, 3.0f), platform::MessageBoxAnswer::Yes);
    EXPECT_EQ(checkMemory(nullptr, 2.5f), platform::MessageBoxAnswer::Yes); // enough: no box
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string text =
        "[Memory Warning] 'tests_framework' needs 3.0MB memory. Free memory is now 2.5MB.\n"
        "System will adjust memory distribution to meet this requirement.\n"
        "Ingore this warning and continue?\n";
    // Two questions for three calls: the last one printed nothing.
    EXPECT_EQ(said, text + "[Memory Warning] answered No\n" + text + "[Memory Warning] answered Yes\n");
}

// A question goes to whoever the program names to answer it; the box is never shown then.
TEST_F(ApplicationTest, MemoryQuestionGoesToTheQuestionHook) {
    start({"--free-memory-kb", "2560"}, "");
    std::vector<std::u16string> asked;
    bool answer = false;
    // The hook refers to this test's locals, so changing `answer` later changes its reply, and it
    // has to be removed before the test returns.
    setUserQuestionHook([&](std::u16string_view text, std::u16string_view caption) {
        asked.push_back(std::u16string(caption) + u": " + std::u16string(text.substr(0, 5)));
        return answer;
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(checkMemory(nullptr, 3.0f), platform::MessageBoxAnswer::No);
    answer = true;
    EXPECT_EQ(checkMemory(nullptr, 3.0f), platform::MessageBoxAnswer::Yes);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    setUserQuestionHook({});
    // The caption, a colon and the first five characters of the text, which are the quote mark and
    // "test"; the same for both calls.
    EXPECT_EQ(asked, (std::vector<std::u16string>(2, u"Memory Warning: 'test")));
}

TEST_F(ApplicationTest, RotationPausesFramesUntilTheOrientationIsRestored) {
    start({}, "at 100 rotate 1\nat 400 quit\n");
    RecordingDisplay display;
    runState().display = &display;
    Application app(u"Quillet", 0);
    ASSERT_TRUE(app.initialise());

    // Step by step: the size message pauses, the settings change turns the screen back and resumes.
    ASSERT_TRUE(platform::setDisplayOrientation(4));
    EXPECT_EQ(platform::screenWidth(), 320);
    // The two messages are taken and dispatched by hand, because the pause between them would not
    // be visible from outside the main loop.
    platform::Message m;
    ASSERT_TRUE(platform::peekMessage(m));
    ASSERT_EQ(m.type, platform::MessageType::Size);
    platform::dispatchMessage(m);
    EXPECT_TRUE(runState().paused);
    ASSERT_TRUE(platform::peekMessage(m));
    ASSERT_EQ(m.type, platform::MessageType::SettingChange);
    platform::dispatchMessage(m);
    EXPECT_FALSE(runState().paused);
    EXPECT_EQ(platform::displayOrientation(), 0);
    EXPECT_EQ(platform::screenWidth(), 240);
    // The resume of start-up, then one close and one reopen for the whole turn and back.
    EXPECT_EQ(display.calls, (std::vector<int>{1, 2, 3}));

    // The same from the script, inside the main loop: frames run again afterwards.
    CountingFrames frames;
    runState().frameHandler = &frames;
    EXPECT_EQ(app.runMainLoop(app.handle()), 0);
    EXPECT_EQ(display.calls, (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_EQ(platform::displayOrientation(), 0);
    EXPECT_FALSE(runState().paused);
    // Only about three frames (40, 80, 120 ms) fit in before the rotation at 100 ms, and about ten
    // before the quit at 400 ms, so eight are reached only if frames go on after it.
    EXPECT_GE(frames.frames, 8);
}
