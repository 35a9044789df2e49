#include "framework/FrameClock.h"
#include "platform/system.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

using quillet::FrameClock;

namespace {

// Runs frames that each take workMs of (virtual) time before the clock's tick; returns how many ticks
// ended a measuring period.
int runFrames(FrameClock &clock, int frames, std::uint32_t workMs) {
    int periods = 0;
    for (int i = 0; i < frames; ++i) {
        quillet::platform::sleepMilliseconds(workMs);
        periods += clock.tick() ? 1 : 0;
    }
    return periods;
}

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(quillet::testing::startHeadless()); }
    void TearDown() override { quillet::platform::stopPlatform(); }
};

} // namespace

TEST_F(FrameClockTest, AdaptiveSleepReachesTheTargetRate) {
    struct Case {
        int fps;
        std::uint32_t work;
        int sleepLow, sleepHigh, fps1; // sleep and rate after a few periods
    };
    const Case cases[] = {
        {25, 20, 19, 21, 25}, // frames shorter than the period: the sleep makes up the rest
        {25, 50, 0, 0, 20},   // frames longer than the period: no sleep, the rate drops
        {10, 4, 95, 97, 10},
    };
    for (const auto &c : cases) {
        FrameClock clock;
        clock.mode = 1;
        clock.targetFps = c.fps;
        clock.reset();
        for (int periods = 0; periods < 4;) // a few measuring periods
            periods += runFrames(clock, 1, c.work);
        EXPECT_GE(clock.sleepPerFrame, c.sleepLow) << c.fps << " fps, " << c.work << " ms";
        EXPECT_LE(clock.sleepPerFrame, c.sleepHigh) << c.fps << " fps, " << c.work << " ms";
        // One more whole period shows the rate reached.
        int ended = 0;
        while (!ended)
            ended = runFrames(clock, 1, c.work);
        EXPECT_EQ(clock.fps, c.fps1) << c.fps << " fps, " << c.work << " ms";
    }
}

TEST_F(FrameClockTest, FirstPeriodSettlesTheSleepInOneStep) {
    FrameClock clock;
    clock.mode = 1;
    clock.targetFps = 25;
    clock.reset();
    int frames = 0;
    while (!runFrames(clock, 1, 20))
        ++frames;
    // 101 frames of 20 ms exceed 2000 ms; each was 20 ms short of the 40 ms period.
    EXPECT_EQ(frames + 1, 101);
    EXPECT_EQ(clock.sleepPerFrame, 20);
    EXPECT_EQ(clock.fps, 50);
    EXPECT_EQ(clock.frames, 0);
    EXPECT_EQ(clock.accumulated, 0);
}

TEST_F(FrameClockTest, StatisticsPeriodEndsWhenExceeded) {
    FrameClock clock;
    clock.statsPeriod = 100;
    clock.reset();
    // 10 frames of 10 ms make exactly 100 ms, which does not yet end the period; the 11th does.
    EXPECT_EQ(runFrames(clock, 10, 10), 0);
    EXPECT_EQ(runFrames(clock, 1, 10), 1);
    EXPECT_NEAR(clock.fpsExact, 11 * 1000.0f / 110.0f, 1e-3f);
    EXPECT_EQ(clock.fps, 100);
    // Mode 0 never sleeps: the next frame's time is its work alone.
    runFrames(clock, 1, 10);
    EXPECT_EQ(clock.elapsed, 10);
}

TEST_F(FrameClockTest, ModeTwoCapsTheElapsedTime) {
    FrameClock clock;
    clock.mode = 2;
    clock.targetFps = 30;
    clock.reset();
    runFrames(clock, 1, 300);
    EXPECT_EQ(clock.elapsed, 33);
    EXPECT_NEAR(clock.dt, 0.033f, 1e-6f);
    runFrames(clock, 1, 10);
    EXPECT_NEAR(clock.dt, 0.010f, 1e-6f);
    // Mode 2 never sleeps, even after a period of short frames.
    runFrames(clock, 300, 5);
    EXPECT_EQ(clock.sleepPerFrame, 0);
}

TEST_F(FrameClockTest, ResetLeavesIdleTimeOutAndDtHasAFloor) {
    FrameClock clock;
    clock.reset();
    quillet::platform::sleepMilliseconds(5000); // idle before the frames start
    clock.reset();
    runFrames(clock, 1, 7);
    EXPECT_EQ(clock.elapsed, 7);
    EXPECT_EQ(clock.accumulated, 7);
    runFrames(clock, 1, 0);
    EXPECT_EQ(clock.elapsed, 0);
    EXPECT_FLOAT_EQ(clock.dt, 1e-10f);
}
