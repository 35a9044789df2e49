#pragma once
// A small picture of the course outline that decides what is out of bounds: black beyond the woods
// line, red in the band between the woods line and the inner ring, white inside the ring where play
// is allowed. It is 50 pixels wide and as high as the course's depth in proportion to its width.

#include "base/Vec3.h"
#include "image/Image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quillet {

struct MapPoint {
    int32_t x = 0, y = 0; // pixels of the map
};

class BoundaryMap {
public:
    static constexpr int32_t kWidth = 50;
    static constexpr uint32_t kBand = 0xFF0000;   // between the woods line and the inner ring
    static constexpr uint32_t kInside = 0xFFFFFF; // inside the inner ring

    // The map of a course of the given width and depth (x and z extent, world units) with the two
    // rings filled in (their last point repeats the first and is not used). None for a course without
    // width or depth.
    static std::optional<BoundaryMap> draw(float courseWidth, float courseDepth,
                                           std::span<const Vec3> woodsLine, std::span<const Vec3> innerRing);

    // Where a world point falls on the map: x grows with the world's x, y falls with its z.
    MapPoint mapPosition(const Vec3 &point) const;
    // Inside the map on a light pixel (the mean of its channels at least 190).
    bool inBounds(const Vec3 &point) const;
    // Outside the map or on a black pixel.
    bool beyondWoods(const Vec3 &point) const;

    const Image &image() const { return picture; }
    float scale() const { return pixelsPerUnit; }

private:
    bool inside(MapPoint p) const;
    Image picture; // 32 bits, so the tests read exact colours
    float pixelsPerUnit = 0.0f;
};

} // namespace quillet
