/*
 * Checks streams in text and binary mode by comparing what they read and write with the raw bytes
 * on disk. Text streams turn bytes into UTF-16 lines and back, while binary streams pass bytes
 * through and can be positioned. Every stream test has its own scratch folder, and files are read
 * back only once the writing stream has closed. The last test needs no files and converts paths
 * between their device and host forms.
 */
#include "platform/files.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

namespace quillet::platform {
namespace {

using testing::readText;
using testing::ScratchFolder;
using testing::writeText;

// Collects pieces until readLine reports the end; that last, failing call must also leave the line
// empty instead of keeping the previous text.
std::vector<std::u16string> readLines(FileStream &stream, size_t maxUnits = FileStream::kWholeLine) {
    std::vector<std::u16string> lines;
    std::u16string line;
    while (stream.readLine(line, maxUnits))
        lines.push_back(line);
    EXPECT_TRUE(line.empty());
    return lines;
}

TEST(FileStream, TextReadingWidensAndDropsCarriageReturnsBeforeLineFeeds) {
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    // Only the carriage return directly before a line feed is dropped, so "\r\r\n" comes out as
    // "\r\n". Bytes that are not valid UTF-8 are taken as Latin-1, one character each, even when
    // another line of the same file is UTF-8. A character beyond the basic plane becomes two
    // UTF-16 units.
    const Case cases[] = {
        {"crlf", "a=1\r\nb=2\r\n", {u"a=1\n", u"b=2\n"}},
        {"lone cr kept", "a\rb\n\r\r\n", {u"a\rb\n", u"\r\n"}},
        {"last line unterminated", "x\ny", {u"x\n", u"y"}},
        {"utf8 and latin1",
         "caf\xC3\xA9 \xE2\x82\xAC\n\xE9t\xE9\n",
         {u"caf\u00E9 \u20AC\n", u"\u00E9t\u00E9\n"}},
        {"beyond the basic plane", "\xF0\x9F\x98\x80\n", {u"\U0001F600\n"}},
        {"empty file", "", {}},
        {"blank lines", "\n\n", {u"\n", u"\n"}},
    };
    ScratchFolder dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeText(dir.path() / "t.txt", c.bytes));
        auto stream = FileStream::open(dir.device("t.txt"), "r");
        ASSERT_TRUE(stream);
        EXPECT_TRUE(stream->isText());
        EXPECT_EQ(readLines(*stream), c.lines);
        EXPECT_TRUE(stream->atEnd());
    }
}

TEST(FileStream, LongLinesComeInPiecesOfTheLimit) {
    ScratchFolder dir;
    ASSERT_TRUE(writeText(dir.path() / "t.txt", "abcdefg\r\nhi\n"));
    auto stream = FileStream::open(dir.device("t.txt"), "rt");
    ASSERT_TRUE(stream);
    // The limit counts the line feed: "abcdefg" gives "abc", "def" and then "g\n", and "hi\n"
    // fills its three units exactly. A piece without a line feed therefore means that the line
    // goes on or the file has ended.
    EXPECT_EQ(readLines(*stream, 3), (std::vector<std::u16string>{u"abc", u"def", u"g\n", u"hi\n"}));
}

TEST(FileStream, TextWritingNarrowsToUtf8AndAppendingKeepsWhatWasThere) {
    ScratchFolder dir;
    {
        auto stream = FileStream::open(dir.device("out.txt"), "w");
        ASSERT_TRUE(stream);
        EXPECT_TRUE(stream->write(u"caf\u00E9=\U0001F600\n"));
        EXPECT_TRUE(stream->write(std::u16string(1, char16_t(0xD800)))); // unpaired: U+FFFD
        EXPECT_TRUE(stream->close());
    }
    {
        // This stream is not closed explicitly; leaving the block must write out its text before
        // the file is read below.
        auto stream = FileStream::open(dir.device("out.txt"), "a");
        ASSERT_TRUE(stream);
        EXPECT_TRUE(stream->write(u"\nnext\n"));
    }
    EXPECT_EQ(readText(dir.path() / "out.txt"), "caf\xC3\xA9=\xF0\x9F\x98\x80\n\xEF\xBF\xBD\nnext\n");
}

TEST(FileStream, BinaryStreamsMoveBytesUnchangedAndSeek) {
    ScratchFolder dir;
    // The length is given because the bytes contain a zero, at which the string would otherwise
    // end after two characters.
    const std::string bytes("\r\n\0\xFF\x80xyz", 8);
    {
        auto stream = FileStream::open(dir.device("b.bin"), "wb");
        ASSERT_TRUE(stream);
        EXPECT_FALSE(stream->isText());
        EXPECT_TRUE(stream->write(bytes.data(), bytes.size()));
        // Size and position must already count the bytes written, while the stream is still open.
        EXPECT_EQ(stream->size(), 8);
        EXPECT_EQ(stream->tell(), 8);
    }
    EXPECT_EQ(readText(dir.path() / "b.bin"), bytes);
    auto stream = FileStream::open(dir.device("b.bin"), "rb");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->size(), 8);
    char buffer[16] = {};
    // Three back from the end of eight bytes is offset 5, where "xyz" begins. The read asks for 16
    // bytes and reports the 3 it got.
    ASSERT_TRUE(stream->seek(-3, SeekOrigin::End));
    EXPECT_EQ(stream->read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    EXPECT_TRUE(stream->atEnd());
    // Seeking works again after the end was reached: 1 from the start plus 2 is offset 3, where
    // the bytes FF 80 lie.
    ASSERT_TRUE(stream->seek(1, SeekOrigin::Begin));
    ASSERT_TRUE(stream->seek(2, SeekOrigin::Current));
    EXPECT_EQ(stream->tell(), 3);
    EXPECT_EQ(stream->read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "\xFF\x80");
    EXPECT_FALSE(stream->seek(-100, SeekOrigin::Begin));
}

TEST(FileStream, RefusesUnknownModesFoldersAndMissingFiles) {
    ScratchFolder dir;
    ASSERT_TRUE(writeText(dir.path() / "f.txt", "x"));
    // Repeated, contradictory or unknown letters are refused, and so is a mode that does not start
    // with r, w or a.
    for (const char *mode : {"", "x", "rw", "rbb", "rbt", "b", "r++", "wz"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(FileStream::open(dir.device("f.txt"), mode));
    }
    // None of these modes cuts an existing file, so f.txt must still hold "x" at the end of the
    // test.
    for (const char *mode : {"r", "rb", "r+", "r+b", "rb+", "a", "ab"}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(FileStream::open(dir.device("f.txt"), mode));
    }
    EXPECT_FALSE(FileStream::open(dir.device(), "rb"));
    EXPECT_FALSE(FileStream::open(dir.device("missing.txt"), "r"));
    EXPECT_FALSE(FileStream::open(dir.device("no\\such\\folder.txt"), "w"));
    EXPECT_FALSE(FileStream::open(u"", "r"));
    EXPECT_EQ(readText(dir.path() / "f.txt"), "x");
}

TEST(FileStream, DeleteOnCloseRemovesTheFile) {
    ScratchFolder dir;
    ASSERT_TRUE(writeText(dir.path() / "x.gif", "GIF"));
    auto stream = FileStream::open(dir.device("x.gif"), "rb");
    ASSERT_TRUE(stream);
    // The request only marks the stream: the file stays until reset() destroys it.
    stream->deleteOnClose();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "x.gif"));
    stream.reset();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.gif"));
}

TEST(FilePaths, DeviceAndHostFormsConvert) {
    // A device path may already contain forward slashes; they stay as they are while the
    // backslashes are turned.
    EXPECT_EQ(hostPath(u"\\home\\ann\\caf\u00E9/x.txt"), "/home/ann/caf\xC3\xA9/x.txt");
    EXPECT_EQ(devicePath("/home/ann/caf\xC3\xA9.txt"), u"\\home\\ann\\caf\u00E9.txt");
    // A trailing separator survives the way there and back.
    EXPECT_EQ(devicePath(hostPath(u"\\a\\b\\")), u"\\a\\b\\");
}

} // namespace
} // namespace quillet::platform
