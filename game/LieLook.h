#pragma once
// What the status bar shows of the ground under the ball: an icon and a letter or two.

#include "base/Vec3.h"

#include <optional>
#include <string_view>

namespace quillet {

class Ball;

struct LieLook {
    std::u16string_view icon; // below the resources folder
    std::u16string_view text; // "T", "C", "G", "TG", "F", "B", "W" or "R"
};

// None while the ball is out of bounds: the display keeps what it showed.
std::optional<LieLook> lieLook(const Ball &ball, const Vec3 &tee, bool playerFinished);

} // namespace quillet
