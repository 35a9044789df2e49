#include "content/generator/GroundMesh.h"

#include <algorithm>

namespace quillet::content {

namespace {

// Vertex ids: grid corners are their index; crossings and triangle middles live in ranges of their own.
constexpr uint64_t kCrossing = 1ull << 60;
constexpr uint64_t kMiddle = 2ull << 60;
// A border closer than this share of an edge to one of its corners would leave a sliver of a
// triangle; it is moved this far in, which the eye cannot tell at a cell's size.
constexpr double kNearestCut = 0.1;
constexpr int kBisections = 14;

} // namespace

GroundMesh::GroundMesh(const GroundGrid &grid, const std::vector<float> &gridHeights, Classify classify,
                       Height height, MakeVertex makeVertex)
    : grid(grid), gridHeights(gridHeights), classify(std::move(classify)), height(std::move(height)),
      makeVertex(std::move(makeVertex)),
      cornerKinds(static_cast<size_t>(grid.cellsX + 1) * (grid.cellsY + 1), -1),
      kinds(static_cast<size_t>(Ground::Count)), localIndex(static_cast<size_t>(Ground::Count)) {}

GroundMesh::Corner GroundMesh::gridCorner(int id) const {
    const int row = grid.cellsX + 1;
    return {static_cast<uint64_t>(id), grid.point(id % row, id / row), gridHeights[static_cast<size_t>(id)]};
}

Ground GroundMesh::kindAt(int id) {
    int8_t &kind = cornerKinds[static_cast<size_t>(id)];
    if (kind < 0)
        kind = static_cast<int8_t>(classify(gridCorner(id).p));
    return static_cast<Ground>(kind);
}

// Where the edge from a to b leaves the kind of a, always measured from the lower id so that both
// triangles on the edge find the same point.
GroundMesh::Corner GroundMesh::crossing(int a, int b) {
    if (a > b)
        std::swap(a, b);
    const uint64_t id = kCrossing | (static_cast<uint64_t>(a) << 30) | static_cast<uint64_t>(b);
    if (const auto found = crossings.find(id); found != crossings.end())
        return found->second;
    const Point2 pa = gridCorner(a).p, pb = gridCorner(b).p;
    const Ground from = kindAt(a);
    double low = 0, high = 1;
    for (int step = 0; step < kBisections; ++step) {
        const double t = (low + high) * 0.5;
        if (classify({pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t}) == from)
            low = t;
        else
            high = t;
    }
    const double t = std::clamp((low + high) * 0.5, kNearestCut, 1.0 - kNearestCut);
    const Point2 p{pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t};
    const Corner corner{id, p, height(p)};
    crossings.emplace(id, corner);
    return corner;
}

// A convex polygon, counter-clockwise, fanned from its first corner into the kind's object.
void GroundMesh::emit(Ground ground, const std::vector<Corner> &polygon) {
    const auto kind = static_cast<size_t>(ground);
    Object3ds &object = kinds[kind];
    auto local = [&](const Corner &corner) {
        const auto [at, added] =
            localIndex[kind].emplace(corner.id, static_cast<uint16_t>(object.vertices.size()));
        if (added)
            object.vertices.push_back(makeVertex(ground, corner.p, corner.h));
        return at->second;
    };
    const uint16_t first = local(polygon[0]);
    for (size_t k = 1; k + 1 < polygon.size(); ++k)
        object.faces.push_back({first, local(polygon[k]), local(polygon[k + 1])});
}

void GroundMesh::triangle(const std::array<int, 3> &ids, uint64_t middleId) {
    const Ground k[3] = {kindAt(ids[0]), kindAt(ids[1]), kindAt(ids[2])};
    const Corner c[3] = {gridCorner(ids[0]), gridCorner(ids[1]), gridCorner(ids[2])};
    if (k[0] == k[1] && k[1] == k[2]) {
        emit(k[0], {c[0], c[1], c[2]});
        return;
    }
    // Two corners of one kind: the odd one is cut off along the line between its edges' crossings.
    for (int odd = 0; odd < 3; ++odd) {
        const int next = (odd + 1) % 3, previous = (odd + 2) % 3;
        if (k[next] != k[previous] || k[odd] == k[next])
            continue;
        const Corner toNext = crossing(ids[static_cast<size_t>(odd)], ids[static_cast<size_t>(next)]);
        const Corner toPrevious = crossing(ids[static_cast<size_t>(previous)], ids[static_cast<size_t>(odd)]);
        emit(k[odd], {c[odd], toNext, toPrevious});
        emit(k[next], {c[next], c[previous], toPrevious, toNext});
        return;
    }
    // Three kinds: each corner keeps the part between its two crossings and the triangle's middle.
    const Point2 m{(c[0].p.x + c[1].p.x + c[2].p.x) / 3.0, (c[0].p.y + c[1].p.y + c[2].p.y) / 3.0};
    const Corner middle{kMiddle | middleId, m, height(m)};
    Corner cut[3];
    for (size_t e = 0; e < 3; ++e)
        cut[e] = crossing(ids[e], ids[(e + 1) % 3]);
    for (size_t v = 0; v < 3; ++v)
        emit(k[v], {c[v], cut[v], middle, cut[(v + 2) % 3]});
}

std::array<Ground, 2> GroundMesh::addCell(int i, int j) {
    const int v00 = gridId(i, j), v10 = v00 + 1, v01 = gridId(i, j + 1), v11 = v01 + 1;
    const uint64_t cell =
        static_cast<uint64_t>(j) * static_cast<uint64_t>(grid.cellsX) + static_cast<uint64_t>(i);
    std::array<std::array<int, 3>, 2> triangles;
    if ((i + j) % 2 == 0)
        triangles = {{{v00, v10, v11}, {v00, v11, v01}}};
    else
        triangles = {{{v00, v10, v01}, {v10, v11, v01}}};
    std::array<Ground, 2> middles{};
    for (size_t t = 0; t < 2; ++t) {
        triangle(triangles[t], cell * 2 + t);
        Point2 centroid{0, 0};
        for (int id : triangles[t]) {
            const Point2 p = gridCorner(id).p;
            centroid = {centroid.x + p.x / 3.0, centroid.y + p.y / 3.0};
        }
        middles[t] = classify(centroid);
    }
    return middles;
}

int GroundMesh::coarseTriangles(int size, std::array<bool, 4> fineSide) {
    int points = 4;
    for (bool fine : fineSide)
        points += fine ? size - 1 : 0;
    return points == 4 ? 2 : points;
}

void GroundMesh::addCoarseBlock(int i0, int j0, int size, std::array<bool, 4> fineSide) {
    const int corners[4][2] = {{i0, j0}, {i0 + size, j0}, {i0 + size, j0 + size}, {i0, j0 + size}};
    if (std::none_of(fineSide.begin(), fineSide.end(), [](bool fine) { return fine; })) {
        const Corner a = gridCorner(gridId(corners[0][0], corners[0][1])),
                     b = gridCorner(gridId(corners[1][0], corners[1][1])),
                     c = gridCorner(gridId(corners[2][0], corners[2][1])),
                     d = gridCorner(gridId(corners[3][0], corners[3][1]));
        emit(Ground::Outer, {a, b, c});
        emit(Ground::Outer, {a, c, d});
        return;
    }
    // Counter-clockwise round the block, every grid vertex on a side that finer cells share.
    std::vector<Corner> ring;
    for (size_t side = 0; side < 4; ++side) {
        const int *from = corners[side], *to = corners[(side + 1) % 4];
        const int steps = fineSide[side] ? size : 1;
        for (int s = 0; s < steps; ++s)
            ring.push_back(gridCorner(
                gridId(from[0] + (to[0] - from[0]) * s / steps, from[1] + (to[1] - from[1]) * s / steps)));
    }
    const Corner middle = gridCorner(gridId(i0 + size / 2, j0 + size / 2));
    for (size_t k = 0; k < ring.size(); ++k)
        emit(Ground::Outer, {middle, ring[k], ring[(k + 1) % ring.size()]});
}

} // namespace quillet::content
