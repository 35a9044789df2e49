// The power gauge frame by frame at 25 frames a second: the meter that a press starts, the fall-back
// once the pen is lifted, the swing that the second press begins and the stroke when it has drained.
#include "game/PowerGauge.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

constexpr float kFrame = 0.04f;
constexpr int32_t kFull = 121;

TEST(PowerGauge, TapRunsTheMeterLiftingLetsItFallBackTheNextTapSwings) {
    PowerGauge gauge(kFull);
    gauge.reset();
    gauge.pressRuler(kFrame); // at no power: the meter runs
    EXPECT_TRUE(gauge.meterRunning);
    EXPECT_FALSE(gauge.swinging);
    const struct { int32_t power, width; } rising[] = {{3, 3}, {6, 7}, {9, 10}, {12, 14}, {15, 18}};
    for (const auto &frame : rising) {
        EXPECT_FALSE(gauge.update(kFrame));
        EXPECT_EQ(gauge.power, frame.power);
        EXPECT_EQ(gauge.width, frame.width);
    }
    gauge.releaseRuler();
    // The frame after the lift still counts the meter as driven; then the power falls back by
    // (121 - width + 5) * dt * 3 pixels, at least 1 and at most 15.
    EXPECT_FALSE(gauge.update(kFrame));
    EXPECT_EQ(gauge.width, 18);
    EXPECT_FALSE(gauge.update(kFrame));
    EXPECT_EQ(gauge.width, 18 - 12);
    EXPECT_EQ(gauge.power, 6 * 100 / kFull);
    gauge.pressRuler(kFrame); // power above 0: the swing begins
    EXPECT_TRUE(gauge.swinging);
    EXPECT_EQ(gauge.swingRate, 1); // 4 * 0.04 * 5, at least 1
    for (int drained = 5; drained >= 0; --drained) {
        EXPECT_FALSE(gauge.update(kFrame));
        EXPECT_EQ(gauge.width, drained);
    }
    EXPECT_TRUE(gauge.update(kFrame)); // empty: the stroke is due
    EXPECT_FALSE(gauge.swinging);
}

TEST(PowerGauge, TheMeterTurnsAtTheTopAndTheSwingRateFollowsThePower) {
    PowerGauge gauge(kFull);
    gauge.reset();
    gauge.meterRunning = true;
    int32_t highest = 0, frames = 0;
    while (gauge.direction > 0 && frames < 100) {
        gauge.update(kFrame);
        highest = std::max(highest, gauge.power);
        ++frames;
    }
    EXPECT_EQ(frames, 34); // 3 per cent a frame: 102 passes 99 and turns
    EXPECT_EQ(highest, 100);
    gauge.update(kFrame);
    EXPECT_EQ(gauge.power, 97);
    gauge.beginSwing(kFrame);
    EXPECT_EQ(gauge.swingRate, 19); // 97 * 0.04 * 5
    gauge.power = 100;
    gauge.beginSwing(0.5f);
    EXPECT_EQ(gauge.swingRate, PowerGauge::kMaxSwingRate);
    gauge.reset();
    EXPECT_EQ(gauge.power, 0);
    EXPECT_EQ(gauge.width, 0);
    EXPECT_EQ(gauge.direction, 1);
    EXPECT_FALSE(gauge.swinging);
}

} // namespace
} // namespace quillet
