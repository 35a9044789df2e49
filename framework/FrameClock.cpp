/*
 * Measures the time between frames and, when a statistics period ends, derives the rate and
 * corrects the sleep. Call reset before the first tick.
 */
#include "framework/FrameClock.h"

#include "platform/system.h"

namespace quillet {

void FrameClock::reset() {
    now = platform::tickCount();
    previous = now;
    accumulated = 0;
}

bool FrameClock::tick() {
    now = platform::tickCount();
    // The unsigned subtraction stays right when the tick count wraps past zero.
    elapsed = static_cast<std::int32_t>(now - previous);
    previous = now;
    period = targetFps > 0 ? 1000 / targetFps : 1000;
    if (mode == 0)
        sleepPerFrame = 0;
    else if (mode == 2 && elapsed > period)
        elapsed = period;
    dt = static_cast<float>(elapsed) * 0.001f;
    if (dt < 1e-10f)
        dt = 1e-10f;
    accumulated += elapsed;
    frames += 1;
    if (sleepPerFrame + extraSleep > 0)
        platform::sleepMilliseconds(static_cast<std::uint32_t>(sleepPerFrame + extraSleep));
    if (accumulated <= statsPeriod)
        return false;
    fpsExact = static_cast<float>(frames) * 1000.0f / static_cast<float>(accumulated);
    fps = static_cast<std::int32_t>(fpsExact + 0.5f);
    // Spreads the spare time over the frames: 100 frames of period 33 in 2001 ms add (3300 - 2001)
    // / 100 = 12 ms.
    sleepPerFrame += (frames * period - accumulated) / frames;
    if (mode == 2 || sleepPerFrame < 0)
        sleepPerFrame = 0;
    frames = 0;
    accumulated = 0;
    return true;
}

} // namespace quillet
