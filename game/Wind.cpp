/*
 * Draws a crosswind for the chosen condition, then varies its speed and angle on each tick.
 */
#include "game/Wind.h"

#include "scene/Random.h"

#include <array>
#include <numbers>

namespace quillet {

namespace {

constexpr std::array<int32_t, 3> kBaseSpeed = {0, 3, 5};
constexpr float kStartSpread = 0.4f, kDrift = 0.1f;

} // namespace

Wind Wind::create(int32_t condition) {
    Wind wind;
    wind.condition = clampValue(condition, 0, 2);
    wind.base = wind.speed = kBaseSpeed[size_t(wind.condition)];
    const float side = randomInt(0, 100) <= 50 ? -1.0f : 1.0f;
    wind.angle = side * std::numbers::pi_v<float> * 0.5f + randomFloat(-kStartSpread, kStartSpread);
    return wind;
}

void Wind::tick() {
    // Integer division truncates toward zero, so draws from -3 to 3 leave the base speed; with
    // base 5, a draw of -4 gives 4.
    if (base == 0)
        speed = 0;
    else
        speed = clampValue(base + randomInt(-4, 4) / 4, 0, kMaxSpeed);
    if (condition != 0)
        angle += randomFloat(-kDrift, kDrift);
}

} // namespace quillet
