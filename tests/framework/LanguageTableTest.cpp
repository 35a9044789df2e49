/*
 * Checks the lookup of translated messages and the formatter that fills in their placeholders. The
 * fixture writes a small table file to a scratch folder and loads it into the language table
 * shared by the free functions, which is released after each test. A lookup passes a key with a
 * default text, and the default comes back when the key is missing, its text is empty or its
 * placeholders do not fit. The formatter needs no table, so its test runs without the fixture.
 */
#include "framework/LanguageTable.h"

#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using testing::ScratchFolder;
using testing::writeText;

class LanguageTableTest : public ::testing::Test {
protected:
    // The table lives outside the fixture, so without this its texts would still be there for the
    // next test. Releasing is also done for tests that never loaded one.
    void TearDown() override { releaseLanguageTable(); }

    // Uses the same file name each time, so a test can load several tables in turn. The result is
    // false if either the writing or the loading fails.
    bool loadTable(const std::string &text) {
        return writeText(folder.path() / "LanguageTable.txt", text) &&
               loadLanguageTable(folder.device(), u"LanguageTable.txt");
    }

    ScratchFolder folder;
};

TEST_F(LanguageTableTest, LooksUpTheTextAfterTheFirstEqualsSignAsWritten) {
    ASSERT_TRUE(loadTable("# messages\n"
                          "SAME=first\n"
                          "SAME=second\n"
                          "EMPTY=\n"
                          "\n"
                          "NAME=World\n"
                          "BRACES=Hello {NAME}!\n"
                          "LIST=a,b:c, d=e\n"
                          "CAPTION=Loch %d von %s\n"
                          "BREAK=one\\ntwo\n"
                          "CONT=joined \\\n"
                          "   here\n"
                          "CRLF=x\r\n"
                          "  PADDED  =  text  \n"));
    // Keys are case-sensitive, the first of two equal keys wins, and an empty text counts as
    // missing. {NAME} stays as written although NAME is defined, since references are not resolved
    // here. CAPTION is accepted because its default has the same %d and %s in the same order.
    struct Case {
        const char16_t *key;
        const char16_t *defaultText;
        const char16_t *expected;
    } cases[] = {
        {u"SAME", u"d", u"first"},
        {u"EMPTY", u"dflt", u"dflt"},
        {u"MISSING", u"dflt", u"dflt"},
        {u"same", u"dflt", u"dflt"},
        {u"BRACES", u"d", u"Hello {NAME}!"},
        {u"LIST", u"d", u"a,b:c, d=e"},
        {u"CAPTION", u"Hole %d of %s", u"Loch %d von %s"},
        {u"BREAK", u"d", u"one\ntwo"},
        {u"CONT", u"d", u"joined here"},
        {u"CRLF", u"d", u"x"},
        {u"PADDED", u"d", u"text"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(translate(c.key, c.defaultText), c.expected) << platform::toUtf8(c.key);
}

TEST_F(LanguageTableTest, WithoutATableEveryTextIsItsDefault) {
    EXPECT_EQ(translate(u"QUIT_GAME", u"Quit the Game?"), u"Quit the Game?");
    ASSERT_TRUE(loadTable("QUIT_GAME=Spiel beenden?\n"));
    EXPECT_EQ(translate(u"QUIT_GAME", u"Quit the Game?"), u"Spiel beenden?");

    // Loading again clears what the table held, even when the new file is not there.
    EXPECT_FALSE(loadLanguageTable(folder.device(), u"Missing.txt"));
    EXPECT_EQ(translate(u"QUIT_GAME", u"Quit the Game?"), u"Quit the Game?");
    EXPECT_TRUE(languageTableKeys().empty());

    // Fills the table again so that the release has something to remove. The failed load above had
    // already emptied it.
    ASSERT_TRUE(loadTable("QUIT_GAME=Spiel beenden?\n"));
    releaseLanguageTable();
    EXPECT_EQ(translate(u"QUIT_GAME", u"Quit the Game?"), u"Quit the Game?");
}

TEST_F(LanguageTableTest, ATextThatChangesThePlaceholdersFallsBackToTheDefaultWithOneWarningPerKey) {
    ASSERT_TRUE(loadTable("KIND=%s Yards\n"
                          "MORE=Loch %d von %d\n"
                          "FEWER=Loch beendet\n"
                          "ORDER=%d %s\n"
                          "WRITE=Loch %n\n"
                          "STAR=Loch %*d\n"
                          "STRAY=Voll 100%\n"
                          "WIDTH=%.2f Yards\n"
                          "PERCENT=Loch %d, 100%%\n"));
    // The default decides which arguments the caller passes, so a text must take the same kinds in
    // the same order. %n, the extra argument of %*d and a lone % are refused. Width and precision
    // may differ, as %.2f does from %3.1f, and %% takes no argument, so neither causes a fallback.
    struct Case {
        const char16_t *key;
        const char16_t *defaultText;
        bool translated;
    } cases[] = {
        {u"KIND", u"%3.1f yards", false},
        {u"MORE", u"Finished hole %d", false},
        {u"FEWER", u"Finished hole %d", false},
        {u"ORDER", u"%s %d", false},
        {u"WRITE", u"Hole %d", false},
        {u"STAR", u"Hole %d", false},
        {u"STRAY", u"Full", false},
        {u"WIDTH", u"%3.1f yards", true},
        {u"PERCENT", u"Hole %d", true},
    };
    ::testing::internal::CaptureStderr();
    // Each key is looked up twice, so a warning given on every lookup would be counted as two
    // below.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            const std::u16string shown = translate(c.key, c.defaultText);
            // The table still holds a refused text and languageText would return it; only
            // translate swaps it for the default.
            EXPECT_EQ(shown, c.translated ? *languageText(c.key) : std::u16string(c.defaultText))
                << platform::toUtf8(c.key);
        }
    }
    // KIND falls back to its default here too, and this third lookup must not warn again. 212.25
    // is exact in binary, so the tie rounds to the even digit and gives 212.2, not 212.3.
    EXPECT_EQ(translateFormatted(u"KIND", u"%3.1f yards", {212.25}), u"212.2 yards");
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    for (const Case &c : cases) {
        // Counts the places where the key is followed by a space and a bracket, so the key's
        // letters elsewhere in the output do not count.
        const std::string key = platform::toUtf8(c.key) + " (";
        size_t count = 0;
        for (size_t at = warnings.find(key); at != std::string::npos; at = warnings.find(key, at + 1))
            ++count;
        EXPECT_EQ(count, c.translated ? 0u : 1u) << key << "\n" << warnings;
    }
}

TEST(FormatMessageTest, FillsOnlyThePlaceholdersItsArgumentsFit) {
    struct Case {
        const char16_t *pattern;
        std::initializer_list<MessageArgument> arguments;
        std::u16string expected;
    };
    // An integer is accepted for %f, but a number for %s or a text for %d leaves the placeholder
    // as written. %n and %p stay too, yet each uses up an argument, so the %d after them gets 3.
    // The huge width is cut to 64: 63 spaces and the digit.
    const Case cases[] = {
        {u"Hole %d / Par %d", {3, 4}, u"Hole 3 / Par 4"},
        {u"%s\nHole %d", {u"Pine Valley", 2}, u"Pine Valley\nHole 2"},
        {u"%3.1f yards!!", {123.46f}, u"123.5 yards!!"},
        {u"%s%d", {u"+", 2}, u"+2"},
        {u"%05d|%-4s|%.2s|%x|%c", {42, u"ab", u"abc", 255u, u'A'}, u"00042|ab  |ab|ff|A"},
        {u"%f", {2}, u"2.000000"},
        {u"100%% and %+d", {-7}, u"100% and -7"},
        {u"%1000000d", {1}, std::u16string(63, u' ') + u"1"},
        // Nothing is read that the caller did not give, and nothing is written through.
        {u"Hole %d of %d", {3}, u"Hole 3 of %d"},
        {u"%s yards", {12.5}, u"%s yards"},
        {u"Hole %d", {u"one"}, u"Hole %d"},
        {u"%n%p|%d", {1, 2, 3}, u"%n%p|3"},
        {u"%*d", {5}, u"%*d"},
        {u"trailing %", {}, u"trailing %"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatMessage(c.pattern, c.arguments), c.expected) << platform::toUtf8(c.pattern);
}

} // namespace
} // namespace quillet
