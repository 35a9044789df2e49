// The program itself, headless, switching pages: each switch starts the next process, which ends the
// window of the one before it; the first process waits for the last and ends with it.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

namespace {

struct Ended {
    int pid = 0;
    int exitCode = 0;
};

// Every process of the run, the first and those it started in turn (they become ours when their
// parent ends), in the order they end. Stops after `expected` or the timeout.
std::vector<Ended> reapAll(std::size_t expected, int timeoutMilliseconds) {
    std::vector<Ended> ended;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (ended.size() < expected && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0)
            ended.push_back({pid, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)});
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended;
}

// The folder's entries other than the given ones: windows, sockets or extraction folders left behind.
std::vector<std::string> leftIn(const std::string &folder, const std::vector<std::string> &expected) {
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(entry.path().string());
    }
    return left;
}

// As the parent that takes over orphans, the test sees every process the run left: none must be.
bool noProcessLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

TEST(PageSwitch, FiveSwitchesEndWithTheLastPageAndNothingLeftBehind) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string folder = quillet::testing::freshFolder("page-switch");
    ASSERT_FALSE(folder.empty());
    quillet::testing::useOwnFolders(folder);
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
    // The program we started stays until the last page has ended, and ends with its code.
    const std::vector<Ended> ended = reapAll(1, 60000);
    ASSERT_EQ(ended.size(), 1u) << quillet::testing::readText(folder + "/errors.txt");
    EXPECT_EQ(ended.front().pid, first);
    EXPECT_EQ(ended.front().exitCode, 0);
    EXPECT_TRUE(noProcessLeft());
    EXPECT_TRUE(std::filesystem::exists(folder + "/last.png")); // the sixth page came up
    EXPECT_EQ(quillet::testing::readText(folder + "/errors.txt"), "");
    // Neither extraction folders nor windows of ended processes remain.
    EXPECT_EQ(leftIn(folder, {"script.txt", "errors.txt", "last.png", "data"}), std::vector<std::string>());
}

TEST(PageSwitch, AScriptedChainWithoutFramesEndsByItselfAndStopsWhenTold) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string folder = quillet::testing::freshFolder("page-switch-end");
    ASSERT_FALSE(folder.empty());
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
    // Three switches; the fourth process has no lines of its own, so its script is over at once.
    quillet::testing::writeText(folder + "/chain.txt", "process 1\nat 2500 tap 120 160\nprocess 2\n"
                                                       "at 2500 key down 13\nat 2520 key up 13\n"
                                                       "process 3\nat 2500 tap 120 160\n");
    const std::vector<std::string> expected = {"chain.txt", "errors.txt", "out.txt", "data"};
    const int chain = quillet::testing::spawnLogged(
        {quillet::testing::quilletPath(), "--headless", "--script", folder + "/chain.txt"},
        folder + "/errors.txt", folder + "/out.txt");
    ASSERT_GT(chain, 0);
    EXPECT_EQ(quillet::testing::waitExit(chain, 60000), 0);
    EXPECT_TRUE(noProcessLeft());
    EXPECT_EQ(quillet::testing::readText(folder + "/out.txt"),
              "opening template cover.properties\nopening template demo:2.properties\n"
              "opening template demo:3.properties\nopening template demo:4.properties\n");
    EXPECT_EQ(quillet::testing::readText(folder + "/errors.txt"),
              "quillet: the script has no more input for process 4 after 0 ms; closing the window\n");
    EXPECT_EQ(leftIn(folder, expected), std::vector<std::string>());

    // A signal to the program we started reaches the page on the screen, whichever process shows it.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const int owner =
            quillet::testing::spawnLogged({quillet::testing::quilletPath(), "--headless", "--frames",
                                           "100000000", "--script", folder + "/chain.txt"},
                                          folder + "/errors.txt", folder + "/out.txt");
        ASSERT_GT(owner, 0);
        for (int i = 0;
             i < 6000 && quillet::testing::readText(folder + "/out.txt").find("demo:2") == std::string::npos;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(quillet::testing::readText(folder + "/out.txt").find("demo:2"), std::string::npos);
        ::kill(owner, signal);
        EXPECT_EQ(quillet::testing::waitExit(owner, 20000), 128 + signal);
        EXPECT_TRUE(noProcessLeft());
        EXPECT_EQ(leftIn(folder, expected), std::vector<std::string>());
    }
}
