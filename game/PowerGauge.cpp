/*
 * Moves the gauge one step per update: a swing drains the width, otherwise an undriven gauge falls
 * back, and a held meter advances afterwards. Power and width follow each other except during a
 * swing, when only the width shrinks and the power stays for the caller to read.
 */
#include "game/PowerGauge.h"

#include "scene/Random.h"

namespace quillet {

namespace {

constexpr float kMeterSpeed = 80.0f;  // per cent a second
constexpr float kFallBackRate = 3.0f; // of the empty part, a second
constexpr int32_t kFallBackSlack = 5; // pixels added to the empty part
constexpr int32_t kFallBackMin = 1, kFallBackMax = 15;
constexpr float kSwingPace = 5.0f;

} // namespace

void PowerGauge::reset() {
    power = 0;
    direction = 1;
    width = 0;
    meterRunning = false;
    swinging = false;
}

void PowerGauge::advanceMeter(float dt) {
    driven = true;
    power += int32_t(kMeterSpeed * dt) * direction;
    // The turn is decided before the clamp: rising from 98 by 4 gives 102, which flips the
    // direction and is then cut to 100.
    if ((direction > 0 && power > 99) || (direction < 0 && power < 1))
        direction = -direction;
    power = clampValue(power, 0, 100);
    width = full > 0 ? power * full / 100 : 0;
}

void PowerGauge::beginSwing(float previousFrameTime) {
    swinging = true;
    meterRunning = false;
    // Power 50 after a frame of 0.05 s gives 12.5, cut to 12 pixels a frame; the lower bound of 1
    // keeps the drain from standing still.
    swingRate = clampValue(int32_t(float(power) * previousFrameTime * kSwingPace), 1, kMaxSwingRate);
}

void PowerGauge::pressRuler(float previousFrameTime) {
    if (power < 1)
        meterRunning = true;
    else
        beginSwing(previousFrameTime);
}

bool PowerGauge::update(float dt) {
    bool strikeDue = false;
    if (swinging) {
        // Tested before draining, so the strike falls one update after the width reaches 0: 30 at
        // rate 12 goes 18, 6, 0, then strikes.
        if (width < 1) {
            swinging = false;
            strikeDue = true;
        } else {
            width = width > swingRate ? width - swingRate : 0;
        }
    } else if (!driven && width > 0) {
        // The emptier the gauge, the faster it falls: full 200, width 180, 0.05 s gives 3 pixels,
        // leaving width 177 and power 88.
        const int32_t fall = clampValue(int32_t(float(full - width + kFallBackSlack) * dt * kFallBackRate),
                                        kFallBackMin, kFallBackMax);
        width = width > fall ? width - fall : 0;
        power = full > 0 ? width * 100 / full : 0;
    }
    // Cleared before the held meter advances and sets it again, so the mark lasts into the next
    // update and holds off the fall-back there.
    driven = false;
    if (meterRunning && !strikeDue)
        advanceMeter(dt);
    return strikeDue;
}

} // namespace quillet
