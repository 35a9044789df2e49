/*
 * Renders a still picture of a hole in software: the sky first, then the model's triangles, each
 * projected, flat shaded and filled pixel by pixel against a depth buffer. The small vector
 * helpers build a camera from the hole's tee and cup, and that camera turns model corners into
 * screen positions and depths. The buffer settles which surface shows, so the triangles need no
 * sorting by distance. Nothing is kept from one call to the next.
 */
#include "content/generator/TeeView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace quillet::content {

namespace {

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged instead of being divided by zero, so a triangle without area
// gets a zero normal and not NaN.
V3 normalised(V3 a) {
    const double length = std::sqrt(dot(a, a));
    return length > 0 ? a * (1.0 / length) : a;
}

} // namespace

Picture teeViewPicture(const BuiltHole &hole, const CourseStyle &style, int width, int height) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = mix(style.skyTop, style.skyBottom, static_cast<double>(y) / height);
    // Nearest wins by the reciprocal depth, which is what varies linearly across a projected triangle.
    std::vector<double> nearness(static_cast<size_t>(width) * height, 0.0);

    // The model's vertices are centred on the terrain box; the hole's points are not.
    const double offsetX = hole.minX + hole.width * 0.5, offsetY = hole.minY + hole.depth * 0.5;
    // The height is looked up at the uncentred point; the offsets shift only x and y into the
    // model's frame.
    const V3 tee{hole.tee.x - offsetX, hole.tee.y - offsetY, hole.heightAt(hole.tee)};
    const V3 cup{hole.cup.x - offsetX, hole.cup.y - offsetY, hole.heightAt(hole.cup)};
    V3 ahead = cup - tee;
    // Dropping the height difference keeps the step back level, so the eye stands 30 units behind
    // the tee on the ground plan whether the cup lies uphill or downhill.
    ahead.z = 0;
    ahead = normalised(ahead);
    // High enough above the tee that the green, hundreds of units away, is more than a sliver.
    const V3 eye = tee - ahead * 30.0 + V3{0, 0, 45.0};
    const V3 forward = normalised(cup + V3{0, 0, 2.0} - eye);
    const V3 right = normalised(cross(forward, V3{0, 0, 1}));
    const V3 up = cross(right, forward);
    // The angle works out at 24 degrees, half of a 48 degree vertical field of view; a picture 480
    // pixels high gets a focal length of about 539 pixels. Both axes share it, so shapes are not
    // stretched when the picture is wide.
    const double focal = (height * 0.5) / std::tan(30.0 * 3.14159265358979 / 360.0 * 1.6);
    const V3 light = normalised(V3{0.45, 0.35, 1.0});

    const uint32_t colours[] = {style.outer, style.rough, style.tee,   style.fairway,
                                style.green, style.sand,  style.water, style.bank};
    for (const Object3ds &object : hole.model.objects) {
        if (object.name == "outer")
            continue;
        uint32_t colour = style.woodsDark;
        for (int kind = 0; kind < static_cast<int>(Ground::Count); ++kind)
            if (object.name == groundObjectName(static_cast<Ground>(kind)))
                colour = colours[kind];
        const bool woods = object.name == "woods";
        for (const auto &face : object.faces) {
            std::array<V3, 3> corners;
            std::array<double, 3> sx, sy, sz;
            bool visible = true;
            for (size_t c = 0; c < 3; ++c) {
                const Vertex3ds &v = object.vertices[face[c]];
                corners[c] = {v.x, v.y, v.z};
                const V3 d = corners[c] - eye;
                sz[c] = dot(d, forward);
                // One corner less than 0.5 ahead of the eye drops the whole triangle: dividing by
                // a depth near zero or below it would fling the corner far away or mirror it.
                if (sz[c] < 0.5) {
                    visible = false;
                    break;
                }
                sx[c] = width * 0.5 + dot(d, right) / sz[c] * focal;
                sy[c] = height * 0.5 - dot(d, up) / sz[c] * focal;
            }
            if (!visible)
                continue;
            const V3 normal = normalised(cross(corners[1] - corners[0], corners[2] - corners[0]));
            // The absolute value lights a face the same whichever way its corners wind. The woods
            // get one fixed brightness instead.
            const double lit =
                woods ? 0.75 : std::clamp(0.35 + 0.75 * std::fabs(dot(normal, light)), 0.0, 1.2);
            // Distance haze, so far ground reads as far.
            const double haze = std::clamp((sz[0] - 150.0) / 900.0, 0.0, 0.5);
            // Corner 0's depth sets the haze for the whole triangle: none up to 150 units, a third
            // at 450, and the cap of a half from 600 on.
            const uint32_t shaded = mix(shade(colour, lit), style.skyBottom, haze);
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
            // Twice the signed area. Dividing by it makes the weights positive inside the triangle
            // for either winding, so faces turned away are drawn too; edge-on ones are skipped
            // before the division.
            const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
            if (std::fabs(area) < 1e-9)
                continue;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    const double w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                    const double w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                    const double w2 = 1.0 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0)
                        continue;
                    const double inverse = w0 / sz[0] + w1 / sz[1] + w2 / sz[2];
                    double &stored = nearness[static_cast<size_t>(y) * width + x];
                    // The buffer starts at 0, which stands for infinitely far, so the first
                    // triangle over a pixel beats the sky. On a tie the earlier triangle stays.
                    if (inverse > stored) {
                        stored = inverse;
                        picture.at(x, y) = shaded;
                    }
                }
            }
        }
    }
    return picture;
}

} // namespace quillet::content
