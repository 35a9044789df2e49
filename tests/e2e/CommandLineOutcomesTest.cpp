// The program's command line as a user meets it: a file it was asked to write and could not, a script
// that is not a script, options that landed in the launch argument. Each run says so, and its exit
// code tells a calling script the same.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string firstLine(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program in a folder of its own, which is also its runtime, data and temporary folder.
Outcome runQuillet(const std::string &folder, const std::vector<std::string> &arguments) {
    ::setenv("QUILLET_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    std::filesystem::create_directories(folder + "/runtime");
    std::filesystem::create_directories(folder + "/tmp");
    std::vector<std::string> all{quillet::testing::quilletPath()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const int pid = quillet::testing::spawnLogged(all, folder + "/err.txt", folder + "/out.txt");
    Outcome outcome;
    if (pid > 0)
        outcome.exitCode = quillet::testing::waitExit(pid, 60000);
    outcome.out = quillet::testing::readText(folder + "/out.txt");
    outcome.err = quillet::testing::readText(folder + "/err.txt");
    return outcome;
}

// Nothing of a run is left once it has ended: no process (the test takes over orphans, so it would
// see one), no window in the registry, no extracted files.
void expectNothingLeft(const std::string &folder) {
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/runtime"));
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/tmp"));
}

TEST(CommandLine, FailedOutputsBadScriptsAndMisplacedOptionsAreReported) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string folder = quillet::testing::freshFolder("command-line");
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder + "/scripts");
    ASSERT_TRUE(quillet::testing::writeText(folder + "/big.txt", ""));
    std::filesystem::resize_file(folder + "/big.txt",
                                 (16u << 20) + 1 /* one byte over the limit of a file read */);
    ASSERT_EQ(::mkfifo((folder + "/fifo.txt").c_str(), 0600), 0);
    const std::string cover = "opening template cover.properties";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out; // the first line of the standard output
        std::string err; // a line the error output must hold; empty: none is asked for
    } cases[] = {
        {{"--headless", "--frames", "2", "--audio-out", folder + "/ok.wav", "--shot-at", "0",
          folder + "/ok.png"},
         0,
         cover,
         ""},
        {{"--headless", "--frames", "2", "--audio-out", "/dev/full"},
         1,
         cover,
         "quillet: cannot write the sound to /dev/full: No space left on device"},
        {{"--headless", "--frames", "2", "--audio-out", folder + "/missing/a.wav"},
         1,
         cover,
         "quillet: cannot write the sound to " + folder + "/missing/a.wav"},
        {{"--headless", "--frames", "2", "--shot-at", "0", folder + "/missing/g.png"},
         1,
         cover,
         "quillet: cannot write the screenshot " + folder + "/missing/g.png"},
        {{"--headless", "--frames", "2", "--script", "/dev/zero"},
         2,
         "",
         "quillet: cannot read the script /dev/zero: it is not a regular file"},
        {{"--headless", "--frames", "2", "--script", folder + "/fifo.txt"},
         2,
         "",
         "quillet: cannot read the script " + folder + "/fifo.txt: it is not a regular file"},
        {{"--headless", "--frames", "2", "--script", folder + "/scripts"},
         2,
         "",
         "quillet: cannot read the script " + folder + "/scripts: it is a folder, not a file"},
        {{"--headless", "--frames", "2", "--script", folder + "/big.txt"},
         2,
         "",
         "quillet: cannot read the script " + folder + "/big.txt: it is larger than the limit of 16 MiB"},
        {{"--headless", "--frames", "many"},
         2,
         "",
         "quillet: --frames needs a number from 0 to 1099511627776, not 'many'"},
        {{"--help"}, 0, "usage: quillet [options] [ARG:launch-argument]", ""},
        // --frames travels to the page the tap opens, which ends by it and not by the script's end.
        {{"--headless", "--frames", "60", "--script", folder + "/tap.txt"}, 0, cover, ""},
        // No frames, no script: the page that cannot open ends after the bound of virtual time.
        {{"--headless", "ARG:no_such_page"},
         0,
         "opening template no_such_page.properties",
         "quillet: a headless run without --frames or --script ends after 300 s of virtual time; closing "
         "the window"},
        {{"--headless", "--frames", "5", "ARG:no_such_page"},
         0,
         "opening template no_such_page.properties",
         "quillet: no frame was shown for 300 s of virtual time; closing the window"},
        {{"--headless", "--frames", "2", "ARG:intro", "--shot-at", "100", "g.png"},
         0,
         "opening template intro --shot-at 100 g.png.properties",
         "quillet: warning: the launch argument 'intro --shot-at 100 g.png' holds what looks like an option; "
         "everything after ARG: is the launch argument, so put options before it"},
    };
    ASSERT_TRUE(quillet::testing::writeText(folder + "/tap.txt", "at 500 tap 120 160\n"));
    for (const auto &c : cases) {
        std::string line;
        for (const auto &a : c.arguments)
            line += " " + a;
        SCOPED_TRACE(line);
        const Outcome run = runQuillet(folder, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(firstLine(run.out), c.out);
        if (!c.err.empty()) {
            EXPECT_NE(("\n" + run.err).find("\n" + c.err + "\n"), std::string::npos) << run.err;
        }
        expectNothingLeft(folder);
    }
    const Outcome tapped =
        runQuillet(folder, {"--headless", "--frames", "60", "--script", folder + "/tap.txt"});
    EXPECT_NE(tapped.out.find("opening template demo:2.properties"), std::string::npos);
    EXPECT_EQ(tapped.err.find("closing the window"), std::string::npos) << tapped.err;
    // The run that could write its files wrote them whole.
    EXPECT_GT(std::filesystem::file_size(folder + "/ok.wav"), 44u);
    EXPECT_GT(std::filesystem::file_size(folder + "/ok.png"), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/g.png"));
}

} // namespace

namespace {

TEST(CommandLine, WithoutItsResourcesTheProgramSaysWhereItLookedAndEnds) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string folder = quillet::testing::freshFolder("no-resources");
    ASSERT_FALSE(folder.empty());
    // The program alone in a bin folder, as after copying only the build's program somewhere.
    std::filesystem::create_directories(folder + "/bare/bin");
    std::error_code error;
    std::filesystem::create_hard_link(quillet::testing::quilletPath(), folder + "/bare/bin/quillet", error);
    if (error)
        std::filesystem::copy_file(quillet::testing::quilletPath(), folder + "/bare/bin/quillet");
    ::setenv("QUILLET_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    std::filesystem::create_directories(folder + "/runtime");
    std::filesystem::create_directories(folder + "/tmp");
    const int pid = quillet::testing::spawnLogged({folder + "/bare/bin/quillet", "--headless"},
                                                  folder + "/err.txt", folder + "/out.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(quillet::testing::waitExit(pid, 20000), 3);
    EXPECT_EQ(quillet::testing::readText(folder + "/err.txt"),
              "[Error] The game's resources are missing: there is no folder " + folder +
                  "/bare/resources.\nBuild the game with ./play.sh, or reinstall it.\n");
    expectNothingLeft(folder);
}

// A box nobody answers ("answer never") holds the main thread: a stop signal still ends the program,
// and its window and extracted files go with it.
TEST(CommandLine, AStopSignalEndsTheProgramWhileAMessageBoxIsOpen) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string folder = quillet::testing::freshFolder("box-signal");
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(quillet::testing::writeText(folder + "/never.txt", "answer never\n"));
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ::setenv("QUILLET_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
        ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
        ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
        std::filesystem::create_directories(folder + "/runtime");
        std::filesystem::create_directories(folder + "/tmp");
        // The missing template's box comes once the window is up and the archives are open.
        const int pid = quillet::testing::spawnLogged({quillet::testing::quilletPath(), "--headless",
                                                       "--script", folder + "/never.txt", "ARG:no_such_page"},
                                                      folder + "/err.txt", folder + "/out.txt");
        ASSERT_GT(pid, 0);
        for (int i = 0;
             i < 4000 && quillet::testing::readText(folder + "/err.txt").find("[Error]") == std::string::npos;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(quillet::testing::readText(folder + "/err.txt").find("[Error] Can not find the template"),
                  std::string::npos);
        EXPECT_FALSE(std::filesystem::is_empty(folder + "/runtime")); // the window is registered
        ::kill(pid, signal);
        EXPECT_EQ(quillet::testing::waitExit(pid, 20000), 128 + signal);
        expectNothingLeft(folder);
    }
}

} // namespace
