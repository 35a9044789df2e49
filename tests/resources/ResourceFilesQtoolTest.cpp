/*
 * Runs the qtool program on small archives and checks its exit status, standard output and
 * standard error. Without a member name it lists the archive, and with one it writes that member's
 * bytes to standard output.
 */
#include "support/ResourceFilesFixture.h"
#include "support/RunQtool.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using testing::QtoolRun;
using testing::ScratchFolder;

// Runs qtool with its standard error sent to errPath.
QtoolRun qtool(const std::string &args, const std::filesystem::path &errPath) {
    // The shell carries out the redirection, and the single quotes keep a path with spaces in one
    // piece.
    return testing::runQtool(args, "2>'" + errPath.string() + "'");
}

TEST(QtoolZip, ListsMembersAndWritesOneMembersBytes) {
    ScratchFolder dir;
    // The length is given because the text starts with a zero byte. The CR and LF would show any
    // translation of line ends on the way out.
    const std::string binary("\0\x01\xFF\r\n", 5);
    const std::string marker = "MARKER-qtool-MARKER";
    ASSERT_TRUE(testing::writeZip(
        dir.path() / "GUI.zip",
        {{"icons/a.gif", binary}, {"cover.properties", "a=1\n"}, {"bad.txt", marker, false}}));
    std::string bytes = testing::readText(dir.path() / "GUI.zip");
    bytes[bytes.find(marker) + 2] ^= 1;
    ASSERT_TRUE(testing::writeText(dir.path() / "GUI.zip", bytes));
    ASSERT_TRUE(testing::writeText(dir.path() / "text.zip", "not a zip"));
    const std::string zip = "'" + (dir.path() / "GUI.zip").string() + "'";
    const auto err = dir.path() / "stderr";

    QtoolRun run = qtool("zip " + zip, err);
    EXPECT_EQ(run.status, 0);
    // Members come in archive order, and the damaged one is listed too because listing does not
    // check contents.
    EXPECT_EQ(run.out, "icons/a.gif\ncover.properties\nbad.txt\n");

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
        // A failure must leave standard output empty, even for the damaged member, so no unchecked
        // bytes are written before the error.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(testing::readText(err).find(f.message), std::string::npos) << testing::readText(err);
    }
}

} // namespace
} // namespace quillet
