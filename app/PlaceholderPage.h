#pragma once
// The page shown until the real pages exist: the whole screen in a dark colour with the program's
// name, drawn at the front end's frame rate.

#include "framework/FrameClock.h"
#include "framework/Window.h"

namespace quillet {

class PlaceholderPage : public Window, public FrameHandler {
public:
    static constexpr std::uint32_t kColour = 0x102030;

    PlaceholderPage();
    ~PlaceholderPage() override;
    void onCreate() override;
    void onPaint(const PaintInfo& info) override;
    void afterDestroy() override;
    void runFrame(const platform::Message& message, platform::WindowHandle window) override;

    FrameClock clock;
    std::uint64_t framesRun = 0;

private:
    void draw();
};

} // namespace quillet
