/*
 * Fills the page's back buffer with one dark colour and centres the word "Quillet" on it. Creation
 * draws once, then registers the page as the run state's frame handler; from then on a frame ticks
 * the clock, redraws and presents.
 */
#include "app/PlaceholderPage.h"

#include "platform/draw.h"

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
    // Clears the handler only while it is still this page: another may have registered since, and
    // a pointer left to this one would dangle.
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
    b->fill(platform::reduceTo565(kColour));
    const auto dc = platform::DrawContext::over(b->row(0), b->width(), b->height(), b->pitch(),
                                                platform::PixelFormat::Rgb565);
    if (!dc)
        return;
    dc->setFont({32, 700, false, false, u""});
    dc->setTextColour(0xFFFFFF);
    const int h = dc->measureText(u"Quillet").height;
    // For a buffer 480 high and text 40 high the box starts at (480 - 40) / 2 = 220.
    dc->drawTextInBox({0, (b->height() - h) / 2, b->width(), b->height()}, u"Quillet", platform::TextAlign::Centre);
}

} // namespace quillet
