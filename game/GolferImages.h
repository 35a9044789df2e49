#pragma once
// The picture files of one golfer, made from the character number: a swing for each club, the aiming
// loop and three expressions, relative to the characters folder.

#include <array>
#include <cstdint>
#include <string>

namespace quillet {

struct GolferImages {
    static constexpr int32_t kPutterFrames = 3; // the putt's swing
    static constexpr int32_t kAimFrames = 4;    // the aiming loop
    static constexpr int32_t kAngry = 0, kCheerful = 1, kIndifferent = 2;

    // 0 Wood and 1 Iron (both the drive), 2 Wedge (the chip), 3 Putter, 4 aiming.
    std::array<std::u16string, 5> frameSets;
    // 0 angry, 1 cheerful, 2 indifferent.
    std::array<std::u16string, 3> expressions;
};

// "character3\drive3.gif", ..., "character3\exp_angry3.gif", ... for character 3.
GolferImages golferImages(int32_t characterNo);

} // namespace quillet
