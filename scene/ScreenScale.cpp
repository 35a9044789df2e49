/*
 * Works out how a design layout fits a screen and keeps the program's one current result.
 * forScreen only computes; the factor takes effect through setScreenScale, and values scaled
 * earlier keep the old one.
 */
#include "scene/ScreenScale.h"

namespace quillet {

namespace {
ScreenScale &current() {
    static ScreenScale value;
    return value;
}
} // namespace

ScreenScale ScreenScale::forScreen(int32_t screenWidth, int32_t screenHeight) {
    ScreenScale s;
    if (screenWidth > screenHeight) {
        s.designWidth = 320;
        s.designHeight = 240;
        s.orientation = 2;
    } else if (screenWidth == screenHeight) {
        s.designWidth = 240;
        s.designHeight = 240;
        s.orientation = 1;
    }
    s.usedWidth = screenWidth;
    s.usedHeight = screenHeight;
    // A side of zero or less leaves here, before the divisions, with the factor still 1.0.
    if (screenWidth <= 0 || screenHeight <= 0 ||
        (s.designWidth == screenWidth && s.designHeight == screenHeight))
        return s;
    // The factor fits the design into the screen's tighter side; the other side is letterboxed.
    const int64_t designAspect = (int64_t(s.designWidth) * kFixedOne) / s.designHeight;
    const int64_t screenAspect = (int64_t(screenWidth) * kFixedOne) / screenHeight;
    if (designAspect < screenAspect) {
        s.scale = int32_t((int64_t(screenHeight) * kFixedOne) / s.designHeight);
        s.usedWidth = s.scaled(s.designWidth);
        s.offsetX = (screenWidth - s.usedWidth) / 2;
    } else if (screenAspect < designAspect) {
        // A 480 x 800 screen has the 240 x 320 design and is tighter in width: the factor is 2.0,
        // the used height 640 and offsetY 80. The factor must be set first, because scaled() reads
        // it.
        s.scale = int32_t((int64_t(screenWidth) * kFixedOne) / s.designWidth);
        s.usedHeight = s.scaled(s.designHeight);
        s.offsetY = (screenHeight - s.usedHeight) / 2;
    } else {
        s.scale = int32_t((int64_t(screenWidth) * kFixedOne) / s.designWidth);
    }
    return s;
}

const ScreenScale &screenScale() {
    return current();
}
void setScreenScale(const ScreenScale &value) {
    current() = value;
}

} // namespace quillet
