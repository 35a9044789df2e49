/*
 * Checks text drawing by what it leaves behind: the bounding box of the ink, the rows that hold
 * ink and the sizes the context reports. Apart from one test that compares two identical runs,
 * results are held to ranges, so the tests do not depend on exact letter shapes. Measuring and
 * drawing both use the font last set on the context, which is why setFont comes before the calls
 * it should affect.
 */
#include "DrawFixture.h"

using namespace quillet::platform;
using namespace quillet::platform::testing;

namespace {

// Pure blue, so that white or red text differs from it and blended edges can be told from stray
// colours.
constexpr std::uint32_t kBackground = 0x0000FF;
const std::u16string kSentence = u"The quick brown fox jumps over the lazy dog again and again";

int inkCentreX(const Rect &ink) {
    return (ink.left + ink.right) / 2;
}

} // namespace

TEST(DrawText, BoxedTextNeverLeavesItsBox) {
    struct Case {
        Rect box;
        TextAlign align;
        FontSpec font;
    };
    // A FontSpec lists line height, weight, italic, underline and face. The 30-pixel font leaves
    // room for just one line in a box 32 high, so further lines have to be cut off.
    const Case cases[] = {
        {{10, 8, 90, 40}, TextAlign::Left, {16, 400, false, false, u""}},
        {{10, 8, 90, 40}, TextAlign::Centre, {20, 700, true, true, u"Tahoma"}},
        {{10, 8, 90, 40}, TextAlign::Right, {30, 400, false, true, u""}},
        {{-5, -5, 40, 12}, TextAlign::Left, {16, 400, false, false, u""}},   // box off the picture
        {{30, 20, 36, 60}, TextAlign::Centre, {16, 700, false, false, u""}}, // narrower than a word
    };
    for (PixelFormat format : kFormats)
        for (const Case &c : cases) {
            Picture pic(100, 64, format, kBackground);
            pic->setTextColour(0xFFFFFF);
            pic->setFont(c.font);
            // The wide first word cannot fit the last case's box, which is 6 pixels across, so the
            // text has to be clipped within a word.
            pic->drawTextInBox(c.box, u"Wwww " + kSentence, c.align);
            const Rect ink = pic.inkBox(kBackground);
            // Must come first: for a picture without ink inkBox gives left 100, top 64, right 0
            // and bottom 0, which would pass all four checks below.
            ASSERT_FALSE(ink.empty()) << name(format);
            // A box that starts at -5 can show ink only from 0 on, so the limit is whichever of
            // box and picture begins later.
            EXPECT_GE(ink.left, std::max(c.box.left, 0)) << name(format);
            EXPECT_GE(ink.top, std::max(c.box.top, 0)) << name(format);
            EXPECT_LE(ink.right, c.box.right) << name(format);
            EXPECT_LE(ink.bottom, c.box.bottom) << name(format);
        }
}

TEST(DrawText, AlignmentMovesTheInk) {
    const Rect box{4, 4, 196, 40};
    // Indexed by the value of TextAlign, so it relies on Left, Centre and Right being 0, 1 and 2.
    int centres[3] = {};
    for (TextAlign align : {TextAlign::Left, TextAlign::Centre, TextAlign::Right}) {
        Picture pic(200, 44, PixelFormat::Xrgb8888, kBackground);
        pic->setFont({18, 400, false, false, u""});
        pic->drawTextInBox(box, u"Birdie!", align);
        const Rect ink = pic.inkBox(kBackground);
        ASSERT_FALSE(ink.empty());
        const int width = pic->measureText(u"Birdie!").width;
        EXPECT_LT(ink.width(), 80);
        // Ink may reach slightly past the measured width, so two pixels are allowed.
        EXPECT_LE(ink.width(), width + 2);
        switch (align) {
        case TextAlign::Left:
            EXPECT_LE(ink.left - box.left, 3);
            break;
        case TextAlign::Centre:
            EXPECT_NEAR(inkCentreX(ink), (box.left + box.right) / 2, 3);
            break;
        case TextAlign::Right:
            EXPECT_LE(box.right - ink.right, 3);
            break;
        }
        centres[static_cast<int>(align)] = inkCentreX(ink);
    }
    // The earlier limits leave room for this gap: left-aligned ink has its centre at 46 or less,
    // centred ink between 97 and 103, and right-aligned ink at 153 or more.
    EXPECT_LT(centres[0] + 40, centres[1]);
    EXPECT_LT(centres[1] + 40, centres[2]);
}

TEST(DrawText, WordWrapBreaksLinesAtSpaces) {
    Picture pic(120, 120, PixelFormat::Rgb565, 0);
    pic->setFont({14, 400, false, false, u""});
    const TextSize line = pic->measureText(kSentence);
    // The same 110 pixels as the box drawn into below, from 5 to 115, so measuring and drawing
    // have to break the lines at the same places.
    const TextSize wrapped = pic->measureTextInBox(110, kSentence);
    EXPECT_GT(line.width, 110);
    EXPECT_LE(wrapped.width, 110);
    EXPECT_GE(wrapped.height, 3 * line.height);

    pic->drawTextInBox({5, 5, 115, 115}, kSentence, TextAlign::Left);
    // Count bands of rows with ink: one per line of text.
    int bands = 0;
    // A band starts at a row with ink that follows a row without, so rows reading blank, ink, ink,
    // blank, ink count as two. The count equals the number of lines only while a blank row
    // separates them and no line has a blank row within it.
    bool inBand = false;
    for (int y = 0; y < 120; ++y) {
        bool ink = false;
        for (int x = 0; x < 120 && !ink; ++x)
            ink = pic.at(x, y) != 0;
        bands += ink && !inBand;
        inBand = ink;
    }
    EXPECT_EQ(bands * line.height, wrapped.height);

    // The same text at a point stays on one line, and a line break starts another.
    Picture one(400, 40, PixelFormat::Rgb565, 0);
    one->setFont({14, 400, false, false, u""});
    one->drawText(2, 2, kSentence);
    EXPECT_LE(one.inkBox(0).height(), line.height);
    EXPECT_EQ(one->measureText(u"two\nlines").height, 2 * line.height);
    // Text ends at its first zero character.
    EXPECT_EQ(one->measureText(std::u16string(u"two\0more", 8)).width, one->measureText(u"two").width);
}

TEST(DrawText, FontsFollowTheirAttributes) {
    Picture pic(10, 10, PixelFormat::Xrgb8888, 0);
    // The height is the line height in pixels.
    for (int height : {12, 16, 24, 40}) {
        pic->setFont({height, 400, false, false, u""});
        EXPECT_NEAR(pic->measureText(u"Hg").height, height, 1) << height;
    }
    // Leaves the given font selected, so each width is measured right after its own setFont.
    auto widthOf = [&](const FontSpec &spec) {
        pic->setFont(spec);
        return pic->measureText(u"Mulligan 123").width;
    };
    const int normal = widthOf({16, 400, false, false, u""});
    EXPECT_GT(widthOf({16, 700, false, false, u""}), normal);
    EXPECT_GT(widthOf({32, 400, false, false, u""}), normal * 3 / 2);
    // An unknown face name must still give a usable font.
    EXPECT_GT(widthOf({16, 400, false, false, u"No Such Face At All"}), 0);

    // Underline adds ink below the letters.
    auto inkOf = [](const FontSpec &spec) {
        // The text colour is left at its default, which has to differ from the black background
        // for any ink to be found. The word has no letters reaching below the baseline, so an
        // underline lowers the bottom of the ink.
        Picture p(120, 40, PixelFormat::Xrgb8888, 0);
        p->setFont(spec);
        p->drawText(4, 4, u"unit");
        return p.inkBox(0);
    };
    const Rect plain = inkOf({20, 400, false, false, u""});
    EXPECT_GT(inkOf({20, 400, false, true, u""}).bottom, plain.bottom);

    // A stem leans right at its top in italic and stands upright otherwise.
    auto lean = [](bool italic) {
        Picture p(60, 60, PixelFormat::Xrgb8888, 0);
        p->setFont({48, 400, italic, false, u""});
        p->drawText(10, 4, u"l");
        const Rect ink = p.inkBox(0);
        // The mean column of a row, weighted by brightness so that partly covered edge pixels
        // count in part. The row must hold ink, otherwise this is zero divided by zero and the
        // comparisons below fail.
        auto meanX = [&](int y) {
            double sum = 0, weight = 0;
            for (int x = 0; x < 60; ++x) {
                const double v = p.at(x, y) & 0xFF;
                sum += v * x;
                weight += v;
            }
            return sum / weight;
        };
        // Both rows lie two in from the ends of the stem, since ink.bottom is one past the last
        // row. A mean of 20 near the top and 12 near the bottom gives 8, a lean to the right.
        return meanX(ink.top + 2) - meanX(ink.bottom - 3);
    };
    EXPECT_NEAR(lean(false), 0.0, 1.0);
    EXPECT_GT(lean(true), 4.0);
}

TEST(DrawText, SelectedFontReportsItsAttributes) {
    Picture pic(10, 10, PixelFormat::Xrgb8888, 0);
    // Holds before any setFont, so it pins down the font a new context starts with.
    EXPECT_TRUE(pic->fontMatches({16, 400, false, false, u"Arial"}));
    pic->setFont({15, 700, true, false, u""});
    // An empty face name stands for Arial, and fontMatches treats the two spellings as equal.
    EXPECT_EQ(pic->font().face, u"Arial");
    EXPECT_TRUE(pic->fontMatches({15, 700, true, false, u""}));
    EXPECT_TRUE(pic->fontMatches({15, 700, true, false, u"Arial"}));
    // Each entry differs from the selected font in one attribute, so ignoring any of the five
    // would make a match.
    const FontSpec others[] = {{16, 700, true, false, u""},
                               {15, 400, true, false, u""},
                               {15, 700, false, false, u""},
                               {15, 700, true, true, u""},
                               {15, 700, true, false, u"Tahoma"}};
    for (const FontSpec &other : others)
        EXPECT_FALSE(pic->fontMatches(other)) << other.height << " " << other.weight;

    const std::u16string longFace(40, u'x');
    pic->setFont({12, 400, false, false, longFace});
    // Face names are cut to 31 characters. fontMatches has to cut its argument in the same way, or
    // the full name would never match the font it had just selected.
    EXPECT_EQ(pic->font().face, longFace.substr(0, 31));
    EXPECT_TRUE(pic->fontMatches({12, 400, false, false, longFace}));

    // A font that cannot be made gives the stock font, which still draws.
    for (int height : {0, -3, 5000}) {
        pic->setFont({height, 400, false, false, u""});
        EXPECT_EQ(pic->font(), kStockFont) << height;
        // The stock font is what is selected now, so the refused request must not count as a
        // match.
        EXPECT_FALSE(pic->fontMatches({height, 400, false, false, u""}));
        EXPECT_NEAR(pic->measureText(u"Hg").height, kStockFont.height, 1);
    }
}

TEST(DrawText, TextIsDrawnInItsColourOnTheUntouchedBackground) {
    for (PixelFormat format : kFormats) {
        Picture pic(240, 40, format, kBackground);
        pic->setTextColour(0xFF0000);
        pic->setFont({28, 700, true, true, u""});
        const std::u16string text = u"Eagle <b>&amp;";
        pic->drawText(3, 3, text);
        const TextSize cell = pic->measureText(text);
        int full = 0, background = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 240; ++x) {
                if (format == PixelFormat::Xrgb8888) {
                    ASSERT_EQ(pic.raw(x, y) >> 24, 0u) << x << "," << y; // the spare byte stays clear
                }
                const std::uint32_t p = pic.at(x, y);
                // Red text blended over blue has no green at any coverage, so this holds for the
                // soft edges of letters too.
                ASSERT_EQ(p & 0x00FF00, 0u) << name(format); // only red ink blended over blue
                // Adds one for each pixel that the text covers completely; background likewise
                // counts the untouched pixels within the measured cell.
                full += p == 0xFF0000;
                const bool inCell = x >= 3 && x < 3 + cell.width && y >= 3 && y < 3 + cell.height;
                background += inCell && p == kBackground;
            }
        EXPECT_GT(full, 50) << name(format);
        // Between the letters the background shows through.
        EXPECT_GT(background, cell.width * cell.height / 3) << name(format);
        // The text is taken as it is, not as markup: "<b>&amp;" is wider than "&".
        EXPECT_GT(pic.inkBox(kBackground).right, 3 + pic->measureText(u"Eagle &").width);
    }
}

TEST(DrawText, SameTextGivesSamePixels) {
    // Every run starts from a new picture and switches face, size and style halfway, so a
    // difference between runs could only come from state kept outside the picture.
    auto render = [] {
        Picture pic(120, 60, PixelFormat::Xrgb8888, 0x336699);
        pic->setTextColour(0xFFEE00);
        pic->setFont({15, 400, true, false, u"Verdana"});
        pic->drawTextInBox({2, 2, 118, 58}, kSentence, TextAlign::Centre);
        pic->setFont({12, 700, false, true, u""});
        pic->drawText(1, 45, u"Hole 3 / Par 4");
        return pic.memory;
    };
    const auto first = render();
    EXPECT_EQ(first, render());
}
