/*
 * Builds the small map in a fixed order: size the picture, copy in the overhead drawing, then draw
 * the woods line, the cup and last the frame, which so stays on top at the edges. Each failed step
 * returns none, so a caller gets a finished map or nothing.
 */
#include "game/Minimap.h"

#include <vector>

namespace quillet {

namespace {

constexpr int32_t kCupMark = 6;

} // namespace

std::optional<Minimap> Minimap::make(const Image &overhead, int32_t centreX, int32_t centreY,
                                     float pixelsPerUnit, float courseWidth, float courseDepth,
                                     std::span<const Vec3> woodsLine, const Vec3 &cup) {
    Minimap map;
    map.scale = pixelsPerUnit;
    const int32_t w = int32_t(pixelsPerUnit * courseWidth), h = int32_t(pixelsPerUnit * courseDepth);
    if (w < 2 || h < 2 || overhead.empty() || !map.picture.create(w, h, overhead.madeInDisplayDepth()))
        return std::nullopt;
    if (!map.picture.sameFormat(overhead))
        return std::nullopt;
    // The window is centred on the given point: with w 200 and centreX 320 it starts at column
    // 220.
    Image::copy(overhead, map.picture, 0, 0, centreX - w / 2, centreY - h / 2, w, h, true);
    platform::DrawContext *dc = map.picture.context();
    if (dc == nullptr)
        return std::nullopt;
    dc->setPen({kLine, 1, true});
    dc->setBrush({0, false});
    if (woodsLine.size() > 2) {
        std::vector<platform::Point> points;
        for (size_t i = 0; i + 1 < woodsLine.size(); ++i)
            points.push_back({map.mapX(woodsLine[i].x), map.mapY(woodsLine[i].z)});
        dc->polygon(points);
    }
    // The scale must already be set and the picture created, since mapX and mapY read both: 100
    // pixels wide at scale 0.5, x 20 lands on column 40.
    const int32_t cx = map.mapX(cup.x), cy = map.mapY(cup.z);
    Image::fill(map.picture, kCup, cx - kCupMark / 2, cy - kCupMark / 2, kCupMark, kCupMark, false);
    Image::fill(map.picture, kLine, 0, 0, w, h, false);
    return map;
}

} // namespace quillet
