/*
 * Loads a page template from disk at screen scale 2 and follows its sprites from parsed sizes to
 * drawn pixels. Small one-colour GIF pictures and two property files are written to a scratch
 * folder, the second file is merged into the page made by the first, and the scene is rendered
 * into an image. Each picture has its own colour, so a single pixel tells which one was drawn. The
 * screen scale is shared state, saved at the start and put back at the end.
 */
#include "framework/Canvas.h"
#include "framework/TemplateLoader.h"
#include "image/BitmapFont.h"
#include "image/Texture.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/image/Peers.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

class Page : public Canvas {
public:
    Page() : Canvas(u"sprites", false) {}
};

// A picture of one colour, w x h.
void writePicture(const std::filesystem::path &path, int w, int h, uint32_t colour) {
    peers::GifFile file;
    file.width = w;
    file.height = h;
    // Index 0 is black and index 1 the wanted colour; the frame below uses index 1 for all its
    // pixels.
    file.globalPalette = {0x000000, colour};
    peers::GifFrame frame;
    frame.width = w;
    frame.height = h;
    frame.indices.assign(size_t(w * h), 1);
    file.frames = {frame};
    testing_support::writeFile(path, peers::encodeGif(file));
}

void writeText(const std::filesystem::path &path, const std::string &text) {
    testing_support::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

TEST(SpriteTemplate, PictureSizesScaleAndFontsAreKeptByName) {
    const ScreenScale saved = screenScale();
    // 480 x 640 is twice the 240 x 320 design size, so template lengths double: x:1 becomes 2 and
    // width:20 becomes 40.
    setScreenScale(ScreenScale::forScreen(480, 640));
    const auto dir = testing_support::scratchFolder("sprite-template");
    writePicture(dir / "pic.gif", 20, 10, 0xFF0000);
    writePicture(dir / "fit.gif", 8, 8, 0x00FF00);
    writePicture(dir / "font.gif", 16, 8, 0xFFFFFF);
    writeText(
        dir / "page.properties",
        "sceneGUI=type:SceneSprite\n"
        "font=type:BitmapFont, bitmap:font.gif, columns:2, rows:1, startCode:65\n"
        "sptPic=type:Sprite, container:sceneGUI, texture:pic.gif, x:1\n"
        "sptClip=type:Sprite, container:sceneGUI, texture:pic.gif, y:80, clipX:0, clipY:0, clipW:5, clipH:4\n"
        "sptFit=type:Sprite, container:sceneGUI, texture:fit.gif, y:20, width:20, height:10, "
        "normalizeTexture:1\n"
        "txtScore=type:Sprite, container:sceneGUI, y:40, width:40, height:20, text:AB, "
        "BitmapFontNormal:font\n");
    writeText(dir / "more.properties", "font=type:BitmapFont, bitmap:font.gif, columns:4, rows:1\n");
    Page page;
    const std::u16string folder = testing_support::u16(dir) + u"/";
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"page.properties", false, true, 480, 640));
    auto *gui = dynamic_cast<SceneSprite *>(page.findScene(u"sceneGUI"));
    ASSERT_NE(gui, nullptr);
    const Sprite *pic = gui->findSprite(u"sptPic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->x, 2);
    EXPECT_EQ(pic->width, 40); // the picture's 20 x 10 design pixels at scale 2
    EXPECT_EQ(pic->height, 20);
    // The clip is measured in the picture's own pixels, so it stays 20 while the sprite is 40
    // wide.
    EXPECT_EQ(pic->clipW, 20);
    const Sprite *clip = gui->findSprite(u"sptClip");
    EXPECT_EQ(clip->width, 40);
    // A clip given in the template is not scaled either: clipW:5 stays 5.
    EXPECT_EQ(clip->clipW, 5);
    const Sprite *fit = gui->findSprite(u"sptFit");
    EXPECT_EQ(fit->width, 40);
    ASSERT_NE(fit->texture, nullptr);
    // normalizeTexture resizes the 8 x 8 picture to the scaled sprite, 40 x 20, and the clip then
    // covers all of it.
    EXPECT_EQ(fit->texture->width(), 40);
    EXPECT_EQ(fit->clipH, 20);

    BitmapFont *font = page.findFont(u"font");
    ASSERT_NE(font, nullptr);
    // 16 pixels over 2 columns.
    EXPECT_EQ(font->glyphWidth, 8);
    EXPECT_EQ(gui->findSprite(u"txtScore")->bitmapFont, font);
    // Only the normal font is named in the template; the bright one falls back to it.
    EXPECT_EQ(gui->findSprite(u"txtScore")->bitmapFontBright, font);
    // The merged file defines font again with 4 columns. The first object is kept unchanged, so
    // the pointers that sprites already hold stay valid.
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"more.properties", false, false, 480, 640));
    EXPECT_EQ(page.findFont(u"font"), font);
    EXPECT_EQ(font->columns, 2);

    // The bitmap-font text draws white glyphs where the picture's cells are.
    Image surface;
    ASSERT_TRUE(surface.create(480, 640, true));
    Image::clear(surface, 0x0000FF);
    gui->target = &surface;
    gui->render(0.1f);
    const Sprite *score = gui->findSprite(u"txtScore");
    // The text starts one pixel in and each glyph is drawn at textSize (32 high, 32 wide).
    EXPECT_EQ(surface.pixelRgb(score->x + 2, score->y + 2), 0xFFFFFFu);
    // The last pixel inside the 40 x 20 sprite, so the picture must be stretched over the full
    // scaled size.
    EXPECT_EQ(surface.pixelRgb(pic->x + 39, pic->y + 19), 0xFF0000u);
    EXPECT_EQ(surface.pixelRgb(fit->x + 39, fit->y + 19), 0x00FF00u);
    setScreenScale(saved);
}
