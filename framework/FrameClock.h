#pragma once
// The pacer of a page's frames: measures each frame's time, sleeps to hold a target rate (mode 1) or
// caps a frame's time at the target period (mode 2), and reports the measured rate once per period.

#include <cstdint>

namespace quillet {

class FrameClock {
public:
    std::uint8_t mode = 0; // 0 no pacing, 1 adaptive sleep, 2 elapsed capped at the period
    std::int32_t targetFps = 30;
    std::int32_t statsPeriod = 2000; // milliseconds over which the rate is measured
    float dt = 0.0f;                 // seconds of the last frame
    std::int32_t accumulated = 0;    // milliseconds in the current measuring period
    std::int32_t fps = 0;
    float fpsExact = 0.0f;
    std::int32_t extraSleep = 0;         // milliseconds added to every frame's sleep
    std::uint32_t now = 0, previous = 0; // tick counts
    std::int32_t elapsed = 0;            // milliseconds between the last two frames
    std::int32_t frames = 0;             // frames in the current measuring period
    std::int32_t period = 0;             // 1000 / targetFps
    std::int32_t sleepPerFrame = 0;      // adaptive sleep in milliseconds

    // Starts measuring from now, so the idle time before the first frame does not count.
    void reset();
    // Once per frame; true when a measuring period ended.
    bool tick();
};

} // namespace quillet
