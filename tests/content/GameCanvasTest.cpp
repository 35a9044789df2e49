// The game page as the game meets it in its GUI folder: its three layouts (portrait, landscape, square) load
// with the template loader, hold every object the game looks up by name, keep everything on the screen, and
// name only pictures that the build made and our own readers decode. The test writes screenshots of the
// page at the start of a turn (without the 3D view) for people to look at.

#include "GuiFolders.h"
#include "content/ContentCheck.h"

#include "framework/Canvas.h"
#include "framework/LanguageTable.h"
#include "framework/PropertyTable.h"
#include "framework/TemplateLoader.h"
#include "image/GifDecoder.h"
#include "image/ImageCache.h"
#include "image/JpegDecoder.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/png.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace quillet;
using quillet::platform::toUtf8;
namespace fs = std::filesystem;

namespace {

using contentcheck::guiDeviceFolder;
using contentcheck::kGui;
using contentcheck::kShots;

struct Shape {
    const char16_t *file;
    int width, height;
    const char *label;
};
const Shape kShapes[] = {{u"GameCanvas.properties", 240, 320, "portrait"},
                         {u"GameCanvas_L.properties", 320, 240, "landscape"},
                         {u"GameCanvas_S.properties", 240, 240, "square"}};

const char16_t *const kScenes[] = {u"mainScene",       u"sceneGUI",      u"sceneStatusBar", u"sceneSysMenu",
                                   u"sceneStrokeMenu", u"sceneClubMenu", u"sceneScorecard", u"sceneSaveGame"};

// Every sprite the game looks up, by the scene that must hold it.
std::map<std::u16string, std::vector<std::u16string>> requiredSprites() {
    std::map<std::u16string, std::vector<std::u16string>> in;
    in[u"sceneGUI"] = {u"sptTopPanel", u"sptBottomPanel", u"gaugeRuler",    u"gaugePower",
                       u"sptWindInfo", u"txtSysInfo",     u"txtPlayerName", u"iconPlayer",
                       u"btnSysMenu",  u"btnStrokeMenu",  u"btnClubMenu",   u"fpsButton"};
    in[u"sceneStatusBar"] = {u"iconLie",     u"txtLie",   u"txtDistance",  u"txtElevation",
                             u"txtClubType", u"iconClub", u"txtStrokeType"};
    in[u"sceneSysMenu"] = {u"btnOpenScoreCard", u"btnAutoAim", u"btnMulligan", u"btnSaveGame",
                           u"btnExitGame"};
    in[u"sceneStrokeMenu"] = {u"btnStrokeFull", u"btnStrokePunch", u"btnStrokeFlop", u"btnStrokeChip",
                              u"btnStrokePutt"};
    in[u"sceneClubMenu"] = {u"btnClubWood", u"btnClubIron", u"btnClubWedge", u"btnClubPutter"};
    auto &card = in[u"sceneScorecard"];
    card = {u"txtScoreCardCourseName", u"txtScoreCardPlayerName", u"txtTotalPar",
            u"txtTotalStrokes",        u"txtTotalStatus",         u"btnNextCard",
            u"btnPreviousCard",        u"btnCloseScoreCard"};
    for (int i = 0; i < 9; ++i)
        for (const char16_t *row : {u"txtHole", u"txtPar", u"txtStrokes", u"txtStatus"})
            card.push_back(row + platform::fromUtf8(std::to_string(i)));
    auto &save = in[u"sceneSaveGame"];
    save = {u"btnSaveOK"};
    for (int i = 0; i < 8; ++i) {
        save.push_back(u"txtSlot" + platform::fromUtf8(std::to_string(i)));
        save.push_back(u"btnSaveSlot" + platform::fromUtf8(std::to_string(i)));
    }
    return in;
}

class Page : public Canvas {
public:
    Page() : Canvas(u"gameCanvas", false) {}
};

using GameCanvasContent = contentcheck::ContentCheck;

// Loads a layout on a screen of the given size, with the screen scale that size gives.
bool loadOn(Page &page, const Shape &shape, int width, int height) {
    setScreenScale(ScreenScale::forScreen(width, height));
    return loadTemplateObjects(page, guiDeviceFolder(), shape.file, false, true, width, height);
}

std::optional<Image> decodedGif(const std::u16string &file) {
    std::vector<Image> frames;
    if (!decodeGifFile(guiDeviceFolder() + file, frames, true, false) || frames.empty())
        return std::nullopt;
    return std::move(frames[0]);
}

} // namespace

TEST_F(GameCanvasContent, EveryPictureTheLayoutsNameIsBuiltAndDecodes) {
    std::set<std::u16string> pictures;
    for (const Shape &shape : kShapes) {
        PropertyTable table;
        ASSERT_TRUE(table.load(guiDeviceFolder(), shape.file)) << shape.label;
        for (const std::u16string &key : table.keys())
            for (const char16_t *field : {u"texture", u"textureBright", u"bkgTexture"})
                if (auto file = table.getValue(key, field))
                    pictures.insert(*file);
    }
    // The game loads these itself: the club and lie icons and the result's background.
    for (const char16_t *icon : {u"Wood", u"Iron", u"Wedge", u"Putter", u"Tee", u"Cup", u"Green", u"Fairway",
                                 u"Bunker", u"Water", u"Rough"})
        pictures.insert(std::u16string(u"icons\\icon") + icon + u".gif");
    EXPECT_GT(pictures.size(), 30u);
    for (const std::u16string &file : pictures) {
        SCOPED_TRACE(toUtf8(file));
        const auto image = decodedGif(file);
        ASSERT_TRUE(image);
        if (file.starts_with(u"icons\\")) {
            // The status bar and the club menu show them at 18 x 18; drawn at another size they would blur.
            EXPECT_EQ(image->width(), 18);
            EXPECT_EQ(image->height(), 18);
        }
    }
    Image drop;
    ASSERT_TRUE(decodeJpegFile(drop, guiDeviceFolder() + u"dropInHole.jpg", false));
    EXPECT_EQ(drop.width(), 200); // the message box's size: it covers the box's panel exactly
    EXPECT_EQ(drop.height(), 110);
}

TEST_F(GameCanvasContent, EveryLayoutHoldsTheGamesObjectsInsideTheScreen) {
    const ScreenScale saved = screenScale();
    const auto required = requiredSprites();
    for (const Shape &shape : kShapes) {
        // Each layout at its design size and at twice it, as on a high-resolution panel.
        for (int times : {1, 2}) {
            const int w = shape.width * times, h = shape.height * times;
            SCOPED_TRACE(std::string(shape.label) + " x" + std::to_string(times));
            Page page;
            ASSERT_TRUE(loadOn(page, shape, w, h));
            for (const char16_t *name : kScenes) {
                const Scene *scene = page.findScene(name);
                ASSERT_NE(scene, nullptr) << toUtf8(name);
                EXPECT_GE(scene->x, 0) << toUtf8(name);
                EXPECT_GE(scene->y, 0) << toUtf8(name);
                EXPECT_LE(scene->x + scene->width, w) << toUtf8(name);
                EXPECT_LE(scene->y + scene->height, h) << toUtf8(name);
            }
            for (const auto &[sceneName, sprites] : required) {
                const auto *scene = dynamic_cast<const SceneSprite *>(page.findScene(sceneName));
                ASSERT_NE(scene, nullptr) << toUtf8(sceneName);
                for (const std::u16string &name : sprites)
                    EXPECT_NE(scene->findSprite(name), nullptr) << toUtf8(sceneName) << " " << toUtf8(name);
                // Every sprite of the scene, named by the game or not, lies inside it.
                for (const auto &node : scene->nodeList()) {
                    EXPECT_GE(node->x, 0) << toUtf8(node->name);
                    EXPECT_GE(node->y, 0) << toUtf8(node->name);
                    EXPECT_LE(node->x + node->width, scene->width) << toUtf8(node->name);
                    EXPECT_LE(node->y + node->height, scene->height) << toUtf8(node->name);
                }
            }
            // Only the page's first three scenes show at the start of a turn.
            for (const char16_t *name :
                 {u"sceneSysMenu", u"sceneStrokeMenu", u"sceneClubMenu", u"sceneScorecard", u"sceneSaveGame"})
                EXPECT_FALSE(page.findScene(name)->visible) << toUtf8(name);
            // A tap reaches only the topmost shown scene: that must be the one with the ruler and the menu
            // keys, and every control the game acts on must catch the stylus.
            EXPECT_EQ(page.topSpriteScene(), page.findScene(u"sceneGUI"));
            for (const auto &[sceneName, sprites] : required) {
                const auto *scene = dynamic_cast<const SceneSprite *>(page.findScene(sceneName));
                for (const std::u16string &name : sprites) {
                    const bool control =
                        name.starts_with(u"btn") || name == u"gaugeRuler" || name == u"fpsButton";
                    EXPECT_EQ(scene->findSprite(name)->guiType != GuiType::Plain, control) << toUtf8(name);
                }
            }
            // The game moves each hole's par to x = 43 + 18 i on the card; the other rows stand in the same
            // columns, so the card reads straight down.
            const auto *card = dynamic_cast<const SceneSprite *>(page.findScene(u"sceneScorecard"));
            for (int i = 0; i < 9; ++i) {
                const std::u16string n = platform::fromUtf8(std::to_string(i));
                for (const char16_t *row : {u"txtHole", u"txtPar", u"txtStrokes", u"txtStatus"})
                    EXPECT_EQ(card->findSprite(row + n)->x, scaled(43 + 18 * i)) << toUtf8(row + n);
            }
        }
    }
    setScreenScale(saved);
}

TEST_F(GameCanvasContent, MenusScorecardAndSaveDialogAreTheSameOnEveryScreen) {
    // Only the placements differ between the three layouts: what lies inside the menus, the scorecard and
    // the save dialog is written the same in each.
    auto popupContents = [](const char16_t *file) {
        PropertyTable table;
        EXPECT_TRUE(table.load(guiDeviceFolder(), file));
        std::vector<std::pair<std::u16string, std::u16string>> lines;
        for (const std::u16string &key : table.keys()) {
            const auto container = table.getValue(key, u"container");
            for (const char16_t *popup :
                 {u"sceneSysMenu", u"sceneStrokeMenu", u"sceneClubMenu", u"sceneScorecard", u"sceneSaveGame"})
                if (container == popup)
                    lines.emplace_back(key, *table.getUnresolved(key));
        }
        return lines;
    };
    const auto portrait = popupContents(kShapes[0].file);
    EXPECT_GT(portrait.size(), 60u);
    EXPECT_EQ(popupContents(kShapes[1].file), portrait);
    EXPECT_EQ(popupContents(kShapes[2].file), portrait);
}

// The page at the start of a turn on each screen, with the texts the game fills in, the course and the hole
// written into the panels as the game writes them, and a stand-in for the minimap where the game puts it.
TEST_F(GameCanvasContent, ScreenshotsOfThePageAtTheStartOfATurn) {
    releaseLanguageTable();
    const ScreenScale saved = screenScale();
    constexpr uint32_t kSky = 0x8EB8DE, kGrass = 0x4E8A3E;
    for (const Shape &shape : kShapes) {
        SCOPED_TRACE(shape.label);
        Page page;
        ASSERT_TRUE(loadOn(page, shape, shape.width, shape.height));
        auto sprite = [&](const char16_t *name) { return dynamic_cast<Sprite *>(page.findNode(name)); };
        auto icon = [&](const char16_t *name, const char16_t *file) {
            Texture *t = page.imageCache->get(guiDeviceFolder(), file, false, false);
            ASSERT_NE(t, nullptr);
            sprite(name)->setTextures(t, nullptr, -1, -1, -1, -1);
        };
        sprite(u"txtPlayerName")->setText(u"Ann / Stroke:0", true);
        sprite(u"sptWindInfo")->setText(u"3 mph", true);
        icon(u"iconLie", u"icons\\iconTee.gif");
        sprite(u"txtLie")->setText(u"T", true);
        sprite(u"txtDistance")->setText(u"341.3yds", true);
        sprite(u"txtElevation")->setText(u"-4ft", true);
        icon(u"iconClub", u"icons\\iconWood.gif");
        sprite(u"txtClubType")->setText(u"Wood", true);
        sprite(u"txtStrokeType")->setText(u"Full", true);
        sprite(u"gaugePower")->width = 0; // the gauge is reset at the start of a turn

        const Sprite &top = *sprite(u"sptTopPanel"), &bottom = *sprite(u"sptBottomPanel");
        const int mapW = 60, mapH = 72, mapX = shape.width - scaled(4) - mapW, mapY = top.y + scaled(45);
        auto shoot = [&](const std::string &view) {
            Image surface;
            ASSERT_TRUE(surface.create(shape.width, shape.height, true));
            Image::clear(surface, 0);
            const Scene &main = *page.findScene(u"mainScene");
            const int horizon = main.y + main.height * 2 / 5;
            Image::fill(surface, kSky, main.x, main.y, main.width, horizon - main.y, true);
            Image::fill(surface, kGrass, main.x, horizon, main.width, main.y + main.height - horizon, true);
            for (const auto &scene : page.sceneList()) {
                if (!scene->visible || !dynamic_cast<SceneSprite *>(scene.get()))
                    continue;
                scene->target = &surface;
                scene->render(0.1f);
                if (scene->name != u"sceneGUI")
                    continue;
                // What the game writes into the panels, and the minimap it copies over the 3D view.
                platform::DrawContext *dc = surface.context();
                ASSERT_NE(dc, nullptr);
                dc->setFont(platform::FontSpec{15, 400, false, false, u""});
                dc->setTextColour(0x3C8C3C);
                dc->drawText(shape.width - scaled(85), top.y + scaled(12), u"Willow Park");
                dc->drawText(shape.width - scaled(85), bottom.y + scaled(2), u"Hole 1 / Par 4");
                Image::fill(surface, 0x2E6A32, mapX, mapY, mapW, mapH, true);
                Image::fill(surface, 0xFFFFFF, mapX, mapY, mapW, mapH, false);
            }
            fs::create_directories(kShots);
            const std::string name = std::string("gamepage-") + shape.label + view + ".png";
            EXPECT_TRUE(platform::writePngFile(
                kShots / name,
                {surface.pixels(), surface.width(), surface.height(), surface.pitch(),
                 surface.is16Bit() ? platform::PixelFormat::Rgb565 : platform::PixelFormat::Xrgb8888}));
        };
        shoot("");

        // The same page with the club and system menus open, the meter running at 60 per cent and the
        // Iron held down; then the scorecard of hole 3; then the save dialog.
        sprite(u"gaugePower")->width = scaled(121) * 60 / 100;
        page.findScene(u"sceneClubMenu")->visible = page.findScene(u"sceneSysMenu")->visible = true;
        sprite(u"btnClubIron")->status = 1;
        shoot("-menus");
        page.findScene(u"sceneClubMenu")->visible = page.findScene(u"sceneSysMenu")->visible = false;
        page.findScene(u"sceneScorecard")->visible = true;
        sprite(u"txtScoreCardCourseName")->setText(u"Course: Willow Park", true);
        sprite(u"txtScoreCardPlayerName")->setText(u"Player: Ann", true);
        const char16_t *pars[] = {u"4", u"3", u"5"}, *strokes[] = {u"5", u"3", u"2"},
                       *status[] = {u"+1", u"E"};
        for (int i = 0; i < 9; ++i) {
            const std::u16string n = platform::fromUtf8(std::to_string(i));
            sprite((u"txtHole" + n).c_str())->setText(platform::fromUtf8(std::to_string(i + 1)), true);
            if (i < 3) {
                sprite((u"txtPar" + n).c_str())->setText(pars[i], true);
                sprite((u"txtStrokes" + n).c_str())->setText(strokes[i], true);
            }
            if (i < 2)
                sprite((u"txtStatus" + n).c_str())->setText(status[i], true);
        }
        sprite(u"txtTotalPar")->setText(u"7", true);
        sprite(u"txtTotalStrokes")->setText(u"8", true);
        sprite(u"txtTotalStatus")->setText(u"+1", true);
        shoot("-scorecard");
        page.findScene(u"sceneScorecard")->visible = false;
        page.findScene(u"sceneSaveGame")->visible = true;
        for (int i = 0; i < 8; ++i)
            sprite((u"txtSlot" + platform::fromUtf8(std::to_string(i))).c_str())
                ->setText(i == 0   ? u"Sunday"
                          : i == 1 ? u"Ann+Bob"
                                   : u"<EMPTY SLOT>        ",
                          true);
        sprite(u"btnSaveSlot1")->status = 1;
        shoot("-save");

        // The minimap and the wind badge stand over the 3D view, clear of the panels and of each other.
        const Sprite &wind = *sprite(u"sptWindInfo");
        EXPECT_GE(mapY, top.y + top.height);
        EXPECT_GE(wind.y, top.y + top.height);
        EXPECT_LT(wind.x + wind.width, mapX);
        // The ruler sits over the 3D view above the status bar, with room above it to drag the aim.
        const Sprite &ruler = *sprite(u"gaugeRuler");
        const Scene &bar = *page.findScene(u"sceneStatusBar");
        EXPECT_LE(ruler.y + ruler.height, bar.y);
        EXPECT_GE(ruler.y - (top.y + top.height), 120);
        EXPECT_LE(bar.y + bar.height, bottom.y);
        EXPECT_EQ(bottom.y + bottom.height, shape.height);
    }
    setScreenScale(saved);
}
