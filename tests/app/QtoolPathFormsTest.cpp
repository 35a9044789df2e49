// Every qtool command that reads a file finds it however the user names it: a bare name or "./name" in
// the working folder, a path through a folder whose name has spaces, or an absolute path.
#include "content/generator/GifWriter.h"
#include "devices/SoundFixtures.h"
#include "support/ResourceFilesFixture.h"
#include "tests/scene/Model3dsWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quillet {
namespace {

namespace fs = std::filesystem;

// Standard output and errors share one string here, so a warning printed for only one form of a
// path also counts as a difference.
struct PathRun {
    int status = -1;
    std::string out;
};

// Wraps a path for the shell so that its spaces do not split it; a single quote inside is closed,
// escaped and reopened.
std::string quoted(const std::string &text) {
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// qtool started in `folder` with the words of `command`, the file's name put where FILE stands.
PathRun runIn(const fs::path &scratch, const fs::path &folder, const std::string &command,
              const std::string &file) {
    // Only the first FILE is replaced, and the command must contain it: otherwise find returns
    // npos and replace throws. The other words stay unquoted so that the shell separates them.
    std::string words = command;
    words.replace(words.find("FILE"), 4, quoted(file));
    // Lives in the scratch folder and is named in full, because the shell changes folder before it
    // opens the file.
    const fs::path out = scratch / "out.txt";
    // The two variables keep qtool's runtime and data folders inside the scratch folder. With && a
    // failed cd ends the line with an error instead of running qtool in the wrong place.
    const std::string line =
        "cd " + quoted(folder.string()) + " && QUILLET_RUNTIME_DIR=" + quoted((scratch / "run").string()) +
        " QUILLET_DATA_DIR=" + quoted((scratch / "data").string()) + " " + std::string(QUILLET_BINARY_DIR) +
        "/bin/qtool " + words + " >" + quoted(out.string()) + " 2>&1";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readText(out)};
}

// The string is built from the byte range and so keeps its full length, zero bytes included.
bool writeBytes(const fs::path &path, const std::vector<uint8_t> &bytes) {
    return testing::writeText(path, std::string(bytes.begin(), bytes.end()));
}

// For each command, a run with the absolute path gives the reference output, and the other ways of
// naming the same file must then print exactly the same.
TEST(QtoolPaths, EveryFormOfAPathReachesTheSameFile) {
    testing::ScratchFolder scratch;
    const fs::path root = scratch.path();
    // The space in the name is part of the test, as it reaches the absolute forms too.
    const fs::path spaced = root / "my models";
    fs::create_directories(spaced);
    fs::create_directories(root / "run");
    fs::create_directories(root / "data");

    test3ds::MeshSpec square = test3ds::gridMesh("green", 2, 10.0f, "grass");
    ASSERT_TRUE(
        writeBytes(spaced / "cube.3ds",
                   test3ds::write3ds({{"grass", {}, {}, {}, {}, "", "", "", false, false}}, {square})));
    const auto gif = content::encodeGif({content::Picture(3, 2, 0x00FF00)});
    // Stops here if encoding failed, since the result is dereferenced on the next line.
    ASSERT_TRUE(gif);
    ASSERT_TRUE(writeBytes(spaced / "pic.gif", *gif));
    ASSERT_TRUE(testing::writeText(spaced / "page.properties", "name=Bob\ngreeting=Hello {name}\n"));
    ASSERT_TRUE(testing::writeZip(spaced / "pack.zip", {{"a.txt", "inside"}}));
    soundfixtures::WaveSpec wave;
    ASSERT_TRUE(
        writeBytes(spaced / "beep.wav", soundfixtures::makeWave(wave, std::vector<uint8_t>(80, 128))));
    ASSERT_TRUE(writeBytes(spaced / "tune.mod", soundfixtures::makeModule()));

    // Each entry names a fixture written above, so a new command needs its file created in the
    // spaced folder first. Relative outputs such as picture.png land in the folder where qtool
    // starts.
    const struct Command {
        std::string words; // FILE is replaced by the path
        std::string file;
    } commands[] = {
        {"3ds FILE", "cube.3ds"},
        {"render FILE --out picture.png --size 16x16", "cube.3ds"},
        {"ground FILE 0 0", "cube.3ds"},
        {"gif FILE", "pic.gif"},
        {"props FILE", "page.properties"},
        {"zip FILE a.txt", "pack.zip"},
        {"wav FILE", "beep.wav"},
        {"mod FILE", "tune.mod"},
        {"play FILE --seconds 1 --out mix.wav", "beep.wav"},
    };
    // The folder and prefix must together lead to the spaced folder: starting at the root, "my
    // models/" gets there, while the absolute form starts in an unrelated folder to show that the
    // working folder plays no part.
    const struct Form {
        const char *name;
        fs::path folder; // where qtool starts
        std::string prefix;
    } forms[] = {
        {"bare name", spaced, ""},
        {"./name", spaced, "./"},
        {"through a folder with spaces", root, "my models/"},
        {"absolute", root / "run", spaced.string() + "/"},
    };
    for (const Command &command : commands) {
        const PathRun reference = runIn(root, spaced, command.words, spaced.string() + "/" + command.file);
        // A failure here points to the command or its fixture, not to the form of the path.
        EXPECT_EQ(reference.status, 0) << command.words << ": " << reference.out;
        for (const Form &form : forms) {
            const PathRun run = runIn(root, form.folder, command.words, form.prefix + command.file);
            EXPECT_EQ(run.status, 0) << command.words << " with a " << form.name << ": " << run.out;
            // This holds only while a command's output leaves out the path as typed and the
            // working folder; printing either would make the forms differ.
            EXPECT_EQ(run.out, reference.out) << command.words << " with a " << form.name;
        }
    }
}

} // namespace
} // namespace quillet
