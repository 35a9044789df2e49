/*
 * Checks running without a display, from the parsing of scripts and options to finished pictures
 * and the arguments handed to further processes. Some tests start the headless platform inside
 * this process and stop it again before they end. Others start the real program as a child and
 * judge it by its exit code, its log and the pictures it leaves. For page switches this test
 * program starts itself: a hook that runs before main writes down the arguments received and ends
 * the child. Environment variables set for a child are in force only around its start or its run.
 */
#include "platform/Backend.h"
#include "platform/headless/Script.h"
#include "platform/png.h"
#include "platform/system.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quillet::platform;
using quillet::testing::readText;
using quillet::testing::spawnLogged;
using quillet::testing::waitExit;

TEST(HeadlessScript, ReadsEventsForItsProcess) {
    // Lines before the first "process" line belong to process 1. The times are out of order and
    // one line ends in "\r\n", so sorting and line ends are covered too.
    const std::string text = "# comment\n"
                             "at 300 key down 37\r\n"
                             "at 100 tap 10 20\n"
                             "answer no\n"
                             "at 100 shot a.png\n"
                             "process 2\n"
                             "at 50 move -3 4\n"
                             "answer yes\n"
                             "at 60 quit\n";
    std::string error;
    const auto first = parseScript(text, 1, error);
    ASSERT_TRUE(first) << error;
    ASSERT_EQ(first->events.size(), 4u);
    // In time order; lines of one time keep their order (a tap is a down and an up).
    EXPECT_EQ(first->events[0].kind, ScriptEvent::Kind::Down);
    // The tap at 100 gives two events, so three "at" lines make four; the shot of the same time
    // follows both.
    EXPECT_EQ(first->events[1].kind, ScriptEvent::Kind::Up);
    EXPECT_EQ(first->events[1].x, 10);
    EXPECT_EQ(first->events[1].y, 20);
    EXPECT_EQ(first->events[2].kind, ScriptEvent::Kind::Shot);
    EXPECT_EQ(first->events[2].file, "a.png");
    EXPECT_EQ(first->events[3].kind, ScriptEvent::Kind::KeyDown);
    // Key events carry the key code in x.
    EXPECT_EQ(first->events[3].x, 37);
    // Answers have no time and are kept apart from the events, in a list of their own.
    EXPECT_EQ(first->answers, std::vector<bool>{false});

    const auto second = parseScript(text, 2, error);
    ASSERT_TRUE(second) << error;
    ASSERT_EQ(second->events.size(), 2u);
    EXPECT_EQ(second->events[0].kind, ScriptEvent::Kind::Move);
    EXPECT_EQ(second->events[0].x, -3);
    EXPECT_EQ(second->events[1].kind, ScriptEvent::Kind::Quit);
    // The "no" of the first section must not appear here: answers belong to a section just as
    // events do.
    EXPECT_EQ(second->answers, std::vector<bool>{true});
    // A process without a section gets an empty script, not an error.
    EXPECT_TRUE(parseScript(text, 3, error)->events.empty());
}

TEST(HeadlessScript, RefusesMalformedLinesNamingThem) {
    // Besides unknown words and missing values, this covers surplus ones ("quit now", "tap 1 2
    // 3"), a negative time, process numbers below 1 and a coordinate that is too large.
    const char *bad[] = {"at x tap 1 2",   "at 10 tap 1", "at 10 jump",      "at 10 key left 37",
                         "at 10 key down", "at 10 shot",  "at 10 rotate 3",  "at 10 activate 1",
                         "at 10 quit now", "process",     "process 0",       "answer maybe",
                         "hello",          "at -5 quit",  "at 10 tap 1 2 3", "at 10 down 99999 0"};
    for (const char *line : bad) {
        std::string error;
        EXPECT_FALSE(parseScript(std::string("at 1 quit\n") + line + "\n", 1, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << line << ": " << error;
    }
}

TEST(HeadlessPlatform, OptionsAndWhatANewProcessInherits) {
    PlatformOptions o;
    std::string error;
    // "--shot-at" takes two values, a time and a file. Words that are not platform options end up
    // in rest, for the program itself.
    ASSERT_TRUE(parsePlatformOptions({"--headless", "--device", "vga", "--seed", "7", "--frames", "5",
                                      "--script", "s.txt", "--shot-at", "300", "out.png", "ARG:intro"},
                                     o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.device, "vga");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.frames, 5);
    ASSERT_EQ(o.shots.size(), 1u);
    EXPECT_EQ(o.shots[0].first, 300u);
    EXPECT_EQ(o.rest, std::vector<std::string>{"ARG:intro"});
    // A seed of -1 must be refused, not wrapped round to a large unsigned number.
    const char *bad[][2] = {{"--device", "phone"}, {"--zoom", "4"}, {"--frames", "x"}, {"--seed", "-1"}};
    for (const auto &b : bad)
        EXPECT_FALSE(parsePlatformOptions({b[0], b[1]}, o, error)) << b[0] << " " << b[1];
    // The time is there but the file is missing, so the option is incomplete.
    EXPECT_FALSE(parsePlatformOptions({"--shot-at", "5"}, o, error));

    const std::string folder = quillet::testing::freshFolder("inherit");
    quillet::testing::writeText(folder + "/s.txt", "");
    ASSERT_TRUE(
        quillet::testing::startHeadless({"--device", "square", "--seed", "9", "--script", folder + "/s.txt",
                                         "--frames", "4", "--shot-at", "10", folder + "/x.png"}));
    const auto inherited = backend().inheritedArguments();
    // No process index was given, so this process counts as the first and the next one gets 2.
    // Without that number the next process could not find its own section of the script.
    const std::vector<std::string> expected = {
        "--headless", "--device", "square",          "--seed",   "9", "--process-index",
        "2",          "--script", folder + "/s.txt", "--frames", "4"};
    EXPECT_EQ(inherited, expected); // the shots are the first process's own
    EXPECT_EQ(screenWidth(), 240);
    EXPECT_EQ(screenHeight(), 240);
    // The virtual clock moves by sleeps and by each presented frame only.
    const auto t0 = tickCount();
    sleepMilliseconds(250);
    // Exact equality is possible because no real time enters the clock. How much a presented frame
    // adds is left open below; it only has to be more than nothing.
    EXPECT_EQ(tickCount(), t0 + 250);
    presentScreen();
    EXPECT_GT(tickCount(), t0 + 250);
    stopPlatform();
}

TEST(HeadlessPlatform, SameScriptTwiceGivesIdenticalPictures) {
    const std::string folder = quillet::testing::freshFolder("determinism");
    quillet::testing::useOwnFolders(folder);
    quillet::testing::writeText(folder + "/script.txt",
                                // A press without release: a tap would switch to the next page.
                                "at 120 down 120 300\nat 150 move 130 290\nat 200 key down 38\nat 250 shot " +
                                    folder + "/mid.png\nat 400 quit\n");
    // Both runs use the same seed and script but write separate shots, so that the first picture
    // is still there to compare.
    std::string pictures[2];
    for (int run = 0; run < 2; ++run) {
        const std::string shot = folder + "/run" + std::to_string(run) + ".png";
        const int pid = spawnLogged({quillet::testing::quilletPath(), "--headless", "--seed", "3", "--script",
                                     folder + "/script.txt", "--shot-at", "300", shot, "ARG:demo"},
                                    folder + "/log.txt");
        ASSERT_EQ(waitExit(pid), 0) << readText(folder + "/log.txt");
        pictures[run] = readText(shot);
        ASSERT_FALSE(pictures[run].empty());
        // The first byte of a PNG file is not a letter; the letters "PNG" follow at offsets 1 to
        // 3.
        EXPECT_EQ(pictures[run].substr(1, 3), "PNG");
    }
    // Compares the files byte for byte, so the encoding has to be repeatable as well as the
    // pixels.
    EXPECT_EQ(pictures[0], pictures[1]);
    // The picture is the demonstration page: a dark screen with the program's name in white in the middle.
    const auto picture = readPngFile(folder + "/run0.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 240);
    EXPECT_EQ(picture->height, 320);
    // The screen keeps 5, 6 and 5 bits per colour, so the expected colour takes the same way
    // through 16 bits; the full 24-bit value need not come back exactly.
    EXPECT_EQ(picture->at(0, 0), widenFrom565(reduceTo565(0x102030)));
    // A pixel is bright when its lowest byte is above 0xC0 (192), far from the background's value
    // near 0x30. Rows 120 to 200 count as the middle.
    int bright = 0, brightOutsideMiddle = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            if ((picture->at(x, y) & 0xFF) > 0xC0) {
                ++bright;
                brightOutsideMiddle += (y < 120 || y > 200) ? 1 : 0;
            }
    // Without this lower limit an entirely dark picture would pass the next check as well.
    EXPECT_GT(bright, 100);
    EXPECT_EQ(brightOutsideMiddle, 0);
}

TEST(HeadlessPlatform, WithoutADisplayTheMessageNamesHeadless) {
    const std::string folder = quillet::testing::freshFolder("nodisplay");
    // The child sees no display at all.
    const char *display = std::getenv("DISPLAY");
    // Copied before the variable is removed, since the pointer from getenv need not stay valid
    // after that.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const int pid = spawnLogged({quillet::testing::quilletPath()}, folder + "/log.txt");
    const int code = waitExit(pid);
    // Put back only after the child has ended. If DISPLAY was unset or empty, there is nothing to
    // restore.
    if (!saved.empty())
        ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(code, 0);
    EXPECT_NE(readText(folder + "/log.txt").find("--headless"), std::string::npos);
}

TEST(HeadlessPlatform, TheSecondProcessOfARunFollowsItsOwnSection) {
    const std::string folder = quillet::testing::freshFolder("second");
    quillet::testing::useOwnFolders(folder);
    // The first section takes no picture and quits only at 5000, so second.png can come only from
    // the section of process 2.
    quillet::testing::writeText(folder + "/script.txt", "at 5000 quit\n"
                                                        "process 2\n"
                                                        "at 90 shot second.png\n"
                                                        "at 100 quit\n");
    // What a page switch of the first process would start.
    const int pid = spawnLogged({quillet::testing::quilletPath(), "--headless", "--script",
                                 folder + "/script.txt", "--process-index", "2"},
                                folder + "/log.txt");
    ASSERT_EQ(waitExit(pid), 0) << readText(folder + "/log.txt");
    EXPECT_TRUE(readPngFile("second.png")); // relative to the working folder, as for the first process
    // A file left behind would let a later run pass without having made its own picture.
    std::remove("second.png");
}

TEST(HeadlessPlatform, ProcessesGetTheirArgumentsUnchanged) {
    struct Case {
        std::vector<std::string> arguments;
        int exit;
    };
    // The word after the "-c" script becomes $0, so "a b" is $1, "it's" is $2 and $# is 2. If the
    // blank split an argument, the count would be 3 and the exit code not 0.
    const Case cases[] = {
        {{"/bin/sh", "-c", "exit 3"}, 3},
        // No shell between: spaces and quotes arrive as they are, in one argument each.
        {{"/bin/sh", "-c", "[ \"$1\" = 'a b' ] && [ \"$2\" = \"it's\" ] && [ $# = 2 ]", "sh", "a b", "it's"},
         0},
    };
    for (const auto &c : cases) {
        const int pid = spawnProcess(c.arguments);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitExit(pid), c.exit) << c.arguments.back();
    }
    // A program that cannot be started is reported to the caller at once, not as a process that
    // exits with an error. An empty list has no program to start and gives the same answer.
    EXPECT_EQ(spawnProcess({"/nonexistent/program"}), -1);
    EXPECT_EQ(spawnProcess({}), -1);
}

namespace {

// Started by the test below, this program only writes down the arguments it got and ends.
const bool gEchoesArguments = [] {
    // Evaluated while globals are initialised, before main, so the test framework never sees the
    // child's arguments. In an ordinary run the variable is not set and the tests go on.
    const char *out = std::getenv("QUILLET_ECHO_ARGUMENTS");
    if (!out)
        return false;
    // On Linux this file holds the process's arguments, each ended by a zero byte. The exit that
    // follows gives code 0, for which the starting test waits.
    quillet::testing::writeText(out, readText("/proc/self/cmdline"));
    ::_exit(0);
}();

} // namespace

TEST(HeadlessPlatform, TheProcessOfAPageSwitchRunsTheSameWay) {
    ASSERT_FALSE(gEchoesArguments);
    const std::string folder = quillet::testing::freshFolder("switch");
    quillet::testing::writeText(folder + "/s.txt", "process 2\nat 5 quit\n");
    ASSERT_TRUE(quillet::testing::startHeadless(
        {"--device", "keypad", "--seed", "4", "--script", folder + "/s.txt", "--frames", "9"}));
    const std::string echo = folder + "/arguments";
    ::setenv("QUILLET_ECHO_ARGUMENTS", echo.c_str(), 1);
    // The new process inherits the variable and so only echoes its arguments. It is removed
    // straight afterwards, so that later children run normally.
    const int pid = startOwnProcess({"ARG:course=a b,hole=2"});
    ::unsetenv("QUILLET_ECHO_ARGUMENTS");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitExit(pid), 0);
    stopPlatform();
    std::vector<std::string> got;
    const std::string text = readText(echo);
    // Splits at the zero bytes: for "a\0b\0" the positions are 0, 2 and then 4, the size, which
    // ends the loop without an empty last word. If the final zero is missing, the rest is taken as
    // one word.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        got.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // The inherited options stand between the program's path and the launch argument, which comes
    // last and keeps its blank.
    const std::vector<std::string> expected = {
        ownExecutable(),        "--headless", "--device", "keypad",          "--seed",   "4",
        "--process-index",      "2",          "--script", folder + "/s.txt", "--frames", "9",
        "ARG:course=a b,hole=2"};
    EXPECT_EQ(got, expected);
}
