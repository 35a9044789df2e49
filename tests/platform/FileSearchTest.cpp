/*
 * Checks finding, making, removing, renaming and opening files through device paths, whose
 * separator is the backslash. Each test works in its own scratch folder, which it fills and
 * inspects with host paths, so that the functions under test are not their own witnesses. Within a
 * test the order of the steps matters, since later checks rely on the files and folders that
 * earlier ones made or took away. The last test also hands a path to a child process through a
 * program named in the environment, and waits for the file that this program writes.
 */
#include "platform/files.h"
#include "support/ResourceFilesFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quillet::platform {
namespace {

using testing::ScratchFolder;
using testing::writeText;

// Keeps one kind of entry, so that a folder matching a pattern cannot slip into a list of expected
// files.
std::vector<std::u16string> names(const std::vector<FoundEntry> &entries, bool folders) {
    std::vector<std::u16string> result;
    for (const auto &e : entries) {
        if (e.isFolder == folders)
            result.push_back(e.name);
    }
    // Sorted by code unit, capitals come before small letters: SAVE2.Properties stands ahead of
    // a.b.c. Expected lists must be written in that order.
    std::sort(result.begin(), result.end());
    return result;
}

TEST(FileSearch, PatternsMatchNamesInTheFolder) {
    ScratchFolder dir;
    for (const char *name : {"save1.properties", "SAVE2.Properties", "save10.txt", "readme", "a.b.c"})
        ASSERT_TRUE(writeText(dir.path() / name, "x"));
    // This folder matches "*", "*.*" and "save?.*" as well, so those cases also show that isFolder
    // is set correctly.
    std::filesystem::create_directory(dir.path() / "saves.d");
    struct Case {
        const char *pattern;
        std::vector<std::u16string> files;
    };
    // Matching ignores case, and "*.*" finds readme although it has no dot. A "?" takes exactly
    // one character: "save?.*" finds save1.properties but not save10.txt.
    const Case cases[] = {
        {"*", {u"SAVE2.Properties", u"a.b.c", u"readme", u"save1.properties", u"save10.txt"}},
        {"*.*", {u"SAVE2.Properties", u"a.b.c", u"readme", u"save1.properties", u"save10.txt"}},
        {"save*.properties", {u"SAVE2.Properties", u"save1.properties"}},
        {"save?.*", {u"SAVE2.Properties", u"save1.properties"}},
        {"*e*e*", {u"SAVE2.Properties", u"readme", u"save1.properties"}},
        {"a.*.c", {u"a.b.c"}},
        {"readme", {u"readme"}},
        {"nothing*", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto found = findFiles(dir.device() + u"\\" + fromUtf8(c.pattern));
        EXPECT_EQ(names(found, false), c.files);
    }
    // The folder's own "." and ".." entries must not be reported, or this list would hold more
    // than one name.
    EXPECT_EQ(names(findFiles(dir.device() + u"\\*"), true), std::vector<std::u16string>{u"saves.d"});
    EXPECT_TRUE(findFiles(dir.device() + u"\\missing\\*").empty());
}

TEST(FileFolders, CreateRemoveAndDelete) {
    ScratchFolder dir;
    const std::u16string deep = dir.device() + u"\\a\\b\\c\\";
    // createFolder makes one level only and fails here because x is missing; createFolders makes
    // the whole chain.
    EXPECT_FALSE(createFolder(dir.device() + u"\\x\\y"));
    EXPECT_TRUE(createFolders(deep));
    EXPECT_TRUE(isFolder(deep));
    EXPECT_TRUE(createFolders(deep)); // already there
    EXPECT_TRUE(createFolder(dir.device() + u"\\a"));
    ASSERT_TRUE(writeText(dir.path() / "a/b/c/f.txt", "x"));
    // Both refusals must leave the content alone, which the check of f.txt after them confirms.
    EXPECT_FALSE(removeFolder(dir.device() + u"\\a\\b\\c")); // not empty
    EXPECT_FALSE(deleteFile(dir.device() + u"\\a\\b\\c"));   // a folder
    EXPECT_TRUE(pathExists(dir.device() + u"\\a\\b\\c\\f.txt"));
    EXPECT_TRUE(deleteFile(dir.device() + u"\\a\\b\\c\\f.txt"));
    EXPECT_FALSE(deleteFile(dir.device() + u"\\a\\b\\c\\f.txt"));
    EXPECT_TRUE(removeFolder(dir.device() + u"\\a\\b\\c"));
    EXPECT_FALSE(pathExists(dir.device() + u"\\a\\b\\c"));
    ASSERT_TRUE(writeText(dir.path() / "old", "1"));
    ASSERT_TRUE(writeText(dir.path() / "new", "2"));
    // Renaming onto an existing file replaces it: old held "1" and reads "2" afterwards.
    EXPECT_TRUE(renameFile(dir.device() + u"\\new", dir.device() + u"\\old"));
    EXPECT_EQ(testing::readText(dir.path() / "old"), "2");
}

TEST(FileFolders, PrivateAndSharedFoldersAreNeverLinks) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.path() / "target");
    std::filesystem::create_directory_symlink(dir.path() / "target", dir.path() / "link");
    for (auto create : {&createPrivateFolder, &createSharedFolder}) {
        EXPECT_FALSE(create(dir.device("link")));
        // A trailing separator makes the system follow a link to its target, so this form needs
        // its own check.
        EXPECT_FALSE(create(dir.device("link") + u"\\"));
        EXPECT_TRUE(create(dir.device("target")));
    }
    EXPECT_TRUE(createSharedFolder(dir.device("shared")));
    EXPECT_TRUE(createPrivateFolder(dir.device("shared") + u"\\mine\\"));
    const auto shared = std::filesystem::status(dir.path() / "shared").permissions();
    const auto mine = std::filesystem::status(dir.path() / "shared/mine").permissions();
    // With the sticky bit, all users may add entries to the shared folder, but ordinary users
    // cannot remove those of others.
    EXPECT_EQ(shared & std::filesystem::perms::sticky_bit, std::filesystem::perms::sticky_bit);
    EXPECT_EQ(shared & std::filesystem::perms::others_write, std::filesystem::perms::others_write);
    EXPECT_EQ(mine & std::filesystem::perms::others_all, std::filesystem::perms::none);
}

TEST(FileDocuments, OpensWithTheConfiguredProgramAndNoShell) {
    ScratchFolder dir;
    // The file name holds characters a shell would act on; they must arrive as they are.
    const std::filesystem::path script = dir.path() / "opener";
    // The script writes under a temporary name and then renames, so that the waiting loop never
    // sees a half-written opener.out.
    ASSERT_TRUE(writeText(
        script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.out.tmp\" && mv \"$0.out.tmp\" \"$0.out\"\n"));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setenv("QUILLET_OPEN_COMMAND", script.c_str(), 1);
    const std::u16string document = dir.device() + u"\\manual $(x) `y`;\u00E9.htm";
    ASSERT_TRUE(openDocument(document));
    const std::filesystem::path out = dir.path() / "opener.out";
    // The opener runs on its own, so the result is polled for up to 500 times 10 ms, about five
    // seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        usleep(10000);
    EXPECT_EQ(testing::readText(out), hostPath(document));
    setenv("QUILLET_OPEN_COMMAND", (dir.path() / "no-such-opener").c_str(), 1);
    EXPECT_FALSE(openDocument(document));
    unsetenv("QUILLET_OPEN_COMMAND");
}

} // namespace
} // namespace quillet::platform
