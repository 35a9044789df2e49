// What quillet opens for each form of its launch argument, run headless: a hole of a round, a template
// page, the gallery and the demonstration page each by its own argument.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quillet {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out, errors;
};

ProgramRun runQuillet(const std::string &name, const std::string &argument,
                      const std::vector<std::string> &options = {}) {
    ProgramRun run;
    const std::string folder = testing::freshFolder("start-" + name);
    if (folder.empty())
        return run;
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    std::vector<std::string> arguments = {testing::quilletPath(), "--headless", "--frames", "3"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (!argument.empty())
        arguments.push_back(argument);
    const int pid = testing::spawnLogged(arguments, folder + "/errors.txt", folder + "/out.txt");
    if (pid <= 0)
        return run;
    run.exitCode = testing::waitExit(pid, 60000);
    run.out = testing::readText(folder + "/out.txt");
    run.errors = testing::readText(folder + "/errors.txt");
    return run;
}

std::string firstLine(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

TEST(StartPages, EachFormOfTheArgumentOpensItsPage) {
    const std::string hole = "ARG:course=willow_park,hole=2,CharacterSelected0=3,PlayerName0=Ann,"
                             "PlayerScores0=4;0;0;0;0;0;0;0;0,CharacterSelected1=0,PlayerName1=dummy,"
                             "PlayerScores1=0;0;0;0;0;0;0;0;0,CharacterSelected2=2,PlayerName2=Bea,"
                             "PlayerScores2=5;0;0;0;0;0;0;0;0,CharacterSelected3=0,PlayerName3=dummy,"
                             "PlayerScores3=0;0;0;0;0;0;0;0;0";
    const ProgramRun game = runQuillet("hole", hole);
    EXPECT_EQ(game.exitCode, 0);
    EXPECT_EQ(firstLine(game.out), "new hole 2 on course willow_park, 2 players");
    // The hole loads without telling the player of a missing or broken file (a course's ambient
    // sound is made by the content of its own).
    for (const char *told : {"not correct", "Can not find the template", "intro"})
        EXPECT_EQ(game.errors.find(told), std::string::npos) << game.errors;

    // A front-end page opens its template without a word to the player; one whose template is not
    // there is named by the template loader.
    const ProgramRun intro = runQuillet("intro", "ARG:intro");
    EXPECT_EQ(intro.exitCode, 0);
    EXPECT_EQ(firstLine(intro.out), "opening template intro.properties");
    EXPECT_EQ(intro.errors, "");
    const ProgramRun missing = runQuillet("missing", "ARG:nowhere");
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_NE(missing.errors.find("Can not find the template file"), std::string::npos) << missing.errors;
    EXPECT_NE(missing.errors.find("nowhere.properties"), std::string::npos) << missing.errors;

    // Without an argument the cover opens.
    const ProgramRun cover = runQuillet("cover", "");
    EXPECT_EQ(cover.exitCode, 0);
    EXPECT_EQ(firstLine(cover.out), "opening template cover.properties");
    EXPECT_EQ(cover.errors, "");

    // The gallery and the demonstration page by their own arguments.
    const ProgramRun gallery = runQuillet("gallery", "ARG:gallery");
    EXPECT_EQ(gallery.exitCode, 0);
    EXPECT_EQ(gallery.errors, "");
    for (const char *demo : {"ARG:demo:2", "ARG:demo"}) {
        const ProgramRun run = runQuillet(std::string("demo") + (demo[8] ? "2" : ""), demo);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errors.find("Can not find the template file"), std::string::npos) << run.errors;
    }
}

// The module player is the largest set of libraries the program has: a page without music (the player
// menu) never loads it, and the demonstration page loads it once its song is first mixed (the sound is
// written to a file here, so the null output mixes it). The dynamic loader names every file it opens.
TEST(StartPages, OnlyAPageThatPlaysMusicLoadsTheModulePlayer) {
    ::setenv("LD_DEBUG", "files", 1);
    const ProgramRun intro = runQuillet("silent", "ARG:playerMenu", {"--frames", "10"});
    const std::string sound = ::testing::TempDir() + "start-pages-demo.wav";
    const ProgramRun demo = runQuillet("music", "ARG:demo:1", {"--frames", "100", "--audio-out", sound});
    ::unsetenv("LD_DEBUG");
    EXPECT_EQ(intro.exitCode, 0);
    EXPECT_EQ(demo.exitCode, 0);
    EXPECT_NE(intro.errors.find("libpango"), std::string::npos) << "the loader's report is there";
    EXPECT_EQ(intro.errors.find("libopenmpt"), std::string::npos);
    EXPECT_NE(demo.errors.find("libopenmpt"), std::string::npos);
}

} // namespace
} // namespace quillet
