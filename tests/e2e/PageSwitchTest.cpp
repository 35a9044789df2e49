// The program itself, headless, switching pages: each switch starts the next process, which ends the
// one before it.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <filesystem>
#include <map>

using quillet::testing::Ended;
using quillet::testing::reapAll;

TEST(PageSwitch, FiveSwitchesEndWithTheLastPageAndNothingLeftBehind) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string folder = quillet::testing::freshFolder("page-switch");
    ASSERT_FALSE(folder.empty());
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
    // Taps and Return take turns; the sixth process quits on its own.
    std::string script;
    for (int process = 1; process <= 5; ++process)
        script += "process " + std::to_string(process) +
                  (process % 2 ? "\nat 2500 tap 120 160\n" : "\nat 2500 key down 13\nat 2520 key up 13\n");
    script += "process 6\nat 2500 shot " + folder + "/last.png\nat 2600 quit\n";
    quillet::testing::writeText(folder + "/script.txt", script);

    const int first = quillet::testing::spawnLogged(
        {quillet::testing::quilletPath(), "--headless", "--script", folder + "/script.txt"},
        folder + "/errors.txt");
    ASSERT_GT(first, 0);
    const std::vector<Ended> ended = reapAll(6, 60000);
    EXPECT_TRUE(reapAll(1, 300).empty()); // and no seventh

    ASSERT_EQ(ended.size(), 6u) << quillet::testing::readText(folder + "/errors.txt");
    EXPECT_EQ(ended.front().pid, first); // the first page ends first, ended by the second
    for (const Ended &e : ended)
        EXPECT_EQ(e.exitCode, 0) << "process " << e.pid;
    EXPECT_TRUE(std::filesystem::exists(folder + "/last.png")); // the sixth page came up
    EXPECT_EQ(quillet::testing::readText(folder + "/errors.txt"), "");
    // Neither extraction folders nor windows of ended processes remain.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "script.txt" || name == "errors.txt" || name == "last.png") << entry.path();
    }
}
