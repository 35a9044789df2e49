// The program's command line as a user meets it: a file it was asked to write and could not, a script
// that is not a script, options that landed in the launch argument. Each run says so, and its exit
// code tells a calling script the same.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>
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

TEST(CommandLine, FailedOutputsBadScriptsAndMisplacedOptionsAreReported) {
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
        {{"--headless", "--frames", "2", "ARG:intro", "--shot-at", "100", "g.png"},
         0,
         "opening template intro --shot-at 100 g.png.properties",
         "quillet: warning: the launch argument 'intro --shot-at 100 g.png' holds what looks like an option; "
         "everything after ARG: is the launch argument, so put options before it"},
    };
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
    }
    // The run that could write its files wrote them whole.
    EXPECT_GT(std::filesystem::file_size(folder + "/ok.wav"), 44u);
    EXPECT_GT(std::filesystem::file_size(folder + "/ok.png"), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/g.png"));
}

} // namespace
