// qtool 3ds prints what our reader makes of a file.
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

TEST(Model3dsQtool, MeshesAndBounds) {
    MeshSpec tri;
    tri.name = "tee box";
    tri.points = {{1, 2, 3}, {-4, 5, 0.5f}, {2, -1, 6}};
    tri.faces = {{0, 1, 2}, {0, 1, 9}};
    tri.material = "sand";
    MeshSpec bare;
    bare.name = "bare";
    bare.points = {{0, 0, 0}};
    const auto bytes = write3ds({{"sand", {}, {}, {}, {}, "", "", "", false, false}}, {tri, bare});
    const auto path =
        std::filesystem::temp_directory_path() / ("quillet-qtool-" + std::to_string(::getpid()) + ".3ds");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    const auto run = quillet::testing::runQtool("3ds '" + path.string() + "'");
    EXPECT_EQ(run.status, 0);
    const std::string &out = run.out;
    std::filesystem::remove(path);
    // (x, y, z) becomes (-x, z, -y); the face naming vertex 9 is dropped.
    EXPECT_EQ(out, "mesh tee box vertices 3 faces 1 material sand\n"
                   "mesh bare vertices 1 faces 0 material none\n"
                   "bounds -2 0 -5 4 6 1\n");
}

} // namespace
} // namespace quillet
