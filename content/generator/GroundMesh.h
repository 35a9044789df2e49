#pragma once
// The terrain's triangles, one object per kind of ground, as a single closed sheet: neighbouring
// triangles always share the vertices along their common edge, whichever objects they belong to.
//
// Each corner of the grid takes the kind of ground it lies on. A cell triangle whose corners all agree
// goes whole into that kind's object; one whose corners differ is cut where its edges cross from one kind
// to the next (found by bisection along the edge, the same point for both triangles that share it), so
// the borders between kinds follow the designed outlines instead of stepping from triangle to triangle.

#include "content/generator/HoleBuilder.h"
#include "content/generator/Writer3ds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quillet::content {

struct GroundGrid {
    double minX = 0, minY = 0, width = 0, depth = 0;
    int cellsX = 1, cellsY = 1;
    Point2 point(int i, int j) const { return {minX + width * i / cellsX, minY + depth * j / cellsY}; }
};

class GroundMesh {
public:
    using Classify = std::function<Ground(Point2)>;
    using Height = std::function<double(Point2)>;
    // A vertex of a kind of ground at a point, with its height and texture coordinates.
    using MakeVertex = std::function<Vertex3ds(Ground, Point2, double)>;

    GroundMesh(const GroundGrid &grid, const std::vector<float> &gridHeights, Classify classify,
               Height height, MakeVertex makeVertex);

    // The cell's two triangles, the diagonal alternating from cell to cell; returns the kind at the
    // middle of each, for pictures of the hole.
    std::array<Ground, 2> addCell(int i, int j);
    // A square block of `size` cells far out in the "outer" land: two triangles when none of its sides
    // borders finer cells, otherwise a fan about its middle through every grid vertex on such a side.
    // Sides in the order bottom, right, top, left.
    void addCoarseBlock(int i0, int j0, int size, std::array<bool, 4> fineSide);
    // How many triangles addCoarseBlock makes.
    static int coarseTriangles(int size, std::array<bool, 4> fineSide);

    std::vector<Object3ds> &objects() { return kinds; }

private:
    struct Corner {
        uint64_t id;
        Point2 p;
        double h;
    };
    int gridId(int i, int j) const { return j * (grid.cellsX + 1) + i; }
    Corner gridCorner(int id) const;
    Ground kindAt(int id);
    Corner crossing(int a, int b);
    void emit(Ground ground, const std::vector<Corner> &polygon);
    void triangle(const std::array<int, 3> &corners, uint64_t middleId);

    GroundGrid grid;
    const std::vector<float> &gridHeights;
    Classify classify;
    Height height;
    MakeVertex makeVertex;
    std::vector<int8_t> cornerKinds;
    std::unordered_map<uint64_t, Corner> crossings;
    std::vector<Object3ds> kinds;
    std::vector<std::unordered_map<uint64_t, uint16_t>> localIndex;
};

} // namespace quillet::content
