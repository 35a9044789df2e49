// qtool hole prints what the game derives from a hole and writes its two maps.
#include "platform/png.h"
#include "support/RunQtool.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quillet::testing {
namespace {

// Runs the qtool command line and checks what it prints and writes. Each test points the two
// environment variables at its own fresh folder before the first run. One test sorts the output
// into numbers by keyword and holds the two PNG files against them; the other passes printed
// coordinates back to qtool ground.
TEST(QtoolHole, PrintsTheDerivedValuesAndWritesTheMaps) {
    const std::string folder = freshFolder("qtool-hole");
    ASSERT_FALSE(folder.empty());
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    const QtoolRun run =
        runQtool("hole willow_park 4 --map '" + folder + "/map.png' --minimap '" + folder + "/minimap.png'");
    ASSERT_EQ(run.status, 0) << run.out;
    std::map<std::string, std::vector<double>> values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Reading stops at the first word that is not a number, so a line such as "boundary 50
        // 100" gives its key two values and a line without numbers adds no key. A listed keyword
        // printed twice would collect the values of both lines and fail the counts below.
        for (double v; words >> v;)
            values[key].push_back(v);
    }
    const std::map<std::string, size_t> counts = {{"tee", 3},      {"cup", 3},    {"size", 2},
                                                  {"par", 1},      {"woods", 1},  {"trees", 1},
                                                  {"boundary", 2}, {"minimap", 4}};
    for (const auto &[key, count] : counts)
        EXPECT_EQ(values[key].size(), count) << key;
    // A wrong count above is recorded but does not stop the test, so this keeps the indexing below
    // from running past the end.
    ASSERT_EQ(values["boundary"].size(), 2u);
    EXPECT_EQ(values["boundary"][0], 50);
    // The map keeps the course's proportions.
    EXPECT_EQ(values["boundary"][1], int(values["size"][1] / values["size"][0] * 50));
    EXPECT_GE(values["par"][0], 3);
    EXPECT_LE(values["par"][0], 5);
    EXPECT_EQ(values["trees"][0] + 1, values["woods"][0]);
    const auto map = platform::readPngFile(folder + "/map.png");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width, 50);
    EXPECT_EQ(map->height, int(values["boundary"][1]));
    const auto minimap = platform::readPngFile(folder + "/minimap.png");
    ASSERT_TRUE(minimap);
    EXPECT_EQ(minimap->width, int(values["minimap"][0]));
    EXPECT_EQ(minimap->height, int(values["minimap"][1]));

    EXPECT_EQ(runQtool("hole willow_park 10").status, 2);
    EXPECT_EQ(runQtool("hole no_such_course 1").status, 1);
}

// The tee qtool hole prints is a point of the world qtool ground takes: the teeing ground is under it.
TEST(QtoolHole, GroundAtThePrintedTeeIsTheTeeingGround) {
    const std::string folder = freshFolder("qtool-hole-ground");
    ASSERT_FALSE(folder.empty());
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
    const std::string model = std::string(QUILLET_BINARY_DIR) + "/resources/scenes/willow_park/hole";
    for (const int hole : {1, 4, 9}) {
        SCOPED_TRACE(hole);
        const QtoolRun printed = runQtool("hole willow_park " + std::to_string(hole));
        ASSERT_EQ(printed.status, 0);
        // Extraction skips line breaks, so the tee's three numbers must be followed directly by
        // the cup's keyword and its three.
        std::istringstream words(printed.out.substr(printed.out.find("tee ")));
        // Kept as text, the coordinates reach qtool ground digit for digit, with no rounding on
        // the way.
        std::string key, x, y, z, cupKey, cx, cy, cz;
        words >> key >> x >> y >> z >> cupKey >> cx >> cy >> cz;
        const QtoolRun tee = runQtool("ground '" + model + std::to_string(hole) + ".3ds' " + x + " " + z);
        EXPECT_EQ(tee.status, 0);
        // The fifteen characters include the space after the name, so a longer name beginning with
        // tground fails.
        EXPECT_EQ(tee.out.substr(0, 15), "object tground ") << tee.out;
        const QtoolRun cup = runQtool("ground '" + model + std::to_string(hole) + ".3ds' " + cx + " " + cz);
        EXPECT_EQ(cup.out.substr(0, 13), "object green ") << cup.out;
    }
}

} // namespace
} // namespace quillet::testing
