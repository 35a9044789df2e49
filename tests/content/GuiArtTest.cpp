// The pictures of the framework's controls and the message box template, as the game meets them in its
// GUI folder: every picture decodes through our own GIF reader at its size, the box loads into a page
// with every object it needs, and the pad picture frames the places where the pad draws its parts.
// The test also writes screenshots of the box and the pad for people to look at.

#include "GuiFolders.h"
#include "content/ContentCheck.h"

#include "framework/Canvas.h"
#include "framework/LanguageTable.h"
#include "framework/PropertyTable.h"
#include "framework/TemplateLoader.h"
#include "image/GifDecoder.h"
#include "platform/files.h"
#include "platform/png.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

using namespace quillet;
using quillet::platform::toUtf8;
namespace fs = std::filesystem;

namespace {

using contentcheck::guiDeviceFolder;
using contentcheck::kGui;
using contentcheck::kShots;

// The first frame at full colour depth, as our decoder makes it.
std::optional<Image> picture(const std::string &file) {
    std::vector<Image> frames;
    if (!decodeGifFile(platform::devicePath((kGui / file).string()), frames, false, false) ||
        frames.size() != 1)
        return std::nullopt;
    return std::move(frames[0]);
}

bool opaqueAt(const Image &image, int x, int y) {
    return static_cast<int32_t>(image.pixelRgb(x, y)) != image.transparentColor;
}

double brightness(uint32_t colour) {
    return ((colour >> 16 & 0xFF) + (colour >> 8 & 0xFF) + (colour & 0xFF)) / 3.0;
}

// Average brightness of the opaque pixels.
double meanBrightness(const Image &image) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (opaqueAt(image, x, y)) {
                sum += brightness(image.pixelRgb(x, y));
                ++count;
            }
    return count ? sum / count : 0;
}

std::set<uint32_t> coloursIn(const Image &image, int x0, int y0, int w, int h) {
    std::set<uint32_t> colours;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            colours.insert(image.pixelRgb(x, y));
    return colours;
}

using GuiArt = contentcheck::ContentCheck;

class Page : public Canvas {
public:
    Page() : Canvas(u"guiart", false) {}
};

void writeShot(const Image &image, const std::string &name) {
    fs::create_directories(kShots);
    EXPECT_TRUE(platform::writePngFile(
        kShots / name, {image.pixels(), image.width(), image.height(), image.pitch(),
                        image.is16Bit() ? platform::PixelFormat::Rgb565 : platform::PixelFormat::Xrgb8888}));
}

// Draws the page's visible scenes, bottom to top, over a plain colour.
Image renderPage(Page &page, uint32_t background, int width = 240, int height = 320) {
    Image surface;
    EXPECT_TRUE(surface.create(width, height, true));
    Image::clear(surface, background);
    for (const auto &scene : page.sceneList()) {
        if (!scene->visible)
            continue;
        scene->target = &surface;
        scene->render(0.1f);
    }
    return surface;
}

} // namespace

TEST_F(GuiArt, EveryPictureDecodesAtItsSize) {
    // Pictures that sprites draw keep transparent corners; the pad is its scene's opaque background, and
    // the gallery's test picture must show every pixel when it is clipped or stretched.
    struct Case {
        const char *file;
        int width, height;
        bool roundedOverTransparency;
    };
    const Case cases[] = {
        {"msgPanel.gif", 200, 110, true},   {"msgBtn.gif", 60, 22, true},
        {"msgBtnBright.gif", 60, 22, true}, {"inputpad.gif", 230, 160, false},
        {"btn.gif", 18, 18, true},          {"btnBig.gif", 40, 20, true},
        {"btnLeft.gif", 12, 12, true},      {"btnUp.gif", 12, 12, true},
        {"btnRight.gif", 12, 12, true},     {"btnDown.gif", 12, 12, true},
        {"btnEnter.gif", 12, 12, true},     {"galleryPicture.gif", 64, 48, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A hand-made file of the same name would be copied over the drawn one, or under it.
        EXPECT_FALSE(fs::exists(fs::path(QUILLET_SOURCE_DIR) / "content" / "gui" / c.file));
        const auto image = picture(c.file);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        if (c.roundedOverTransparency) {
            for (const auto &[x, y] :
                 {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}})
                EXPECT_FALSE(opaqueAt(*image, x, y)) << x << "," << y;
            EXPECT_TRUE(opaqueAt(*image, c.width / 2, c.height / 2));
        } else {
            // A colour key here would show as its own colour where the picture is drawn opaque.
            EXPECT_EQ(image->transparentColor, kNoColour);
        }
    }
}

TEST_F(GuiArt, PressedButtonIsDarkerAndTheTwoStatesMatchInShape) {
    const auto up = picture("msgBtn.gif"), down = picture("msgBtnBright.gif");
    ASSERT_TRUE(up && down);
    EXPECT_LT(meanBrightness(*down), meanBrightness(*up) * 0.85);
    for (int y = 0; y < up->height(); ++y)
        for (int x = 0; x < up->width(); ++x)
            ASSERT_EQ(opaqueAt(*up, x, y), opaqueAt(*down, x, y)) << x << "," << y;
}

TEST_F(GuiArt, ArrowIconsPointTheirWay) {
    // The four arrows are one glyph turned: up is left mirrored across the diagonal, right is left
    // mirrored left to right, down is up mirrored top to bottom.
    const auto left = picture("btnLeft.gif"), up = picture("btnUp.gif"), right = picture("btnRight.gif"),
               down = picture("btnDown.gif"), enter = picture("btnEnter.gif");
    ASSERT_TRUE(left && up && right && down && enter);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(up->pixelRgb(x, y), left->pixelRgb(y, x)) << x << "," << y;
            EXPECT_EQ(right->pixelRgb(x, y), left->pixelRgb(11 - x, y)) << x << "," << y;
            EXPECT_EQ(down->pixelRgb(x, y), up->pixelRgb(x, 11 - y)) << x << "," << y;
        }
    // The glyph stands out from its badge, and the left arrow's head is on the left: there its light
    // pixels reach over more rows than along the stem on the right.
    auto lightRows = [](const Image &image, int x0, int x1) {
        std::set<int> found;
        for (int y = 0; y < 12; ++y)
            for (int x = x0; x < x1; ++x)
                if (opaqueAt(image, x, y) && brightness(image.pixelRgb(x, y)) > 160)
                    found.insert(y);
        return found.size();
    };
    EXPECT_GT(lightRows(*left, 3, 6), lightRows(*left, 7, 11));
    EXPECT_GT(lightRows(*enter, 0, 12), 4u);
}

TEST_F(GuiArt, PadPictureFramesThePartsThePadDraws) {
    const auto pad = picture("inputpad.gif");
    ASSERT_TRUE(pad);
    // The text field at (21, 23, 190 x 18) draws its own outline one pixel round it. The picture's
    // field is one plain colour to that outline, and a frame of another colour lies right outside it.
    constexpr int fx = 21, fy = 23, fw = 190, fh = 18;
    const auto field = coloursIn(*pad, fx - 1, fy - 1, fw + 2, fh + 2);
    ASSERT_EQ(field.size(), 1u);
    const uint32_t fieldColour = *field.begin();
    for (int x = fx - 2; x <= fx + fw + 1; ++x)
        for (int y : {fy - 2, fy + fh + 1})
            EXPECT_GT(std::abs(brightness(pad->pixelRgb(x, y)) - brightness(fieldColour)), 60)
                << x << "," << y;
    for (int y = fy - 2; y <= fy + fh + 1; ++y)
        for (int x : {fx - 2, fx + fw + 1})
            EXPECT_GT(std::abs(brightness(pad->pixelRgb(x, y)) - brightness(fieldColour)), 60)
                << x << "," << y;

    // The prompt strip (6, 5, 220 x 16) is light behind dark ink, away from its rounded ends.
    const auto strip = coloursIn(*pad, 10, 5, 212, 16);
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_GT(brightness(*strip.begin()), 160);

    // Keys are drawn on top of calm ground: the 4 x 10 character keys (11 + 21c, 45 + 21r, 18 x 18) lie on
    // one plain colour, and so do the five function keys along y 130 (40 x 20, from x 10 to 221).
    EXPECT_EQ(coloursIn(*pad, 11, 45, 21 * 9 + 18, 21 * 3 + 18 + 1).size(), 1u);
    EXPECT_EQ(coloursIn(*pad, 10, 130, 212, 21).size(), 1u);
    // The pad's ink is dark: the keys' ground must not be, or the keys' outlines would be lost in it.
    EXPECT_NE(coloursIn(*pad, 11, 45, 1, 1), coloursIn(*pad, 10, 130, 1, 1));
}

TEST_F(GuiArt, MessageBoxTemplateDefinesTheBox) {
    struct Button {
        const char16_t *name, *english, *german;
    };
    const Button buttons[] = {
        {u"btnOK", u"OK", u"OK"}, {u"btnYes", u"Yes", u"Ja"}, {u"btnNo", u"No", u"Nein"}};
    releaseLanguageTable();
    const ScreenScale saved = screenScale();
    // Portrait, landscape, twice the pixels and a scale of 4/3: the box is laid out the same on each.
    for (const auto &[w, h] : {std::pair{240, 320}, {320, 240}, {480, 640}, {320, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        setScreenScale(ScreenScale::forScreen(w, h));
        Page page;
        ASSERT_TRUE(
            loadTemplateObjects(page, guiDeviceFolder(), u"messagebox.properties", false, false, w, h));
        auto *box = dynamic_cast<SceneSprite *>(page.findScene(u"sceneMessageBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->visible);
        EXPECT_EQ(box->x, (w - box->width) / 2);
        EXPECT_EQ(box->y, (h - box->height) / 2);
        for (const char16_t *name : {u"sptBoxBkgTexture", u"sptArmL", u"sptArmR", u"sptMessageContext",
                                     u"sptMessage_shadow", u"sptMessage"}) {
            const Sprite *sprite = box->findSprite(name);
            ASSERT_NE(sprite, nullptr) << toUtf8(name);
            EXPECT_EQ(sprite->guiType, GuiType::Plain) << toUtf8(name); // only the buttons catch the stylus
        }
        EXPECT_FALSE(box->findSprite(u"sptMessageContext")->visible);
        const Sprite &message = *box->findSprite(u"sptMessage"),
                     &shadow = *box->findSprite(u"sptMessage_shadow");
        EXPECT_EQ(shadow.x - message.x, scaled(1));
        EXPECT_EQ(shadow.y - message.y, scaled(1));
        EXPECT_LT(brightness(shadow.textColor), 60);
        EXPECT_GT(brightness(message.textColor), 160);

        for (const Button &b : buttons) {
            const Sprite *button = box->findSprite(b.name);
            ASSERT_NE(button, nullptr) << toUtf8(b.name);
            EXPECT_EQ(button->guiType, GuiType::Button) << toUtf8(b.name);
            EXPECT_TRUE(button->texture && button->brightTexture && button->texture != button->brightTexture);
            EXPECT_EQ(button->text(), b.english);
            // Inside the box, below the message.
            EXPECT_GE(button->x, 0);
            EXPECT_LE(button->x + button->width, box->width);
            EXPECT_GE(button->y, message.y + message.height);
            EXPECT_LE(button->y + button->height, box->height);
        }
        const Sprite &ok = *box->findSprite(u"btnOK"), &yes = *box->findSprite(u"btnYes"),
                     &no = *box->findSprite(u"btnNo");
        EXPECT_NEAR(ok.x + ok.width / 2, box->width / 2, 1);
        EXPECT_EQ(yes.y, no.y);
        EXPECT_LE(yes.x + yes.width, no.x);
        EXPECT_NEAR(yes.x, box->width - (no.x + no.width), 1); // the pair is centred too
    }
    setScreenScale(saved);

    // Each button names its text in the language table: the English table holds the template's own text
    // under that key, and with the German table in its place the box speaks German.
    PropertyTable lines;
    ASSERT_TRUE(lines.load(guiDeviceFolder(), u"messagebox.properties"));
    const std::u16string english =
        platform::devicePath(std::string(QUILLET_SOURCE_DIR) + "/content/gui") + u"\\";
    const std::u16string german =
        platform::devicePath(std::string(QUILLET_SOURCE_DIR) + "/content/languages") + u"\\";
    for (const auto &[folder, file, translated] : {std::tuple{english, u"LanguageTable.txt", false},
                                                   std::tuple{german, u"LanguageTable.de.txt", true}}) {
        ASSERT_TRUE(loadLanguageTable(folder, file));
        for (const Button &b : buttons) {
            const auto key = lines.getValue(b.name, u"LTID");
            ASSERT_TRUE(key) << toUtf8(b.name);
            EXPECT_EQ(lines.getValue(b.name, u"text"), b.english);
            EXPECT_EQ(languageText(*key), translated ? b.german : b.english) << toUtf8(*key);
        }
        Page page;
        ASSERT_TRUE(
            loadTemplateObjects(page, guiDeviceFolder(), u"messagebox.properties", false, false, 240, 320));
        const auto *box = dynamic_cast<SceneSprite *>(page.findScene(u"sceneMessageBox"));
        ASSERT_NE(box, nullptr);
        for (const Button &b : buttons)
            EXPECT_EQ(box->findSprite(b.name)->text(), translated ? b.german : b.english) << toUtf8(b.name);
        releaseLanguageTable();
    }
}

// The box over a page, as a question with Yes held down, and the pad with its keys drawn on its picture.
// The pictures are written for people to look at; the checks are what must hold in them.
TEST_F(GuiArt, ScreenshotsOfTheBoxAndThePad) {
    releaseLanguageTable();
    loadIndexIcons(guiDeviceFolder());
    constexpr uint32_t kPageColour = 0x5A8AC8;
    constexpr uint32_t kRgb565Bits = 0xF8FCF8; // what survives the 16-bit page
    // The box loaded into a page of the given size and shown with a message, with only the named buttons.
    auto showBox = [](Page &page, int w, int h, const char16_t *message,
                      std::initializer_list<const char16_t *> shown) -> SceneSprite * {
        if (!loadTemplateObjects(page, guiDeviceFolder(), u"messagebox.properties", false, false, w, h))
            return nullptr;
        auto *box = dynamic_cast<SceneSprite *>(page.findScene(u"sceneMessageBox"));
        if (box == nullptr)
            return nullptr;
        box->visible = true;
        box->findSprite(u"sptMessage")->setText(message, true);
        box->findSprite(u"sptMessage_shadow")->setText(message, true);
        for (const char16_t *button : {u"btnOK", u"btnYes", u"btnNo"})
            box->findSprite(button)->visible =
                std::any_of(shown.begin(), shown.end(),
                            [&](const char16_t *name) { return std::u16string_view(name) == button; });
        return box;
    };

    Page page;
    SceneSprite *box = showBox(page, 240, 320, u"Quit the Game?", {u"btnYes", u"btnNo"});
    ASSERT_NE(box, nullptr);
    box->findSprite(u"btnYes")->status = 1;
    const Image question = renderPage(page, kPageColour);
    writeShot(question, "messagebox-question.png");
    // The panel's rounded corners let the page show through; its middle does not.
    EXPECT_EQ(question.pixelRgb(box->x, box->y) & kRgb565Bits, kPageColour & kRgb565Bits);
    EXPECT_NE(question.pixelRgb(box->x + box->width / 2, box->y + 8) & kRgb565Bits,
              kPageColour & kRgb565Bits);

    Page notice;
    box = showBox(notice, 240, 320, u"Ball travelled 212.4 yards", {u"btnOK"});
    ASSERT_NE(box, nullptr);
    box->findSprite(u"sptArmL")->visible = box->findSprite(u"sptArmR")->visible = false;
    writeShot(renderPage(notice, kPageColour), "messagebox-notice.png");

    // The notice on a screen of twice the pixels, where every picture is stretched to twice its size.
    const ScreenScale saved = screenScale();
    setScreenScale(ScreenScale::forScreen(480, 640));
    loadIndexIcons(guiDeviceFolder());
    Page vga;
    box = showBox(vga, 480, 640, u"Ball travelled 212.4 yards", {u"btnOK"});
    ASSERT_NE(box, nullptr);
    const Image vgaShot = renderPage(vga, kPageColour, 480, 640);
    writeShot(vgaShot, "messagebox-vga.png");
    EXPECT_EQ(box->width, 400);
    EXPECT_EQ(vgaShot.pixelRgb(box->x + 1, box->y + 1) & kRgb565Bits, kPageColour & kRgb565Bits);
    EXPECT_NE(vgaShot.pixelRgb(box->x + box->width - 8, box->y + box->height / 2) & kRgb565Bits,
              kPageColour & kRgb565Bits); // the panel is stretched over the whole box
    setScreenScale(saved);
    loadIndexIcons(guiDeviceFolder());

    // The pad as the input pad lays it out, in a scratch template.
    std::string pad =
        "scenePad=type:SceneSprite, x:CENTER, y:CENTER, width:230, height:160, bkgTexture:inputpad.gif\n"
        "sptPrompt=type:Sprite, container:scenePad, x:6, y:5, width:220, height:16, textSize:14, "
        "textAlignment:CENTER, textColor:(20;20;20), text:Input Slot Name^c\n"
        "sptField=type:Sprite, container:scenePad, x:21, y:23, width:190, height:18, textSize:14, "
        "color:(235;235;235), frame:(235;235;235), textColor:(20;20;20), textFormatted:0, text:Ann\n";
    const char *keys = "1234567890qwertyuiopasdfghjkl/zxcvbnm-=.";
    for (int i = 0; i < 40; ++i)
        pad += "key" + std::to_string(i) +
               "=type:Sprite, container:scenePad, GUIType:button, texture:btn.gif, x:" +
               std::to_string(11 + 21 * (i % 10)) + ", y:" + std::to_string(45 + 21 * (i / 10)) +
               ", textSize:14, textOffsetX:3, textOffsetY:-1, textFormatted:0, textColor:(20;20;20), text:" +
               (keys[i] == ',' ? std::string("^c") : std::string(1, keys[i])) + "\n";
    const char *functions[] = {"Caps", "Clear", "Del", "Ok", "Canc."};
    const int functionX[] = {10, 51, 92, 140, 181};
    for (int i = 0; i < 5; ++i)
        pad += std::string("fn") + std::to_string(i) +
               "=type:Sprite, container:scenePad, GUIType:button, texture:btnBig.gif, x:" +
               std::to_string(functionX[i]) +
               ", y:130, textSize:14, textOffsetY:1, textAlignment:CENTER, textColor:(235;235;235), text:" +
               functions[i] + "\n";
    const fs::path scratch = kShots / "scratch";
    fs::create_directories(scratch);
    std::ofstream(scratch / "pad.properties") << pad;
    fs::copy_file(kGui / "inputpad.gif", scratch / "inputpad.gif", fs::copy_options::overwrite_existing);
    fs::copy_file(kGui / "btn.gif", scratch / "btn.gif", fs::copy_options::overwrite_existing);
    fs::copy_file(kGui / "btnBig.gif", scratch / "btnBig.gif", fs::copy_options::overwrite_existing);
    Page padPage;
    ASSERT_TRUE(loadTemplateObjects(padPage, platform::devicePath(scratch.string()) + u"\\",
                                    u"pad.properties", false, true, 240, 320));
    const Image padShot = renderPage(padPage, kPageColour);
    writeShot(padShot, "inputpad.png");
    const Scene *padScene = padPage.findScene(u"scenePad");
    ASSERT_NE(padScene, nullptr);
    EXPECT_EQ(padScene->x, 5);
    EXPECT_NE(padShot.pixelRgb(padScene->x + 1, padScene->y + 1) & kRgb565Bits, kPageColour & kRgb565Bits);
}
