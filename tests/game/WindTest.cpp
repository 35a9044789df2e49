// The wind: calm stays calm and keeps its direction; a wind wanders around its base within 0..6 mph.
#include "game/Wind.h"
#include "scene/Random.h"
#include "support/KeepRandomState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quillet {
namespace {

TEST(Wind, CalmStaysCalmAndKeepsItsDirection) {
    const testing::KeepRandomState keepRandom;
    seedRandom(7);
    Wind wind = Wind::create(0);
    EXPECT_EQ(wind.base, 0);
    EXPECT_EQ(wind.speed, 0);
    const float angle = wind.angle;
    for (int tick = 0; tick < 50; ++tick) {
        wind.tick();
        EXPECT_EQ(wind.speed, 0);
        EXPECT_EQ(wind.angle, angle);
    }
}

TEST(Wind, AWindWandersNearItsBaseAndStartsAcrossTheHole) {
    const struct { int32_t condition, base; } cases[] = {{1, 3}, {2, 5}, {7, 5}, {-3, 0}};
    const testing::KeepRandomState keepRandom;
    for (const auto &c : cases) {
        seedRandom(11);
        Wind wind = Wind::create(c.condition);
        EXPECT_EQ(wind.base, c.base) << c.condition;
        EXPECT_EQ(wind.speed, c.base);
        // Across the hole, one way or the other, give or take 0.4 radians.
        EXPECT_LE(std::abs(std::abs(wind.angle) - std::numbers::pi_v<float> / 2), 0.4f + 1e-5f);
        int32_t low = 99, high = -1;
        for (int tick = 0; tick < 400; ++tick) {
            wind.tick();
            low = std::min(low, wind.speed);
            high = std::max(high, wind.speed);
        }
        if (c.base == 0)
            continue;
        // The change is a whole mph at most, from a draw of -4..4 divided by 4.
        EXPECT_EQ(low, c.base - 1) << c.condition;
        EXPECT_EQ(high, c.base + 1) << c.condition;
    }
}

} // namespace
} // namespace quillet
