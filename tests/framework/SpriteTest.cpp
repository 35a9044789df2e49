/*
 * Checks the drawing side of scenes without a window: screen scale arithmetic, random helpers,
 * sprites, sprite scenes and bitmap fonts. Most cases draw into a small in-memory image and sample
 * single pixels, placed right beside an edge so that an error of one pixel shows. Scale, random
 * state and index hints are shared by the whole process, so tests that change them put them back.
 * Sprites hold raw texture pointers, which means a texture has to outlive the sprites that use it.
 */
#include "scene/Sprite.h"
#include "framework/Canvas.h"
#include "image/BitmapFont.h"
#include "image/Texture.h"
#include "scene/Random.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace quillet;

namespace {

// Puts the screen scale back at scope end, also when a failed ASSERT leaves the test early.
struct ScaleGuard {
    ScreenScale saved = screenScale();
    ~ScaleGuard() { setScreenScale(saved); }
};

Image blankImage(int32_t w, int32_t h, uint32_t colour) {
    Image image;
    image.create(w, h, true);
    Image::clear(image, colour);
    return image;
}

// 40 x 20: columns 0..9 red, the rest blue.
std::unique_ptr<Texture> splitTexture() {
    std::vector<Image> frames;
    frames.push_back(blankImage(40, 20, 0x0000FF));
    // Paints the red band over the blue picture. The sharp edge at x = 10 lets a test tell a plain
    // copy from a stretched one.
    Image::fill(frames.back(), 0xFF0000, 0, 0, 10, 20, true);
    return Texture::fromFrames(std::move(frames), u"split", false, false);
}

bool hasPixel(const Image &image, uint32_t colour) {
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            if (image.pixelRgb(x, y) == colour)
                return true;
    return false;
}

} // namespace

// The scale is fixed point with 65536 as 1.0, so 98304 is 1.5. At 1.5, unscaled(182) is 121.33 and
// gives 121. A screen of another shape keeps the smaller factor and centres the design: 240 x 400
// leaves 80 rows, 40 above and 40 below.
TEST(ScreenScale, FactorAndLetterboxPerScreen) {
    struct Case {
        int32_t w, h;
        int32_t designW, designH, orientation, scale, offX, offY, scaled121, unscaled182;
    };
    const Case cases[] = {
        {240, 320, 240, 320, 0, 65536, 0, 0, 121, 182},  {480, 640, 240, 320, 0, 131072, 0, 0, 242, 91},
        {360, 480, 240, 320, 0, 98304, 0, 0, 182, 121}, // 1.5: 181.5 rounds up
        {240, 400, 240, 320, 0, 65536, 0, 40, 121, 182}, {400, 240, 320, 240, 2, 65536, 40, 0, 121, 182},
        {480, 480, 240, 240, 1, 131072, 0, 0, 242, 91},
    };
    for (const Case &c : cases) {
        const ScreenScale s = ScreenScale::forScreen(c.w, c.h);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(s.designWidth, c.designW);
        EXPECT_EQ(s.designHeight, c.designH);
        EXPECT_EQ(s.orientation, c.orientation);
        EXPECT_EQ(s.scale, c.scale);
        EXPECT_EQ(s.offsetX, c.offX);
        EXPECT_EQ(s.offsetY, c.offY);
        EXPECT_EQ(s.scaled(121), c.scaled121);
        EXPECT_EQ(s.unscaled(182), c.unscaled182);
    }
    // The used height leaves out the letterbox: 400 - 2 * 40.
    EXPECT_EQ(ScreenScale::forScreen(240, 400).usedHeight, 320);
}

TEST(RandomHelpers, RangesRoundingAndReplay) {
    // The generator is shared by the process; this restores it even when one of the ASSERTs in the
    // loops returns early.
    struct RestoreRandom {
        RandomState saved = randomState();
        ~RestoreRandom() { restoreRandomState(saved); }
    } restoreRandom;
    seedRandom(1234);
    std::array<int, 5> counts{};
    std::vector<int32_t> first;
    for (int i = 0; i < 20000; ++i) {
        const int32_t v = randomInt(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        ++counts[size_t(v)];
        if (i < 20)
            first.push_back(v);
        // Mixed in with the integer draws on purpose, since both take from the same sequence.
        const float f = randomFloat(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
    // Rounding half away from zero: the ends come out about half as often as the middle values.
    EXPECT_LT(counts[0], counts[2] * 3 / 4);
    EXPECT_GT(counts[0], counts[2] / 4);
    EXPECT_LT(counts[4], counts[2] * 3 / 4);
    seedRandom(1234);
    for (int32_t v : first) {
        EXPECT_EQ(randomInt(0, 4), v);
        // The result is dropped, but the call is needed: without it the next randomInt would take
        // the number that went to a float in the first run.
        randomFloat(-2.0f, 3.0f);
    }
    // Negative ranges round away from zero too.
    seedRandom(7);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = randomInt(-3, -1);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, -1);
    }
    // Wrapping goes to the opposite end, not by the amount of the overshoot: 11 gives 0 and -1
    // gives 10.
    EXPECT_EQ(wrapClamp(11, 0, 10), 0);
    EXPECT_EQ(wrapClamp(-1, 0, 10), 10);
    EXPECT_EQ(clampValue(11.5f, 0.0f, 10.0f), 10.0f);
    // The upper bound is not part of the range.
    EXPECT_FALSE(inRange(10, 0, 10));

    const std::u16string_view words[] = {u"quillet", u"--seed", u"42"};
    EXPECT_EQ(seedArgument(words), 42u);
    // The value must be a number to its last character; 4x is rejected rather than read as 4.
    const std::u16string_view bad[] = {u"--seed", u"4x"};
    EXPECT_EQ(seedArgument(bad), std::nullopt);
}

// The sprite is 40 x 20 in both cases and only the clip changes. A clip of 20 x 10 is stretched by
// two, so the red band reaches from 0 to 19 and x 21 is blue.
TEST(Sprite, ClipIsCopiedAtItsSizeAndStretchedOtherwise) {
    auto texture = splitTexture();
    struct Case {
        int32_t clipW, clipH;
        uint32_t at19, at21;
    };
    const Case cases[] = {{40, 20, 0x0000FF, 0x0000FF}, {20, 10, 0xFF0000, 0x0000FF}};
    for (const Case &c : cases) {
        Sprite sprite(0, 0, 40, 20);
        sprite.setTextures(texture.get(), nullptr, 0, 0, c.clipW, c.clipH);
        EXPECT_EQ(sprite.clipW, c.clipW);
        Image target = blankImage(50, 30, 0);
        sprite.draw(target, 5, 5, 0.0f, 1);
        // The texture's red band is 10 wide: copied, x 19 is blue; stretched twice, x 19 is red.
        EXPECT_EQ(target.pixelRgb(5 + 19, 10), c.at19) << c.clipW;
        EXPECT_EQ(target.pixelRgb(5 + 21, 10), c.at21) << c.clipW;
        // The last pixel inside the sprite and the first one diagonally outside it, to pin down
        // the drawn extent.
        EXPECT_EQ(target.pixelRgb(5 + 39, 5 + 19), 0x0000FFu);
        EXPECT_EQ(target.pixelRgb(5 + 40, 5 + 20), 0u);
    }
}

// A size of -1 is taken from the texture, here the second one because the first is null. The
// negative clipX makes the clip cover the whole texture, so the 5 x 5 passed with it is ignored.
TEST(Sprite, TexturesGiveMissingSizeAndNegativeClip) {
    auto texture = splitTexture();
    Sprite sprite(3, 4, -1, -1);
    sprite.setTextures(nullptr, texture.get(), -1, 0, 5, 5);
    EXPECT_EQ(sprite.width, 40);
    EXPECT_EQ(sprite.height, 20);
    EXPECT_EQ(sprite.clipW, 40);
    EXPECT_EQ(sprite.clipX, 0);
    sprite.width = 80;
    // Resizes the texture itself to the sprite's new width, and the clip follows. Other sprites
    // using this texture would see the change too.
    sprite.fitTextures();
    EXPECT_EQ(texture->width(), 80);
    EXPECT_EQ(sprite.clipW, 80);
}

// Status 1 switches both texture and text colour to the bright ones, while status 2 takes the
// bright texture but keeps the normal text colour.
TEST(Sprite, LookAndTextColourFollowTheStatus) {
    auto normal = Texture::createBlank(60, 30, 0x00FF00, false);
    auto bright = Texture::createBlank(60, 30, 0x0000FF, false);
    struct Case {
        int32_t status;
        uint32_t fill;
        uint32_t textColour, otherColour;
    };
    const Case cases[] = {{0, 0x00FF00, 0xFFFFFF, 0xFF0000},
                          {1, 0x0000FF, 0xFF0000, 0xFFFFFF},
                          {2, 0x0000FF, 0xFFFFFF, 0xFF0000}};
    for (const Case &c : cases) {
        Sprite button(0, 0, 60, 30);
        button.guiType = GuiType::Button;
        button.setTextures(normal.get(), bright.get(), -1, -1, -1, -1);
        button.textColor = 0xFFFFFF;
        button.textColorBright = 0xFF0000;
        button.textSize = 24;
        button.textWeight = 700;
        button.setText(u"WWW", false);
        button.status = c.status;
        Image target = blankImage(60, 30, 0);
        button.draw(target, 0, 0, 0.0f, 1);
        SCOPED_TRACE(c.status);
        // A pixel near the bottom right corner, clear of the centred text, shows the texture
        // alone.
        EXPECT_EQ(target.pixelRgb(58, 28), c.fill);
        EXPECT_TRUE(hasPixel(target, c.textColour));
        EXPECT_FALSE(hasPixel(target, c.otherColour));
    }
}

// The box covers 5 to 14, and the first border pixel lies just outside it, at 4 and 15. From scale
// 131072 (2.0) a second one is added on the inside, at 5; pixel 6 stays free in both cases.
TEST(Sprite, BorderIsTwoPixelsFromScaleTwo) {
    ScaleGuard guard;
    for (int32_t scale : {65536, 131072}) {
        ScreenScale s;
        s.scale = scale;
        setScreenScale(s);
        Sprite box(0, 0, 10, 10);
        box.frame = 0xFF0000;
        Image target = blankImage(20, 20, 0);
        box.draw(target, 5, 5, 0.0f, 1);
        EXPECT_EQ(target.pixelRgb(4, 8), 0xFF0000u);
        EXPECT_EQ(target.pixelRgb(15, 8), 0xFF0000u);
        EXPECT_EQ(target.pixelRgb(5, 8), scale >= 131072 ? 0xFF0000u : 0u);
        EXPECT_EQ(target.pixelRgb(6, 8), 0u);
    }
}

// Two sprites share one texture and draw it with the same stamp, which must advance the animation
// once. Three stamps of 0.25 give 0.75, below the frame delay of 1.0. Counting each draw would
// give 1.5 and move on to the second frame.
TEST(Sprite, SharedAnimatedTextureAdvancesOncePerStamp) {
    std::vector<Image> frames;
    frames.push_back(blankImage(4, 4, 0xFF0000));
    frames.push_back(blankImage(4, 4, 0x00FF00));
    for (Image &f : frames)
        f.frameDelay = 1.0f;
    auto texture = Texture::fromFrames(std::move(frames), u"anim", false, false);
    ASSERT_TRUE(texture->animated);
    Sprite a(0, 0, 4, 4), b(4, 0, 4, 4);
    a.setTextures(texture.get(), nullptr, -1, -1, -1, -1);
    b.setTextures(texture.get(), nullptr, -1, -1, -1, -1);
    Image target = blankImage(8, 4, 0);
    for (uint32_t stamp = 1; stamp <= 3; ++stamp) {
        a.draw(target, a.x, a.y, 0.25f, stamp);
        b.draw(target, b.x, b.y, 0.25f, stamp);
    }
    EXPECT_FLOAT_EQ(texture->elapsedTime(), 0.75f);
    EXPECT_EQ(texture->currentFrameIndex(), 0);
}

// Capacity starts at 5 and is kept while the text fits. The longer text has 15 characters after
// markup and gives 16, one more than its length. With true as second argument the capacity is cut
// to fit: x gives 2.
TEST(Sprite, MarkupAndCapacity) {
    Sprite label(0, 0, 10, 10);
    EXPECT_EQ(label.textCapacity(), 5);
    label.setText(u"ab", false);
    EXPECT_EQ(label.textCapacity(), 5);
    label.setText(u"Hole^c3\\nPar^c4", false);
    EXPECT_EQ(label.text(), u"Hole: 3\n\rPar: 4");
    EXPECT_EQ(label.textCapacity(), 16);
    label.setText(u"x", true);
    EXPECT_EQ(label.textCapacity(), 2);
    // The input is two backslashes, n and a caret. The first backslash stays as it is, the second
    // forms a line break with the n, and a caret with nothing after it is kept.
    EXPECT_EQ(spriteMarkup(u"\\\\n^"), u"\\\n\r^");

    label.index = u'A';
    label.setFontName(u"Serif");
    // A clone takes over the text but not the index or the font name.
    auto copy = label.clone();
    EXPECT_EQ(copy->text(), u"x");
    EXPECT_EQ(copy->index, 0);
    EXPECT_FALSE(copy->fontName.has_value());
}

// The button spans 10 to 60 and 10 to 30 with both edges included, so (60, 30) hits and (61, 30)
// misses. The text sprite added after it also covers (10, 10) but is no control, so it does not
// hide the button.
TEST(SceneSprite, SpriteAtTakesLastControlEdgesIncluded) {
    SceneSprite scene(0, 0, 240, 320, -1, nullptr, 0xFFFF00, 14, 0, 0, 0);
    auto button = std::make_unique<Sprite>(10, 10, 50, 20);
    button->guiType = GuiType::Button;
    Sprite *buttonPtr = button.get();
    scene.addNode(u"btnOk", std::move(button));
    scene.addNode(u"txtOver", std::make_unique<Sprite>(0, 0, 100, 100));
    EXPECT_EQ(scene.spriteAt(60, 30), buttonPtr);
    EXPECT_EQ(scene.spriteAt(10, 10), buttonPtr);
    EXPECT_EQ(scene.spriteAt(61, 30), nullptr);
    EXPECT_EQ(scene.findSprite(u"btnOk"), buttonPtr);
    auto later = std::make_unique<Sprite>(40, 10, 50, 20);
    later->guiType = GuiType::Button;
    Sprite *laterPtr = later.get();
    scene.addNode(u"btnLater", std::move(later));
    // Both buttons cover this point and the one added last wins. Once that one is invisible, the
    // search falls through to the earlier one.
    EXPECT_EQ(scene.spriteAt(50, 15), laterPtr);
    laterPtr->visible = false;
    EXPECT_EQ(scene.spriteAt(50, 15), buttonPtr);
}

TEST(SceneSprite, IndexHintsPerSet) {
    // A hint "A" in the normal set and "b" (shown as B) in the alternate one; a small letter as the
    // first index shows nothing in either set.
    struct Case {
        char16_t index, index2;
        bool alternate;
        bool drawn;
    };
    const Case cases[] = {{u'A', u'b', false, true},
                          {u'A', u'b', true, true},
                          {u'a', u'q', false, false},
                          {u'A', 0, true, false}};
    for (const Case &c : cases) {
        SceneSprite scene(0, 0, 60, 40, 0x000000, nullptr, 0xFFFF00, 20, 0, 0, 0);
        Image surface = blankImage(60, 40, 0);
        scene.target = &surface;
        auto sprite = std::make_unique<Sprite>(10, 5, 10, 10);
        sprite->index = c.index;
        sprite->index2 = c.index2;
        scene.addNode(u"spt", std::move(sprite));
        indexHintState().characterHints = true;
        // Chooses which set is shown: index when false, index2 when true. In the last case index2
        // is 0, so nothing is drawn although index has a letter.
        indexHintState().letterLabels = c.alternate;
        scene.render(0.1f);
        EXPECT_EQ(hasPixel(surface, 0xFFFF00), c.drawn) << int(c.index) << c.alternate;
    }
    // The hint state is shared by all scenes, so it goes back to its defaults for later tests.
    indexHintState() = IndexHintState{};
}

TEST(SceneSprite, FocusFrameOnlyInTheTopmostVisibleScene) {
    // Two navigation scenes each with a focused control: only the one that takes the keys blinks.
    Canvas page(u"focus", false);
    Image lowerSurface = blankImage(60, 40, 0), upperSurface = blankImage(60, 40, 0);
    SceneSprite *scenes[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto scene = std::make_unique<SceneSprite>(0, 0, 60, 40, -1, nullptr, 0xFFFF00, 14, 0, 0, 1);
        auto control = std::make_unique<Sprite>(10, 10, 20, 10);
        control->guiType = GuiType::Button;
        // Points to the sprite that the scene owns from the next line on. Moving the unique_ptr
        // does not move the sprite, so the pointer stays good.
        scene->focused = control.get();
        scene->addNode(u"btn", std::move(control));
        scenes[i] = scene.get();
        page.addScene(std::move(scene));
    }
    scenes[0]->target = &lowerSurface;
    scenes[1]->target = &upperSurface;
    for (SceneSprite *scene : scenes)
        scene->render(0.1f);
    EXPECT_FALSE(hasPixel(lowerSurface, 0xFFFF00));
    EXPECT_TRUE(hasPixel(upperSurface, 0xFFFF00));
    // With the upper scene hidden, the lower one becomes the topmost visible scene and must draw
    // its frame on the next render.
    scenes[1]->visible = false;
    scenes[0]->render(0.1f);
    EXPECT_TRUE(hasPixel(lowerSurface, 0xFFFF00));
}

// The 128 x 72 picture in 16 columns and 6 rows gives 96 cells of 8 x 12. With start code 32, A
// (65) is cell 33, in row 2 and column 1. Codes before the start or past the last cell, such as 31
// and 200, fall back to cell 0.
TEST(BitmapFont, CellsCaseAndSizes) {
    auto font = BitmapFont::fromImage(blankImage(128, 72, 0), 16, 6, 1, 32);
    EXPECT_EQ(font->glyphCount, 96);
    EXPECT_EQ(font->glyphWidth, 8);
    EXPECT_EQ(font->glyphHeight, 12);
    const int32_t a = font->cellOf('A');
    EXPECT_EQ(a, 33);
    EXPECT_EQ(a % 16, 1);
    EXPECT_EQ(a / 16, 2);
    EXPECT_EQ(font->cellOf(200), 0);
    EXPECT_EQ(font->cellOf(31), 0);
    EXPECT_EQ(font->bytesOf(u"Par 4"), "PAR 4");
    // The font was made with 1, which turns text into capitals; 2 gives small letters and 0 leaves
    // the case alone.
    font->caseConvertion = 2;
    EXPECT_EQ(font->bytesOf(u"Par 4"), "par 4");
    font->caseConvertion = 0;
    // Text beyond 256 characters is cut off.
    EXPECT_EQ(font->bytesOf(std::u16string(300, u'x')).size(), 256u);
    int32_t dw = 0, dh = 0;
    // The width follows the height in proportion and is rounded down: 8 * 16 / 12 gives 10. A
    // height of 0 means the cell's own size.
    font->cellSize(16, dw, dh);
    EXPECT_EQ(dw, 10);
    EXPECT_EQ(dh, 16);
    font->cellSize(0, dw, dh);
    EXPECT_EQ(dw, 8);
    // Zero columns cannot be divided into the width, so the glyph width is 0 and drawing must
    // leave the target untouched. The font picture is black, so a black pixel would betray a drawn
    // glyph.
    auto broken = BitmapFont::fromImage(blankImage(128, 72, 0), 0, 6, 1, 32);
    EXPECT_EQ(broken->glyphWidth, 0);
    Image target = blankImage(20, 20, 0x123456);
    broken->drawLine(target, 0, 0, u"AB", 0);
    EXPECT_FALSE(hasPixel(target, 0));
}

// Lines are pairs of start and length in the text. A space at a break belongs to the line before
// it, even past the width: HOLE and its space make 5 in a box of 4. A break of two characters is
// in neither line, so CD starts at 4. A box of width 0 still takes one glyph per line.
TEST(BitmapFont, BoxBreaks) {
    auto font = BitmapFont::fromImage(blankImage(80, 10, 0), 10, 1, 1, 32);
    using Lines = std::vector<std::pair<size_t, size_t>>;
    struct Case {
        std::string text;
        int32_t widthInGlyphs;
        Lines lines;
    };
    const Case cases[] = {
        {"HOLE 10", 4, {{0, 5}, {5, 2}}},     {"ABCDEFG", 4, {{0, 4}, {4, 3}}},
        {"ABC", 0, {{0, 1}, {1, 1}, {2, 1}}}, {"AB\n\rCD", 8, {{0, 2}, {4, 2}}},
        {"AB CD EF", 6, {{0, 6}, {6, 2}}},
    };
    for (const Case &c : cases) {
        Lines got;
        for (const auto &line : font->boxLines(c.text, c.widthInGlyphs * 8, 8))
            got.emplace_back(line.start, line.length);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST(BitmapFont, BoxDrawsLinesAlignedAndStopsAtTheBottom) {
    // Two cells: a space (not drawn) and a white cell for "!"; the key is black.
    Image picture = blankImage(8, 4, 0);
    Image::fill(picture, 0xFFFFFF, 4, 0, 4, 4, true);
    picture.transparentColor = 0;
    auto font = BitmapFont::fromImage(std::move(picture), 2, 1, 0, 32);
    Image target = blankImage(40, 20, 0x0000FF);
    // "!! !!" then "!" in a box 3 glyphs wide: "!! " then "!", right aligned; only two lines fit.
    font->drawBox(target, {0, 0, 12, 8}, u"!! !!\n\r!", 0, 2);
    EXPECT_EQ(target.pixelRgb(1, 1), 0xFFFFFFu); // the first line "!! " is 12 wide: starts at 0
    EXPECT_EQ(target.pixelRgb(9, 1), 0x0000FFu); // its space is not drawn
    EXPECT_EQ(target.pixelRgb(1, 5), 0x0000FFu); // "!!" right aligned from 4
    EXPECT_EQ(target.pixelRgb(5, 5), 0xFFFFFFu);
    EXPECT_EQ(target.pixelRgb(9, 5), 0xFFFFFFu);
    EXPECT_EQ(target.pixelRgb(9, 9), 0x0000FFu); // the third line is below the box
}
