// Resources that are not plain files of a sensible size: each reader refuses them with a message that
// names the file and says what is wrong, without waiting on a FIFO or filling memory from a device.
#include "devices/SoundResource.h"
#include "framework/Canvas.h"
#include "framework/LanguageTable.h"
#include "framework/TemplateLoader.h"
#include "image/Image.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/Model3ds.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace quillet {
namespace {

using testing::ScratchFolder;

// ru_maxrss is the high-water mark of resident memory, in kilobytes on Linux. It never falls
// during the life of the process, so a difference of two calls is how far the peak rose between
// them, even when the memory was freed again.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The smallest page the template loader can be given; the template tests here look at the result
// and the message, not at what was built.
class TemplatePage : public Canvas {
public:
    TemplatePage() : Canvas(u"template", false) {}
};

// Each reader, given the folder and the file's name, returns what the user was told.
struct Reader {
    // Used in the trace text only, to tell which reader failed.
    const char *kind;
    // Appended to the name of the bad file, so that each reader is given a name of the sort it
    // expects.
    const char *extension;
    std::function<std::string(const std::u16string &folder, const std::u16string &name)> read;
};

// Collects the text of each user message raised while read runs, one per line, without its title
// or icon. The hook is shared by the whole process and captures the local string by reference, so
// it must be cleared before this function returns; otherwise a later message would write to a dead
// string.
std::string toldByHook(const std::function<void()> &read) {
    std::string told;
    setUserMessageHook([&](std::u16string_view text, std::u16string_view, MessageIcon) {
        told += platform::toUtf8(text) + "\n";
    });
    read();
    setUserMessageHook({});
    return told;
}

// Each entry checks two things: the reader's own sign of failure (null, false or nullopt) is
// expected inside the lambda, and the message comes back for the caller to examine. A new reader
// added here is run against all the bad files without further changes.
const Reader kReaders[] = {
    {"model", ".3ds",
     [](const std::u16string &folder, const std::u16string &name) {
         return toldByHook(
             [&] { EXPECT_EQ(loadModel3ds(folder, name, 1.0f, nullptr, {}, std::nullopt), nullptr); });
     }},
    {"picture", ".gif",
     [](const std::u16string &folder, const std::u16string &name) {
         return toldByHook([&] {
             Image image;
             EXPECT_FALSE(image.load(joinPath(folder, name), false));
         });
     }},
    {"sound", ".wav",
     [](const std::u16string &folder, const std::u16string &name) {
         return toldByHook([&] { EXPECT_EQ(readSoundFile(folder, name), std::nullopt); });
     }},
    {"language table", ".txt",
     [](const std::u16string &folder, const std::u16string &name) {
         return toldByHook([&] { EXPECT_FALSE(loadLanguageTable(folder, name)); });
     }},
    {"template", ".properties",
     [](const std::u16string &folder, const std::u16string &name) {
         // Without a running platform the message box is written on the error output.
         TemplatePage page;
         ::testing::internal::CaptureStderr();
         // The folder is passed with a trailing backslash here, while the other entries join or
         // pass it as it stands.
         EXPECT_FALSE(loadTemplateObjects(page, folder + u"\\", name, false, true, 240, 320));
         return ::testing::internal::GetCapturedStderr();
     }},
};

TEST(ResourceLimits, FifosDevicesAndOversizedFilesAreRefusedByEveryReader) {
    // A reader that waits on the FIFO would never return; end the test instead of hanging the run.
    alarm(120);
    ScratchFolder dir;
    const std::filesystem::path folder = dir.path() / "res";
    std::filesystem::create_directories(folder);
    // A kind of bad file: the stem of its name, how to make it at a given path, and the words the
    // message must contain.
    struct Hostile {
        const char *what;
        std::function<bool(const std::filesystem::path &)> make;
        const char *reason;
    } hostile[] = {
        {"fifo", [](const auto &path) { return mkfifo(path.c_str(), 0600) == 0; },
         "it is not a regular file"},
        {"zero", [](const auto &path) { return symlink("/dev/zero", path.c_str()) == 0; },
         "it is not a regular file"},
        {"big",
         [](const auto &path) {
             // Sparse: one byte over the limit without writing 16 MiB.
             if (!testing::writeText(path, ""))
                 return false;
             // The limit itself is accepted, so one byte more is the smallest size that must be
             // refused.
             std::filesystem::resize_file(path, platform::kMaxInputFileBytes + 1);
             return true;
         },
         "it is larger than the limit of 16 MiB"},
    };
    // Taken before the first read, so the comparison at the end covers all readers and all files
    // together.
    const long before = peakMemoryKb();
    for (const Reader &reader : kReaders) {
        for (const Hostile &file : hostile) {
            // Stem and extension together give a new name for each pair, such as fifo.3ds and
            // fifo.gif. That matters because mkfifo and symlink fail when the path already exists.
            const std::string name = std::string(file.what) + reader.extension;
            SCOPED_TRACE(std::string(reader.kind) + " " + name);
            ASSERT_TRUE(file.make(folder / name));
            const std::string told = reader.read(dir.device("res"), platform::fromUtf8(name));
            // The readers are given a device path, but the message must show the host path, which
            // the user can look up.
            EXPECT_NE(told.find((folder / name).string()), std::string::npos) << told;
            EXPECT_NE(told.find(file.reason), std::string::npos) << told;
            // The file does exist, so calling it missing would send the user looking for the wrong
            // problem.
            EXPECT_EQ(told.find("can not find"), std::string::npos) << told;
        }
    }
    // Reading /dev/zero to its end, or a file of the limit, would take far more than this.
    EXPECT_LT(peakMemoryKb() - before, 8 * 1024);
    // Cancels the pending alarm; left running, its SIGALRM would end the process in the middle of
    // some later test.
    alarm(0);
}

// The other side of the boundary: a file of exactly kMaxInputFileBytes is accepted and comes back
// whole. The failure starts as NotFound, so finding None afterwards proves that a successful read
// sets it too.
TEST(ResourceLimits, AFileExactlyAtTheLimitIsStillRead) {
    ScratchFolder dir;
    const std::filesystem::path path = dir.path() / "edge.bin";
    ASSERT_TRUE(testing::writeText(path, ""));
    std::filesystem::resize_file(path, platform::kMaxInputFileBytes);
    ResourceFiles files;
    platform::FileFailure failure = platform::FileFailure::NotFound;
    const auto bytes = files.readWholeFile(dir.device("edge.bin"), &failure);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), static_cast<size_t>(platform::kMaxInputFileBytes));
    EXPECT_EQ(failure, platform::FileFailure::None);
}

// Three reasons for a member not to be readable must stay distinct, both when it is read whole and
// when it is opened as a stream. The archive is added to a local ResourceFiles, apart from the
// shared one that the free functions use.
TEST(ResourceLimits, ArchiveMembersOverTheLimitOrDamagedSaySo) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir.path() / "GUI");
    // Deflated, the member over the limit is a few kilobytes of archive.
    ASSERT_TRUE(testing::writeZip(
        dir.path() / "GUI/GUI.zip",
        {{"over.properties", std::string(static_cast<size_t>(platform::kMaxInputFileBytes) + 1, 'a')},
         {"damaged.properties", "a=1\n", false, true, 4, 0x12345678}}));
    ResourceFiles files;
    files.setTemporaryFolder(dir.device("tmp"));
    ASSERT_TRUE(files.addArchive(u"GUI.zip", dir.device("GUI")));
    struct Case {
        const char *member;
        platform::FileFailure failure;
    } cases[] = {
        {"over.properties", platform::FileFailure::TooLarge},
        {"damaged.properties", platform::FileFailure::Damaged},
        {"absent.properties", platform::FileFailure::NotFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const std::u16string path = dir.device("GUI") + u"\\" + platform::fromUtf8(c.member);
        platform::FileFailure failure = platform::FileFailure::None;
        EXPECT_EQ(files.readWholeFile(path, &failure), std::nullopt);
        EXPECT_EQ(failure, c.failure);
        // Set back to None so that openFile has to report the reason itself and cannot pass on the
        // value left by readWholeFile.
        failure = platform::FileFailure::None;
        EXPECT_EQ(files.openFile(path, "rb", &failure), nullptr);
        EXPECT_EQ(failure, c.failure);
    }
    files.closeArchives();
}

// The loader is not told about the archive; it finds it through the shared set that addArchive
// fills. The damaged member must be reported as damaged, under the path it would have as a plain
// file.
TEST(ResourceLimits, ADamagedTemplateInTheArchiveIsNotCalledMissing) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir.path() / "GUI");
    ASSERT_TRUE(testing::writeZip(dir.path() / "GUI/GUI.zip",
                                  {{"cover.properties", "scene=type:SceneSprite\n", false, true, 23, 1}}));
    ASSERT_TRUE(addArchive(u"GUI.zip", dir.device("GUI")));
    TemplatePage page;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"cover.properties", false, true, 240, 320));
    const std::string told = ::testing::internal::GetCapturedStderr();
    // Takes the archive out of the shared set, so that later tests in this process do not find its
    // members.
    closeArchives();
    EXPECT_NE(told.find("the archive member is damaged"), std::string::npos) << told;
    EXPECT_NE(told.find((dir.path() / "GUI/cover.properties").string()), std::string::npos) << told;
    EXPECT_EQ(told.find("Can not find"), std::string::npos) << told;
}

} // namespace
} // namespace quillet
