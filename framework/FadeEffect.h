#pragma once
// A page's fade: the whole page blends towards a colour, or back from it, in steps.

#include <cstdint>

namespace quillet {

struct FadeEffect {
    float duration = 2.0f; // seconds
    int stepsPerSecond = 10;
    std::uint32_t target = 0; // 0x00RRGGBB
};

enum class FadeDirection { In, Out };

} // namespace quillet
