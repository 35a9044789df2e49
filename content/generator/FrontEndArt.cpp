#include "content/generator/FrontEndArt.h"

#include "content/generator/GameArt.h"
#include "content/generator/GifWriter.h"
#include "content/generator/GuiPalette.h"
#include "content/generator/Painter.h"

#include <cmath>

namespace quillet::content {

using namespace palette;

namespace {

// A page's background: felt mown in lanes, lit from the top, inside a thin gold rule.
Picture background(int w, int h) {
    Picture picture(w, h, kFeltLow);
    constexpr int kLane = 20;
    for (int lane = 0; lane * kLane < w; ++lane) {
        const bool light = lane % 2 == 0;
        paintLit(picture, box(lane * kLane, 0, lane * kLane + kLane, h),
                 light ? kFeltTop : shade(kFeltTop, 0.92), light ? kFeltLow : shade(kFeltLow, 0.92), 0, h);
    }
    paint(picture, cut(box(3, 3, w - 3, h - 3), box(4, 4, w - 4, h - 4)), mix(kFeltLow, kGold, 0.7));
    return picture;
}

// The cover's emblem (120 x 120): a green in a gold ring, the flag in its cup and a ball on a tee.
Picture emblem() {
    const int w = 120, h = 120;
    Picture picture(w, h, kTransparent);
    paint(picture, disc(60, 60, 59), kInk, kFeltLow);
    paint(picture, disc(60, 60, 57), kGold);
    paint(picture, disc(60, 60, 54), kGoldHi);
    paint(picture, disc(60, 60, 52), kInk);
    paint(picture, disc(60, 60, 51), 0x3F7E46);
    paint(picture, disc(60, 54, 40), 0x4A8C50);
    // The green's fringe and the cup.
    paint(picture, cut(disc(60, 76, 30), disc(60, 76, 27)), 0x4E8C4E);
    paint(picture, disc(66, 82, 4.5), kInk);
    // The flag: the pole rises from the cup, the pennant flies right.
    paint(picture, box(65.3, 26, 67.3, 82), kCreamHi);
    paint(picture, polygon({{67.3, 26}, {92, 33}, {67.3, 41}}), 0xC8402E);
    paint(picture, polygon({{67.3, 33.5}, {92, 33}, {67.3, 41}}), 0xA83424);
    // A ball on its tee at the front left.
    paint(picture, polygon({{38, 84}, {44, 84}, {42, 94}, {40, 94}}), kGold);
    paint(picture, disc(41, 78, 7), kCreamShade);
    paint(picture, disc(40.2, 77.2, 6.2), kCreamHi);
    for (const auto &[dx, dy] : {std::pair{-2.0, -1.0}, {1.5, -2.5}, {2.5, 1.0}, {-1.0, 2.5}})
        paint(picture, disc(41 + dx, 78 + dy, 0.9), kCreamShade);
    return picture;
}

// An arrow key of the course menu (36 x 36): a gold disc with a cream arrow, pressed a shade darker.
Picture arrowKey(bool right, bool pressed) {
    const int s = 36;
    Picture picture(s, s, kTransparent);
    paint(picture, disc(18, 18, 17.5), kInk, kFeltLow);
    paint(picture, disc(18, 18, 16.5), pressed ? kTanShadow : kGold);
    paint(picture, disc(18, pressed ? 19 : 17.5, 14.5), pressed ? kTan : kGoldHi);
    const double d = right ? 1.0 : -1.0, y = pressed ? 19 : 18;
    paint(picture, polygon({{18 - 6 * d, y - 9}, {18 + 8 * d, y}, {18 - 6 * d, y + 9}}), kInkText);
    return picture;
}

// A load slot's check box (20 x 20): a ball sitting on the grass when chosen, its empty cup otherwise.
Picture golfBallBox(bool chosen) {
    const int s = 20;
    Picture picture(s, s, kTransparent);
    paint(picture, disc(10, 10, 9.8), kInk, kCream);
    paint(picture, disc(10, 10, 8.8), chosen ? kGold : kCreamShade);
    paint(picture, disc(10, 10, 7.6), 0x6AA862);
    if (chosen) {
        paint(picture, disc(10, 10, 6.8), kCreamShade);
        paint(picture, disc(9.4, 9.4, 6.0), kCreamHi);
        for (const auto &[dx, dy] : {std::pair{-2.0, -1.0}, {1.5, -2.0}, {2.0, 1.5}, {-1.0, 2.0}})
            paint(picture, disc(10 + dx, 10 + dy, 0.8), kCreamShade);
    } else {
        paint(picture, disc(10, 11, 2.4), kInk);
    }
    return picture;
}

// A cream card in a gold rim, for the best scores, the results and the slots.
Picture card(int w, int h) {
    Picture picture(w, h, kTransparent);
    paint(picture, roundedBox(0, 0, w, h, 7), kInk, kFeltLow);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 6), kGold);
    const Shape face = roundedBox(3, 3, w - 3, h - 3, 4);
    paintLit(picture, face, kCreamHi, kCream, 3, h - 3);
    paint(picture, rows(face, 3, 19), kFeltTop);
    paint(picture, box(3, 19, w - 3, 20), kGold);
    return picture;
}

// The frame round a course preview: a gold rim with a dark lip inside.
Picture previewFrame(int w, int h) {
    Picture picture(w, h, kTransparent);
    paint(picture, roundedBox(0, 0, w, h, 5), kInk, kFeltLow);
    paint(picture, roundedBox(1, 1, w - 1, h - 1, 4), kGold);
    paint(picture, box(4, 4, w - 4, h - 4), kInk);
    paint(picture, box(5, 5, w - 5, h - 5), kTransparent);
    return picture;
}

} // namespace

std::vector<GuiPicture> frontEndPictures() {
    std::vector<GuiPicture> pictures;
    pictures.push_back({"frontBackground.gif", background(240, 320)});
    pictures.push_back({"frontBackgroundWide.gif", background(320, 240)});
    pictures.push_back({"frontBackgroundSquare.gif", background(240, 240)});
    pictures.push_back({"frontEmblem.gif", emblem()});
    pictures.push_back({"frontKey.gif", creamKey(150, 26, kFeltLow, false)});
    pictures.push_back({"frontKeyBright.gif", creamKey(150, 26, kFeltLow, true)});
    pictures.push_back({"frontSmallKey.gif", creamKey(70, 24, kFeltLow, false)});
    pictures.push_back({"frontSmallKeyBright.gif", creamKey(70, 24, kFeltLow, true)});
    pictures.push_back({"frontSeatKey.gif", creamKey(52, 22, kCream, false)});
    pictures.push_back({"frontSeatKeyBright.gif", creamKey(52, 22, kCream, true)});
    pictures.push_back({"courseArrowLeft.gif", arrowKey(false, false)});
    pictures.push_back({"courseArrowLeftBright.gif", arrowKey(false, true)});
    pictures.push_back({"courseArrowRight.gif", arrowKey(true, false)});
    pictures.push_back({"courseArrowRightBright.gif", arrowKey(true, true)});
    pictures.push_back({"golfBallBox.gif", golfBallBox(false)});
    pictures.push_back({"golfBallBoxChosen.gif", golfBallBox(true)});
    pictures.push_back({"scoresCard.gif", card(200, 104)});
    pictures.push_back({"resultsCard.gif", card(220, 96)});
    pictures.push_back({"seatCard.gif", card(228, 58)});
    pictures.push_back({"slotsCard.gif", card(220, 196)});
    pictures.push_back({"frontPanel.gif", feltPanel(220, 120)});
    // The same pieces cut to the landscape and square layouts.
    pictures.push_back({"frontKeyNarrow.gif", creamKey(112, 24, kFeltLow, false)});
    pictures.push_back({"frontKeyNarrowBright.gif", creamKey(112, 24, kFeltLow, true)});
    pictures.push_back({"seatCardWide.gif", card(152, 84)});
    pictures.push_back({"seatCardSquare.gif", card(112, 84)});
    pictures.push_back({"scoresCardNarrow.gif", card(124, 112)});
    pictures.push_back({"scoresCardSquare.gif", card(106, 112)});
    pictures.push_back({"scoresCardFlat.gif", card(220, 82)});
    pictures.push_back({"slotsCardWide.gif", card(300, 114)});
    pictures.push_back({"slotsCardSquare.gif", card(228, 114)});
    pictures.push_back({"settingsCardSquare.gif", card(220, 180)});
    pictures.push_back({"resultsCardNarrow.gif", card(206, 96)});
    pictures.push_back({"resultsCardSquare.gif", card(220, 86)});
    pictures.push_back({"previewFrameSmall.gif", previewFrame(130, 100)});
    pictures.push_back({"previewFrame.gif", previewFrame(150, 115)});
    pictures.push_back({"previewFrameLarge.gif", previewFrame(170, 130)});
    return pictures;
}

} // namespace quillet::content
