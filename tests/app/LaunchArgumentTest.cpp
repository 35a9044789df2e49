/*
 * Exercises the launch argument from both sides: the readers that find it on a command line, sort
 * it into a form and decide the start page, and the writers that build it for a following run.
 * Most writer output is fed straight back into decideStartUp, so the format has to change on both
 * sides together. Player names get the hardest treatment, because they travel unescaped inside
 * comma lists and property files. The last test covers start-up facts that do not come from the
 * argument: the sound setting, the GUI folder and the command line options.
 */
#include "app/LaunchArgument.h"
#include "app/StartUp.h"
#include "framework/PropertyTable.h"
#include "platform/files.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillet {
namespace {

namespace fs = std::filesystem;

// Seats 1 and 3 have character 0 and so are empty, although they carry names and scores. The taken
// seats have three and eleven scores, one list shorter and one longer than the nine a player
// keeps.
const std::u16string kTwoPlayers =
    u"course=dune_links,hole=3,CharacterSelected0=2,PlayerName0=Ann,PlayerScores0=4;5;3,"
    u"CharacterSelected1=0,PlayerName1=Seat 2,PlayerScores1=0;0;0;0;0;0;0;0;0,"
    u"CharacterSelected2=4,PlayerName2=Bob,PlayerScores2=1;2;3;4;5;6;7;8;9;10;11,"
    u"CharacterSelected3=0,PlayerName3=dummy,PlayerScores3=0;0;0;0;0;0;0;0;0";

// Pins the precedence between forms as well as the search. "course=a,slot=2" is a new hole
// although it contains "slot", while a results list with a player called "slotty" is taken for a
// saved game. The argument runs from the first ARG: to the end of the line, so a second ARG: stays
// part of its text, and without ARG: the answer is "cover".
TEST(LaunchArgument, FindsTheArgumentAndItsForm) {
    struct Case {
        std::u16string commandLine, argument;
        LaunchForm form;
    } cases[] = {
        {u"", u"cover", LaunchForm::Template},
        {u"--headless", u"cover", LaunchForm::Template},
        {u"ARG:intro", u"intro", LaunchForm::Template},
        {u"--device x ARG:intro ARG:other", u"intro ARG:other", LaunchForm::Template},
        {u"ARG:slot3", u"slot3", LaunchForm::Slot},
        {u"ARG:round:results,name0:A,totalScore0:40,course:c",
         u"round:results,name0:A,totalScore0:40,course:c", LaunchForm::Results},
        {u"ARG:course=a,slot=2", u"course=a,slot=2", LaunchForm::NewHole},
        {u"ARG:round:results,name0:slotty,course:c", u"round:results,name0:slotty,course:c",
         LaunchForm::Slot},
        {u"ARG:intro\nrest", u"intro", LaunchForm::Template},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.commandLine));
        EXPECT_EQ(findLaunchArgument(c.commandLine), c.argument);
        // Classifies the expected text, not the one just found, so a failure in the search does
        // not also show up as a failure of the form.
        EXPECT_EQ(classifyLaunchArgument(c.argument), c.form);
    }
}

// Follows whole command lines to a page. Two fallbacks differ: no argument opens the cover, while
// an argument of the new-hole form that cannot be played opens the intro. In the last case the
// four seats are 0, which leaves a hole without players.
TEST(LaunchArgument, StartUpDecision) {
    struct Case {
        std::u16string commandLine;
        StartPage page;
        std::u16string templateName, description;
    } cases[] = {
        {u"", StartPage::TemplatePage, u"cover.properties", u"opening template cover.properties"},
        {u"ARG:intro", StartPage::TemplatePage, u"intro.properties", u"opening template intro.properties"},
        {u"ARG:round:results,name0:Ann,totalScore0:38,name1:Bob,totalScore1:41,course:dune_links",
         StartPage::TemplatePage, u"congratulations.properties",
         u"results of course dune_links, 2 players, template congratulations.properties"},
        {u"ARG:slot5", StartPage::SavedGame, u"", u"saved game slot5"},
        {u"ARG:" + kTwoPlayers, StartPage::NewHole, u"", u"new hole 3 on course dune_links, 2 players"},
        // Arguments the program never writes cannot start a hole.
        {u"ARG:hole=2,CharacterSelected0=1,PlayerName0=A,PlayerScores0=0,course=", StartPage::TemplatePage,
         u"intro.properties", u"opening template intro.properties"},
        {u"ARG:course=c,hole=x,PlayerName0=A,PlayerScores0=0", StartPage::TemplatePage, u"intro.properties",
         u""},
        {u"ARG:course=c,hole=10,PlayerName0=A,PlayerScores0=0", StartPage::TemplatePage, u"intro.properties",
         u""},
        {u"ARG:course=c,CharacterSelected0=1,PlayerScores0=0", StartPage::TemplatePage, u"intro.properties",
         u""},
        {u"ARG:course=c,CharacterSelected0=0,CharacterSelected1=0,CharacterSelected2=0,CharacterSelected3=0",
         StartPage::TemplatePage, u"intro.properties", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.commandLine));
        const StartUpDecision decision = decideStartUp(c.commandLine);
        EXPECT_EQ(decision.page, c.page);
        EXPECT_EQ(decision.templateName, c.templateName);
        // An empty description in the table means it is not compared; the page and the template
        // still are.
        if (!c.description.empty()) {
            EXPECT_EQ(describeStartUp(decision), c.description);
        }
    }
}

TEST(LaunchArgument, NewHoleSeatsAndPlayers) {
    const NewHoleArgument round = parseNewHoleArgument(kTwoPlayers);
    EXPECT_EQ(round.course, u"dune_links");
    EXPECT_EQ(round.hole, 3);
    // Fatal on purpose: the lines below index players, which would run past the end if fewer were
    // read.
    ASSERT_EQ(round.numberOfActivePlayers(), 2);
    EXPECT_EQ(round.players[0].seat, 0);
    EXPECT_EQ(round.players[0].name, u"Ann");
    // The text holds only 4;5;3, and the holes not yet played are filled with 0.
    EXPECT_EQ(round.players[0].scores, (std::array<int32_t, 9>{4, 5, 3, 0, 0, 0, 0, 0, 0}));
    // The players are packed into a list without the empty seats, but each keeps its seat number,
    // so index 1 holds seat 2.
    EXPECT_EQ(round.players[1].seat, 2);
    EXPECT_EQ(round.players[1].character, 4);
    // The tenth and eleventh values, 10 and 11, are dropped.
    EXPECT_EQ(round.players[1].scores, (std::array<int32_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(round.isPlayable());

    // Defaults: no hole is hole 1, a seat without its character counts as taken (-1), and so does
    // an empty one; numbers that are not numbers read as 0.
    const NewHoleArgument defaults = parseNewHoleArgument(
        u"course=c,hole=,PlayerName0=A,PlayerScores0=x;2,CharacterSelected1=,PlayerName1=B,PlayerScores1=,"
        u"CharacterSelected2=0,CharacterSelected3=0");
    EXPECT_EQ(defaults.hole, 1);
    // Seats 2 and 3 are empty only because the text sets them to 0; leaving them out would make
    // four players.
    ASSERT_EQ(defaults.numberOfActivePlayers(), 2);
    EXPECT_EQ(defaults.players[0].character, -1);
    EXPECT_EQ(defaults.players[1].character, -1);
    EXPECT_EQ(defaults.players[0].scores, (std::array<int32_t, 9>{0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(defaults.isPlayable());
}

// Plays one round through the writers: the front end's seats become hole 1, the parsed players get
// scores, and these become hole 2, which is parsed again. The exact strings matter because the
// readers take character 0, not a missing entry, as an empty seat.
TEST(LaunchArgument, WritersOfANewHole) {
    // Character 0 marks a seat nobody took. Its placeholder name is written all the same, and the
    // reader skips it.
    const std::array<FrontEndSeat, kSeatCount> seats{
        {{3, u"Ann"}, {0, u"Player 2"}, {5, u"Bob"}, {0, u"Player 4"}}};
    const std::u16string start = writeRoundStartArgument(u"dune_links", seats);
    const std::u16string zeros = u"0;0;0;0;0;0;0;0;0";
    EXPECT_EQ(start, u"ARG:course=dune_links,hole=1,CharacterSelected0=3,PlayerName0=Ann,PlayerScores0=" +
                         zeros + u",CharacterSelected1=0,PlayerName1=Player 2,PlayerScores1=" + zeros +
                         u",CharacterSelected2=5,PlayerName2=Bob,PlayerScores2=" + zeros +
                         u",CharacterSelected3=0,PlayerName3=Player 4,PlayerScores3=" + zeros);

    // The word before the argument stands in for the program name, which the search must step
    // over.
    const StartUpDecision first = decideStartUp(u"quillet " + start);
    ASSERT_EQ(first.page, StartPage::NewHole);
    ASSERT_EQ(first.newHole.numberOfActivePlayers(), 2);

    // After the hole the players move up to the first seats; the rest are dummies.
    std::vector<ActivePlayer> players = first.newHole.players;
    // Index 0 is hole 1, so these are the strokes that must reappear first in each PlayerScores
    // list.
    players[0].scores[0] = 4;
    players[1].scores[0] = 6;
    const std::u16string next = writeNextHoleArgument(u"dune_links", 2, players);
    EXPECT_EQ(
        next,
        u"ARG:course=dune_links,hole=2,CharacterSelected0=3,PlayerName0=Ann,PlayerScores0=4;0;0;0;0;0;0;0;0"
        u",CharacterSelected1=5,PlayerName1=Bob,PlayerScores1=6;0;0;0;0;0;0;0;0"
        u",CharacterSelected2=0,PlayerName2=dummy,PlayerScores2=" +
            zeros + u",CharacterSelected3=0,PlayerName3=dummy,PlayerScores3=" + zeros);
    const NewHoleArgument second = decideStartUp(next).newHole;
    ASSERT_EQ(second.numberOfActivePlayers(), 2);
    // Bob was read from seat 2 but is written as the second player, so his seat number changes to
    // 1 between the holes.
    EXPECT_EQ(second.players[1].seat, 1);
    EXPECT_EQ(second.players[1].name, u"Bob");
    EXPECT_EQ(second.players[1].scores[0], 6);
}

// White space at the end goes first, then at most one separator: "a, \t" becomes "a", but "a,,"
// keeps a comma and becomes "a,".
TEST(LaunchArgument, TrailingSeparatorRule) {
    struct Case {
        std::u16string text, expected;
    } cases[] = {{u"a,", u"a"}, {u"a;", u"a"}, {u"a, \t", u"a"}, {u"a,,", u"a,"},
                 {u"a", u"a"},  {u"", u""},    {u"  ", u""},     {u"a ", u"a"}};
    // Each case is copied because the function edits its argument in place.
    for (auto c : cases) {
        removeTrailingSeparator(c.text);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(LaunchArgument, ResultsArgument) {
    // The position in the list supplies the index, so the first entry becomes name0 and
    // totalScore0. Results join key and value with a colon, where a new hole uses an equals sign.
    const std::u16string text = writeResultsArgument(u"dune_links", {{u"Ann", 38}, {u"Bob", 41}});
    EXPECT_EQ(text, u"ARG:round:results,name0:Ann,totalScore0:38,name1:Bob,totalScore1:41,course:dune_links");
    const StartUpDecision decision = decideStartUp(text);
    EXPECT_EQ(decision.form, LaunchForm::Results);
    EXPECT_EQ(decision.results.course, u"dune_links");
    ASSERT_EQ(decision.results.ranking.size(), 2u);
    EXPECT_EQ(decision.results.ranking[1].name, u"Bob");
    EXPECT_EQ(decision.results.ranking[1].totalScore, 41);
    // The items keep the pairs in the order of the text, including the leading round:results that
    // marks the form.
    EXPECT_EQ(decision.results.items.front(),
              (std::pair<std::u16string, std::u16string>{u"round", u"results"}));
}

// Characters that the lists or property files use as syntax become underscores. In "a//b" only the
// second slash changes, since a pair would begin a remark in a property file. "Wislotta" gets a
// capital S because a lower-case "slot" inside a results argument would turn it into a saved game.
TEST(LaunchArgument, NamesCannotBreakTheListsOrTheFiles) {
    struct Case {
        std::u16string name;
        bool acceptable;
        std::u16string written;
    } cases[] = {
        {u"Ann", true, u"Ann"},          {u"Mary Ann", true, u"Mary Ann"}, {u"a,b", false, u"a_b"},
        {u"a;b=c:d", false, u"a_b_c_d"}, {u"{name}", false, u"_name_"},    {u"x\\", false, u"x_"},
        {u"a//b", false, u"a/_b"},       {u"a/b", true, u"a/b"},           {u"tab\there", false, u"tab_here"},
        {u"  Bo  ", true, u"Bo"},        {u"Wislotta", true, u"WiSlotta"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.name));
        // Acceptance and rewriting are separate answers: "  Bo  " and "Wislotta" are acceptable,
        // yet both are written differently from how they were typed.
        EXPECT_EQ(isAcceptablePlayerName(c.name), c.acceptable);
        EXPECT_EQ(sanitisePlayerName(c.name), c.written);

        // Whatever the name, the argument still carries four seats and the players' scores, and the
        // name comes back as written, also through a property file.
        const std::u16string arg =
            writeRoundStartArgument(u"c", {{{1, c.name}, {2, u"B"}, {0, u""}, {0, u""}}});
        const NewHoleArgument round = decideStartUp(arg).newHole;
        ASSERT_EQ(round.numberOfActivePlayers(), 2);
        EXPECT_EQ(round.players[0].name, c.written);
        EXPECT_EQ(round.players[1].name, u"B");

        const StartUpDecision results = decideStartUp(writeResultsArgument(u"c", {{c.name, 36}, {u"B", 40}}));
        // This is where "Wislotta" matters: written unchanged, it would make the form Slot.
        EXPECT_EQ(results.form, LaunchForm::Results);
        ASSERT_EQ(results.results.ranking.size(), 2u);
        EXPECT_EQ(results.results.ranking[0].name, c.written);
        EXPECT_EQ(results.results.ranking[0].totalScore, 36);

        PropertyTable file;
        // The name shares one value with the score, so a comma or colon left in it could cut the
        // name short or hide the score that follows.
        file.set(u"slot0", u"name:" + sanitisePlayerName(c.name) + u", score:36");
        PropertyTable reread;
        reread.loadText(file.toText());
        EXPECT_EQ(reread.getValue(u"slot0", u"name"),
                  c.written.empty() ? std::nullopt : std::optional(c.written));
        EXPECT_EQ(reread.getInt(u"slot0", u"score", 0), 36);
    }
}

// Sound is on only when the file has soundEffect with selected:0, the first box. A missing file, a
// missing entry or an entry without a selection reads as off.
TEST(StartUp, SoundSetting) {
    testing::ScratchFolder scratch;
    const fs::path dir = scratch.path();
    const std::u16string folder = scratch.device();
    struct Case {
        const char *text; // nullptr: no settings file
        bool soundOn;
    } cases[] = {
        {"soundEffect=GUIType:checkboxGroup, selected:0\n", true},
        {"soundEffect=GUIType:checkboxGroup, selected:1\n", false},
        {"soundEffect=GUIType:checkboxGroup\n", false},
        {"other=selected:0\n", false},
        {nullptr, false},
    };
    for (const auto &c : cases) {
        // Clears the file of the case before; otherwise the case without a file would read old
        // settings.
        fs::remove(dir / "gsetting.properties");
        if (c.text) {
            ASSERT_TRUE(testing::writeText(dir / "gsetting.properties", c.text));
        }
        EXPECT_EQ(readSoundSetting(folder), c.soundOn) << (c.text ? c.text : "(no file)");
    }

    // The folder passed in already ends in a backslash, and the relative part is appended without
    // resolving the "..".
    EXPECT_EQ(guiFolder(u"\\home\\ann\\quillet\\bin\\"), u"\\home\\ann\\quillet\\bin\\..\\resources\\GUI\\");
    const CommandLineOptions options = parseCommandLineOptions({u"--headless", u"ARG:intro", u"--help"});
    EXPECT_TRUE(options.help);
    // The ARG: word is not an option, so it is not reported as unknown, and --help is found even
    // after it.
    EXPECT_EQ(options.unknown, std::vector<std::u16string>{u"--headless"});
    EXPECT_FALSE(parseCommandLineOptions({u"ARG:intro"}).help);
}

} // namespace
} // namespace quillet
