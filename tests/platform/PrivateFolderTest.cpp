// Writes, reads and removals inside a private folder go to the entries themselves, never through a
// link or a pipe planted under the name asked for.
#include "platform/PrivateFolder.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

// plant puts something at entry, the path inside the private folder that the test will use. victim
// is a folder outside it whose contents must survive.
struct Planted {
    const char *name;
    std::function<void(const fs::path &entry, const fs::path &victim)> plant;
};

// The first case plants nothing and serves as the baseline. Writing through the dangling link
// would create "none" in the victim folder, which the entry count at the end of the test would
// show.
const Planted kPlanted[] = {
    {"nothing", [](const fs::path &, const fs::path &) {}},
    {"link to a file",
     [](const fs::path &entry, const fs::path &victim) { fs::create_symlink(victim / "a.txt", entry); }},
    {"link to a folder",
     [](const fs::path &entry, const fs::path &victim) { fs::create_directory_symlink(victim, entry); }},
    {"dangling link",
     [](const fs::path &entry, const fs::path &victim) { fs::create_symlink(victim / "none", entry); }},
    {"pipe", [](const fs::path &entry, const fs::path &) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
    {"folder holding a link",
     [](const fs::path &entry, const fs::path &victim) {
         // Replacing this entry means removing a folder with contents; a removal that followed
         // "inner" would delete the victim's a.txt.
         fs::create_directory(entry);
         fs::create_directory_symlink(victim, entry / "inner");
     }},
};

TEST(PrivateFolder, NewFilesReplaceWhateverWasPlantedUnderTheirNameAndReadsNeverFollowIt) {
    for (const Planted &planted : kPlanted) {
        SCOPED_TRACE(planted.name);
        ScratchFolder dir;
        const fs::path victim = dir.path() / "victim";
        fs::create_directory(victim);
        ASSERT_TRUE(writeText(victim / "a.txt", "precious"));
        std::string reason;
        auto folder = PrivateFolder::open(dir.device(), u"mine", reason);
        ASSERT_TRUE(folder) << reason;
        // open creates the folder, with access for its owner alone (0700).
        EXPECT_EQ(fs::status(dir.path() / "mine").permissions(), fs::perms::owner_all);
        const fs::path entry = dir.path() / "mine/x.gif";
        planted.plant(entry, victim);

        // symlink_status looks at the entry itself. A plain exists would follow the dangling link,
        // report nothing there and skip that case.
        if (fs::exists(fs::symlink_status(entry))) {
            // A plain blocking open of a pipe for reading waits until a writer appears, so
            // following it here would hang the test.
            EXPECT_FALSE(folder->openFile(u"x.gif", "rb")); // promptly, even for the pipe
        }
        auto out = folder->createFile(u"x.gif");
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->write("new", 3));
        EXPECT_TRUE(out->close());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
        auto in = folder->openFile(u"x.gif", "rb");
        ASSERT_TRUE(in);
        char bytes[8] = {};
        // read returns the number of bytes it got, which becomes the string's length; it has
        // filled the buffer before the string copies from it.
        EXPECT_EQ(std::string(bytes, in->read(bytes, sizeof bytes)), "new");
        EXPECT_EQ(readText(victim / "a.txt"), "precious");
        EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
    }
}

TEST(PrivateFolder, NamesMustStayInsideTheFolder) {
    ScratchFolder dir;
    std::string reason;
    auto folder = PrivateFolder::open(dir.device(), u"mine", reason);
    ASSERT_TRUE(folder) << reason;
    // The last name needs its explicit length, or the string would end at the zero and become the
    // valid name "a".
    for (const std::u16string &name : std::vector<std::u16string>{u"", u".", u"..", u"../x", u"a/b", u"a\\b",
                                                                  std::u16string(u"a\0b", 3)}) {
        SCOPED_TRACE(toUtf8(name));
        EXPECT_FALSE(folder->createFile(name));
        EXPECT_FALSE(folder->removeEntry(name));
        EXPECT_FALSE(folder->openChild(name, reason));
    }
    // Only "mine" may be here: a file made through "../x" would appear beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(dir.path() / "mine"));
}

TEST(PrivateFolder, RemovesAnEmptyFolderOnlyWhenItIsStillTheOneOpened) {
    ScratchFolder dir;
    std::string reason;
    auto folder = PrivateFolder::open(dir.device(), u"mine", reason);
    ASSERT_TRUE(folder) << reason;
    ASSERT_TRUE(writeText(dir.path() / "mine/f", "x"));
    // The file "f" is still inside, so the folder stays.
    EXPECT_FALSE(folder->removeIfEmpty());
    EXPECT_TRUE(folder->removeEntry(u"f"));
    // Moved away and something else put under its name: that stays.
    fs::rename(dir.path() / "mine", dir.path() / "moved");
    fs::create_directory(dir.path() / "mine");
    // Both folders are empty now, so the refusal can only come from the name leading to a
    // different folder than the one opened.
    EXPECT_FALSE(folder->removeIfEmpty());
    EXPECT_TRUE(fs::exists(dir.path() / "mine"));
    fs::remove(dir.path() / "mine");
    fs::rename(dir.path() / "moved", dir.path() / "mine");
    // The opened folder is back under its own name and empty, so the same object can now remove
    // it.
    EXPECT_TRUE(folder->removeIfEmpty());
    EXPECT_FALSE(fs::exists(dir.path() / "mine"));
}

} // namespace
} // namespace quillet::platform
