#include "game/Backdrop.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr float kTwoPi = 2.0f * kPi;

int32_t wrap(int32_t value, int32_t width) {
    if (width <= 0)
        return 0;
    const int32_t r = value % width;
    return r < 0 ? r + width : r;
}

// The picture from -offset, and once more one period to the right while the view is not covered.
void drawRepeated(const Image &picture, Image &target, int32_t offset, int32_t period, int32_t y) {
    if (picture.empty() || period <= 0)
        return;
    for (int32_t x = -offset; x < target.width(); x += period)
        Image::copy(picture, target, x, y, -1, -1, -1, -1, false);
}

} // namespace

float cameraHeading(const Vec3 &eye, const Vec3 &target) {
    const Vec3 f = target - eye;
    float heading = std::atan2(f.x, f.z);
    if (heading < 0.0f)
        heading += kTwoPi;
    return heading >= kTwoPi ? 0.0f : heading;
}

BackdropPlacement placeBackdrop(const BackdropView &view) {
    BackdropPlacement at;
    const Vec3 f = normalized(view.target - view.eye);
    const float e = cameraHeading(view.eye, view.target) / kTwoPi;
    const float w = float(view.skyWidth);
    at.skyOffset = wrap(int32_t((view.drift + e) * w * 2.0f), view.skyWidth);
    at.landscapeOffset = wrap(int32_t(w * e * 2.0f), view.skyWidth);
    const int32_t top =
        int32_t(f.y * 2.0f * float(view.skyHeight) - float(view.horizonOffset)) - int32_t(view.eye.y * -0.5f);
    at.skyTop = std::min(top, 0) + view.sceneTop;
    return at;
}

void drawBackdrop(Image &target, int32_t top, int32_t height, const BackdropPlacement &at, const Image &sky,
                  const Image &strip, uint32_t background, int32_t stripSink) {
    Image::fill(target, background, 0, top, target.width(), height, true);
    drawRepeated(sky, target, at.skyOffset, sky.width(), at.skyTop);
    const int32_t stripTop = at.skyTop + sky.height() + stripSink - strip.height();
    // The strip holds the landscape twice, so one copy of it spans a sky width plus the landscape.
    drawRepeated(strip, target, at.landscapeOffset, std::max(1, strip.width() / 2), stripTop);
}

} // namespace quillet
