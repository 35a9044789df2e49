// The language tables shipped with the game: the English one holds every message with its default,
// and a translation can replace it without breaking a message.
#include "framework/LanguageTable.h"

#include "framework/PropertyTable.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <map>

namespace quillet {
namespace {

// The folder is relative to the source tree and narrow, because folderOf joins it to
// QUILLET_SOURCE_DIR before converting. The name is already UTF-16 and goes to the loaders as it
// is.
struct TableFile {
    const char *folder;
    const char16_t *name;
};
constexpr TableFile kEnglish{"/content/gui", u"LanguageTable.txt"};
constexpr TableFile kGerman{"/content/languages", u"LanguageTable.de.txt"};

std::u16string folderOf(const TableFile &file) {
    return platform::devicePath(std::string(QUILLET_SOURCE_DIR) + file.folder);
}

// Loads the file into the one shared language table, copies its texts out and releases the table,
// so two files can be read one after the other and compared. A file that fails to load gives an
// empty map, not a failure, so callers must check for that themselves.
std::map<std::u16string, std::u16string> textsOf(const TableFile &file) {
    std::map<std::u16string, std::u16string> texts;
    if (!loadLanguageTable(folderOf(file), file.name))
        return texts;
    for (const std::u16string &key : languageTableKeys())
        texts[key] = languageText(key).value_or(u"");
    releaseLanguageTable();
    return texts;
}

TEST(LanguageTableFilesTest, TheEnglishTableHoldsEveryMessageWithItsDefault) {
    // Each key is paired with the exact text expected in the English file, line feeds and
    // placeholders included. A wording change there has to be repeated here.
    const std::pair<const char16_t *, const char16_t *> messages[] = {
        {u"LOADING2", u"LOADING"},
        {u"LOADING", u"Loading . . ."},
        {u"SETUP_ENV", u"Set up environment ..."},
        {u"SETUP_LND", u"Set up landscape ..."},
        {u"SETUP_CRS", u"Loading golf course..."},
        {u"ANA_TRR", u"Analyzing terrain..."},
        {u"ETR_CRS", u"Entering the course..."},
        {u"Wood", u"Wood"},
        {u"Iron", u"Iron"},
        {u"Wedge", u"Wedge"},
        {u"Putter", u"Putter"},
        {u"Full", u"Full"},
        {u"Punch", u"Punch"},
        {u"Flop", u"Flop"},
        {u"Chip", u"Chip"},
        {u"Putt", u"Putt"},
        {u"AIM", u"Your ball is now aiming at the %s"},
        {u"OT_BND", u"Out of Bounds"},
        {u"OT_WATER", u"Out of Bounds.\n(also in the water)"},
        {u"PICK_BALL", u"In the water. Drop ball here?"},
        {u"ALBAT", u"Albatross!"},
        {u"EAGLE", u"Eagle!"},
        {u"BIRDE", u"Birdie!"},
        {u"PAR", u"Par"},
        {u"BOGEY", u"Bogey!"},
        {u"DB_BOGEY", u"Double Bogey!"},
        {u"H_IN_ONE", u"Hole-in-one!"},
        {u"BALL_DIS", u"Ball travelled %3.1f yards"},
        {u"NICE_SHOT", u"%3.1f yards!!\nWow! Nice Shot!"},
        {u"MUL_ERR", u"Mulligan denied.\n You must strike first"},
        {u"MULLIGAN", u"Mulligan"},
        {u"FINI_HOLE", u"Finished hole %d"},
        {u"GM_SAVED", u"Game Saved"},
        {u"QUIT_GAME", u"Quit the Game?"},
        {u"LOAD_SEL_SLOT", u"Select non-empty slot to continue."},
    };
    const auto english = textsOf(kEnglish);
    for (const auto &[key, defaultText] : messages) {
        const auto found = english.find(key);
        // Stops the test before the next line would dereference the end iterator.
        ASSERT_NE(found, english.end()) << platform::toUtf8(key);
        EXPECT_EQ(found->second, defaultText) << platform::toUtf8(key);
    }
}

TEST(LanguageTableFilesTest, NoKeyIsDefinedTwice) {
    // The first definition wins, so a second one would be a translation nobody ever sees.
    for (const TableFile &file : {kEnglish, kGerman}) {
        PropertyTable table;
        std::vector<std::u16string> keyLines;
        ASSERT_TRUE(table.load(folderOf(file), file.name, false, &keyLines, true, true));
        // The key list gets one entry per key line, repeats included, while the table counts
        // distinct keys. With a=1 and a=2 that is 2 against 1, so a mismatch means a repeated key.
        EXPECT_EQ(keyLines.size(), table.objectCount()) << platform::toUtf8(file.name);
    }
}

TEST(LanguageTableFilesTest, TheGermanTableTranslatesEveryMessageAndKeepsItsPlaceholders) {
    const auto english = textsOf(kEnglish);
    const auto german = textsOf(kGerman);
    // Without this, an English table that failed to load would make the loop below pass without
    // checking anything.
    ASSERT_FALSE(english.empty());
    for (const auto &[key, text] : english)
        EXPECT_TRUE(german.contains(key)) << "untranslated: " << platform::toUtf8(key);
    size_t changed = 0;
    for (const auto &[key, text] : german) {
        const auto found = english.find(key);
        if (found == english.end()) {
            ADD_FAILURE() << "unknown key: " << platform::toUtf8(key);
            continue;
        }
        // A translation whose placeholders differ from the English text would be dropped for the
        // default when shown, so it is caught here.
        EXPECT_TRUE(placeholdersMatch(text, found->second)) << platform::toUtf8(key);
        changed += text != found->second;
    }
    // Some words may be the same in both languages, so only more than half must differ. The
    // division rounds down: a table of 35 entries needs at least 18 changed texts.
    EXPECT_GT(changed, german.size() / 2);

    // Putting the translation in place of the table is all it takes.
    ASSERT_TRUE(loadLanguageTable(folderOf(kGerman), kGerman.name));
    // The default passed in is the English text, so getting German back shows that the table was
    // used and not the fallback.
    EXPECT_EQ(translate(u"QUIT_GAME", u"Quit the Game?"), u"Spiel beenden?");
    EXPECT_EQ(translateFormatted(u"FINI_HOLE", u"Finished hole %d", {7}), u"Loch 7 beendet");
    releaseLanguageTable();
}

} // namespace
} // namespace quillet
