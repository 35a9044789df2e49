// The front end as a whole program, headless: the robot goes through the menus into a round and back
// out of the game, the choices a player makes survive a restart, and every screen is photographed on
// each screen shape for people to look at.
#include "platform/png.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using quillet::testing::readText;
using quillet::testing::writeText;

struct ProgramRun {
    int exitCode = -1;    // of the program started, which waits for the last page of the run
    size_t processes = 0; // processes of the run: each says on its first line what it opens
    std::string out, errors, events;
};

// Every process of a run starts by saying what it opens.
size_t processesIn(const std::string &out) {
    size_t count = 0;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        for (const char *start : {"opening template ", "new hole ", "saved game ", "results of "})
            count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

// A run in folders of its own (runtime, data, temporary), from the first process to the last one it
// leads to, each ended within the timeout. The data folder may be shared between runs: that is the
// user's across a restart.
class FrontEndRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // Short names: the folder of live windows must fit a socket's path.
        const int line = ::testing::UnitTest::GetInstance()->current_test_info()->line();
        folder = quillet::testing::freshFolder("fe" + std::to_string(line));
        ASSERT_FALSE(folder.empty());
        fs::create_directories(folder + "/data");
        ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    }

    // Starts the first process of a run; its folder, or empty when it could not be started.
    std::string start(std::vector<std::string> arguments, const std::string &script, int &pid) {
        const std::string at = folder + "/r" + std::to_string(++runs);
        fs::create_directories(at + "/tmp");
        ::setenv("QUILLET_RUNTIME_DIR", at.c_str(), 1);
        ::setenv("TMPDIR", (at + "/tmp").c_str(), 1);
        writeText(at + "/script.txt", script);
        arguments.insert(arguments.begin(), {quillet::testing::quilletPath(), "--headless", "--script",
                                             at + "/script.txt", "--events", at + "/events.txt"});
        pid = quillet::testing::spawnLogged(arguments, at + "/errors.txt", at + "/out.txt");
        return pid > 0 ? at : std::string();
    }

    // What a run in folder at, whose program ended with exitCode, left.
    static ProgramRun finished(const std::string &at, int exitCode) {
        ProgramRun result;
        result.exitCode = exitCode;
        result.out = readText(at + "/out.txt");
        result.errors = readText(at + "/errors.txt");
        result.events = readText(at + "/events.txt");
        result.processes = processesIn(result.out);
        return result;
    }

    // Runs the program to its end: the first process returns the exit code of the last page, and no
    // process of the run may be left afterwards.
    ProgramRun run(std::vector<std::string> arguments, const std::string &script) {
        int pid = 0;
        const std::string at = start(std::move(arguments), script, pid);
        if (at.empty())
            return {};
        const int exitCode = quillet::testing::waitExit(pid, 60000);
        // As the parent that takes over orphans, the test would see any process the run left.
        EXPECT_TRUE(::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD) << "a process was left behind";
        return finished(at, exitCode);
    }

    std::string folder;
    int runs = 0;
};

// The event lines that start with the word, in order.
std::vector<std::string> linesOf(const std::string &events, const std::string &word) {
    std::vector<std::string> lines;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(word + " ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The error output without the messages about the character pictures, which come with the characters.
std::string errorsBesidesCharacters(const std::string &errors) {
    std::istringstream in(errors);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("characters/character") == std::string::npos)
            kept += line + "\n";
    return kept;
}

const std::string kResults = "ARG:round:results,name0:Ann,totalScore0:-2,name1:Bob,totalScore1:0,name2:Cy,"
                             "totalScore2:5,course:willow_park";

TEST_F(FrontEndRun, TheRobotGoesFromTheCoverToTheFirstHoleOfItsCourseWithItsPlayers) {
    // The second process is the hole; it is left at once.
    const ProgramRun robot =
        run({"--autoplay", "--autoplay-players", "3", "--autoplay-course", "willow_park"},
            "process 2\nat 2500 quit\n");
    ASSERT_EQ(robot.exitCode, 0) << robot.errors;
    EXPECT_EQ(robot.processes, 2u) << robot.out;
    EXPECT_EQ(linesOf(robot.events, "page"),
              (std::vector<std::string>{"page name=cover", "page name=intro", "page name=playerMenu",
                                        "page name=courseMenu"}));
    const std::vector<std::string> taps = linesOf(robot.events, "robot");
    EXPECT_EQ(taps.front(), "robot tap=btnEnterIntro");
    EXPECT_EQ(taps.back(), "robot tap=btnStartGame");
    EXPECT_EQ(linesOf(robot.events, "course").back(), "course name=willow_park");
    EXPECT_NE(robot.out.find("\nnew hole 1 on course willow_park, 3 players\n"), std::string::npos)
        << robot.out;
    EXPECT_EQ(errorsBesidesCharacters(robot.errors), "");
}

TEST_F(FrontEndRun, AfterTheResultsTheRobotLeavesTheGameByTheExitPage) {
    const ProgramRun robot = run({"--autoplay", kResults}, "");
    ASSERT_EQ(robot.exitCode, 0) << robot.errors;
    EXPECT_EQ(robot.processes, 2u) << robot.out;
    EXPECT_EQ(linesOf(robot.events, "page"),
              (std::vector<std::string>{"page name=congratulations", "page name=intro", "page name=back"}));
    const std::vector<std::string> taps = linesOf(robot.events, "robot");
    EXPECT_EQ(taps.front(), "robot tap=btnCongratulationsOK");
    EXPECT_EQ(taps.back(), "robot tap=cmdExit");
    EXPECT_EQ(errorsBesidesCharacters(robot.errors), "");
}

TEST_F(FrontEndRun, ChoicesSurviveARestartAndTheGameHonoursTheSound) {
    // Sound off, mulligans off, a calm wind and direct video on, on the portrait settings page.
    const ProgramRun settings =
        run({"ARG:gsetting"}, "at 500 tap 140 72\nat 600 tap 50 116\nat 700 tap 32 160\nat 800 tap 50 206\n"
                              "at 1000 quit\n");
    ASSERT_EQ(settings.exitCode, 0) << settings.errors;
    const std::string kept = readText(folder + "/data/GUI/gsetting.properties");
    for (const char *value :
         {"soundEffect= GUIType:checkboxGroup, selected:1", "Mulligans= GUIType:checkboxGroup, selected:0",
          "WindCondition= GUIType:checkboxGroup, selected:0"})
        EXPECT_NE(kept.find(value), std::string::npos) << value << "\n" << kept;
    EXPECT_NE(kept.find("chkGAPIVideo= type:Sprite"), std::string::npos);
    // The intro's title music stays silent now.
    const std::string wav = folder + "/intro.wav";
    const ProgramRun intro = run({"--audio-out", wav, "ARG:intro"}, "at 1500 quit\n");
    ASSERT_EQ(intro.exitCode, 0) << intro.errors;
    const std::string mix = readText(wav);
    ASSERT_GT(mix.size(), 44u);
    EXPECT_EQ(mix.find_first_not_of('\0', 44), std::string::npos) << "sound played";

    // The course chosen, kept when the course menu is left.
    ASSERT_EQ(run({"ARG:courseMenu"}, "at 500 tap 222 93\nat 700 tap 45 304\nat 900 quit\n").exitCode, 0);
    EXPECT_EQ(linesOf(run({"ARG:courseMenu"}, "at 500 quit\n").events, "course").front(),
              "course name=pine_ridge");
    // The slot chosen on the load page.
    ASSERT_EQ(run({"ARG:loadGame"}, "at 500 tap 32 137\nat 700 quit\n").exitCode, 0);
    EXPECT_EQ(linesOf(run({"ARG:loadGame"}, "at 500 quit\n").events, "slot").front(), "slot selected=3");
    // Sound back on from the landscape page: its choice reaches the file the start-up reads.
    ASSERT_EQ(run({"--device", "landscape", "ARG:gsetting"}, "at 500 tap 44 60\nat 700 quit\n").exitCode, 0);
    EXPECT_NE(readText(folder + "/data/GUI/gsetting.properties")
                  .find("soundEffect= GUIType:checkboxGroup, selected:0"),
              std::string::npos);
}

TEST_F(FrontEndRun, TheManualIsOnlyNamedWhenThereIsNoDesktop) {
    // Close the note about direct video, then press Manual.
    const ProgramRun intro = run({"ARG:intro"}, "at 300 tap 187 194\nat 500 tap 120 263\nat 800 quit\n");
    ASSERT_EQ(intro.exitCode, 0) << intro.errors;
    const std::vector<std::string> manual = linesOf(intro.events, "manual");
    ASSERT_EQ(manual.size(), 1u) << intro.events;
    EXPECT_TRUE(manual[0].ends_with("/manual/index.htm")) << manual[0];
    EXPECT_TRUE(fs::exists(fs::path(QUILLET_BINARY_DIR) / "manual" / "index.htm"));
    EXPECT_TRUE(fs::exists(fs::path(QUILLET_BINARY_DIR) / "manual" / "pictures" / "hole.png"));
}

TEST_F(FrontEndRun, EveryScreenOnEveryShapeIsPhotographed) {
    const fs::path shots = fs::path(QUILLET_BINARY_DIR) / "screenshots" / "frontend";
    fs::create_directories(shots);
    struct Device {
        const char *name;
        int width, height;
    };
    const Device devices[] = {
        {"pocketpc", 240, 320}, {"landscape", 320, 240}, {"square", 240, 240}, {"vga-hires", 480, 640}};
    const std::vector<std::pair<std::string, std::string>> screens = {{"cover", "ARG:cover"},
                                                                      {"intro", "ARG:intro"},
                                                                      {"playerMenu", "ARG:playerMenu"},
                                                                      {"courseMenu", "ARG:courseMenu"},
                                                                      {"loadGame", "ARG:loadGame"},
                                                                      {"gsetting", "ARG:gsetting"},
                                                                      {"back", "ARG:back"},
                                                                      {"results", kResults}};
    // A screen does not switch pages: the runs of one device go side by side.
    for (const Device &device : devices) {
        std::vector<std::pair<int, std::string>> started;
        for (const auto &[screen, argument] : screens) {
            const fs::path file = shots / (screen + "-" + device.name + ".png");
            fs::remove(file);
            int pid = 0;
            const std::string at = start({"--device", device.name, argument},
                                         "at 600 shot " + file.string() + "\nat 700 quit\n", pid);
            started.emplace_back(pid, at);
        }
        for (size_t i = 0; i < screens.size(); ++i) {
            const fs::path file = shots / (screens[i].first + "-" + device.name + ".png");
            const ProgramRun shot =
                finished(started[i].second, quillet::testing::waitExit(started[i].first, 60000));
            SCOPED_TRACE(file.string());
            ASSERT_EQ(shot.exitCode, 0) << shot.errors;
            EXPECT_EQ(errorsBesidesCharacters(shot.errors), "");
            const auto picture = quillet::platform::readPngFile(file);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width, device.width);
            EXPECT_EQ(picture->height, device.height);
            // A page of the front end: many colours, the felt's green among them.
            std::set<std::uint32_t> colours(picture->pixels.begin(), picture->pixels.end());
            EXPECT_GT(colours.size(), 40u);
        }
    }
}

} // namespace
