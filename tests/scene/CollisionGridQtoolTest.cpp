// qtool ground answers as the game's grid does; here in the file's own units after the change to Y up
// (--file-units), the world of a real hole being checked with qtool hole's tee.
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

// A flat square at file height z; (x, y, z) in the file is (-x, z, -y) in the model.
MeshSpec square(const std::string &name, float from, float to, float z) {
    return {
        name, {{from, from, z}, {to, from, z}, {to, to, z}, {from, to, z}}, {}, {{0, 1, 2}, {0, 2, 3}}, ""};
}

std::pair<int, std::string> run(const std::string &arguments) {
    const auto result = quillet::testing::runQtool("ground " + arguments, "2>&1");
    return {result.status, result.out};
}

TEST(CollisionGridQtool, GroundUnderPoints) {
    const MeshSpec tree{"woods", {{1, 1, 8}, {4, 1, 8}, {4, 4, 8}}, {}, {{0, 1, 2}}, ""};
    const auto bytes = write3ds({}, {tree, square("fairway", 0, 10, 2), square("outer", -5, 15, 1)});
    const auto path =
        std::filesystem::temp_directory_path() / ("quillet-ground-" + std::to_string(::getpid()) + ".3ds");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    const std::string file = "'" + path.string() + "' --file-units ";
    const struct {
        std::string arguments;
        int status;
        std::string out;
    } cases[] = {
        // Under the tree: the woods are left out as in the game.
        {"-3 -2", 0, "object fairway height 2 normal 0 1 0\n"},
        {"-3 -2 --cells 1,1,1", 0, "object fairway height 2 normal 0 1 0\n"},
        {"-3 -2 --exclude ''", 0, "object woods height 8 normal 0 1 0\n"},
        {"-3 -2 --exclude outer", 0, "object woods height 8 normal 0 1 0\n"},
        // Over the land outside only.
        {"-12 -12", 0, "none\n"},
        {"-12 -12 --exclude woods --cells 3,2,1", 0, "object outer height 1 normal 0 1 0\n"},
        {"-3", 2,
         "usage: qtool ground MODEL.3ds X Z [--file-units] [--exclude \"outer woods\"] [--cells GX,GY,GZ]\n"},
        {"-3 x", 2,
         "usage: qtool ground MODEL.3ds X Z [--file-units] [--exclude \"outer woods\"] [--cells GX,GY,GZ]\n"},
        {"-3 -2 --cells 1,1", 2,
         "usage: qtool ground MODEL.3ds X Z [--file-units] [--exclude \"outer woods\"] [--cells GX,GY,GZ]\n"},
    };
    for (const auto &c : cases) {
        const auto [status, out] = run(file + c.arguments);
        EXPECT_EQ(status, c.status) << c.arguments;
        EXPECT_EQ(out, c.out) << c.arguments;
    }
    std::filesystem::remove(path);
    EXPECT_EQ(run("/nonexistent/hole.3ds 0 0").first, 1);
}

} // namespace
} // namespace quillet
