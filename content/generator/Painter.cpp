/*
 * Builds shapes as closures that answer whether a point is inside, and turns them into pixels by
 * sampling. Combinators wrap other shapes and own them by value, so a composed shape can outlive
 * its parts. Painting asks for the coverage of each pixel and blends by it, so the order of paint
 * calls decides what ends up on top.
 */
#include "content/generator/Painter.h"

#include "content/generator/GifWriter.h"

#include <algorithm>
#include <cmath>

namespace quillet::content {

Shape roundedBox(double x0, double y0, double x1, double y1, double radius) {
    // Clamping finds the nearest point of the box shrunk by the radius, so only corners are cut.
    // With a box from 0 to 10 and radius 3, (1, 1) clamps to (3, 3) at squared distance 8, within
    // 9, while (0.5, 0.5) gives 12.5 and falls outside. The radius must not exceed half the
    // shorter side, or the clamp bounds cross.
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        const double cx = std::clamp(x, x0 + radius, x1 - radius);
        const double cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape box(double x0, double y0, double x1, double y1) {
    return roundedBox(x0, y0, x1, y1, 0.0);
}

Shape disc(double cx, double cy, double radius) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // Each edge crossed to the right of the point flips the answer. Comparing both ends
            // with the same strict test counts a shared corner once and skips horizontal edges,
            // which would divide by zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

Shape unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) || b(x, y); };
}

Shape cut(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape rows(Shape shape, double y0, double y1) {
    return
        [shape = std::move(shape), y0, y1](double x, double y) { return y >= y0 && y < y1 && shape(x, y); };
}

// The map runs from picture to shape, so returning x - 5 moves the shape 5 pixels right.
Shape mapped(Shape shape, std::function<std::pair<double, double>(double, double)> map) {
    return [shape = std::move(shape), map = std::move(map)](double x, double y) {
        const auto [u, v] = map(x, y);
        return shape(u, v);
    };
}

Shape stroke(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        // The nearest position along the segment, held to its ends, which rounds them; a
        // zero-length line becomes a disc.
        const double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
        const double px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

double coverage(int x, int y, const Shape &inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
    return hits / 16.0;
}

void paint(Picture &picture, const Shape &shape, uint32_t colour, uint32_t backdrop) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const double part = coverage(x, y, shape);
            if (part == 0.0)
                continue;
            uint32_t &pixel = picture.at(x, y);
            if (pixel == kTransparent) {
                // An edge pixel turns opaque here, so later shapes blend with it and no longer
                // with the backdrop. Coverage 8/16 is painted, 7/16 is not.
                if (part >= 0.5)
                    pixel = mix(backdrop, colour, part);
            } else {
                pixel = mix(pixel, colour, part);
            }
        }
    }
}

Picture layered(int w, int h, uint32_t backdrop, std::initializer_list<Layer> layers) {
    Picture picture(w, h, kTransparent);
    for (const Layer &l : layers)
        paint(picture, roundedBox(l.left, l.top, w - l.right, h - l.bottom, l.radius), l.colour, backdrop);
    return picture;
}

void paintLit(Picture &picture, const Shape &shape, uint32_t top, uint32_t bottom, double y0, double y1) {
    constexpr int bands = 16;
    for (int band = 0; band < bands; ++band) {
        // Bands meet without sharing samples because rows excludes its lower edge. From 0 to 32
        // each band is 2 rows high, and the last one is mixed 15/16 of the way to the bottom
        // colour.
        const double from = y0 + (y1 - y0) * band / double(bands);
        const double to = y0 + (y1 - y0) * (band + 1) / double(bands);
        paint(picture, rows(shape, from, to), mix(top, bottom, band / double(bands)));
    }
}

} // namespace quillet::content
