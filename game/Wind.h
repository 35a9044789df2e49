#pragma once
// The wind of a hole: a base speed set by the settings' wind condition, a speed that wanders around
// it every tick and a direction that drifts a little; the ball is pushed along (sin angle, 0, cos angle).

#include <cstdint>

namespace quillet {

struct Wind {
    static constexpr int32_t kMaxSpeed = 6; // mph

    // Condition 0 calm, 1 breezy, 2 windy (clamped); draws the starting direction.
    static Wind create(int32_t condition);
    // The tick's change: a new speed near the base, and the direction's drift when there is wind at all.
    void tick();

    int32_t condition = 0;
    int32_t base = 0;   // mph
    int32_t speed = 0;  // mph
    float angle = 0.0f; // radians
};

} // namespace quillet
