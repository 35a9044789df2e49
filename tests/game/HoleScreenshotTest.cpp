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

// Percent of the pixels of the rectangle that pass the test.
int shareIn(const PngPicture &p, int left, int top, int right, int bottom, bool (*test)(std::uint32_t)) {
    int hits = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++all)
            hits += test(p.at(x, y)) ? 1 : 0;
    return all ? 100 * hits / all : 0;
}

// Percent of the pixels of rows top to bottom (of the first `width` columns) that pass the test.
int share(const PngPicture &p, int top, int bottom, bool (*test)(std::uint32_t), int width = 0) {
    return shareIn(p, 0, top, width > 0 ? width : p.width, bottom, test);
}

std::string roundArgument(const std::string &course, int hole = 1) {
    std::string text = "ARG:course=" + course + ",hole=" + std::to_string(hole);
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
        int skyTop; // a band of sky just below the top of the 3D view, whose backdrop sits higher on the tall
                    // view
    } screens[] = {{"pocketpc", 240, 320, 38}, {"landscape", 320, 240, 60}, {"square", 240, 240, 60}};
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
            EXPECT_GT(share(*p, screen.skyTop, screen.skyTop + 15, isSky), 50);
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

// Light text of the status bar; neither the turf nor the sky of the 3D view is this bright.
bool isLight(std::uint32_t c) {
    return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200;
}
// The green the game writes the course and the hole into the panels with.
bool isPanelText(std::uint32_t c) {
    return channel(c, 8) > channel(c, 16) + 40 && channel(c, 8) > channel(c, 0) + 40 && channel(c, 8) < 190;
}
// A pale grey of nothing in the landscape behind the ball: the vane's mast once stood there as a bar.
bool isPaleGrey(std::uint32_t c) {
    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    return r > 150 && std::abs(r - g) < 14 && std::abs(g - b) < 14;
}

// Hole 2 of Pine Ridge starts across a lake with the wind on; the screen doubles on vga-hires.
TEST(HoleScreenshots, TheStartOfATurnShowsTheStatusBarThePanelTextsAndAClearView) {
    const std::string shots = std::string(QUILLET_BINARY_DIR) + "/hole-shots";
    std::filesystem::create_directories(shots);
    for (const auto &[device, scale] : {std::pair{"pocketpc", 1}, std::pair{"vga-hires", 2}}) {
        SCOPED_TRACE(device);
        const std::string folder = freshFolder(std::string("turn-start-") + device);
        ASSERT_FALSE(folder.empty());
        ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("QUILLET_DATA_DIR", (folder + "/data").c_str(), 1);
        const std::string shot = shots + "/turn-start-" + device + ".png";
        std::filesystem::remove(shot);
        const int pid = spawnLogged({quilletPath(), "--headless", "--device", device, "--frames", "120",
                                     "--shot-at", "4000", shot, roundArgument("pine_ridge", 2)},
                                    folder + "/errors.txt");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(waitExit(pid, 60000), 0) << readText(folder + "/errors.txt");
        const std::optional<PngPicture> p = platform::readPngFile(shot);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->width, 240 * scale);
        const int s = scale;
        // The status bar's distance box (design 42..104 across, 274..298 down) shows its light text.
        EXPECT_GT(shareIn(*p, 42 * s, 276 * s, 104 * s, 296 * s, isLight), 3);
        // The course name at the top right and "Hole 2 / Par 3" at the bottom right, the latter ending
        // inside the panel rather than at its last column.
        EXPECT_GT(shareIn(*p, 155 * s, 0, 240 * s, 36 * s, isPanelText), 3);
        EXPECT_GT(shareIn(*p, 155 * s, 298 * s, 240 * s, 320 * s, isPanelText), 3);
        EXPECT_EQ(shareIn(*p, 240 * s - 1, 298 * s, 240 * s, 320 * s, isPanelText), 0);
        // Over the lake and the hills straight ahead of the ball nothing stands up across the view.
        EXPECT_LT(shareIn(*p, 105 * s, 100 * s, 135 * s, 200 * s, isPaleGrey), 5);
    }
}

} // namespace
} // namespace quillet::testing
