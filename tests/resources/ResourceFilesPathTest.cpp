/*
 * Pins down the text rules for resource paths, without touching the disk. normalisePath resolves
 * parents, merges separators and turns backslashes into slashes, while collapseParentFolders
 * resolves parents alone.
 */
#include "resources/ResourceFiles.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(ResourcePaths, NormaliseCollapsesParentsAndDoubledSeparators) {
    struct Case {
        std::u16string in, out;
    };
    // Parents are resolved from the left: "\a\b\..\..\c" first loses "\b\..", which leaves
    // "\a\..\c", and then becomes "/c". Dots inside a longer name, as in "b.." or "...", are
    // ordinary characters.
    const Case cases[] = {
        {u"\\Program Files\\Game\\bin\\..\\resources\\GUI\\cover.properties",
         u"/Program Files/Game/resources/GUI/cover.properties"},
        {u"\\a\\b\\..\\..\\c", u"/c"},
        {u"a\\..\\c", u"/c"}, // at the start the whole front goes
        {u"\\..\\c", u"/c"},
        {u"\\a\\\\b\\\\\\c", u"/a/b/c"},
        {u"\\a\\b\\..", u"/a/b/.."}, // only "\..\" with a separator after it
        {u"\\a\\b..\\c\\...\\d", u"/a/b../c/.../d"},
        {u"icons/a.gif", u"icons/a.gif"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalisePath(c.in), c.out) << std::string(c.in.begin(), c.in.end());
    // Here the backslashes stay as they are.
    EXPECT_EQ(collapseParentFolders(u"\\x\\bin\\..\\resources\\GUI"), u"\\x\\resources\\GUI");
}

TEST(ResourcePaths, JoinAddsOneSeparatorWhenNeeded) {
    EXPECT_EQ(joinPath(u"\\manual", u"index.htm"), u"\\manual\\index.htm");
    EXPECT_EQ(joinPath(u"\\manual\\", u"index.htm"), u"\\manual\\index.htm");
    EXPECT_EQ(joinPath(u"/manual/", u"index.htm"), u"/manual/index.htm");
    EXPECT_EQ(joinPath(u"", u"index.htm"), u"index.htm"); // in the working folder, not the root
}

} // namespace
} // namespace quillet
