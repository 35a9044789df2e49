/*
 * Measures axis-aligned boxes of model geometry and derives the tee and cup positions from them.
 * Boxes grow by adding objects, so one box can span a single object or a whole model. Both
 * positions are in the model's own x-y plane.
 */
#include "content/generator/TeeAndCup.h"

#include <algorithm>

namespace quillet::content {

void ModelBox::add(const Object3ds &object) {
    for (const Vertex3ds &v : object.vertices) {
        const float c[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], c[k]), high[k] = std::max(high[k], c[k]);
    }
}

float ModelBox::largestExtent() const {
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

ModelBox objectBox(const Object3ds &object) {
    ModelBox box;
    box.add(object);
    return box;
}

ModelBox modelBox(const Model3ds &model) {
    ModelBox box;
    for (const Object3ds &object : model.objects)
        box.add(object);
    return box;
}

// The middle of the extents, not the mean of the vertices, so denser meshing on one side does not
// shift it.
Point2 teeSpot(const Object3ds &teeingGround) {
    const ModelBox box = objectBox(teeingGround);
    return {(box.low[0] + box.high[0]) * 0.5, (box.low[1] + box.high[1]) * 0.5};
}

Point2 cupSpot(const Object3ds &green) {
    const ModelBox box = objectBox(green);
    const double gc[3] = {(box.low[0] + box.high[0]) * 0.5, (box.low[1] + box.high[1]) * 0.5,
                          (box.low[2] + box.high[2]) * 0.5};
    double bestDistance = 1e300;
    Point2 cup;
    for (const Vertex3ds &v : green.vertices) {
        const double distance =
            (v.x - gc[0]) * (v.x - gc[0]) + (v.y - gc[1]) * (v.y - gc[1]) + (v.z - gc[2]) * (v.z - gc[2]);
        // The cup lands on an actual vertex: with x values 0, 4 and 10 on a flat line the centre
        // is 5 and 4 wins. Height counts in the distance, the first of equal vertices is kept, and
        // a green without vertices yields (0, 0).
        if (distance < bestDistance) {
            bestDistance = distance;
            cup = {v.x, v.y};
        }
    }
    return cup;
}

} // namespace quillet::content
