// The start-up clean-up of extraction folders, against layouts that another user (or a mistake) could
// leave in the temporary folder: nothing outside this process's own folder may be lost, and the
// game either extracts into a folder of its own or says why it will not.
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "support/ResourceFilesFixture.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::writeText;

constexpr uid_t kOtherUser = 65534; // nobody

// The test body fills in root, shared and victim before it calls a row's make. The three process
// names are strings because they serve as folder names below shared: own is this test process,
// live is its parent, taken as a process that is still running.
struct Places {
    fs::path root;                 // the scratch folder: everything in it is watched
    fs::path shared;               // TEMP/Zarnet.tmp-<uid>
    fs::path victim;               // a folder of the user's elsewhere, with files
    std::string dead = "99999999"; // above any process id the kernel hands out
    std::string own = std::to_string(getpid());
    std::string live = std::to_string(getppid());
};

// lchown changes the entry itself and does not follow a link. A failed ASSERT here returns from
// this helper alone, which is why the test body asks HasFatalFailure after make. Changing the
// owner needs root, so rows that call this set needsRoot.
void giveAway(const fs::path &path) {
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
}

// Our folder as the program itself makes it, closed to everybody else, with a folder inside.
void makeShared(const Places &at, const fs::path &inside = {}) {
    // With the default empty inside, just the shared folder is made. The mode is set explicitly
    // afterwards because create_directories leaves it to the umask, and a umask that lets the
    // group write would turn an accepted layout into a refused one.
    fs::create_directories(at.shared / inside);
    fs::permissions(at.shared, fs::perms::owner_all);
}

// One row of the table: how to build the layout, and what must be true once the game has started,
// read a member and ended.
struct Layout {
    const char *name;
    std::function<void(const Places &)> make;
    bool needsRoot;
    // Paths below the scratch folder that the clean-up must remove; everything else stays.
    std::vector<std::string> removed;
    // Whether openFile must give a stream. It also decides the rest of the outcome: no message and
    // no own folder left when true, exactly one message containing refusal when false.
    bool extracts;
    const char *refusal; // part of the message when it does not
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Layout. Without it a failing row would be printed as raw bytes.
void PrintTo(const Layout &row, std::ostream *out) {
    *out << row.name;
}

class ExtractionCleanUpTest : public ::testing::TestWithParam<Layout> {};

// Builds the layout, takes a snapshot, runs one whole life of ResourceFiles and compares a second
// snapshot with the first. The snapshot must come after make, so that what the layout planted is
// watched too.
TEST_P(ExtractionCleanUpTest, NothingOutsideTheOwnFolderIsLostAndTheGameStillReads) {
    const Layout &layout = GetParam();
    if (layout.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "making another user's folder needs root";
    testing::ScratchFolder dir;
    Places at;
    at.root = dir.path();
    at.shared = at.root / ("tmp/Zarnet.tmp-" + std::to_string(geteuid()));
    at.victim = at.root / "victim";
    fs::create_directories(at.root / "tmp");
    fs::create_directories(at.victim / "sub");
    ASSERT_TRUE(writeText(at.victim / "a.txt", "precious a"));
    ASSERT_TRUE(writeText(at.victim / "sub/b.txt", "precious b"));
    fs::create_directories(at.root / "Game/bin");
    fs::create_directories(at.root / "Game/resources/GUI");
    ASSERT_TRUE(testing::writeZip(at.root / "Game/resources/GUI/GUI.zip", {{"icons/a.gif", "GIF-bytes"}}));
    layout.make(at);
    if (::testing::Test::HasFatalFailure())
        return;

    // Snapshot entries are named relative to root, so paths are made relative before they are
    // compared. The own entry is left out on both sides because the program may create and delete
    // it. In the row where it is a link, the victim folder behind it is still watched.
    const std::string ownPath = (at.shared / at.own).lexically_relative(at.root).string();
    std::vector<std::string> notWatched = layout.removed;
    notWatched.push_back(ownPath);
    // The entries to be removed are dropped from the first snapshot but not from the second. The
    // comparison therefore fails if one of them survives, as well as if anything else is lost,
    // added or changed.
    testing::TreeSnapshot before = testing::withoutEntries(testing::snapshotTree(at.root), notWatched);
    // Our own folder, once it is empty, goes with the last process; what it held is still watched.
    const std::string sharedPath = at.shared.lexically_relative(at.root).string();
    if (layout.extracts)
        before.erase(sharedPath);

    std::vector<std::u16string> told;
    setUserMessageHook(
        [&](std::u16string_view text, std::u16string_view, MessageIcon) { told.emplace_back(text); });
    {
        // The inner block ends the life of files before the second snapshot, so whatever its
        // destructor does to the disk is compared as well.
        ResourceFiles files;
        files.setTemporaryFolder(platform::devicePath((at.root / "tmp").string()));
        files.setProgramPath(platform::devicePath((at.root / "Game/bin/quillet").string()));
        // The clean-up runs here, before any archive is known, as at a start of the game. In the
        // refused layouts this call and the later openFile together may produce one message, not
        // two.
        files.prepareExtractionFolder();
        ASSERT_TRUE(files.addArchive(u"GUI.zip", files.programFolder() + u"..\\resources\\GUI"));
        const std::u16string member = files.programFolder() + u"..\\resources\\GUI\\icons\\a.gif";
        auto stream = files.openFile(member, "rb");
        EXPECT_EQ(static_cast<bool>(stream), layout.extracts);
        if (stream) {
            // The buffer is larger than the member: 16 bytes are asked for and the 9 of
            // "GIF-bytes" must come back.
            char bytes[16] = {};
            EXPECT_EQ(std::string(bytes, stream->read(bytes, sizeof bytes)), "GIF-bytes");
        }
        // This also runs when the layout was refused, so closeFile has to accept an empty stream.
        files.closeFile(std::move(stream));
        EXPECT_EQ(files.readWholeFile(member), "GIF-bytes"); // whole reads need no folder
        // Started and ended: everything that was not ours to remove is still there, byte for byte.
        files.closeArchives();
    }
    setUserMessageHook({});

    testing::TreeSnapshot after = testing::withoutEntries(testing::snapshotTree(at.root), {ownPath});
    if (layout.extracts)
        after.erase(sharedPath);
    EXPECT_EQ(after, before);
    // symlink_status looks at the entry itself. A plain exists would follow a link and report a
    // dangling one as gone although it is still in the folder.
    for (const auto &path : layout.removed)
        EXPECT_FALSE(fs::exists(fs::symlink_status(at.root / path))) << path;
    if (layout.extracts) {
        EXPECT_TRUE(told.empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(at.shared / at.own)));
    } else {
        ASSERT_EQ(told.size(), 1u); // once, however many members are asked for
        EXPECT_NE(platform::toUtf8(told[0]).find(layout.refusal), std::string::npos)
            << platform::toUtf8(told[0]);
    }
}

// Gives a path relative to the scratch folder, in the form the snapshots use, for the removed
// lists below. It has to agree with the way the test body builds at.shared.
std::string inShared(const std::string &name) {
    return "tmp/Zarnet.tmp-" + std::to_string(geteuid()) + "/" + name;
}

const Layout kLayouts[] = {
    {"DeadEntryIsALinkToAFolder",
     [](const Places &at) {
         makeShared(at);
         // The name is that of a dead process, but the entry is a link. The link has to go and the
         // files in victim must stay, so the clean-up may not walk through it.
         fs::create_directory_symlink(at.victim, at.shared / at.dead);
     },
     false,
     {inShared("99999999")},
     true,
     ""},
    {"DeadFolderHoldsLinks",
     [](const Places &at) {
         // Links are placed at two depths, to folders and to a file, because a recursive delete
         // that follows links at either level would empty victim. The whole dead folder must still
         // disappear.
         makeShared(at, fs::path(at.dead) / "deeper");
         fs::create_directory_symlink(at.victim, at.shared / at.dead / "folder-link");
         fs::create_directory_symlink(at.victim / "sub", at.shared / at.dead / "deeper/sub-link");
         fs::create_symlink(at.victim / "a.txt", at.shared / at.dead / "file-link");
         ASSERT_TRUE(writeText(at.shared / at.dead / "left.gif", "left over"));
     },
     false,
     {inShared("99999999")},
     true,
     ""},
    {"OwnFolderIsALink",
     [](const Places &at) {
         makeShared(at);
         // Emptying or extracting into the own folder would act on victim here. The game must
         // refuse and leave victim's files as they are.
         fs::create_directory_symlink(at.victim, at.shared / at.own);
     },
     false,
     {},
     false,
     "is a link"},
    {"SharedFolderIsALink",
     [](const Places &at) {
         // A dead process's folder waits behind the link. A clean-up that followed the shared
         // folder into victim would take it for its own leftovers and delete c.txt.
         fs::create_directories(at.victim / at.dead);
         ASSERT_TRUE(writeText(at.victim / at.dead / "c.txt", "precious c"));
         fs::create_directory_symlink(at.victim, at.shared);
     },
     false,
     {},
     false,
     "is a link"},
    {"SharedFolderOfAnotherUser",
     [](const Places &at) {
         fs::create_directories(at.shared / at.dead);
         ASSERT_TRUE(writeText(at.shared / at.dead / "theirs.txt", "theirs"));
         for (const auto &path : {at.shared / at.dead / "theirs.txt", at.shared / at.dead, at.shared})
             giveAway(path);
         // Closing the folder to everybody but its owner leaves ownership as the reason for the
         // refusal. A folder that others may write to is refused with a different message.
         fs::permissions(at.shared, fs::perms::owner_all);
     },
     true,
     {},
     false,
     "belongs to user 65534"},
    {"DeadFolderOfAnotherUserInsideOurs",
     [](const Places &at) {
         // The shared folder is ours, so extraction works, but the dead entry belongs to somebody
         // else and is left whole.
         makeShared(at, at.dead);
         ASSERT_TRUE(writeText(at.shared / at.dead / "theirs.txt", "theirs"));
         giveAway(at.shared / at.dead / "theirs.txt");
         giveAway(at.shared / at.dead);
     },
     true,
     {},
     true,
     ""},
    {"OurDeadFolderHoldingSomethingOfAnotherUser",
     [](const Places &at) {
         // The clean-up goes as far as ownership allows: ours.txt is deleted, theirs stays with
         // its file, and the dead folder therefore stays because it is not empty.
         makeShared(at, fs::path(at.dead) / "theirs");
         ASSERT_TRUE(writeText(at.shared / at.dead / "ours.txt", "ours"));
         ASSERT_TRUE(writeText(at.shared / at.dead / "theirs/t.txt", "theirs"));
         giveAway(at.shared / at.dead / "theirs/t.txt");
         giveAway(at.shared / at.dead / "theirs");
     },
     true,
     {inShared("99999999/ours.txt")},
     true,
     ""},
    {"SharedFolderWritableByOthers",
     [](const Places &at) {
         // Anyone could have put the dead folder there, so planted.txt must survive: the refusal
         // has to come before any clean-up.
         fs::create_directories(at.shared / at.dead);
         ASSERT_TRUE(writeText(at.shared / at.dead / "planted.txt", "planted"));
         fs::permissions(at.shared, fs::perms::all);
     },
     false,
     {},
     false,
     "may be written by other users"},
    {"SharedFolderWritableByTheGroup",
     [](const Places &at) {
         fs::create_directories(at.shared);
         // Mode 770 gives nothing to the remaining users, so this row shows that write permission
         // for the group is enough for a refusal.
         fs::permissions(at.shared, fs::perms::owner_all | fs::perms::group_all);
     },
     false,
     {},
     false,
     "may be written by other users"},
    {"SharedFolderIsAFile",
     [](const Places &at) { ASSERT_TRUE(writeText(at.shared, "not a folder")); },
     false,
     {},
     false,
     "is not a folder"},
    {"LiveProcessFolderAndOtherNamesStay",
     [](const Places &at) {
         // Three things that must stay: the folder of a running process, an entry whose name is
         // not a process id, and a dead id below a folder without the user id in its name.
         makeShared(at, fs::path(at.live) / "sub");
         ASSERT_TRUE(writeText(at.shared / at.live / "sub/in-use.gif", "in use"));
         ASSERT_TRUE(writeText(at.shared / "notes.txt", "not a process"));
         fs::create_directories(at.root / "tmp/Zarnet.tmp" / at.dead); // the old shared folder
         ASSERT_TRUE(writeText(at.root / "tmp/Zarnet.tmp" / at.dead / "old.gif", "old"));
     },
     false,
     {},
     true,
     ""},
};

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(HostileLayouts, ExtractionCleanUpTest, ::testing::ValuesIn(kLayouts),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quillet
