#include "content/generator/GuiArt.h"

#include "content/generator/GifWriter.h"
#include "content/generator/GuiPalette.h"
#include "content/generator/Painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet::content {

namespace {

using namespace palette;

// The message box: a felt panel in a gold rim, lit from above, with a fine inner line.
Picture messagePanel() {
    constexpr int w = 200, h = 110;
    Picture picture(w, h, kTransparent);
    paint(picture, roundedBox(0, 0, w, h, 12), kInk, kInk);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 11), kGold);
    const Shape felt = roundedBox(3, 3, w - 3, h - 3, 9);
    paint(picture, felt, kFeltLow);
    // A light that fades down to where the buttons sit.
    paintLit(picture, felt, kFeltTop, kFeltLow, 3, 72);
    const Shape outer = roundedBox(6, 6, w - 6, h - 6, 6), inner = roundedBox(7, 7, w - 7, h - 7, 5);
    paint(picture, cut(outer, inner), mix(kFeltLow, kGold, 0.4));
    return picture;
}

// A message box button (60 x 22), up or pressed. Pressed, the face is darker and sits lower and further
// right, leaving a shadow inside its top and left edges.
Picture messageButton(bool pressed) {
    if (pressed)
        return layered(60, 22, kFeltLow,
                       {{0, 0, 0, 0, 6, kInk}, {1, 1, 1, 1, 5, kTanShadow}, {2, 3, 1, 1, 5, kTan}});
    return layered(60, 22, kFeltLow,
                   {{0, 0, 0, 0, 6, kInk},
                    {1, 1, 1, 1, 5, kCreamShade},
                    {1, 1, 1, 3, 5, kCream},
                    {3, 2, 3, 11, 4, kCreamHi}});
}

// A character key of the input pad (18 x 18), sitting in the pad's recess.
Picture padKey() {
    return layered(18, 18, kWell,
                   {{0, 0, 0, 0, 4, kInk},
                    {1, 1, 1, 1, 3, kCreamShade},
                    {1, 1, 1, 3, 3, kCream},
                    {2, 2, 2, 10, 2, kCreamHi}});
}

// A function key of the input pad (Caps, Clear, Del, Ok, Cancel; 40 x 20): dark, for light lettering.
Picture padFunctionKey() {
    return layered(40, 20, kPadBody,
                   {{0, 0, 0, 0, 5, kInk},
                    {1, 1, 1, 1, 4, kGold},
                    {2, 2, 2, 2, 3, kKeyDark},
                    {3, 3, 3, 11, 2, kKeyDarkHi}});
}

// The input pad. Its scene draws it as an opaque background, so the corners outside the rounded rim are
// dark rather than transparent. The prompt strip and the text field's frame sit where the pad puts the
// prompt and the field; the keys are drawn on a plain recess.
Picture inputPad() {
    constexpr int w = 230, h = 160;
    Picture picture(w, h, kInk);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 7), kGold);
    paint(picture, roundedBox(3, 3, w - 3, h - 3, 5), kPadBody);
    const GuiBox p = kPadPrompt;
    paint(picture, roundedBox(p.x, p.y, p.x + p.width, p.y + p.height, 4), kStrip);
    // The field's own outline lies one pixel round it; the frame is one pixel further out, dark above
    // and left, with a light lip below and right, so the field looks set into the pad.
    const GuiBox f = kPadTextField;
    paint(picture, box(f.x, f.y, f.x + f.width + 3, f.y + f.height + 3), kLip);
    paint(picture, box(f.x - 2, f.y - 2, f.x + f.width + 2, f.y + f.height + 2), kInk);
    paint(picture, box(f.x - 1, f.y - 1, f.x + f.width + 1, f.y + f.height + 1), kField);
    // The recess of the 4 x 10 character keys (11 + 21c, 45 + 21r, 18 x 18), the function keys below it.
    paint(picture, roundedBox(7, 44, 223, 128, 4), kWell);
    paint(picture, box(11, 128, 219, 129), kLip);
    return picture;
}

// Key-label icons: a small dark badge with a cream glyph, readable at 12 x 12.
Shape leftArrow() {
    return unite(polygon({{1.5, 6.0}, {6.2, 1.5}, {6.2, 10.5}}), box(5.5, 4.6, 10.5, 7.4));
}

Picture keyIcon(const Shape &glyph) {
    constexpr int size = 12;
    Picture picture(size, size, kTransparent);
    paint(picture, roundedBox(0, 0, size, size, 3), kBadge, kBadge);
    paint(picture, glyph, kCream);
    return picture;
}

Shape enterGlyph() {
    return unite(unite(box(8.3, 2.0, 10.3, 7.6), box(4.5, 5.6, 10.3, 7.6)),
                 polygon({{1.3, 6.6}, {5.2, 3.0}, {5.2, 10.2}}));
}

// A small test picture for the gallery: colour bands that darken downwards, a white border, a marker
// of its own colour in each corner, a diagonal and a circle, so that clipping shows which part is
// taken and stretching shows in the circle's shape.
Picture galleryPicture() {
    constexpr int w = 64, h = 48;
    constexpr uint32_t hues[8] = {0xD83A2E, 0xE8862A, 0xE8C83A, 0x5CB84A,
                                  0x2EA89A, 0x3A6CD0, 0x7A4AC0, 0xC84A9A};
    Picture picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.at(x, y) = shade(hues[x * 8 / w], 1.0 - 0.15 * (y * 4 / h));
    for (int x = 0; x < w; ++x)
        picture.at(x, 0) = picture.at(x, h - 1) = 0xFFFFFF;
    for (int y = 0; y < h; ++y)
        picture.at(0, y) = picture.at(w - 1, y) = 0xFFFFFF;
    const uint32_t corners[4] = {0xFF0000, 0x00D000, 0x0000FF, 0xFFFF00};
    for (int corner = 0; corner < 4; ++corner) {
        const int left = corner % 2 ? w - 9 : 1, top = corner / 2 ? h - 9 : 1;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.at(left + x, top + y) = (x >= 2 && x < 6 && y >= 2 && y < 6) ? corners[corner] : 0;
    }
    for (int x = 9; x < w - 9; ++x)
        picture.at(x, x * (h - 1) / (w - 1)) = 0x000000;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            if (d >= 13.0 && d < 14.5)
                picture.at(x, y) = 0xFFFFFF;
        }
    return picture;
}

} // namespace

std::vector<GuiPicture> guiPictures() {
    const Shape left = leftArrow();
    std::vector<GuiPicture> pictures;
    pictures.push_back({"msgPanel.gif", messagePanel()});
    pictures.push_back({"msgBtn.gif", messageButton(false)});
    pictures.push_back({"msgBtnBright.gif", messageButton(true)});
    pictures.push_back({"inputpad.gif", inputPad()});
    pictures.push_back({"btn.gif", padKey()});
    pictures.push_back({"btnBig.gif", padFunctionKey()});
    pictures.push_back({"btnLeft.gif", keyIcon(left)});
    pictures.push_back({"btnUp.gif", keyIcon(mapped(left, [](double x, double y) {
                            return std::pair{y, x};
                        }))});
    pictures.push_back({"btnRight.gif", keyIcon(mapped(left, [](double x, double y) {
                            return std::pair{12 - x, y};
                        }))});
    pictures.push_back({"btnDown.gif", keyIcon(mapped(left, [](double x, double y) {
                            return std::pair{12 - y, x};
                        }))});
    pictures.push_back({"btnEnter.gif", keyIcon(enterGlyph())});
    pictures.push_back({"galleryPicture.gif", galleryPicture()});
    return pictures;
}

} // namespace quillet::content
