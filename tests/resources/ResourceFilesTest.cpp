/*
 * Exercises the registry that serves a resource from disk or, failing that, from the zip archive
 * registered for its folder. The fixture lays out a small installation, and the tests add archives
 * to it, then read whole files or open streams. Streams from an archive are backed by extracted
 * files in a folder of this process, so many tests also look at what is left there. The last test
 * goes through the free functions, which share one instance for the process.
 */
#include "resources/ResourceFiles.h"
#include "platform/system.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using testing::readText;
using testing::ScratchFolder;
using testing::writeText;
using testing::writeZip;
using testing::ZipMember;
namespace fs = std::filesystem;

// A program installed as the game expects it: ROOT/Game/bin/quillet beside ROOT/Game/resources/GUI
// holding GUI.zip, and a temporary folder of its own.
class ResourceFilesTest : public ::testing::Test {
protected:
    // Both folders are set before a test can add or open anything, so extraction stays inside the
    // scratch folder.
    void SetUp() override {
        fs::create_directories(dir.path() / "Game/bin");
        fs::create_directories(dir.path() / "Game/resources/GUI");
        fs::create_directories(dir.path() / "tmp");
        files.setTemporaryFolder(dir.device("tmp"));
        files.setProgramPath(dir.device("Game/bin/quillet"));
    }

    // The path keeps a "bin\..\" in the middle because programFolder ends in "bin\". Lookups
    // through it therefore depend on parents being collapsed.
    std::u16string guiFolder() { return files.programFolder() + u"..\\resources\\GUI"; }
    std::u16string inGui(const std::u16string &name) { return guiFolder() + u"\\" + name; }

    // Returns false when either the writing or the registration fails, so callers can assert both
    // at once.
    bool addGui(const std::vector<ZipMember> &members) {
        return writeZip(dir.path() / "Game/resources/GUI/GUI.zip", members) &&
               files.addArchive(u"GUI.zip", guiFolder());
    }

    // The expected folder, in normalised form with a closing slash: the temporary folder, then one
    // name with the user id, then one with the process id.
    std::u16string ownExtractionFolder() {
        return normalisePath(dir.device("tmp")) + u"/Zarnet.tmp-" +
               platform::fromUtf8(std::to_string(geteuid())) + u"/" +
               platform::fromUtf8(std::to_string(getpid())) + u"/";
    }

    // Declared before files so that it is destroyed after it: files may still have extracted files
    // to delete when it goes.
    ScratchFolder dir;
    ResourceFiles files;
};

TEST_F(ResourceFilesTest, ProgramFolderAndFileName) {
    EXPECT_EQ(files.programFolder(), dir.device("Game/bin") + u"\\");
    EXPECT_EQ(files.programFileName(), u"quillet");
    // Without setProgramPath the object describes the running program, which is the test binary.
    // Renaming that binary breaks the check below.
    ResourceFiles running;
    EXPECT_EQ(running.programFolder() + running.programFileName(), platform::programPath());
    EXPECT_EQ(running.programFileName(), u"tests_resources");
}

// A loose file on disk hides the member of the same name. Member names match whatever the case of
// their letters, but the folder an archive is registered for must match exactly.
TEST_F(ResourceFilesTest, ReadsFromDiskFirstThenFromTheArchiveOfTheFolder) {
    ASSERT_TRUE(addGui({{"cover.properties", "from zip"},
                        {"Menus/Main.properties", std::string(5000, 'm')},
                        {"stored.txt", "plain", false}}));
    ASSERT_TRUE(writeText(dir.path() / "Game/resources/GUI/cover.properties", "from disk"));
    struct Case {
        std::u16string path;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {inGui(u"cover.properties"), "from disk"},
        {inGui(u"menus\\MAIN.properties"), std::string(5000, 'm')}, // letter case differs
        {inGui(u"menus/main.properties"), std::string(5000, 'm')},
        {inGui(u"stored.txt"), "plain"},
        {inGui(u"\\stored.txt"), "plain"}, // doubled separator
        {inGui(u"missing.gif"), std::nullopt},
        {dir.device("Game/resources/gui/stored.txt"), std::nullopt}, // the folder compares exactly
        {dir.device("Game/resources/stored.txt"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.path));
        EXPECT_EQ(files.readWholeFile(c.path), c.bytes);
        // fileExists must agree with readWholeFile in each case, including files found in an
        // archive alone.
        EXPECT_EQ(files.fileExists(c.path), c.bytes.has_value());
    }
}

// The archives are added in the order a, GUI, second, a and must end up as second, GUI, a, a. The
// longer folder goes first, and among equal folders the later one does.
TEST_F(ResourceFilesTest, RegistryKeepsTheMostSpecificFolderFirstAndTheNewestAmongEquals) {
    ASSERT_TRUE(writeZip(dir.path() / "a.zip", {{"GUI/x.txt", "outer"}}));
    ASSERT_TRUE(writeZip(dir.path() / "Game/resources/GUI/GUI.zip", {{"y.txt", "inner"}}));
    ASSERT_TRUE(writeZip(dir.path() / "Game/resources/GUI/second.zip", {{"y.txt", "newer"}}));
    ASSERT_TRUE(files.addArchive(u"a.zip", dir.device()));
    ASSERT_TRUE(files.addArchive(u"GUI.zip", guiFolder()));
    // The closing backslash must make no difference: the prefix comes out equal to that of
    // GUI.zip.
    ASSERT_TRUE(files.addArchive(u"second.zip", guiFolder() + u"\\"));
    ASSERT_TRUE(files.addArchive(u"a.zip", dir.device() + u"\\"));
    std::vector<std::u16string> order;
    for (const auto &archive : files.archives())
        order.push_back(archive->zipName + u"@" + archive->prefix.substr(dir.device().size()));
    const std::u16string gui = u"/Game/resources/GUI/";
    EXPECT_EQ(order,
              (std::vector<std::u16string>{u"second.zip@" + gui, u"GUI.zip@" + gui, u"a.zip@/", u"a.zip@/"}));
    EXPECT_EQ(files.readWholeFile(inGui(u"y.txt")), "newer");
    // Only the most specific archive is asked for a whole read, even when it lacks the member.
    EXPECT_EQ(files.readWholeFile(inGui(u"x.txt")), std::nullopt);
    // This path lies in dir/GUI and not in the folder of GUI.zip, so a.zip is the archive asked
    // and its member "GUI/x.txt" is found.
    EXPECT_EQ(files.readWholeFile(dir.device() + u"\\GUI\\x.txt"), "outer");
}

TEST_F(ResourceFilesTest, BrokenArchivesAreNotRegistered) {
    ASSERT_TRUE(writeZip(dir.path() / "good.zip", {{"a.txt", std::string(3000, 'a')}, {"b.txt", "b"}}));
    const std::string good = readText(dir.path() / "good.zip");
    ASSERT_TRUE(writeText(dir.path() / "truncated.zip", good.substr(0, good.size() / 2)));
    ASSERT_TRUE(writeText(dir.path() / "text.zip", "this is not an archive\n"));
    ASSERT_TRUE(writeText(dir.path() / "empty.zip", ""));
    // The last 22 bytes are the zip end record, which has that size when there is no archive
    // comment. The file thus ends like an archive but lacks the directory the record points to.
    ASSERT_TRUE(writeText(dir.path() / "tail-only.zip", good.substr(good.size() - 22)));
    fs::create_directory(dir.path() / "folder.zip");
    for (const char16_t *name :
         {u"truncated.zip", u"text.zip", u"empty.zip", u"tail-only.zip", u"folder.zip", u"missing.zip"}) {
        SCOPED_TRACE(platform::toUtf8(name));
        EXPECT_FALSE(files.addArchive(name, dir.device()));
    }
    EXPECT_TRUE(files.archives().empty());
    EXPECT_EQ(files.readWholeFile(dir.device() + u"\\a.txt"), std::nullopt);
}

// Covers a wrong checksum, contents shorter and longer than declared, and one byte declared as 300
// MiB. A good member of the same archive must stay readable.
TEST_F(ResourceFilesTest, CorruptOrMisdeclaredMembersNeverReachTheCaller) {
    const std::string marker = "MARKER-0123456789-MARKER";
    ASSERT_TRUE(addGui({{"good.txt", "fine"},
                        {"corrupt.txt", marker, false},
                        {"short.txt", "12345", false, true, 9, 0xCBF43926},
                        {"long.txt", "123456789", false, true, 4, 0x9BE3E0A3},
                        {"huge.bin", "x", false, true, 300u << 20, 0}}));
    // Flip one byte of the stored member: its CRC-32 no longer matches.
    const fs::path zip = dir.path() / "Game/resources/GUI/GUI.zip";
    std::string bytes = readText(zip);
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Changes the first 0 after "MARKER-". The member is stored uncompressed, so the marker is
    // found as it is and the file keeps its length.
    bytes[at + 7] ^= 0x20;
    ASSERT_TRUE(writeText(zip, bytes));
    // The archive was registered before the change, so it is closed and added again to make the
    // registry work from the altered file.
    files.closeArchives();
    ASSERT_TRUE(files.addArchive(u"GUI.zip", guiFolder()));

    EXPECT_EQ(files.readWholeFile(inGui(u"good.txt")), "fine");
    for (const char16_t *name : {u"corrupt.txt", u"short.txt", u"long.txt", u"huge.bin"}) {
        SCOPED_TRACE(platform::toUtf8(name));
        EXPECT_EQ(files.readWholeFile(inGui(name)), std::nullopt);
        // A member that cannot be read counts as not existing, even though its name is in the
        // archive.
        EXPECT_FALSE(files.fileExists(inGui(name)));
        EXPECT_FALSE(files.openFile(inGui(name), "rb"));
    }
    // is_empty throws for a missing path, so this also shows that the folder was made. None of the
    // failed openFile calls may leave a partial file in it.
    EXPECT_TRUE(fs::is_empty(platform::hostPath(ownExtractionFolder())));
}

TEST_F(ResourceFilesTest, StreamsFromAnArchiveAreExtractedAndDeletedOnClose) {
    ASSERT_TRUE(addGui({{"icons/a.gif", "GIF89a-bytes"}, {"LanguageTable.txt", "KEY=caf\xC3\xA9\r\nB=2\n"}}));
    auto stream = files.openFile(inGui(u"icons\\a.gif"), "rb");
    ASSERT_TRUE(stream);
    // The separator in the member's name becomes an underscore, so extraction needs no folders
    // below the own one.
    const fs::path extracted = platform::hostPath(ownExtractionFolder() + u"icons_a.gif");
    EXPECT_EQ(readText(extracted), "GIF89a-bytes");
    char buffer[32];
    EXPECT_EQ(stream->read(buffer, sizeof buffer), 12u);
    files.closeFile(std::move(stream));
    EXPECT_FALSE(fs::exists(extracted));

    auto text = files.openFile(inGui(u"languagetable.TXT"), "r");
    ASSERT_TRUE(text);
    std::u16string line;
    ASSERT_TRUE(text->readLine(line));
    // In mode "r" the text is decoded from UTF-8 and CR LF becomes a single newline, which stays
    // at the end of the line.
    EXPECT_EQ(line, u"KEY=caf\u00E9\n");
    text.reset(); // dropping the stream also deletes its file
    EXPECT_TRUE(fs::is_empty(platform::hostPath(ownExtractionFolder())));
    EXPECT_FALSE(files.openFile(inGui(u"icons\\b.gif"), "rb"));
}

TEST_F(ResourceFilesTest, WritingNeverGoesToAnArchive) {
    ASSERT_TRUE(addGui({{"templates/cover.properties", "a=1\n"}}));
    // "r+" starts as a read but allows writing, so it must be refused like the others. Otherwise
    // changes would land in an extracted copy and be lost.
    for (const char *mode : {"w", "wb", "a", "r+"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(files.openFile(inGui(u"templates\\cover.properties"), mode));
    }
    EXPECT_EQ(files.readWholeFile(inGui(u"templates\\cover.properties")), "a=1\n");
    // A file beside the archive is an ordinary disk file and can be written.
    auto out = files.openFile(inGui(u"new.properties"), "w");
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->write(u"b=2\n"));
    // Closes the file, so that buffered text is on disk before it is read back.
    out.reset();
    EXPECT_EQ(files.readWholeFile(inGui(u"new.properties")), "b=2\n");
}

// Archives holding such names can be registered, but opening the members must fail before anything
// is written. The second half checks the naming rule directly.
TEST_F(ResourceFilesTest, MemberNamesThatWouldEscapeAreRefused) {
    ASSERT_TRUE(
        addGui({{"../evil.txt", "evil"}, {"/abs.txt", "abs"}, {"ok/../x.txt", "dots"}, {".", "dot"}}));
    for (const char16_t *name : {u"../evil.txt", u"/abs.txt", u"ok/../x.txt", u"."}) {
        SCOPED_TRACE(platform::toUtf8(name));
        EXPECT_FALSE(files.openFile(guiFolder() + u"\\" + name, "rb"));
    }
    std::vector<std::string> everything;
    // Walks the whole scratch folder, because "../evil.txt" would land one level above the
    // extraction folder.
    for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
        everything.push_back(fs::relative(entry.path(), dir.path()).string());
    for (const auto &name : everything)
        EXPECT_EQ(name.find("evil"), std::string::npos) << name;
    EXPECT_TRUE(fs::is_empty(platform::hostPath(ownExtractionFolder())));

    struct Case {
        std::u16string name;
        std::optional<std::u16string> extracted;
    };
    // Dots are harmless inside a name, as in "..." or "a..b/c". Refused are an empty name, a
    // leading separator, a whole part that is "." or "..", and an embedded zero, which needs the
    // explicit length of 3 to get into the string.
    const Case cases[] = {
        {u"icons/a.gif", u"icons_a.gif"}, {u"a\\b", u"a_b"},     {u"...", u"..."},
        {u"a..b/c", u"a..b_c"},           {u"", std::nullopt},   {u"/x", std::nullopt},
        {u"\\x", std::nullopt},           {u"..", std::nullopt}, {u"a/..", std::nullopt},
        {u"..\\a", std::nullopt},         {u".", std::nullopt},  {std::u16string(u"a\0b", 3), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResourceArchive::extractionName(c.name), c.extracted) << platform::toUtf8(c.name);
}

TEST_F(ResourceFilesTest, EachProcessHasItsOwnExtractionFolderAndCleansUpAfterTheDead) {
    const fs::path shared = dir.path() / ("tmp/Zarnet.tmp-" + std::to_string(geteuid()));
    const fs::path own = shared / std::to_string(getpid());
    EXPECT_EQ(files.extractionFolder(), ownExtractionFolder());
    const std::string dead = "99999999"; // above any process id the kernel hands out
    const std::string alive = std::to_string(getppid());
    // One folder for each case: a dead process, a running one (the parent) and a name that is no
    // process id.
    for (const std::string &name : {dead, alive, std::string("notes")})
        fs::create_directories(shared / name / "sub");
    for (const std::string &name :
         {dead + "/f", dead + "/sub/g", alive + "/f", std::string("notes/f"), std::string("loose.txt")})
        ASSERT_TRUE(writeText(shared / name, "x"));
    // A file in a folder with our own process id can come from an earlier process that had the
    // same number, so preparing has to empty that folder too.
    ASSERT_TRUE(writeText(own / "left-over.gif", "x"));

    files.prepareExtractionFolder();
    EXPECT_FALSE(fs::exists(shared / dead));
    EXPECT_TRUE(fs::exists(shared / alive / "f"));
    EXPECT_TRUE(fs::exists(shared / "notes/f"));
    EXPECT_TRUE(fs::exists(shared / "loose.txt"));
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_TRUE(fs::is_empty(own));

    ASSERT_TRUE(addGui({{"a.gif", "A"}}));
    auto stream = files.openFile(inGui(u"a.gif"), "rb");
    ASSERT_TRUE(stream);
    // The stream is still open here. Closing the archives must remove its extracted file and the
    // own folder all the same.
    files.closeArchives();
    EXPECT_TRUE(files.archives().empty());
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(shared / alive / "f"));
    EXPECT_EQ(files.readWholeFile(inGui(u"a.gif")), std::nullopt);
}

TEST_F(ResourceFilesTest, ListFilesCutsNamesAtTheFirstDotAndSortsTheWholeList) {
    const fs::path saves = dir.path() / "saves";
    // A folder whose name fits the pattern: it must not appear in the list.
    fs::create_directories(saves / "zzz.properties");
    for (const char *name : {"beta.properties", "Alpha.properties", "gamma.v2.properties", "other.txt"})
        ASSERT_TRUE(writeText(saves / name, "x"));
    // The list already has an entry, which must be kept and sorted in among the new ones.
    // "gamma.v2.properties" becomes "gamma" because the cut is at the first dot.
    std::vector<std::u16string> list{u"delta"};
    files.listFiles(dir.device("saves") + u"\\*.properties", list, true);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"Alpha", u"beta", u"delta", u"gamma"}));
    // The second call adds "other" to the four names already there and turns the whole list round:
    // the last argument chooses ascending or descending order.
    files.listFiles(dir.device("saves") + u"\\*.txt", list, false);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"other", u"gamma", u"delta", u"beta", u"Alpha"}));
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// The shared instance outlives the test, so the test ends with closeArchives, which empties the
// registry and removes the extraction folder.
TEST(ResourceFilesProcessWide, TheFreeFunctionsServeFromTheSharedRegistry) {
    testing::ScratchFolder dir;
    fs::create_directories(dir.path() / "res");
    ASSERT_TRUE(testing::writeZip(dir.path() / "res/GUI.zip", {{"a/b.txt", "shared"}}));
    // Must come before prepareExtractionFolder, which works in the temporary folder set at that
    // moment.
    ResourceFiles::instance().setTemporaryFolder(dir.device());
    prepareExtractionFolder();
    ASSERT_TRUE(addArchive(u"GUI.zip", dir.device("res")));
    const std::u16string path = dir.device("res") + u"\\a\\B.txt";
    auto block = readWholeFile(path);
    EXPECT_EQ(block, "shared");
    // Releasing also empties the caller's variable, so the contents cannot be used afterwards by
    // mistake.
    releaseFile(block);
    EXPECT_FALSE(block);
    EXPECT_TRUE(fileExists(path));
    auto stream = openFile(path, "rb");
    ASSERT_TRUE(stream);
    closeFile(std::move(stream));
    EXPECT_FALSE(openFile(path, "wb"));
    closeArchives();
    // Nothing was written to disk beside the archive, so the path stops existing once the registry
    // is empty.
    EXPECT_FALSE(fileExists(path));
    EXPECT_FALSE(
        fs::exists(dir.path() / ("Zarnet.tmp-" + std::to_string(geteuid())) / std::to_string(getpid())));
}

} // namespace
} // namespace quillet
