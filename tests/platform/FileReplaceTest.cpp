// Replacing a file whole: a failure at any point, or a crash at any moment, leaves the old file as it
// was. The failures are made for real in a child process: a file-size limit that the write runs into,
// a user who may not write in the folder, a folder that is not there.
#include "platform/files.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quillet;
namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under the shared temporary folder, which every user can reach: the folder's own mode then
        // decides who may write in it.
        std::string pattern = (fs::temp_directory_path() / "quillet-replace-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        target = root / "best.properties";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::u16string device() const { return platform::devicePath(target.string()); }

    fs::path root, target;
};

// Runs the replace in a child prepared by setup; the child's answer: 0 when it failed and said why, 1
// when it claimed success, 2 when it failed without a reason, 3 when setup could not be done.
int replaceInChild(const std::u16string &path, const std::string &bytes, void (*setup)()) {
    const pid_t child = fork();
    if (child == 0) {
        setup();
        const platform::ReplaceResult result = platform::replaceFile(path, bytes);
        _exit(result ? 1 : result.reason.empty() ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void limitFileSize(rlim_t bytes) {
    // Past the limit a write fails with EFBIG instead of the process being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(3);
}

} // namespace

TEST_F(FileReplaceTest, ReplacesTheContentAndKeepsThePermissions) {
    ASSERT_TRUE(quillet::testing::writeText(target, "old=1\n"));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const platform::ReplaceResult result = platform::replaceFile(device(), "new=2\n");
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(result.reason, u"");
    EXPECT_EQ(quillet::testing::readText(target), "new=2\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A file that was not there is made.
    const fs::path fresh = root / "fresh.properties";
    EXPECT_TRUE(platform::replaceFile(platform::devicePath(fresh.string()), ""));
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);
    // Written piece by piece, with a header patched at the end.
    {
        platform::FileReplacement piecewise(device());
        EXPECT_TRUE(piecewise.write("size=?, "));
        EXPECT_TRUE(piecewise.write("body\n"));
        EXPECT_TRUE(piecewise.writeAt(5, "8", 1));
        EXPECT_EQ(quillet::testing::readText(target), "new=2\n"); // nothing shows before commit
        EXPECT_TRUE(piecewise.commit());
        EXPECT_FALSE(piecewise.commit());
    }
    EXPECT_EQ(quillet::testing::readText(target), "size=8, body\n");
    // Dropped without commit: the old file stays.
    { platform::FileReplacement(device()).write("never\n"); }
    EXPECT_EQ(quillet::testing::readText(target), "size=8, body\n");
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(FileReplaceTest, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = "# the player's best scores\nann=72\nbob=80\n";
    const std::string bigger(64 * 1024, 'x');
    struct Case {
        const char *name;
        void (*setup)();
        bool asRootOnly;
    };
    const Case cases[] = {
        {"file-size limit below the new content", [] { limitFileSize(4096); }, false},
        {"no file may grow at all", [] { limitFileSize(0); }, false},
        // Root writes anywhere; as another user, the folder (root's, 0755) is read-only. The file itself
        // is writable by all, so writing over it in place would have worked, and cut it.
        {"folder read-only to the user",
         [] {
             if (setgid(65534) != 0 || setuid(65534) != 0)
                 _exit(3);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRootOnly && geteuid() != 0)
            continue; // only root can become another user
        ASSERT_TRUE(quillet::testing::writeText(target, old));
        ASSERT_EQ(chmod(target.c_str(), 0666), 0);
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        EXPECT_EQ(replaceInChild(device(), bigger, c.setup), 0);
        const std::string now = quillet::testing::readText(target);
        EXPECT_TRUE(now == old) << "the old file now holds " << now.size() << " bytes";
        EXPECT_EQ(entries(), std::vector<std::string>{"best.properties"});
    }
    // A folder that is not there is not made, and the message says so.
    const platform::ReplaceResult missing =
        platform::replaceFile(platform::devicePath((root / "gone" / "x.properties").string()), "a=1\n");
    EXPECT_FALSE(missing.replaced);
    EXPECT_EQ(missing.reason, u"No such file or directory");
    EXPECT_EQ(entries(), std::vector<std::string>{"best.properties"});
    // A folder where the file should be is not replaced.
    fs::create_directory(root / "folder");
    EXPECT_FALSE(platform::replaceFile(platform::devicePath((root / "folder").string()), "a=1\n"));
    EXPECT_TRUE(fs::is_directory(root / "folder"));
}

TEST_F(FileReplaceTest, AProcessKilledWhileReplacingLeavesTheOldOrTheNewFileWhole) {
    // Two contents of different lengths, so that a file cut anywhere matches neither.
    const std::string first(300 * 1024, 'a'), second(200 * 1024 + 17, 'b');
    ASSERT_TRUE(quillet::testing::writeText(target, first));
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    int sawFirst = 0, sawSecond = 0;
    for (int i = 0; i < 200; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned n = 0;; ++n)
                platform::replaceFile(device(), n % 2 == 0 ? second : first);
        }
        usleep(useconds_t(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = quillet::testing::readText(target);
        ASSERT_TRUE(now == first || now == second) << "iteration " << i << ": " << now.size() << " bytes";
        (now == first ? sawFirst : sawSecond)++;
        // A kill in the middle of a write leaves its temporary file; nothing else could remove it.
        for (const std::string &name : entries())
            if (name != target.filename())
                fs::remove(root / name);
    }
    // The kills fell both between and inside replaces.
    EXPECT_GT(sawFirst, 0);
    EXPECT_GT(sawSecond, 0);
}
