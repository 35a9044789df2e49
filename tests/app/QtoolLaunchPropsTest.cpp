/*
 * Runs the built qtool and quillet programs through the shell and compares what they print with
 * fixed text. The qtool cases expose the results of the property, value-list and launch-argument
 * readers, and the quillet cases check the line that names the page before its window opens. Both
 * tests go through runProgram, which catches the two output streams in files of a scratch folder
 * and reads them back. The expected strings are therefore the programs' printed format and must
 * change along with it.
 */
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

namespace quillet {
namespace {

// A status of -1 means the program did not exit by itself, for example because a signal ended it.
struct Output {
    int status = -1;
    std::string out, err;
};

// Runs one of the programs with one argument quoted for the shell, its outputs caught in files of
// the folder.
Output runProgram(const testing::ScratchFolder &dir, const std::string &program, const std::string &command,
                  const std::string &argument) {
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string out = (dir.path() / "out").string(), err = (dir.path() / "err").string();
    // Only the argument is quoted. The command is left bare so that the shell splits "props
    // --variant L" into separate words. The two output files are overwritten by each run, so they
    // must be read before the next one.
    const int status = std::system((std::string(QUILLET_BINARY_DIR) + "/bin/" + program + " " + command +
                                    " " + quoted + " >" + out + " 2>" + err)
                                       .c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readText(out), testing::readText(err)};
}

TEST(Qtool, PropsValuesAndLaunchPrintWhatTheReadersMake) {
    testing::ScratchFolder dir;
    // Covers a comment line, a blank line, spaces around the equals sign, a {name} reference and a
    // trailing remark. The entry b=x=y splits at its first equals sign only.
    ASSERT_TRUE(testing::writeText(dir.path() / "page.properties",
                                   "# layout\nname=Bob\n\ngreeting = Hello {name}! // remark\nb=x=y\n"));
    // The variant is looked up next to the page under the suffix _L. Its output holds only
    // shape=wide, so the entries of the base page are not mixed in.
    ASSERT_TRUE(testing::writeText(dir.path() / "page_L.properties", "shape=wide\n"));
    const std::string file = (dir.path() / "page.properties").string();
    struct Case {
        std::string command, argument, out;
    } cases[] = {
        {"props", file, "name=Bob\ngreeting=Hello Bob!\nb=x=y\n"},
        {"props --variant L", file, "shape=wide\n"},
        {"values", "GUIType:checkboxGroup, text:Hello, world, selected:0",
         "GUIType:checkboxGroup\ntext:Hello, world\nselected:0\n"},
        {"values", "", ""},
        {"launch", "quillet", "form: template\npage: GamePage cover.properties\n"},
        {"launch", "quillet ARG:slot2", "form: slot\npage: GameCanvas\n"},
        {"launch", "ARG:round:results,name0:Ann,totalScore0:38,course:dune_links",
         "form: results\npage: GamePage congratulations.properties\n"},
        {"launch",
         "quillet ARG:course=dune_links,hole=3,CharacterSelected0=2,PlayerName0=Ann,PlayerScores0=4;5;3,"
         "CharacterSelected1=0,PlayerName1=x,PlayerScores1=0,CharacterSelected2=4,PlayerName2=Bob,"
         "PlayerScores2=1;2;3;4;5;6;7;8;9;10,CharacterSelected3=0,PlayerName3=x,PlayerScores3=0",
         "form: newhole\npage: GameCanvas\ncourse: dune_links\nhole: 3\n"
         "player 0: seat 0 character 2 name Ann scores 4;5;3;0;0;0;0;0;0\n"
         "player 1: seat 2 character 4 name Bob scores 1;2;3;4;5;6;7;8;9\n"},
        {"launch", "ARG:course=,hole=1", "form: newhole\npage: GamePage intro.properties\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command + " " + c.argument);
        const Output run = runProgram(dir, "qtool", c.command, c.argument);
        EXPECT_EQ(run.status, 0);
        // Compares the whole output. In the values case the piece " world" has no colon and
        // therefore stays part of the text before it.
        EXPECT_EQ(run.out, c.out);
    }

    // A missing file must fail with nothing on standard output, so a script reading it gets no
    // half result; the path appears among the errors.
    const Output missing = runProgram(dir, "qtool", "props", (dir.path() / "missing.properties").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("missing.properties"), std::string::npos);
}

TEST(Quillet, PrintsThePageItWouldOpen) {
    testing::ScratchFolder dir;
    struct Case {
        std::string options, argument, out;
    } cases[] = {
        {"", "", "opening template cover.properties\n"},
        {"", "ARG:intro", "opening template intro.properties\n"},
        {"", "ARG:slot4", "saved game slot4\n"},
        {"",
         "ARG:course=dune_links,hole=3,PlayerName0=Ann,PlayerScores0=0,CharacterSelected1=2,PlayerName1=Bob,"
         "PlayerScores1=0,CharacterSelected2=0,CharacterSelected3=0",
         "new hole 3 on course dune_links, 2 players\n"},
        {"", "ARG:round:results,name0:Ann,totalScore0:38,course:dune_links",
         "results of course dune_links, 1 player, template congratulations.properties\n"},
    };
    // The program goes on to open its window after the line; one headless frame in a window registry
    // of the test's own is enough.
    quillet::testing::useOwnFolders(dir.path().string());
    // The first case passes an empty word, not a missing one, and that too opens the cover.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        const Output result = runProgram(dir, "quillet", "--headless --frames 1 " + c.options, c.argument);
        EXPECT_EQ(result.status, 0) << result.err;
        // Keeps just the first line with its line break. If nothing was printed, find gives npos,
        // adding 1 wraps to 0, and the empty string fails the comparison.
        EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), c.out);
    }
    const Output help = runProgram(dir, "quillet", "--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--help"), std::string::npos);
    EXPECT_NE(help.out.find("ARG:"), std::string::npos);
}

} // namespace
} // namespace quillet
