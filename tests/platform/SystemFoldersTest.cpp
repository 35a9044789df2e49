/*
 * Checks the process and system queries against values the test sets itself or reads straight from
 * the operating system. Paths come back in device form, with backslashes as separators, and texts
 * as UTF-16. The command line and the environment are shared by the whole process, so a test that
 * needs a certain value sets it first.
 */
#include "platform/files.h"
#include "platform/system.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::platform {
namespace {

TEST(SystemServices, CommandLineJoinsTheArgumentsAfterTheProgram) {
    const char *argv[] = {"quillet", "ARG:cover.properties", "two words", "caf\xC3\xA9"};
    setCommandLine(4, argv);
    EXPECT_EQ(commandArguments(),
              (std::vector<std::u16string>{u"ARG:cover.properties", u"two words", u"caf\u00E9"}));
    // The joined form adds no quotes, so only commandArguments still shows that "two words" was
    // one argument.
    EXPECT_EQ(commandLine(), u"ARG:cover.properties two words caf\u00E9");
    setCommandLine(1, argv);
    EXPECT_EQ(commandLine(), u"");
}

TEST(SystemServices, ProgramPathIsTheRunningFileInDeviceForm) {
    const std::u16string path = programPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), u'\\');
    EXPECT_EQ(path.find(u'/'), std::u16string::npos);
    EXPECT_EQ(path.substr(path.rfind(u'\\') + 1), u"tests_platform");
    EXPECT_TRUE(pathExists(path));
}

TEST(SystemServices, TemporaryFolderFollowsTmpdirWhenItIsAFolder) {
    testing::ScratchFolder dir;
    const char *saved = std::getenv("TMPDIR");
    // The value is copied because the setenv calls below may invalidate the pointer from getenv.
    const std::string keep = saved ? saved : "";
    // The added slash must not appear in the result, which equals the folder's plain device path.
    setenv("TMPDIR", (dir.path().string() + "/").c_str(), 1);
    EXPECT_EQ(temporaryFolder(), dir.device());
    setenv("TMPDIR", (dir.path() / "missing").c_str(), 1);
    EXPECT_EQ(temporaryFolder(), u"\\tmp");
    setenv("XDG_DOCUMENTS_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(documentsFolder(), dir.device());
    unsetenv("XDG_DOCUMENTS_DIR");
    if (saved)
        setenv("TMPDIR", keep.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(SystemServices, AvailableMemoryIsWithinThePhysicalMemory) {
    const auto available = availableMemory();
    ASSERT_TRUE(available);
    const uint64_t physical = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    EXPECT_GT(*available, 0u);
    EXPECT_LE(*available, physical);
}

TEST(SystemServices, ProcessesAreKnownWhileTheyRun) {
    EXPECT_TRUE(isProcessRunning(currentProcessId()));
    EXPECT_EQ(currentProcessId(), static_cast<int64_t>(getpid()));
    const pid_t child = fork();
    // _exit ends the child without running the exit handlers it inherited from the test program.
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    // Until it is waited for, an ended child keeps its process id as a zombie.
    waitpid(child, &status, 0);
    EXPECT_FALSE(isProcessRunning(child));
    EXPECT_FALSE(isProcessRunning(0));
    EXPECT_FALSE(isProcessRunning(-5));
    // 1 << 40 does not fit a 32-bit process id; cut down to 32 bits it would become 0.
    EXPECT_FALSE(isProcessRunning(int64_t{1} << 40));
}

} // namespace
} // namespace quillet::platform
