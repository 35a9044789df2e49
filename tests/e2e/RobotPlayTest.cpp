// The whole program headless, played through its inputs: the robot plays the first hole of each
// course with two players and the round moves on to hole 2; the same seed gives the same game; and a
// script of keys aims left or right and sets the power that the strike shows.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace qt = quillet::testing;

// One line of the event log: its name and its key=value words.
struct Event {
    std::string name;
    std::map<std::string, std::string> values;
    double number(const std::string &key) const { return std::stod(values.at(key)); }
};

std::vector<Event> readEvents(const std::string &text) {
    std::vector<Event> events;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Event e;
        words >> e.name;
        for (std::string word; words >> word;) {
            const size_t eq = word.find('=');
            EXPECT_NE(eq, std::string::npos) << line;
            if (eq != std::string::npos)
                e.values[word.substr(0, eq)] = word.substr(eq + 1);
        }
        events.push_back(e);
    }
    return events;
}

std::vector<Event> named(const std::vector<Event> &events, const std::string &name) {
    std::vector<Event> found;
    for (const Event &e : events)
        if (e.name == name)
            found.push_back(e);
    return found;
}

constexpr const char *kNoStrokes = "0;0;0;0;0;0;0;0;0";

std::string holeOne(const std::string &course, int players) {
    std::string argument = "ARG:course=" + course + ",hole=1";
    for (int seat = 0; seat < 4; ++seat) {
        const bool taken = seat < players;
        argument += ",CharacterSelected" + std::to_string(seat) + "=" +
                    (taken ? std::to_string(seat + 1) : "0") + ",PlayerName" + std::to_string(seat) + "=" +
                    (taken ? "P" + std::to_string(seat) : "dummy") + ",PlayerScores" + std::to_string(seat) +
                    "=" + kNoStrokes;
    }
    return argument;
}

struct GameRun {
    std::vector<qt::Ended> ended;
    std::string events, errors;
};

// Starts a headless run in a folder of its own (runtime, data and temporary folders inside it);
// returns the folder.
std::string startRun(const std::string &name, std::vector<std::string> arguments,
                     const std::string &script = "") {
    const std::string folder = qt::freshFolder(name);
    EXPECT_FALSE(folder.empty());
    for (const char *sub : {"/runtime", "/data", "/tmp"})
        std::filesystem::create_directories(folder + sub);
    ::setenv("QUILLET_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    std::vector<std::string> all{qt::quilletPath(), "--headless", "--events", folder + "/events.txt"};
    if (!script.empty()) {
        qt::writeText(folder + "/script.txt", script);
        all.insert(all.end(), {"--script", folder + "/script.txt"});
    }
    all.insert(all.end(), arguments.begin(), arguments.end());
    EXPECT_GT(qt::spawnLogged(all, folder + "/errors.txt"), 0);
    return folder;
}

GameRun finished(const std::string &folder, std::vector<qt::Ended> ended) {
    return {std::move(ended), qt::readText(folder + "/events.txt"), qt::readText(folder + "/errors.txt")};
}

// A run followed to its end: the program started waits for the last page of the run and returns its
// exit code; as the parent that takes over orphans, the test would see any process left besides.
GameRun runGame(const std::string &name, std::vector<std::string> arguments, const std::string &script = "") {
    const std::string folder = startRun(name, std::move(arguments), script);
    GameRun run = finished(folder, qt::reapAll(1, 280000));
    EXPECT_TRUE(qt::reapAll(1, 200).empty()) << "a process of the run was left behind";
    return run;
}

class RobotRound : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
};

TEST_P(RobotRound, PlaysTheFirstHoleToItsEndAndTheRoundGoesOnToHoleTwo) {
    const std::string course = GetParam();
    // The hole, the next hole (where the robot quits), and the intro page it closes.
    const GameRun run = runGame("robot-" + course, {"--seed", "3", "--autoplay", "--autoplay-holes", "1",
                                                    "--frames", "20000", holeOne(course, 2)});
    ASSERT_EQ(run.ended.size(), 1u) << run.errors;
    for (const qt::Ended &e : run.ended)
        EXPECT_EQ(e.exitCode, 0) << run.errors;
    const std::vector<Event> events = readEvents(run.events);
    const std::vector<Event> holes = named(events, "hole");
    ASSERT_EQ(holes.size(), 2u) << run.events;
    EXPECT_EQ(holes[0].values.at("course"), course);
    EXPECT_EQ(holes[0].values.at("hole"), "1");
    EXPECT_EQ(holes[0].values.at("players"), "2");
    EXPECT_EQ(holes[0].values.at("strokes"), "0,0");
    // Both players hole out, each after as many strikes and penalties as it was counted.
    std::map<std::string, int> strikes, penalties, holed;
    for (const Event &e : events) {
        if (e.name == "strike")
            ++strikes[e.values.at("player")];
        if (e.name == "penalty")
            ++penalties[e.values.at("player")];
        if (e.name == "holed")
            holed[e.values.at("player")] = int(e.number("strokes"));
    }
    ASSERT_EQ(holed.size(), 2u) << run.events;
    for (const auto &[player, strokes] : holed)
        EXPECT_EQ(strokes, strikes[player] + penalties[player]) << "player " << player;
    EXPECT_EQ(named(events, "finished").size(), 1u);
    // The next process starts hole 2 with both stroke counts.
    EXPECT_EQ(holes[1].values.at("hole"), "2");
    EXPECT_EQ(holes[1].values.at("players"), "2");
    EXPECT_EQ(holes[1].values.at("strokes"), std::to_string(holed["0"]) + "," + std::to_string(holed["1"]));
    // Every turn begins where the player's last ball came to rest, or on the tee.
    for (const Event &turn : named(events, "turn"))
        EXPECT_NE(turn.values.at("lie"), "C");
}

INSTANTIATE_TEST_SUITE_P(Courses, RobotRound, ::testing::Values("north_links", "pine_ridge", "willow_park"));

TEST(RobotSeed, TheSameSeedPlaysTheSameGameAnotherSeedAnother) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // A bounded piece of play: the window closes after so many frames. The three run side by side.
    const std::vector<std::string> seeds = {"21", "21", "22"};
    std::vector<std::string> folders;
    for (size_t i = 0; i < seeds.size(); ++i)
        folders.push_back(startRun("seed-" + std::to_string(i), {"--seed", seeds[i], "--autoplay", "--frames",
                                                                 "1500", holeOne("pine_ridge", 2)}));
    const std::vector<qt::Ended> ended = qt::reapAll(seeds.size(), 280000);
    ASSERT_EQ(ended.size(), seeds.size());
    for (const qt::Ended &e : ended)
        EXPECT_EQ(e.exitCode, 0);
    const GameRun first = finished(folders[0], {}), again = finished(folders[1], {}),
                  other = finished(folders[2], {});
    EXPECT_GE(named(readEvents(first.events), "rest").size(), 2u) << first.events;
    EXPECT_EQ(first.events, again.events);
    EXPECT_NE(first.events, other.events);
}

TEST(ScriptedShot, ArrowKeysAimLeftOrRightAndHoldingDownSetsThePower) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The frame clock settles in the first seconds; then the arrow key is held, Down held for 0.8 s,
    // and the swing begun by Down again (the left shot) or by a tap on the ruler (the right shot; the
    // ruler's middle on the portrait screen).
    auto shoot = [](const std::string &name, int arrow) {
        const std::string a = std::to_string(arrow);
        const std::string swing =
            arrow == 37 ? "at 9900 key down 40\nat 10000 key up 40\n" : "at 9900 tap 120 261\n";
        const std::string script = "at 8000 key down " + a + "\nat 8800 key up " + a +
                                   "\nat 9000 key down 40\nat 9800 key up 40\n" + swing;
        return runGame(name, {"--seed", "5", "--frames", "1200", holeOne("north_links", 1)}, script);
    };
    double x[2] = {}, z[2] = {}, power[2] = {};
    const int arrows[2] = {37, 39};
    for (int i = 0; i < 2; ++i) {
        const GameRun run = shoot(i == 0 ? "shot-left" : "shot-right", arrows[i]);
        ASSERT_EQ(run.ended.size(), 1u) << run.errors;
        const std::vector<Event> events = readEvents(run.events);
        const std::vector<Event> strikes = named(events, "strike"), rests = named(events, "rest"),
                                 turns = named(events, "turn");
        ASSERT_EQ(strikes.size(), 1u) << run.events;
        ASSERT_EQ(rests.size(), 1u) << run.events;
        // 20 frames held from nothing at 3 per cent a frame, less what fell back before the second press.
        EXPECT_EQ(strikes[0].values.at("club"), "Wood");
        EXPECT_GE(strikes[0].number("power"), 30);
        EXPECT_LE(strikes[0].number("power"), 57);
        power[i] = strikes[0].number("power");
        x[i] = rests[0].number("x") - turns[0].number("x");
        z[i] = rests[0].number("z") - turns[0].number("z");
    }
    // Right turns the heading from +z towards +x: from the ball aimed left, the ball aimed right lies
    // that way round.
    // The tap begins the swing at once, the key at the next frame: one frame of fall-back apart.
    EXPECT_NEAR(power[0], power[1], 8.0);
    EXPECT_GT(z[0] * x[1] - x[0] * z[1], 0.0) << x[0] << "," << z[0] << " " << x[1] << "," << z[1];
}

} // namespace
