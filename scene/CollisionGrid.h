#pragma once
// The cell grid over the triangles of a model that answers ground queries: which named object lies
// under a point, at what height, and which way its surface faces. The model's box is cut into cells
// and each cell lists the triangles whose bounding boxes reach into it, so a query tests only the
// triangles of one cell instead of the whole course.
//
// Projection mode keeps three 2D grids of columns, one per coordinate plane, each column running
// through the whole box along the third axis; 3D mode keeps one grid of boxes. Everything is in the
// model's own coordinates: neither the node's matrix nor a mesh's matrix is applied.
//
// The triangles are copied out of the meshes when the grid is built (positions as floats, the stored
// face normals), so the model must not be moved, rescaled or edited afterwards: build again instead.
// A mesh's face range and the option flags are read on every probe.

#include "base/ProgressSink.h"
#include "base/Vec3.h"
#include "scene/Group3D.h"
#include "scene/Mesh.h"
#include "scene/ProbeAxis.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillet {

// Asked once for each face that would enter the grid; false keeps the face out.
class TriangleFilter {
public:
    virtual ~TriangleFilter() = default;
    virtual bool keep(const Face &face) = 0;
};

enum class GridMode : uint8_t { Projection = 0, Boxes = 1 };

struct ProbeResult {
    int32_t faceIndex = -1;
    const Face *face = nullptr; // the face hit, inside its mesh's face list
    Mesh *mesh = nullptr;       // none after a miss
    Vec3 hit;
    Vec3 normal; // the face's normal turned round: up for the ground
    Vec3 offset; // the probe's end point minus hit
};

class CollisionGrid {
public:
    static constexpr int32_t kMaxGranularity = 1000;

    // An empty grid: every probe misses.
    CollisionGrid() = default;

    // Over the faces of the meshes of |model| that |filters| select, in list order. The meshes must
    // have been prepared (their face normals are read). The option flags start cleared.
    static CollisionGrid build(const Group3D &model, GridMode mode, int32_t gx, int32_t gy, int32_t gz,
                               const NameFilters &filters, ProgressSink *progress = nullptr,
                               TriangleFilter *filter = nullptr);

    // From p1 along |axis|. In projection mode the direction picks the floor, the ceiling or the nearest
    // surface (ProbeDirection); p0 plays no part. In 3D mode the line through p0 and p1 is met with the
    // triangles of p1's box and the hit nearest p1 wins; axis and direction play no part.
    const ProbeResult &probe(const Vec3 &p0, const Vec3 &p1, ProbeAxis axis, ProbeDirection direction);

    // The ground under (point.x, point.z): from above every surface, or from point.y with keepHeight.
    // On a hit point.y becomes the ground's height, normal its normal, and the mesh is returned; on a
    // miss none is returned, normal is untouched and point.y is left at the start height.
    Mesh *groundProbe(Vec3 &point, Vec3 &normal, bool keepHeight);

    // One diagnostic line: box, extent, granularity, cells and mean entries per cell.
    std::u16string summary() const;

    // ((x + 1) << 20) | ((y + 1) << 10) | (z + 1); -1 stands for a whole axis in projection columns.
    static constexpr uint32_t cellKey(int32_t x, int32_t y, int32_t z) {
        return (uint32_t(x + 1) << 20) | (uint32_t(y + 1) << 10) | uint32_t(z + 1);
    }
    // The entries of one cell in insertion order, each (mesh index << 16) | face index; empty when the
    // grid holds no such cell.
    std::vector<uint32_t> cellEntries(uint32_t key) const;
    // The keys of the non-empty cells, in no particular order.
    std::vector<uint32_t> cellKeys() const;
    int32_t cellCount() const { return cellsUsed; }
    size_t entryCount() const { return entries.size(); }

    GridMode mode() const { return gridMode; }
    const std::array<int32_t, 3> &minimum() const { return min; }
    const std::array<int32_t, 3> &maximum() const { return max; }
    const std::array<int32_t, 3> &granularity() const { return cells; }
    // max - min and dims / granularity, both 16.16; 64 bits, as a box wider than 32768 units is
    // possible.
    const std::array<int64_t, 3> &dimensions() const { return dims; }
    const std::array<int64_t, 3> &cellSize() const { return size; }
    const ProbeResult &result() const { return last; }

    bool computeNormals = false;  // normals from the face's vertices instead of the stored ones
    bool firstHit = false;        // axis probes stop at the first face that qualifies
    bool ignoreFaceRange = false; // faces outside a mesh's face range count too

private:
    // One face as it stood when the grid was built.
    struct Triangle {
        Vec3 a, b, c;
        Vec3 n;         // the stored face normal turned round
        uint32_t entry; // (mesh index << 16) | face index
    };
    struct Slot {
        uint32_t key = 0; // 0 marks a free slot: no cell has that key
        uint32_t begin = 0;
        uint32_t count = 0;
    };
    // Four upward faces of one vertical column side by side, lane by lane: the x and z of the corners,
    // all that the inside test reads, then the planes, read only for a face whose projection holds the
    // point (the height is (-k - nx x - nz z) / ny). A column's blocks lie together, so a ground probe
    // walks consecutive memory and tests four faces at once without a branch. A free lane holds NaN,
    // which no inside test passes.
    using Lanes = float __attribute__((vector_size(16)));
    struct GroundBlock {
        Lanes ax, az, bx, bz, cx, cz;
        Lanes nx, ny, nz, k;
        uint32_t triangle[4];
    };

    // The cells a face spans, lowest and highest per axis.
    struct CellRange {
        std::array<int16_t, 3> lo, hi;
    };
    void measure(const Group3D &model, const NameFilters &filters, const int32_t (&wanted)[3]);
    template <typename Visit> void forEachCell(const CellRange &range, Visit &&visit) const;
    std::vector<CellRange> enterFaces(const Group3D &model, const NameFilters &filters,
                                      TriangleFilter *filter, const std::function<void(int32_t)> &report);
    void placeEntries(const std::vector<CellRange> &ranges);

    Slot *findSlot(uint32_t key);
    const Slot *findSlot(uint32_t key) const;
    Slot &insertSlot(uint32_t key);
    int32_t cellIndex(int32_t coordinate, int axis) const;
    bool counts(const Triangle &triangle) const;
    Vec3 turnedNormal(const Triangle &triangle) const;
    void record(const Triangle &triangle, const Vec3 &hit, const Vec3 &normal);
    template <int Axis> void axisScan(const Slot &slot, const Vec3 &p, ProbeDirection direction);
    void segmentScan(const Slot &slot, const Vec3 &p0, const Vec3 &p1);
    void buildGroundColumns();
    void groundScan(uint32_t column, const Vec3 &p);

    GridMode gridMode = GridMode::Projection;
    std::array<int32_t, 3> min{}, max{}, cells{1, 1, 1};
    std::array<int64_t, 3> dims{}, size{};
    std::array<double, 3> inverseSize{}; // 1 / size, 0 on an axis without extent
    ProbeResult last;
    std::vector<Mesh *> meshes; // the model's meshes by index, not owned
    std::vector<Triangle> triangles;
    std::vector<uint32_t> entries; // triangle numbers, cell by cell
    std::vector<Slot> slots;       // open addressing, a power of two long
    uint32_t slotShift = 32;
    int32_t cellsUsed = 0;
    // Projection mode: the vertical column (x, z) holds blocks groundStart[x * gz + z] up to the next
    // one, its faces that face up in the column's order.
    std::vector<uint32_t> groundStart;
    std::vector<GroundBlock> groundBlocks;
};

} // namespace quillet
