/*
 * Checks how members are found in a zip archive and what happens when their contents cannot be
 * accepted. Each test writes an archive into a scratch folder, opens it through
 * ResourceArchive::open and asks for members by name. Contents go either to a string through
 * readWhole or to a file in a PrivateFolder through extract. Both report the same kinds of result
 * code, and a refused member must leave neither bytes in the string nor a file in the folder.
 */
#include "resources/ResourceArchive.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using testing::readText;
using testing::ScratchFolder;
using testing::writeText;
using testing::writeZip;

TEST(ResourceArchive, LocatesNamesWithAsciiLettersFoldedOnly) {
    ScratchFolder dir;
    // The first name holds é as the UTF-8 bytes C3 A9. The second holds the single byte E9, which
    // is not valid UTF-8 and is read as Latin-1. Both must come out as U+00E9.
    ASSERT_TRUE(writeZip(dir.path() / "a.zip", {{"Icons/Caf\xC3\xA9.gif", "utf8"},
                                                {"latin\xE9.txt", "latin1"},
                                                {"x.txt", "first"},
                                                {"X.TXT", "second"}}));
    auto archive = ResourceArchive::open(dir.device("a.zip"));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->memberNames(),
              (std::vector<std::u16string>{u"Icons/Caf\u00E9.gif", u"latin\u00E9.txt", u"x.txt", u"X.TXT"}));
    struct Case {
        std::u16string name;
        int result;
        std::string bytes;
    };
    // The length limit counts UTF-8 bytes, not characters: 255 letters are looked up and not
    // found, while 256 are rejected as a parameter.
    const Case cases[] = {
        {u"icons/CAF\u00E9.GIF", kZipOk, "utf8"},
        {u"icons/caf\u00C9.gif", kZipEndOfListOfFile, ""}, // only a to z fold
        {u"LATIN\u00E9.txt", kZipOk, "latin1"},
        {u"x.TXT", kZipOk, "first"}, // the first match wins
        {u"icons\\cafe.gif", kZipEndOfListOfFile, ""},
        {std::u16string(255, u'a'), kZipEndOfListOfFile, ""},
        {std::u16string(256, u'a'), kZipParamError, ""},
        {std::u16string(128, u'\u00E9'), kZipParamError, ""}, // 256 bytes as UTF-8
        {u"", kZipParamError, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.name));
        // The old content shows that a failed read clears the string instead of leaving what the
        // caller had.
        std::string bytes = "stale";
        EXPECT_EQ(archive->readWhole(c.name, bytes), c.result);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(ResourceArchive, WholeReadsCheckSizeAndCrc) {
    ScratchFolder dir;
    const std::string marker = "MARKER-abcdefghijklmnop-MARKER";
    // The member "crc" is stored uncompressed so that its text can be found in the zip file.
    // "short" holds 5 bytes but declares 9, and "long" holds 9 but declares 4.
    ASSERT_TRUE(writeZip(dir.path() / "a.zip", {{"empty", ""},
                                                {"crc", marker, false},
                                                {"short", "12345", false, true, 9, 0xCBF43926},
                                                {"long", "123456789", false, true, 4, 0x9BE3E0A3},
                                                {"ok", std::string(100000, 'z')}}));
    std::string bytes = readText(dir.path() / "a.zip");
    // Turns the K of the first MARKER into J. The length stays the same, so the offsets in the
    // archive remain valid and the checksum is what fails.
    bytes[bytes.find(marker) + 3] ^= 1;
    ASSERT_TRUE(writeText(dir.path() / "a.zip", bytes));
    auto archive = ResourceArchive::open(dir.device("a.zip"));
    ASSERT_TRUE(archive);
    std::string out;
    EXPECT_EQ(archive->readWhole(u"empty", out), kZipOk);
    EXPECT_EQ(archive->readWhole(u"crc", out), kZipCrcError);
    EXPECT_EQ(archive->readWhole(u"short", out), kZipRefusedSize);
    EXPECT_EQ(archive->readWhole(u"long", out), kZipRefusedSize);
    EXPECT_EQ(out, "");
    EXPECT_EQ(archive->readWhole(u"ok", out), kZipOk);
    EXPECT_EQ(out, std::string(100000, 'z'));

    std::u16string extracted;
    std::string reason;
    auto folder = platform::PrivateFolder::open(dir.device(), u"out", reason);
    ASSERT_TRUE(folder) << reason;
    EXPECT_EQ(archive->extract(u"crc", *folder, extracted), kZipCrcError);
    EXPECT_EQ(archive->extract(u"short", *folder, extracted), kZipRefusedSize);
    EXPECT_EQ(extracted, u"");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "out")); // no half files left behind
    // The file takes its name from the request, "OK", and not from the member, which is called
    // "ok" in the archive.
    EXPECT_EQ(archive->extract(u"OK", *folder, extracted), kZipOk);
    EXPECT_EQ(extracted, u"OK");
    EXPECT_EQ(readText(dir.path() / "out/OK"), std::string(100000, 'z'));
}

// The limit has to hold for reading into memory and for extraction alike, however small the
// archive is on disk.
TEST(ResourceArchive, MembersAboveTheSizeLimitAreNeverReadWhole) {
    // A small archive whose member inflates to just over the limit.
    ScratchFolder dir;
    const std::filesystem::path path = dir.path() / "bomb.zip";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zip);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, "zeros", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1),
              ZIP_OK);
    const std::string chunk(1 << 20, '\0');
    // The loop stops once written has passed kMaxMemberSize, so the member is larger than the
    // limit by at most one chunk of 1 MiB.
    for (uint64_t written = 0; written <= kMaxMemberSize; written += chunk.size())
        ASSERT_EQ(zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(chunk.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    // Zeros compress so well that the archive stays below 2 MiB, so its size on disk gives no hint
    // of what it inflates to.
    EXPECT_LT(std::filesystem::file_size(path), 2u << 20);
    auto archive = ResourceArchive::open(dir.device("bomb.zip"));
    ASSERT_TRUE(archive);
    std::string out;
    EXPECT_EQ(archive->readWhole(u"zeros", out), kZipTooLarge);
    EXPECT_TRUE(out.empty());
    std::u16string extracted;
    std::string reason;
    auto folder = platform::PrivateFolder::open(dir.device(), u"out", reason);
    ASSERT_TRUE(folder) << reason;
    EXPECT_EQ(archive->extract(u"zeros", *folder, extracted), kZipTooLarge);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "zeros"));
}

} // namespace
} // namespace quillet
