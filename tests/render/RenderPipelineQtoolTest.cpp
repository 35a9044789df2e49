// qtool render draws a model file into a PNG picture through the real renderer.
#include "platform/png.h"
#include "support/RunQtool.h"
#include "tests/scene/Model3dsWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quillet {
namespace {

using namespace test3ds;

// Puts the subcommand in front of the arguments and returns the exit status with the captured
// output.
std::pair<int, std::string> run(const std::string &arguments) {
    const auto result = quillet::testing::runQtool("render " + arguments);
    return {result.status, result.out};
}

TEST(RenderPipelineQtool, DrawsAModelIntoAPictureOfTheAskedSize) {
    // The process id keeps test runs that share the temporary directory out of each other's files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("quillet-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    MaterialSpec material{"ground", std::array<uint8_t, 3>{200, 180, 40}, {}, {}, {}, "", "", "", true,
                          false};
    const auto bytes = write3ds({material}, {gridMesh("ground", 6, 10.0f, "ground")});
    const auto model = folder / "ground.3ds";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the tool opens the model.
    std::ofstream(model, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    const auto picture = folder / "ground.png";

    // The model stands as a hole of the game's world, 400 units to its edge: the fog is of that scale.
    for (const char *bits : {"16", "32"}) {
        const auto [code, out] = run("'" + model.string() + "' --out '" + picture.string() +
                                     "' --size 40x30 --bpp " + bits + " --frames 2 --fog 200,1600,203040");
        EXPECT_EQ(code, 0) << bits;
        const size_t last = out.rfind("fps ");
        EXPECT_NE(last, std::string::npos) << out;
        // The first newline after the last "fps " has to be the final character of the output, so
        // nothing may be printed after that line.
        EXPECT_EQ(out.find('\n', last), out.size() - 1) << "fps comes last: " << out;
        const auto png = platform::readPngFile(picture);
        ASSERT_TRUE(png.has_value()) << bits;
        EXPECT_EQ(png->width, 40);
        EXPECT_EQ(png->height, 30);
        int32_t drawn = 0;
        // The top left pixel serves as the background sample; whatever differs from it counts as
        // model, and more than 120 of the 1200 pixels must.
        for (uint32_t p : png->pixels)
            drawn += p != png->at(0, 0);
        EXPECT_GT(drawn, 40 * 30 / 10) << "the model covers part of the picture at " << bits << " bits";
    }
    // A bad command line, such as a missing --out or 24 bits per pixel, exits with 2, while a
    // well-formed command whose model cannot be read exits with 1.
    EXPECT_EQ(run("'" + model.string() + "'").first, 2) << "no --out";
    EXPECT_EQ(run("'" + model.string() + "' --out x.png --bpp 24").first, 2);
    EXPECT_EQ(run("'" + (folder / "missing.3ds").string() + "' --out '" + picture.string() + "'").first, 1);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quillet
