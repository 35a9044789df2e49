#include "app/PlaceholderPage.h"

#include <algorithm>

namespace quillet {

PlaceholderPage::PlaceholderPage() : Window(u"Quillet") {
    className = u"CANVAS";
    style = 0x50000000; // child, visible
    classBackground.reset(); // double-buffered: the back buffer covers everything
    doubleBuffered = true;
    clock.mode = 1;
    clock.targetFps = 10;
}

PlaceholderPage::~PlaceholderPage() {
    if (runState().frameHandler == this)
        runState().frameHandler = nullptr;
}

void PlaceholderPage::onCreate() {
    draw();
    clock.reset();
    runState().frameHandler = this;
}

void PlaceholderPage::afterDestroy() {
    if (runState().frameHandler == this)
        runState().frameHandler = nullptr;
}

void PlaceholderPage::onPaint(const PaintInfo&) { draw(); }

void PlaceholderPage::runFrame(const platform::Message&, platform::WindowHandle) {
    clock.tick();
    draw();
    ++framesRun;
    present(nullptr);
}

void PlaceholderPage::draw() {
    BackBuffer* b = backBuffer();
    if (!b)
        return;
    const auto r = static_cast<std::uint16_t>((kColour >> 19) & 31), g = static_cast<std::uint16_t>((kColour >> 10) & 63),
               bl = static_cast<std::uint16_t>((kColour >> 3) & 31);
    const auto pixel = static_cast<std::uint16_t>(r << 11 | g << 5 | bl);
    std::fill(b->pixels(), b->pixels() + static_cast<std::size_t>(b->width()) * b->height(), pixel);
}

} // namespace quillet
