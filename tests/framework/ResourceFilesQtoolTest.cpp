/*
 * Runs the qtool command as a child process and checks its exit status, standard output and
 * standard error. The helper hands one command string to the shell, so the archive and error paths
 * are wrapped in single quotes. The test builds an archive in a scratch folder, damages one member
 * on disk, then lists, extracts and asks for things that must fail. The runs share one error file,
 * so a message has to be read before the next run replaces it.
 */
#include "framework/ResourceFilesFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace quillet {
namespace {

using testing::ScratchFolder;

struct QtoolRun {
    int status;
    std::string out;
};

// Runs qtool with its standard error sent to errPath.
QtoolRun qtool(const std::string &args, const std::filesystem::path &errPath) {
    const std::string command =
        std::string(QUILLET_BINARY_DIR) + "/bin/qtool " + args + " 2>'" + errPath.string() + "'";
    QtoolRun run{-1, ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    // A process that did not exit normally, for example one ended by a signal, has no exit code
    // and reports -1, as a pipe that never opened does.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(QtoolZip, ListsMembersAndWritesOneMembersBytes) {
    ScratchFolder dir;
    // The length is passed because the data starts with a NUL, where a plain C string would end.
    const std::string binary("\0\x01\xFF\r\n", 5);
    const std::string marker = "MARKER-qtool-MARKER";
    ASSERT_TRUE(testing::writeZip(
        dir.path() / "GUI.zip",
        {{"icons/a.gif", binary}, {"cover.properties", "a=1\n"}, {"bad.txt", marker, false}}));
    std::string bytes = testing::readHostFile(dir.path() / "GUI.zip");
    // Turns the R of MARKER into S (0x52 to 0x53) so the member no longer fits its checksum. The
    // marker must lie in the archive uncompressed for find to reach it.
    bytes[bytes.find(marker) + 2] ^= 1;
    ASSERT_TRUE(testing::writeHostFile(dir.path() / "GUI.zip", bytes));
    ASSERT_TRUE(testing::writeHostFile(dir.path() / "text.zip", "not a zip"));
    const std::string zip = "'" + (dir.path() / "GUI.zip").string() + "'";
    const auto err = dir.path() / "stderr";

    QtoolRun run = qtool("zip " + zip, err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "icons/a.gif\ncover.properties\nbad.txt\n");

    // The member is stored as icons/a.gif, so the lookup has to ignore case.
    run = qtool("zip " + zip + " ICONS/A.GIF", err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, binary);

    struct Failure {
        std::string args;
        std::string message;
    };
    const Failure failures[] = {
        {"zip " + zip + " missing.gif", "no such member"},
        {"zip " + zip + " bad.txt", "CRC-32"},
        {"zip '" + (dir.path() / "text.zip").string() + "'", "cannot open"},
        {"zip '" + (dir.path() / "none.zip").string() + "' a", "cannot open"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.args);
        run = qtool(f.args, err);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(testing::readHostFile(err).find(f.message), std::string::npos)
            << testing::readHostFile(err);
    }
}

} // namespace
} // namespace quillet
