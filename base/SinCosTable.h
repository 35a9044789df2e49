#pragma once

#include <cstdint>

namespace quillet {

// The one source of sines and cosines for every rotation built from an angle: 4096 entries over a
// full turn, so such angles are quantised to 2*pi/4096 and building a node's matrix each frame needs
// no library trigonometry.
class SinCosTable {
public:
    static constexpr int32_t kSize = 4096;
    static constexpr int32_t kMask = kSize - 1;
    // Entries per radian: 4096 / (2 * pi) in single precision, with pi as the float 3.14159274.
    static constexpr float kScale = 4096.0f / (3.14159274f * 2.0f);

    // Makes sure the tables are filled; true on the first call only, false on every later one, so
    // the first canvas can tell that start-up work tied to the tables is still to be done. Lookups
    // fill the tables on first use as well, so nothing reads an empty table.
    static bool prepare();

    // Table index of an angle in radians: trunc(angle * kScale) AND 4095, so a small negative angle
    // reads index 0 and a slightly larger negative one wraps to the end of the table.
    static int32_t index(float angle);

    static float sin(float angle);
    static float cos(float angle);
    // Entries by index; the index is wrapped into the table.
    static float sinAt(int32_t index);
    static float cosAt(int32_t index);
};

} // namespace quillet
