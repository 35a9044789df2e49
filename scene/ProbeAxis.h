#pragma once

#include <cstdint>

namespace quillet {

// The axis a collision grid probe runs along. In projection mode the probe looks at the column along
// this axis; a value outside X..Z looks up a key no projection grid holds, so the probe misses.
enum class ProbeAxis : int32_t { X = 0, Y = 1, Z = 2 };

// Which surface an axis probe looks for, relative to its end point p1. Any other value finds nothing.
enum class ProbeDirection : int32_t {
    Ceiling = 0, // the nearest surface facing -axis at or beyond p1
    Floor = 1,   // the nearest surface facing +axis at or below p1
    Nearest = 2, // the surface closest to p1 along the axis, on either side
};

} // namespace quillet
