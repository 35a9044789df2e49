// The gallery's choice of template file per screen shape, and the two layouts kept alike.
#include "app/GalleryPage.h"
#include "app/LaunchArgument.h"
#include "platform/files.h"
#include "scene/ScreenScale.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// Restores the program's screen scale when a test has changed it.
struct ScreenScaleGuard {
    ScreenScale saved = screenScale();
    ~ScreenScaleGuard() { setScreenScale(saved); }
};

std::vector<std::string> lines(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace

TEST(GalleryPage, OnlyItsOwnArgumentOpensIt) {
    for (const auto &[commandLine, wanted] :
         {std::pair{u"ARG:gallery", true}, std::pair{u"--headless ARG:gallery", true}, std::pair{u"", false},
          std::pair{u"ARG:gallery2", false}, std::pair{u"ARG:demo:2", false}, std::pair{u"ARG:cover", false}})
        EXPECT_EQ(GalleryPage::wanted(findLaunchArgument(commandLine)), wanted)
            << platform::toUtf8(commandLine);
}

TEST(GalleryPage, TakesTheVariantOfTheScreenShapeOnlyWhereOneExists) {
    ScreenScaleGuard guard;
    quillet::testing::ScratchFolder scratch;
    ASSERT_TRUE(quillet::testing::writeText(scratch.path() / "gallery.properties", "a=1\n"));
    ASSERT_TRUE(quillet::testing::writeText(scratch.path() / "gallery_L.properties", "a=2\n"));
    ASSERT_TRUE(quillet::testing::writeText(scratch.path() / "gallery_P.properties", "a=3\n"));
    struct Case {
        int width, height;
        const char16_t *name;
        const char16_t *chosen;
    };
    for (const Case c : {Case{320, 240, u"gallery.properties", u"gallery_L.properties"},
                         // The portrait layout is the file itself, even where a "_P" file lies beside it.
                         Case{240, 320, u"gallery.properties", u"gallery.properties"},
                         Case{480, 640, u"gallery.properties", u"gallery.properties"},
                         // No square variant: the portrait layout stands in.
                         Case{240, 240, u"gallery.properties", u"gallery.properties"},
                         Case{320, 240, u"gallery2.properties", u"gallery2.properties"}}) {
        SCOPED_TRACE(platform::toUtf8(c.name) + " on " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        setScreenScale(ScreenScale::forScreen(c.width, c.height));
        EXPECT_EQ(GalleryPage::templateFor(scratch.device(), c.name), c.chosen);
    }
}

// The landscape file only moves the blocks: below the placements both files say the same, so that a
// sprite added to one is not missing from the other.
TEST(GalleryPage, TheLandscapeLayoutHoldsTheSameSpritesAsThePortraitOne) {
    const std::string folder = std::string(QUILLET_SOURCE_DIR) + "/content/gui/";
    const std::vector<std::string> portrait = lines(folder + "gallery.properties");
    const std::vector<std::string> landscape = lines(folder + "gallery_L.properties");
    auto contents = [](const std::vector<std::string> &file) {
        std::vector<std::string> out;
        bool below = false;
        for (const std::string &line : file) {
            below = below || line.rfind("# --- contents", 0) == 0;
            if (below)
                out.push_back(line);
        }
        return out;
    };
    ASSERT_GT(contents(portrait).size(), 20u);
    EXPECT_EQ(contents(portrait), contents(landscape));
    auto sceneNames = [](const std::vector<std::string> &file) {
        std::vector<std::string> out;
        for (const std::string &line : file)
            if (line.find("type:SceneSprite") != std::string::npos ||
                line.find("type:Scene3D") != std::string::npos)
                out.push_back(line.substr(0, line.find('=')));
        return out;
    };
    EXPECT_EQ(sceneNames(portrait), sceneNames(landscape));
}
