// The opening view of the first hole of each course, run headless on three screen shapes: each run
// leaves a screenshot in BUILD/hole-shots/ for people to look at, and the test probes what a player
// must see there: sky above the horizon, grass below it, the panel over the top and the minimap's frame.
#include "platform/png.h"
#include "support/RunQtool.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace quillet::testing {
namespace {

using platform::PngPicture;

int channel(std::uint32_t c, int shift) {
    return int((c >> shift) & 0xFF);
}
bool isSky(std::uint32_t c) {
    return channel(c, 0) > channel(c, 16) + 15 && channel(c, 0) > 100;
}
// Green turf or the dry yellow of links grass, never the sky.
bool isGrass(std::uint32_t c) {
    return channel(c, 8) > channel(c, 0) + 15 && channel(c, 8) > 50;
}
bool isWhite(std::uint32_t c) {
    return channel(c, 16) > 235 && channel(c, 8) > 235 && channel(c, 0) > 235;
}

// Percent of the pixels of rows top to bottom (of the first `width` columns) that pass the test.
int share(const PngPicture &p, int top, int bottom, bool (*test)(std::uint32_t), int width = 0) {
    int hits = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < (width > 0 ? width : p.width); ++x, ++all)
            hits += test(p.at(x, y)) ? 1 : 0;
    return all ? 100 * hits / all : 0;
}

std::string roundArgument(const std::string &course) {
    std::string text = "ARG:course=" + course + ",hole=1";
    for (int seat = 0; seat < 4; ++seat) {
        const std::string n = std::to_string(seat);
        text += ",CharacterSelected" + n + "=" + (seat == 0 ? "1" : "0") + ",PlayerName" + n + "=" +
                (seat == 0 ? "Ann" : "dummy") + ",PlayerScores" + n + "=0;0;0;0;0;0;0;0;0";
    }
    return text;
}

struct Minimap {
    int width = 0, height = 0, x = 0, y = 0;
};

// Where qtool hole puts the minimap on this screen.
std::optional<Minimap> minimapOf(const std::string &course, const std::string &device) {
    const QtoolRun run = runQtool("hole " + course + " 1 --device " + device);
    std::istringstream in(run.out);
    for (std::string word; in >> word;)
        if (word == "minimap") {
            Minimap m;
            in >> m.width >> m.height >> m.x >> m.y;
            return m;
        }
    return std::nullopt;
}

TEST(HoleScreenshots, TheOpeningViewShowsSkyGrassPanelAndMinimap) {
    const std::string shots = std::string(QUILLET_BINARY_DIR) + "/hole-shots";
    std::filesystem::create_directories(shots);
    const struct {
        const char *device;
        int width, height;
    } screens[] = {{"pocketpc", 240, 320}, {"landscape", 320, 240}, {"square", 240, 240}};
    for (const std::string course : {"north_links", "pine_ridge", "willow_park"})
        for (const auto &screen : screens) {
            SCOPED_TRACE(course + " on " + screen.device);
            const std::string folder = freshFolder("hole-shot-" + course + "-" + screen.device);
            ASSERT_FALSE(folder.empty());
            ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
            ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
            const std::string shot = shots + "/" + course + "-" + screen.device + ".png";
            std::filesystem::remove(shot);
            const int pid = spawnLogged({quilletPath(), "--headless", "--device", screen.device, "--frames",
                                         "60", "--shot-at", "2000", shot, roundArgument(course)},
                                        folder + "/errors.txt");
            ASSERT_GT(pid, 0);
            EXPECT_EQ(waitExit(pid, 60000), 0) << readText(folder + "/errors.txt");
            const std::optional<PngPicture> p = platform::readPngFile(shot);
            ASSERT_TRUE(p);
            ASSERT_EQ(p->width, screen.width);
            ASSERT_EQ(p->height, screen.height);
            // The panel covers the top (on every shape at least the first 200 columns); below it the
            // sky, and the grass from the middle down.
            EXPECT_LT(share(*p, 0, 20, isSky, 200), 10);
            EXPECT_GT(share(*p, 60, 75, isSky), 50);
            EXPECT_GT(share(*p, screen.height * 3 / 5, screen.height * 3 / 5 + 20, isGrass), 80);
            const std::optional<Minimap> m = minimapOf(course, screen.device);
            ASSERT_TRUE(m);
            // A long, narrow hole on the short 3D view of a landscape screen gives a minimap only about ten
            // pixels wide: still enough for its frame.
            ASSERT_GE(m->width, 8);
            ASSERT_LE(m->x + m->width, p->width);
            for (const auto &[x, y] :
                 {std::pair{m->x, m->y + m->height / 2}, std::pair{m->x + m->width - 1, m->y + m->height / 2},
                  std::pair{m->x + m->width / 2, m->y}, std::pair{m->x + m->width / 2, m->y + m->height - 1}})
                EXPECT_TRUE(isWhite(p->at(x, y)))
                    << "minimap frame at " << x << "," << y << ": " << std::hex << p->at(x, y);
        }
}

} // namespace
} // namespace quillet::testing
