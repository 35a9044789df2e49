#pragma once
// The small map of the hole in a corner of the screen: the course drawn once from straight above,
// with the woods line in white, the cup as a red square and a white frame.

#include "base/Vec3.h"
#include "image/Image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quillet {

class Minimap {
public:
    static constexpr uint32_t kLine = 0xFFFFFF;
    static constexpr uint32_t kCup = 0xFF0000;

    // The part round (centreX, centreY) of the overhead drawing that holds a course of the given size
    // (world units) at the given scale (pixels per world unit), with the woods line, the cup and the
    // frame drawn on it.
    static std::optional<Minimap> make(const Image &overhead, int32_t centreX, int32_t centreY,
                                       float pixelsPerUnit, float courseWidth, float courseDepth,
                                       std::span<const Vec3> woodsLine, const Vec3 &cup);

    // A world point on the map: seen from above with the view turned, x grows to the left.
    int32_t mapX(float x) const { return picture.width() / 2 - int32_t(scale * x); }
    int32_t mapY(float z) const { return picture.height() / 2 + int32_t(scale * z); }

    Image picture;
    float scale = 0.0f;   // pixels per world unit
    int32_t x = 0, y = 0; // place on the screen, pixels
};

} // namespace quillet
