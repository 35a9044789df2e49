// The tee previews stand the hole in front of the course's own sky and horizon, as the game does:
// `qtool render --backdrop` draws them first and the model over them.

#include "platform/png.h"
#include "support/RunQtool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kScenes = fs::path(QUILLET_BINARY_DIR) / "resources" / "scenes";

TEST(PreviewBackdrop, TheSkyAndTheHorizonStandBehindTheHole) {
    const fs::path picture =
        fs::temp_directory_path() / ("quillet-backdrop-" + std::to_string(::getpid()) + ".png");
    const std::string model = "'" + (kScenes / "pine_ridge" / "hole1.3ds").string() + "' --out '" +
                              picture.string() + "' --size 240x238 --bpp 32 --eye 0,20,-60 --at 0,15,60 ";
    const auto plain = quillet::testing::runQtool("render " + model);
    ASSERT_EQ(plain.status, 0);
    const auto without = quillet::platform::readPngFile(picture);
    const auto drawn = quillet::testing::runQtool("render " + model + "--backdrop '" +
                                                  (kScenes / "pine_ridge").string() + ",8CB4E2'");
    ASSERT_EQ(drawn.status, 0);
    const auto with = quillet::platform::readPngFile(picture);
    ASSERT_TRUE(without && with);
    // Without the backdrop the top row is one colour; with it the sky's gradient and the mountains
    // bring many.
    std::set<uint32_t> plainTop, backdropTop;
    for (int32_t x = 0; x < with->width; ++x)
        for (int32_t y = 0; y < 20; ++y) {
            plainTop.insert(without->at(x, y) & 0xFFFFFF);
            backdropTop.insert(with->at(x, y) & 0xFFFFFF);
        }
    EXPECT_EQ(plainTop.size(), 1u);
    EXPECT_GT(backdropTop.size(), 20u);
    // The ground in the lower half is the same in both.
    EXPECT_EQ(without->at(120, 200), with->at(120, 200));
    EXPECT_EQ(quillet::testing::runQtool("render " + model + "--backdrop '/nonexistent,8CB4E2'").status, 1);
    EXPECT_EQ(quillet::testing::runQtool("render " + model + "--backdrop 8CB4E2").status, 2);
    fs::remove(picture);
}

} // namespace
