// Every qtool subcommand explains itself: --help prints its usage and what its output means, and
// ends well; the list of subcommands comes from qtool's own usage, so a new one is checked too.
#include "support/RunQtool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quillet::testing {
namespace {

TEST(QtoolHelp, EverySubcommandAnswersHelp) {
    const QtoolRun list = runQtool("--help");
    ASSERT_EQ(list.status, 0);
    std::vector<std::string> names;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  qtool ", 0) == 0)
            names.push_back(line.substr(8, line.find(' ', 8) - 8));
    ASSERT_GE(names.size(), 13u) << list.out;
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        for (const char *ask : {"--help", "-h"}) {
            const QtoolRun help = runQtool(name + " " + ask);
            EXPECT_EQ(help.status, 0);
            EXPECT_EQ(help.out.rfind("usage: qtool " + name, 0), 0u) << help.out;
            // The usage line, a blank line, then at least one line that says what comes out.
            EXPECT_NE(help.out.find("\n\n"), std::string::npos) << help.out;
            EXPECT_NE(help.out.find("exit code"), std::string::npos) << help.out;
        }
    }
}

// A model the game cannot find is named once, as the user wrote its path.
TEST(QtoolHelp, ErrorsNameTheFileAsGiven) {
    const QtoolRun render = runQtool("render /nonexistent/folder/hole.3ds --out /nonexistent/x.png", "2>&1");
    EXPECT_EQ(render.status, 1);
    EXPECT_NE(render.out.find("'/nonexistent/folder/hole.3ds'"), std::string::npos) << render.out;
    EXPECT_EQ(render.out.find("//"), std::string::npos) << render.out;
    EXPECT_EQ(render.out.find("Error: Error:"), std::string::npos) << render.out;
}

} // namespace
} // namespace quillet::testing
