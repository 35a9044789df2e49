/*
 * Paints the course outline into a small picture once, then answers boundary questions by reading
 * the pixel under a world point. Drawing and lookup share mapPosition, so the two must keep the
 * same scale and origin. Points off the picture count as out of bounds and as beyond the woods.
 */
#include "game/BoundaryMap.h"

#include <vector>

namespace quillet {

namespace {

constexpr int32_t kLightMean = 190;

void fillRing(platform::DrawContext &dc, const BoundaryMap &map, std::span<const Vec3> ring,
              uint32_t colour) {
    if (ring.size() < 3)
        return;
    std::vector<platform::Point> points;
    points.reserve(ring.size() - 1);
    // The ring's last point is left out; the polygon closes back to its first point by itself.
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const MapPoint p = map.mapPosition(ring[i]);
        points.push_back({p.x, p.y});
    }
    dc.setPen({colour, 1, true});
    dc.setBrush({colour, true});
    dc.polygon(points);
}

} // namespace

std::optional<BoundaryMap> BoundaryMap::draw(float courseWidth, float courseDepth,
                                             std::span<const Vec3> woodsLine,
                                             std::span<const Vec3> innerRing) {
    // Written as negated comparisons so that NaN sizes are refused too, before the division below.
    if (!(courseWidth > 0.0f) || !(courseDepth > 0.0f))
        return std::nullopt;
    BoundaryMap map;
    const float height = courseDepth / courseWidth * float(kWidth);
    // A course many times wider than deep still gets one row to decide on.
    const int32_t rows = height < 1.0f ? 1 : height > 4096.0f ? 4096 : int32_t(height);
    if (!map.picture.create(kWidth, rows, false))
        return std::nullopt;
    // Taken from the whole number of rows rather than from height, so the course depth spans the
    // picture exactly.
    map.pixelsPerUnit = float(rows) / courseDepth;
    Image::clear(map.picture, 0);
    platform::DrawContext *dc = map.picture.context();
    if (dc == nullptr)
        return std::nullopt;
    // The order matters: the inner ring is painted over the woods area, and what stays visible
    // around it is the band.
    fillRing(*dc, map, woodsLine, kBand);
    fillRing(*dc, map, innerRing, kInside);
    return map;
}

// The world origin falls on the middle of the picture and +z points up: at 2 pixels per unit, a z
// of 10 lies 20 rows above the middle.
MapPoint BoundaryMap::mapPosition(const Vec3 &point) const {
    return {int32_t(point.x * pixelsPerUnit) + picture.width() / 2,
            picture.height() / 2 - int32_t(point.z * pixelsPerUnit)};
}

bool BoundaryMap::inside(MapPoint p) const {
    return p.x >= 0 && p.y >= 0 && p.x < picture.width() && p.y < picture.height();
}

bool BoundaryMap::inBounds(const Vec3 &point) const {
    const MapPoint p = mapPosition(point);
    if (!inside(p))
        return false;
    const Rgb c = unpackRgb(picture.pixelRgb(p.x, p.y));
    // An integer mean of the three channels, so 190 itself still counts as in bounds.
    return (c.r + c.g + c.b) / 3 >= kLightMean;
}

bool BoundaryMap::beyondWoods(const Vec3 &point) const {
    const MapPoint p = mapPosition(point);
    // Black is what the clear left where neither ring was painted; the mask ignores the top byte.
    return !inside(p) || (picture.pixelRgb(p.x, p.y) & 0xFFFFFF) == 0;
}

} // namespace quillet
