#include "content/generator/GameArt.h"

#include "content/generator/GameIcons.h"
#include "content/generator/GifWriter.h"
#include "content/generator/GuiPalette.h"
#include "content/generator/Painter.h"

#include <cmath>
#include <string>

namespace quillet::content {

using namespace palette;

namespace {

constexpr int kPanelTopHeight = 36;
constexpr int kPanelBottomHeight = 22;
constexpr int kStatusHeight = 24;

// A small golf flag: a pole and a pennant, drawn before a course's name.
void paintFlag(Picture &picture, double x, double top, double bottom) {
    paint(picture, box(x, top, x + 1.4, bottom), kInkText);
    paint(picture, polygon({{x + 1.4, top}, {x + 9.0, top + 3.2}, {x + 1.4, top + 6.4}}), 0xC8402E);
    paint(picture, roundedBox(x - 2.5, bottom - 1.2, x + 4.0, bottom + 0.8, 1.0), kCreamShade);
}

// The top of the screen: a cream card across the whole width with a gold rule under it, a framed place for
// the player's picture on the left and the course's flag before the place where the game writes its name.
Picture topPanel(int w) {
    const int h = kPanelTopHeight;
    Picture picture(w, h, kCream);
    paintLit(picture, box(0, 0, w, h - 3), kCreamHi, kCream, 0, h - 3);
    paint(picture, box(0, h - 4, w, h - 3), kCreamShade);
    paint(picture, box(0, h - 3, w, h - 1), kGold);
    paint(picture, box(0, h - 1, w, h), kInk);
    // The player's picture goes at (5, 5), 26 x 26, on felt inside a gold ring.
    paint(picture, roundedBox(2, 2, 34, 34, 6), kInk);
    paint(picture, roundedBox(3, 3, 33, 33, 5), kGold);
    paint(picture, roundedBox(4.5, 4.5, 31.5, 31.5, 4), kFeltLow);
    paintFlag(picture, w - 95, 8, 26);
    return picture;
}

// The bottom of the screen: the same card, its gold rule on top; the game writes the hole and its par on
// the right.
Picture bottomPanel(int w) {
    const int h = kPanelBottomHeight;
    Picture picture(w, h, kCream);
    paint(picture, box(0, 0, w, 1), kInk);
    paint(picture, box(0, 1, w, 2), kGold);
    paint(picture, box(0, 2, w, 3), kCreamShade);
    paintLit(picture, box(0, 3, w, h), kCreamHi, kCream, 3, h);
    paintFlag(picture, w - 95, 4, 17);
    return picture;
}

// The status bar: a felt strip with a recess for each of its five readings.
Picture statusBar(int w) {
    const int h = kStatusHeight;
    Picture picture(w, h, kFeltLow);
    paintLit(picture, box(0, 0, w, h), kFeltTop, kFeltLow, 0, h);
    paint(picture, box(0, 0, w, 1), mix(kFeltLow, kGold, 0.6));
    for (const StatusCell &cell : statusCells(w)) {
        paint(picture, roundedBox(cell.x, 2, cell.x + cell.width, h - 2, 4), kWell);
        paint(picture,
              cut(roundedBox(cell.x, 2, cell.x + cell.width, h - 1, 4),
                  roundedBox(cell.x, 1, cell.x + cell.width, h - 2, 4)),
              kLip);
    }
    return picture;
}

// The ruler the power gauge runs along (134 x 22): a dark channel in a gold rim, with a tick every tenth,
// longer ones at the quarters, and the far end marked in red.
constexpr int kRulerWidth = 134, kRulerHeight = 22;
constexpr int kGaugeX = 6, kGaugeY = 6, kGaugeWidth = 121, kGaugeHeight = 10;

Picture gaugeRuler() {
    const int w = kRulerWidth, h = kRulerHeight;
    Picture picture(w, h, kTransparent);
    paint(picture, roundedBox(0, 0, w, h, 7), kInk, kInk);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 6), kGold);
    paintLit(picture, roundedBox(2, 2, w - 2, h - 2, 5), kFeltTop, kFeltLow, 2, h - 2);
    paint(picture, box(kGaugeX - 1, kGaugeY - 1, kGaugeX + kGaugeWidth + 1, kGaugeY + kGaugeHeight + 1),
          kInk);
    paint(picture, box(kGaugeX, kGaugeY, kGaugeX + kGaugeWidth, kGaugeY + kGaugeHeight), kWell);
    for (int tick = 0; tick <= 10; ++tick) {
        const double x = kGaugeX + tick * (kGaugeWidth - 1) / 10.0;
        const bool quarter = tick % 5 == 0;
        const uint32_t colour = tick == 10 ? 0xE0604A : quarter ? kCreamHi : mix(kFeltLow, kCream, 0.6);
        paint(picture, box(x, 2.5, x + 1, quarter ? 5 : 4.5), colour);
        paint(picture, box(x, h - (quarter ? 5 : 4.5), x + 1, h - 2.5), colour);
    }
    return picture;
}

// The gauge's fill (121 x 10): green for a soft shot, through yellow to red at full power, lit along its top.
Picture gaugePower() {
    const int w = kGaugeWidth, h = kGaugeHeight;
    Picture picture(w, h);
    const uint32_t stops[] = {0x3FA648, 0x8CC63E, 0xE8D23A, 0xE8932E, 0xD8442E};
    for (int x = 0; x < w; ++x) {
        const double t = x / double(w - 1) * 4.0;
        const int i = std::min(3, int(t));
        // Sixteen steps between stops keep the picture inside a GIF palette.
        const uint32_t base = mix(stops[i], stops[i + 1], std::floor((t - i) * 16.0) / 16.0);
        for (int y = 0; y < h; ++y) {
            // Three levels of light: a gloss along the top, the body, a shade along the bottom.
            const double light = y < 2 ? 1.16 : y < h - 3 ? 1.0 : 0.84;
            picture.at(x, y) = shade(base, light);
        }
    }
    return picture;
}

// The wind badge (58 x 18): a cream pill with a windsock, the speed written after it.
Picture windBadge() {
    const int w = 58, h = 18;
    Picture picture = layered(w, h, kFeltLow,
                              {{0, 0, 0, 0, 9, kInk}, {1, 1, 1, 1, 8, kCreamShade}, {1, 1, 1, 2, 8, kCream}});
    paint(picture, box(5, 3.5, 6.4, 14.5), kInkText);
    for (int band = 0; band < 3; ++band) {
        const double x0 = 6.4 + band * 3.3, x1 = x0 + 3.3;
        const double top0 = 4.0 + band * 0.6, bottom0 = 9.0 - band * 0.6;
        paint(picture, polygon({{x0, top0}, {x1, top0 + 0.6}, {x1, bottom0 - 0.6}, {x0, bottom0}}),
              band % 2 ? kCreamHi : 0xD8503A);
    }
    return picture;
}

// A key on the bottom panel (56 x 18): dark felt in a gold rim, for cream lettering.
Picture panelKey(bool pressed) {
    if (pressed)
        return layered(56, 18, kCream,
                       {{0, 0, 0, 0, 5, kInk}, {1, 1, 1, 1, 4, kGold}, {2, 3, 2, 2, 3, kWell}});
    return layered(56, 18, kCream,
                   {{0, 0, 0, 0, 5, kInk},
                    {1, 1, 1, 1, 4, kGold},
                    {2, 2, 2, 2, 3, kKeyDark},
                    {3, 3, 3, 9, 2, kKeyDarkHi}});
}

// The scorecard (240 x 150): a cream card in a gold rim; a green band for the course, a line for the
// player, then the grid: a green row of hole numbers over the par, score and status rows, the label
// column on the left (to x 43), nine hole columns 18 wide and the total column.
Picture scorecard() {
    const int w = 240, h = 150;
    Picture picture(w, h, kTransparent);
    paint(picture, roundedBox(0, 0, w, h, 8), kInk, kInk);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 7), kGold);
    const Shape card = roundedBox(3, 3, w - 3, h - 3, 5);
    paint(picture, card, kCream);
    paint(picture, rows(card, 3, 22), kFeltTop);
    paint(picture, box(3, 22, w - 3, 23), kGold);
    constexpr int gridTop = 44, row = 18, gridLeft = 43, column = 18, totalRight = 237;
    paint(picture, box(3, gridTop, totalRight, gridTop + row), kFeltLow);
    for (int r = 1; r < 4; ++r)
        if (r % 2 == 0)
            paint(picture, box(3, gridTop + r * row, totalRight, gridTop + (r + 1) * row), kCreamHi);
    // The total column stands out a little.
    paint(picture, box(gridLeft + 9 * column, gridTop + row, totalRight, gridTop + 4 * row),
          mix(kCream, kGold, 0.18));
    const uint32_t rule = kCreamShade;
    for (int r = 1; r <= 4; ++r)
        paint(picture, box(3, gridTop + r * row, totalRight, gridTop + r * row + 1), rule);
    for (int c = 0; c <= 9; ++c) {
        const double x = gridLeft + c * column;
        paint(picture, box(x - 0.5, gridTop + row, x + 0.5, gridTop + 4 * row + 1), rule);
    }
    return picture;
}

// The save dialog (220 x 224): a felt panel; its eight slot buttons and OK lie on it.
Picture savePanel() {
    return feltPanel(220, 224);
}

// A slot of the save dialog (204 x 19): a cream strip, pressed a shade darker.
Picture slotKey(bool pressed) {
    if (pressed)
        return layered(204, 19, kFeltLow,
                       {{0, 0, 0, 0, 4, kInk}, {1, 1, 1, 1, 3, kTanShadow}, {2, 2, 1, 1, 3, kTan}});
    return layered(204, 19, kFeltLow,
                   {{0, 0, 0, 0, 4, kInk}, {1, 1, 1, 1, 3, kCreamShade}, {1, 1, 1, 2, 3, kCream}});
}

} // namespace

// A cream key of the given size, up or pressed, like the message box's buttons.
Picture creamKey(int w, int h, uint32_t backdrop, bool pressed) {
    if (pressed)
        return layered(w, h, backdrop,
                       {{0, 0, 0, 0, 6, kInk}, {1, 1, 1, 1, 5, kTanShadow}, {2, 3, 1, 1, 5, kTan}});
    return layered(w, h, backdrop,
                   {{0, 0, 0, 0, 6, kInk},
                    {1, 1, 1, 1, 5, kCreamShade},
                    {1, 1, 1, 3, 5, kCream},
                    {3, 2, 3, h / 2.0, 4, kCreamHi}});
}

// A felt panel in a gold rim, lit from above: behind a menu's buttons and the save dialog.
Picture feltPanel(int w, int h) {
    Picture picture(w, h, kTransparent);
    paint(picture, roundedBox(0, 0, w, h, 8), kInk, kInk);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 7), kGold);
    const Shape felt = roundedBox(3, 3, w - 3, h - 3, 5);
    paint(picture, felt, kFeltLow);
    paintLit(picture, felt, kFeltTop, kFeltLow, 3, h * 0.6);
    return picture;
}

std::vector<StatusCell> statusCells(int barWidth) {
    if (barWidth >= 320)
        return {{2, 46}, {50, 80}, {132, 48}, {182, 80}, {264, 54}};
    return {{2, 38}, {42, 62}, {106, 36}, {144, 58}, {204, 34}};
}

std::vector<GuiPicture> gamePictures() {
    std::vector<GuiPicture> pictures;
    pictures.push_back({"panelTop.gif", topPanel(240)});
    pictures.push_back({"panelTopWide.gif", topPanel(320)});
    pictures.push_back({"panelBottom.gif", bottomPanel(240)});
    pictures.push_back({"panelBottomWide.gif", bottomPanel(320)});
    pictures.push_back({"statusBar.gif", statusBar(240)});
    pictures.push_back({"statusBarWide.gif", statusBar(320)});
    pictures.push_back({"gaugeRuler.gif", gaugeRuler()});
    pictures.push_back({"gaugePower.gif", gaugePower()});
    pictures.push_back({"windBadge.gif", windBadge()});
    pictures.push_back({"panelBtn.gif", panelKey(false)});
    pictures.push_back({"panelBtnBright.gif", panelKey(true)});
    pictures.push_back({"menuBtn.gif", creamKey(100, 24, kFeltLow, false)});
    pictures.push_back({"menuBtnBright.gif", creamKey(100, 24, kFeltLow, true)});
    pictures.push_back({"menuPanel4.gif", feltPanel(108, 112)});
    pictures.push_back({"menuPanel5.gif", feltPanel(108, 138)});
    pictures.push_back({"cardBtn.gif", creamKey(36, 22, kCream, false)});
    pictures.push_back({"cardBtnBright.gif", creamKey(36, 22, kCream, true)});
    pictures.push_back({"cardCloseBtn.gif", creamKey(60, 22, kCream, false)});
    pictures.push_back({"cardCloseBtnBright.gif", creamKey(60, 22, kCream, true)});
    pictures.push_back({"scorecard.gif", scorecard()});
    pictures.push_back({"savePanel.gif", savePanel()});
    pictures.push_back({"slotBtn.gif", slotKey(false)});
    pictures.push_back({"slotBtnBright.gif", slotKey(true)});
    for (GuiPicture &icon : gameIcons())
        pictures.push_back({"icons/" + icon.file, std::move(icon.picture)});
    return pictures;
}

} // namespace quillet::content
