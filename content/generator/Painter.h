#pragma once
// Painting smooth shapes into pictures: shapes are tests of a point, each pixel takes the part of it that a
// shape covers from 4 x 4 samples, and edges over transparent pixels are blended with the colour the picture
// will sit on, since GIF keeps no partial transparency.

#include "content/generator/Picture.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quillet::content {

// Whether a point (in pixels, the picture's top-left corner at 0, 0) lies inside a shape.
using Shape = std::function<bool(double, double)>;

Shape roundedBox(double x0, double y0, double x1, double y1, double radius);
Shape box(double x0, double y0, double x1, double y1);
Shape disc(double cx, double cy, double radius);
Shape polygon(std::vector<std::pair<double, double>> points);
Shape unite(Shape a, Shape b);
// The points of a that are not in b.
Shape cut(Shape a, Shape b);
// The part of a shape between two rows.
Shape rows(Shape shape, double y0, double y1);
// Seen through a mapping of the picture's points onto the shape's: one glyph drawn several ways round.
Shape mapped(Shape shape, std::function<std::pair<double, double>(double, double)> map);
// A line of the given width between two points, with round ends.
Shape stroke(double x0, double y0, double x1, double y1, double width);

// The part of pixel (x, y) inside the shape, from 4 x 4 samples. The 17 possible levels keep the edges
// smooth and every picture well inside the 255 colours of a GIF palette.
double coverage(int x, int y, const Shape &inside);

// Paints a shape over the picture, its edges blended with what is there. Over transparent pixels the edge
// is blended with the backdrop, and pixels less than half covered stay transparent.
void paint(Picture &picture, const Shape &shape, uint32_t colour, uint32_t backdrop = 0);

// A rounded control drawn as a stack of rounded boxes, each given by its insets from the picture's edges.
// The first is the outline, blended at its edge with the colour the control sits on.
struct Layer {
    double left, top, right, bottom, radius;
    uint32_t colour;
};

Picture layered(int w, int h, uint32_t backdrop, std::initializer_list<Layer> layers);

// Paints a shape lit from above: its colour fades from top to bottom in sixteen bands between the two rows.
void paintLit(Picture &picture, const Shape &shape, uint32_t top, uint32_t bottom, double y0, double y1);

} // namespace quillet::content
