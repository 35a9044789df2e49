#pragma once
// The power gauge under the 3D view: a meter the player runs up and down, that falls back when let
// go, and that drains at the swing's pace once the power is fixed; the stroke comes when it is empty.

#include <cstdint>

namespace quillet {

class PowerGauge {
public:
    static constexpr int32_t kMaxSwingRate = 20;

    // |fullWidth| is the filled width at 100 per cent, in screen pixels.
    explicit PowerGauge(int32_t fullWidth = 0) : full(fullWidth) {}

    void setFullWidth(int32_t fullWidth) { full = fullWidth; }
    int32_t fullWidth() const { return full; }

    // Power 0, heading up, empty, the meter not held.
    void reset();
    // The meter moves by the frame's time in its direction, turning at the ends.
    void advanceMeter(float dt);
    // The power is fixed: the gauge drains from now on at a pace set by the power and the frame time.
    void beginSwing(float previousFrameTime);
    // One frame of the game's update: the swing drains, or the power falls back when the meter was
    // not driven last frame, then the held meter advances. True on the frame the drained gauge is
    // empty: the stroke is due (the gauge is then reset by the caller once it has read the power).
    bool update(float dt);

    // A press on the ruler: at no power the meter starts, otherwise the swing begins.
    void pressRuler(float previousFrameTime);
    // The pen left the ruler: the meter stops and the power may fall back.
    void releaseRuler() { meterRunning = false; }

    int32_t power = 0;         // per cent, 0..100
    int32_t direction = 1;     // +1 rising, -1 falling
    bool meterRunning = false; // the stylus holds the meter
    bool driven = false;       // the meter moved during this frame
    bool swinging = false;     // power fixed, draining towards the strike
    int32_t swingRate = 1;     // pixels drained a frame, 1..20
    int32_t width = 0;         // filled pixels

private:
    int32_t full = 0;
};

} // namespace quillet
