#include "scene/ScreenScale.h"

#include "framework/Canvas.h"

namespace quillet {

namespace {
ScreenScale &current() {
    static ScreenScale value;
    return value;
}
} // namespace

ScreenScale ScreenScale::forScreen(int32_t screenWidth, int32_t screenHeight) {
    // The page placement already works the factor and offsets out; keep one copy of that arithmetic.
    const PagePlacement p = placePage(screenWidth, screenHeight);
    ScreenScale s;
    s.designWidth = p.designWidth;
    s.designHeight = p.designHeight;
    s.orientation = screenWidth > screenHeight ? 2 : (screenWidth == screenHeight ? 1 : 0);
    s.scale = p.scale;
    s.offsetX = p.x;
    s.offsetY = p.y;
    s.usedWidth = p.width;
    s.usedHeight = p.height;
    return s;
}

const ScreenScale &screenScale() {
    return current();
}
void setScreenScale(const ScreenScale &value) {
    current() = value;
}

} // namespace quillet
