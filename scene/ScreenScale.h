#pragma once
// The one mapping from design pixels (a 240 x 320, 320 x 240 or 240 x 240 layout) to the real screen:
// a 16.16 factor and the letterbox offsets that centre the used area. Set once at start-up from the
// screen size; templates and the game's layouts go through scaled() and unscaled().

#include "base/FixedPoint.h"

#include <cstdint>

namespace quillet {

struct ScreenScale {
    int32_t designWidth = 240, designHeight = 320;
    int32_t orientation = 0;   // 0 portrait, 1 square, 2 landscape
    int32_t scale = kFixedOne; // 16.16
    int32_t offsetX = 0, offsetY = 0;
    int32_t usedWidth = 240, usedHeight = 320;

    static ScreenScale forScreen(int32_t screenWidth, int32_t screenHeight);

    int32_t scaled(int32_t v) const { return int32_t((int64_t(v) * scale + 32768) >> 16); }
    int32_t unscaled(int32_t v) const { return scale == 0 ? 0 : int32_t((int64_t(v) * kFixedOne) / scale); }
};

// The program's screen scale; 1.0 on a 240 x 320 screen until setScreenScale is called.
const ScreenScale &screenScale();
void setScreenScale(const ScreenScale &value);
inline int32_t scaled(int32_t v) {
    return screenScale().scaled(v);
}
inline int32_t unscaled(int32_t v) {
    return screenScale().unscaled(v);
}

} // namespace quillet
