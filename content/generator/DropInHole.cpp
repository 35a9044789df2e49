#include "content/generator/GameArt.h"
#include "content/generator/GuiPalette.h"
#include "content/generator/Painter.h"

#include <cmath>

namespace quillet::content {

using namespace palette;

// Behind the announcement of a hole's result: a close look at the green in the evening light, the ball
// dropping into the cup at the foot of the flag on the right, out of the way of the message in the middle
// and the OK button below it. Dark enough in the middle for the box's cream lettering.
Picture dropInHolePicture() {
    constexpr int w = 200, h = 110;
    Picture picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double depth = y / double(h - 1); // far at the top, near at the bottom
            uint32_t grass = mix(0x173C22, 0x3C8A3E, std::pow(depth, 1.3));
            // Mowing stripes, wider towards the viewer.
            const double stripe = std::fmod((x - w / 2.0) / (0.6 + depth) + 400.0, 44.0);
            if (stripe < 22.0)
                grass = shade(grass, 1.08);
            // Darker round the middle where the message stands.
            const double dx = (x - w / 2.0) / 90.0, dy = (y - 40.0) / 45.0;
            const double calm = std::max(0.0, 1.0 - dx * dx - dy * dy);
            picture.at(x, y) = shade(grass, 1.0 - 0.25 * calm);
        }
    // The cup, its white liner, and the ball falling in over the near rim.
    const double cx = 166, cy = 90;
    auto ellipse = [](double ex, double ey, double rx, double ry) {
        return [=](double x, double y) {
            const double u = (x - ex) / rx, v = (y - ey) / ry;
            return u * u + v * v <= 1.0;
        };
    };
    paint(picture, ellipse(cx, cy + 1, 16, 6.5), 0x2A5A2A);
    paint(picture, ellipse(cx, cy, 14, 5.5), 0xE8E8E0);
    paint(picture, ellipse(cx, cy + 0.8, 12.5, 4.6), 0x0C140C);
    paint(picture, disc(cx - 3, cy - 2.5, 5.2), 0x9AA098);
    paint(picture, disc(cx - 3.6, cy - 3.1, 4.4), 0xF6F6F0);
    paint(picture, disc(cx - 5.0, cy - 4.6, 1.4), 0xFFFFFF);
    paint(picture, box(cx - 12, cy + 0.8, cx + 12, cy + 6), 0x0C140C); // the near wall of the cup
    paint(picture, cut(ellipse(cx, cy + 1, 16, 6.5), ellipse(cx, cy, 14, 5.5)), 0x2A5A2A);
    // The flag stick with its pennant in the wind.
    const double pole = cx + 8;
    paint(picture, box(pole, 8, pole + 2.2, cy - 1), 0xF0E8D0);
    paint(picture, box(pole + 1.4, 8, pole + 2.2, cy - 1), 0xB8B09A);
    paint(picture, polygon({{pole + 2.2, 9}, {w - 6.0, 15}, {pole + 2.2, 23}}), 0xD8402E);
    // The box's own rim, as the panel it covers has it.
    paint(picture, cut(box(0, 0, w, h), roundedBox(1, 1, w - 1, h - 1, 11)), kInk);
    paint(picture, cut(roundedBox(1, 1, w - 1, h - 1, 11), roundedBox(3, 3, w - 3, h - 3, 9)), kGold);
    return picture;
}

} // namespace quillet::content
