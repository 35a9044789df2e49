// The real program started with a temporary folder that holds traps for its start-up clean-up: it
// runs, and everything outside its own extraction folder is still there afterwards.
#include "support/TestPlatform.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using quillet::testing::readText;
using quillet::testing::writeText;

struct Trap {
    const char *name;
    std::function<void(const fs::path &shared, const fs::path &victim)> make;
    const char *told; // on the error output, or empty when nothing is to be said
};

// GoogleTest finds this overload by argument-dependent lookup and names the row in its messages;
// without it, it would print the struct's raw bytes.
void PrintTo(const Trap &row, std::ostream *out) {
    *out << row.name;
}

class ExtractionCleanUpRun : public ::testing::TestWithParam<Trap> {};

TEST_P(ExtractionCleanUpRun, TheGameRunsAndDeletesNothingOutsideItsOwnFolder) {
    const Trap &trap = GetParam();
    const std::string folder = quillet::testing::freshFolder(std::string("xc-") + trap.name);
    ASSERT_FALSE(folder.empty());
    const fs::path root = folder;
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "victim/deep");
    ASSERT_TRUE(writeText(root / "victim/a.txt", "precious a"));
    ASSERT_TRUE(writeText(root / "victim/deep/b.txt", "precious b"));
    // The traps must sit on the very path the program uses under TMPDIR, which ends in the
    // effective user id: for user 1000 that is tmp/Zarnet.tmp-1000.
    const fs::path shared = root / ("tmp/Zarnet.tmp-" + std::to_string(geteuid()));
    trap.make(shared, root / "victim");
    // Taken only after the trap is made, since SharedLink adds 99999999/c.txt to the victim folder
    // and an earlier snapshot would never match the later one.
    const quillet::testing::TreeSnapshot before = quillet::testing::snapshotTree(root / "victim");

    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    const int pid = quillet::testing::spawnLogged(
        {quillet::testing::quilletPath(), "--headless", "--frames", "5", "ARG:gallery"},
        folder + "/errors.txt", folder + "/output.txt");
    ::unsetenv("TMPDIR");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(quillet::testing::waitExit(pid), 0) << readText(folder + "/errors.txt");

    EXPECT_EQ(quillet::testing::snapshotTree(root / "victim"), before);
    const std::string errors = readText(folder + "/errors.txt");
    // An empty text selects the else branch, where the error output must not mention extracted
    // files at all.
    if (*trap.told)
        EXPECT_NE(errors.find(trap.told), std::string::npos) << errors;
    else
        EXPECT_EQ(errors.find("extracted files"), std::string::npos) << errors;
    // symlink_status does not follow a link in the last part of the path, so even a dangling link
    // named after the process would count as left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(shared / std::to_string(pid))));
}

const Trap kTraps[] = {
    {"DeadLinks",
     [](const fs::path &shared, const fs::path &victim) {
         fs::create_directories(shared / "99999998");
         // Sets mode 0700 whatever the umask; create_directories alone would give 0755 under a
         // umask of 022.
         fs::permissions(shared, fs::perms::owner_all);
         fs::create_directory_symlink(victim, shared / "99999999");
         // One link lies directly in the shared folder and this one a level deeper, so a recursive
         // delete meets a link too.
         fs::create_directory_symlink(victim, shared / "99999998/inner");
         // The folder an older program shared between users, links and all, is not ours to walk.
         fs::create_directories(shared.parent_path() / "Zarnet.tmp");
         fs::create_directory_symlink(victim, shared.parent_path() / "Zarnet.tmp/99999999");
     },
     ""},
    {"SharedLink",
     [](const fs::path &shared, const fs::path &victim) {
         fs::create_directories(victim / "99999999");
         ASSERT_TRUE(writeText(victim / "99999999/c.txt", "precious c"));
         // Here the shared folder is itself the link: a clean-up that followed it would find
         // 99999999 inside the victim folder.
         fs::create_directory_symlink(victim, shared);
     },
     "Can not use the folder for extracted files"},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Traps, ExtractionCleanUpRun, ::testing::ValuesIn(kTraps),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
