/*
 * Paints the small round icons that show a club or the ground under the ball. Each picture
 * function starts from a badge of its background colour and lays shapes over it one by one, so the
 * order of the paint calls decides what covers what. Details that could run past the round edge go
 * through insideBadge first. gameIcons calls the picture functions and pairs each result with its
 * file name.
 */
#include "content/generator/GameIcons.h"

#include "content/generator/GifWriter.h"
#include "content/generator/GuiPalette.h"
#include "content/generator/Painter.h"

#include <cmath>
#include <numbers>

namespace quillet::content {

using namespace palette;

namespace {

constexpr double kMid = kIconSize / 2.0;
constexpr uint32_t kSteel = 0xD4D9DE, kSteelDark = 0x8C949C, kWhite = 0xF8F8F4, kFlagRed = 0xD8402E;

// A round badge: a dark outline round the colour of the ground or of the club's bag. Icons sit on the
// status bar's dark recesses, so that is what their edges blend with.
Picture badge(uint32_t fill, bool club) {
    Picture picture(kIconSize, kIconSize, kTransparent);
    paint(picture, disc(kMid, kMid, kMid), kInk, kWell);
    // A club badge has ink from radius 9 to 8, a gold ring from 8 to 7 and the fill inside 7. A
    // ground badge has no ring, so its fill reaches radius 8.
    if (club) {
        paint(picture, disc(kMid, kMid, kMid - 1), kGold);
        paint(picture, disc(kMid, kMid, kMid - 2), fill);
    } else {
        paint(picture, disc(kMid, kMid, kMid - 1), fill);
    }
    return picture;
}

// Cuts a shape off at radius 7.5, half a pixel inside a ground badge's fill, so the dark outline
// stays whole. The shape and the disc are captured by value, so the result can outlive this call.
Shape insideBadge(Shape shape) {
    return [shape = std::move(shape), inner = disc(kMid, kMid, kMid - 1.5)](double x, double y) {
        return inner(x, y) && shape(x, y);
    };
}

// A wavy line across the badge at height y.
Shape wave(double y, double amplitude, double phase) {
    Shape line = [](double, double) { return false; };
    constexpr int steps = 12;
    for (int i = 0; i < steps; ++i) {
        auto at = [&](int k) {
            // Twelve pieces run from x = 1 to x = 17, and neighbours share an end point, so the
            // line has no gaps. At 0.8 radians per pixel one wave takes about 7.9 pixels, or two
            // across the badge.
            const double x = 1.0 + 16.0 * k / steps;
            return std::pair{x, y + amplitude * std::sin(x * 0.8 + phase)};
        };
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at(i + 1);
        line = unite(line, stroke(x0, y0, x1, y1, 1.3));
    }
    return insideBadge(line);
}

// The point (x0, y0) must be the grip end, because the dark grip covers the first 22 percent from
// there. For the wood, (13, 3.5) to (8.2, 11), it ends at about (11.94, 5.15).
void paintShaft(Picture &picture, double x0, double y0, double x1, double y1) {
    paint(picture, stroke(x0, y0, x1, y1, 1.6), kSteelDark);
    paint(picture, stroke(x0, y0, x1, y1, 0.8), kSteel);
    paint(picture, stroke(x0, y0, x0 + (x1 - x0) * 0.22, y0 + (y1 - y0) * 0.22, 2.0), kInk); // the grip
}

Picture wood() {
    Picture picture = badge(kBadge, true);
    paintShaft(picture, 13.0, 3.5, 8.2, 11.0);
    paint(picture, disc(6.6, 12.2, 3.3), 0x6E4424);
    paint(picture, disc(6.4, 12.0, 2.8), 0xA86C38);
    paint(picture, disc(5.6, 11.2, 1.1), 0xD8A466);
    return picture;
}

Picture iron() {
    Picture picture = badge(kBadge, true);
    paintShaft(picture, 13.0, 3.5, 8.6, 11.0);
    paint(picture, polygon({{9.2, 10.2}, {9.8, 13.8}, {4.0, 14.4}, {3.8, 12.6}}), kSteelDark);
    paint(picture, polygon({{8.8, 10.8}, {9.2, 13.2}, {4.6, 13.7}, {4.4, 12.8}}), kSteel);
    return picture;
}

Picture wedge() {
    Picture picture = badge(kBadge, true);
    paintShaft(picture, 13.0, 3.5, 9.0, 10.4);
    const Shape blade = polygon({{9.4, 9.6}, {10.2, 14.4}, {4.6, 15.0}, {3.0, 11.0}});
    paint(picture, blade, kSteelDark);
    paint(picture, polygon({{9.0, 10.3}, {9.6, 13.8}, {5.0, 14.3}, {3.9, 11.4}}), kSteel);
    // The grooves start at y = 11.6, 12.5 and 13.4, and each begins 0.2 further right to follow
    // the slanting left edge of the blade.
    for (int groove = 0; groove < 3; ++groove) {
        const double y = 11.6 + groove * 0.9;
        paint(picture, box(4.8 + groove * 0.2, y, 8.8, y + 0.5), kSteelDark);
    }
    return picture;
}

Picture putter() {
    Picture picture = badge(kBadge, true);
    paintShaft(picture, 11.0, 3.2, 10.0, 11.2);
    paint(picture, roundedBox(3.8, 11.0, 12.8, 14.6, 1.2), kSteelDark);
    paint(picture, roundedBox(4.4, 11.5, 12.2, 13.6, 0.8), kSteel);
    paint(picture, box(5.0, 11.9, 11.6, 12.4), kWhite);
    return picture;
}

// The light disc is 0.6 smaller and sits 0.3 up and left, which leaves the shade widest at the
// lower right.
void paintBall(Picture &picture, double x, double y, double radius) {
    paint(picture, disc(x, y, radius), 0x9CA39A);
    paint(picture, disc(x - 0.3, y - 0.3, radius - 0.6), kWhite);
}

Picture tee() {
    Picture picture = badge(0x5A9E48, false);
    paint(picture, insideBadge(box(0, 14.0, 18, 18)), 0x4A8A3C);
    paint(picture, polygon({{5.6, 9.6}, {12.4, 9.6}, {10.0, 11.4}, {9.6, 15.6}, {8.4, 15.6}, {8.0, 11.4}}),
          0xE8D8A8);
    paintBall(picture, 9.0, 7.0, 2.9);
    return picture;
}

Picture cup() {
    Picture picture = badge(0x4E9A40, false);
    paint(picture, insideBadge(box(0, 0, 18, 8)), 0x5AAA4A);
    paint(picture, disc(9.0, 11.5, 4.6), 0x3E7E34); // the cup's lip in shade
    const Shape hole = [](double x, double y) {
        const double dx = (x - 9.0) / 4.2, dy = (y - 11.8) / 2.4;
        return dx * dx + dy * dy <= 1.0;
    };
    paint(picture, hole, 0x102010);
    // The ball lies in the cup: only its top shows over the far rim.
    paint(
        picture, [&](double x, double y) { return hole(x, y) && y < 12.2 && disc(9.0, 11.0, 2.6)(x, y); },
        kWhite);
    return picture;
}

Picture green() {
    Picture picture = badge(0x6CBE4E, false);
    paint(
        picture,
        [](double x, double y) {
            const double dx = (x - 9.5) / 2.8, dy = (y - 14.2) / 1.2;
            return dx * dx + dy * dy <= 1.0;
        },
        0x183018);
    paint(picture, box(9.0, 3.0, 10.2, 14.2), kWhite);
    paint(picture, polygon({{10.2, 3.0}, {15.0, 5.0}, {10.2, 7.0}}), kFlagRed);
    return picture;
}

Picture fairway() {
    Picture picture = badge(0x4E9A40, false);
    // Stripes 3 wide, repeating every 6 along x. At y = 0 the light ones cover 0 to 3, 6 to 9 and
    // 12 to 15; at y = 5 they lie 3 further left, hence the slant.
    paint(picture, insideBadge([](double x, double y) { return std::fmod(x + y * 0.6, 6.0) < 3.0; }),
          0x6AB452);
    return picture;
}

Picture bunker() {
    Picture picture = badge(0xE3CF96, false);
    paint(picture, wave(7.0, 0.9, 0.0), 0xBFA66A);
    paint(picture, wave(11.5, 0.9, 1.6), 0xBFA66A);
    return picture;
}

Picture water() {
    Picture picture = badge(0x3A7CC0, false);
    paint(picture, insideBadge(box(0, 0, 18, 7)), 0x4A8CD0);
    paint(picture, wave(7.5, 1.0, 0.5), 0xDCEBF8);
    paint(picture, wave(12.0, 1.0, 2.2), 0xA8CCEE);
    return picture;
}

Picture rough() {
    Picture picture = badge(0x2F6A2E, false);
    // Tufts of long grass: thin blades leaning either way.
    const double blades[][3] = {{3.5, 15.5, -1.8},  {5.5, 15.8, 1.2},  {7.4, 16.0, -0.6}, {9.2, 16.0, 1.8},
                                {11.0, 16.0, -1.4}, {12.8, 15.8, 0.8}, {14.6, 15.0, -1.0}};
    // The count must match the rows of blades. The tips cycle through heights 4.5, 6.1 and 7.7, so
    // neighbouring blades differ in length as well as in colour.
    for (int i = 0; i < 7; ++i) {
        const double x = blades[i][0], bottom = blades[i][1], lean = blades[i][2];
        const double top = 4.5 + (i % 3) * 1.6;
        paint(picture, insideBadge(polygon({{x - 0.9, bottom}, {x + 0.9, bottom}, {x + lean, top}})),
              i % 2 ? 0x8CC65A : 0x6EAE48);
    }
    return picture;
}

} // namespace

std::vector<GuiPicture> gameIcons() {
    return {{"iconWood.gif", wood()},     {"iconIron.gif", iron()},       {"iconWedge.gif", wedge()},
            {"iconPutter.gif", putter()}, {"iconTee.gif", tee()},         {"iconCup.gif", cup()},
            {"iconGreen.gif", green()},   {"iconFairway.gif", fairway()}, {"iconBunker.gif", bunker()},
            {"iconWater.gif", water()},   {"iconRough.gif", rough()}};
}

} // namespace quillet::content
