#include "scene/CollisionGrid.h"

#include "base/FixedPoint.h"
#include "platform/files.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace quillet {

namespace {

constexpr float kHuge = 1e38f;
constexpr std::ptrdiff_t kPrefetchBlocks = 16;

// Component Axis of u x w, and of v: x for 0, y for 1, z for 2.
template <int Axis> inline float crossComponent(const Vec3 &u, const Vec3 &w) {
    if constexpr (Axis == 0)
        return u.y * w.z - u.z * w.y;
    else if constexpr (Axis == 1)
        return u.z * w.x - u.x * w.z;
    else
        return u.x * w.y - u.y * w.x;
}

template <int Axis> inline float component(const Vec3 &v) {
    if constexpr (Axis == 0)
        return v.x;
    else if constexpr (Axis == 1)
        return v.y;
    else
        return v.z;
}

// Where the line through P along Axis meets triangle ABC, when P's projection onto the other two
// axes lies inside the triangle's or on its border. All three pairs of sides are compared: with two
// pairs only, a point on the line through one edge would pass however far beyond the triangle it lay,
// and the probe would answer with a height read off a plane that is nowhere near it.
template <int Axis>
inline bool axisTest(const Vec3 &A, const Vec3 &B, const Vec3 &C, const Vec3 &P, Vec3 &H) {
    const float sA = crossComponent<Axis>(B - A, P - A);
    const float sB = crossComponent<Axis>(C - B, P - B);
    const float sC = crossComponent<Axis>(A - C, P - C);
    if (!(sA * sB >= -kTolerance && sA * sC >= -kTolerance && sB * sC >= -kTolerance))
        return false;
    const Vec3 N = cross(B - A, C - A);
    const float k = -dot(N, A);
    const float na = component<Axis>(N);
    if (std::fabs(na) < kTolerance)
        return false;
    H = P;
    if constexpr (Axis == 0)
        H.x = (-k - N.y * P.y - N.z * P.z) / na;
    else if constexpr (Axis == 1)
        H.y = (-k - N.x * P.x - N.z * P.z) / na;
    else
        H.z = (-k - N.x * P.x - N.y * P.y) / na;
    return true;
}

// Where the line through p0 and p1 meets the plane of ABC (normal n), when that point lies inside the
// triangle. A line inside the plane hits at p1.
inline bool segmentTest(const Vec3 &p0, const Vec3 &p1, const Vec3 &A, const Vec3 &B, const Vec3 &C,
                        const Vec3 &n, Vec3 &H) {
    const Vec3 d = p1 - p0;
    const float c = dot(n, d);
    const float g = -dot(n, p0 - A);
    if (std::fabs(c) < kTolerance) {
        if (std::fabs(g) >= kTolerance)
            return false;
        H = p1;
    } else {
        H = p0 + d * (g / c);
    }
    const Vec3 U = B - A, V = C - A, W = H - A;
    const float uv = dot(U, V), vv = dot(V, V), uu = dot(U, U), wv = dot(W, V), wu = dot(W, U);
    const float D = 1.0f / (uv * uv - vv * uu);
    const float s = (wv * uv - wu * vv) * D;
    const float t = (wu * uv - wv * uu) * D;
    // A zero-area triangle makes D infinite and s, t NaN or infinite: the comparisons fail.
    return s >= 0.0f && t >= 0.0f && !(s + t > 1.0f);
}

inline uint32_t hashKey(uint32_t key, uint32_t shift) {
    return (key * 0x9E3779B1u) >> shift;
}

} // namespace

CollisionGrid::Slot *CollisionGrid::findSlot(uint32_t key) {
    return const_cast<Slot *>(static_cast<const CollisionGrid *>(this)->findSlot(key));
}

const CollisionGrid::Slot *CollisionGrid::findSlot(uint32_t key) const {
    if (slots.empty() || key == 0)
        return nullptr;
    const uint32_t mask = uint32_t(slots.size() - 1);
    for (uint32_t i = hashKey(key, slotShift);; i = (i + 1) & mask) {
        const Slot &slot = slots[i];
        if (slot.key == key)
            return &slot;
        if (slot.key == 0)
            return nullptr;
    }
}

CollisionGrid::Slot &CollisionGrid::insertSlot(uint32_t key) {
    // Kept at most half full so that a miss ends after a slot or two.
    if (size_t(cellsUsed + 1) * 2 > slots.size()) {
        std::vector<Slot> old = std::move(slots);
        const size_t capacity = std::max<size_t>(64, old.size() * 2);
        slots.assign(capacity, Slot{});
        slotShift = uint32_t(32 - std::countr_zero(capacity));
        const uint32_t mask = uint32_t(capacity - 1);
        for (const Slot &slot : old) {
            if (slot.key == 0)
                continue;
            uint32_t i = hashKey(slot.key, slotShift);
            while (slots[i].key != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
    const uint32_t mask = uint32_t(slots.size() - 1);
    uint32_t i = hashKey(key, slotShift);
    while (slots[i].key != 0 && slots[i].key != key)
        i = (i + 1) & mask;
    if (slots[i].key == 0) {
        slots[i].key = key;
        ++cellsUsed;
    }
    return slots[i];
}

// (coordinate - min) / cellSize clamped to the grid, 0 on an axis without extent. Clamping on both
// sides also keeps a vertex that lies between min + granularity * cellSize and max in the last cell,
// where the probes that belong to it look.
int32_t CollisionGrid::cellIndex(int32_t coordinate, int axis) const {
    if (size[axis] == 0)
        return 0;
    const int64_t offset = int64_t(coordinate) - min[axis];
    if (offset <= 0)
        return 0;
    if (offset >= dims[axis]) // dims >= granularity * cellSize, so the index would be clamped anyway
        return cells[axis] - 1;
    // A multiplication instead of the division, which costs a probe more than all the rest of its cell
    // lookup: the product is within one of the quotient, and the exact integer check puts it right.
    const int64_t step = size[axis];
    auto index = int64_t(double(offset) * inverseSize[axis]);
    if (index * step > offset)
        --index;
    else if ((index + 1) * step <= offset)
        ++index;
    return int32_t(std::min<int64_t>(index, cells[axis] - 1));
}

// The model's box with a margin of a thousandth of its size, in 16.16, and the cells over it.
void CollisionGrid::measure(const Group3D &model, const NameFilters &filters, const int32_t (&wanted)[3]) {
    Vec3 low, high; // stay at the origin when no mesh is selected
    model.boundingBox(filters, low, high);
    const Vec3 margin = (high - low) * 0.001f;
    low -= margin;
    high += margin;
    min = toFixed(low);
    max = toFixed(high);
    for (int k = 0; k < 3; ++k) {
        cells[k] = std::clamp(wanted[k], 1, kMaxGranularity);
        dims[k] = int64_t(max[k]) - min[k];
        size[k] = dims[k] / cells[k];
        inverseSize[k] = size[k] > 0 ? 1.0 / double(size[k]) : 0.0;
    }
}

template <typename Visit> void CollisionGrid::forEachCell(const CellRange &r, Visit &&visit) const {
    if (gridMode == GridMode::Boxes) {
        for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                    visit(cellKey(x, y, z));
        return;
    }
    for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
            visit(cellKey(-1, y, z));
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
            visit(cellKey(x, -1, z));
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
            visit(cellKey(x, y, -1));
}

// Every face the filters keep becomes a triangle; its cells count it, and its cell range is kept for the
// second pass that places the entries. Reports progress after each mesh.
std::vector<CollisionGrid::CellRange> CollisionGrid::enterFaces(const Group3D &model,
                                                                const NameFilters &filters,
                                                                TriangleFilter *filter,
                                                                const std::function<void(int32_t)> &report) {
    const size_t meshCount = model.meshes.size();
    meshes.reserve(meshCount);
    for (const auto &mesh : model.meshes)
        meshes.push_back(mesh.get());
    // An entry holds the mesh index in its upper 16 bits, read back with its sign, and the face index
    // in the lower 16: a mesh or face beyond that cannot be told apart from another and stays out.
    constexpr size_t kMaxMeshes = 32767, kMaxFaces = 65536;
    size_t selected = 0; // reserved at once: growing the lists copies them and faults in fresh pages
    for (size_t i = 0; i < meshCount && i <= kMaxMeshes; ++i)
        if (filters.selects(model.meshes[i]->name))
            selected += std::min(model.meshes[i]->faces.size(), kMaxFaces);
    std::vector<CellRange> ranges;
    triangles.reserve(selected);
    ranges.reserve(selected);
    for (size_t i = 0; i < meshCount && i <= kMaxMeshes; ++i) {
        Mesh &mesh = *model.meshes[i];
        if (!filters.selects(mesh.name))
            continue;
        const auto vertexCount = int32_t(mesh.vertices.size());
        const size_t faceCount = std::min(mesh.faces.size(), kMaxFaces);
        for (size_t f = 0; f < faceCount; ++f) {
            const Face &face = mesh.faces[f];
            const int16_t corners[3] = {face.a, face.b, face.c};
            // Faces are checked when added, but code may have shrunk the vertices since.
            if (std::any_of(corners, corners + 3, [&](int16_t c) { return c < 0 || c >= vertexCount; }))
                continue;
            if (filter && !filter->keep(face))
                continue;
            CellRange range{};
            Vec3 points[3];
            for (int v = 0; v < 3; ++v) {
                const Vertex &vertex = mesh.vertices[size_t(corners[v])];
                const int32_t p[3] = {vertex.x, vertex.y, vertex.z};
                points[v] = fromFixed(vertex.x, vertex.y, vertex.z);
                for (int k = 0; k < 3; ++k) {
                    const auto cell = int16_t(cellIndex(p[k], k));
                    range.lo[k] = v == 0 ? cell : std::min(range.lo[k], cell);
                    range.hi[k] = v == 0 ? cell : std::max(range.hi[k], cell);
                }
            }
            triangles.push_back({points[0], points[1], points[2], -fromFixed(face.nx, face.ny, face.nz),
                                 (uint32_t(i) << 16) | uint32_t(f)});
            ranges.push_back(range);
            forEachCell(range, [this](uint32_t key) { insertSlot(key).count++; });
        }
        report(int32_t(50 + (50 * int64_t(i)) / int64_t(meshCount)));
    }
    return ranges;
}

// Each cell's entries lie together, in the order the faces were entered.
void CollisionGrid::placeEntries(const std::vector<CellRange> &ranges) {
    uint32_t total = 0;
    for (Slot &slot : slots) {
        slot.begin = total;
        total += slot.count;
        slot.count = 0;
    }
    entries.resize(total);
    for (uint32_t number = 0; number < triangles.size(); ++number)
        forEachCell(ranges[number], [this, number](uint32_t key) {
            Slot *slot = findSlot(key);
            entries[slot->begin + slot->count++] = number;
        });
}

CollisionGrid CollisionGrid::build(const Group3D &model, GridMode mode, int32_t gx, int32_t gy, int32_t gz,
                                   const NameFilters &filters, ProgressSink *progress,
                                   TriangleFilter *filter) {
    CollisionGrid grid;
    grid.gridMode = mode;
    const std::function<void(int32_t)> report = [&](int32_t percent) {
        if (progress)
            progress->progress(u"Analyzing 3D Models", model.name, percent);
    };
    report(0);
    grid.measure(model, filters, {gx, gy, gz});
    // 25 once the box is measured, 50 once the cells are laid out over it; measure does both.
    report(25);
    report(50);
    grid.placeEntries(grid.enterFaces(model, filters, filter, report));
    if (mode == GridMode::Projection)
        grid.buildGroundColumns();
    report(100);
    return grid;
}

void CollisionGrid::buildGroundColumns() {
    const auto columns = size_t(cells[0]) * size_t(cells[2]);
    groundStart.assign(columns + 1, 0);
    constexpr float kFree = std::numeric_limits<float>::quiet_NaN();
    GroundBlock freeBlock{};
    for (Lanes *lanes : {&freeBlock.ax, &freeBlock.az, &freeBlock.bx, &freeBlock.bz, &freeBlock.cx,
                         &freeBlock.cz, &freeBlock.nx, &freeBlock.ny, &freeBlock.nz, &freeBlock.k})
        *lanes = Lanes{kFree, kFree, kFree, kFree};
    // A face turned away from the sky, or standing on edge, never holds the ground; the stored normal
    // decides, as only a probe that reads it comes here.
    std::vector<uint8_t> upward(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Triangle &t = triangles[i];
        upward[i] = t.n.y > kTolerance && !(std::fabs(cross(t.b - t.a, t.c - t.a).y) < kTolerance);
    }
    std::vector<const Slot *> columnSlots(columns);
    size_t blocks = 0; // counted first: growing the list would copy it and fault in fresh pages again
    for (size_t column = 0; column < columns; ++column) {
        const Slot *slot =
            findSlot(cellKey(int32_t(column / size_t(cells[2])), -1, int32_t(column % size_t(cells[2]))));
        columnSlots[column] = slot;
        size_t faces = 0;
        for (uint32_t e = 0; slot != nullptr && e < slot->count; ++e)
            faces += upward[entries[slot->begin + e]];
        blocks += (faces + 3) / 4;
    }
    groundBlocks.reserve(blocks);
    for (size_t column = 0; column < columns; ++column) {
        groundStart[column] = uint32_t(groundBlocks.size());
        const Slot *slot = columnSlots[column];
        if (slot == nullptr)
            continue;
        size_t lane = 0; // each column starts a block of its own
        for (uint32_t e = 0; e < slot->count; ++e) {
            const uint32_t number = entries[slot->begin + e];
            if (!upward[number])
                continue;
            const Triangle &t = triangles[number];
            const Vec3 N = cross(t.b - t.a, t.c - t.a);
            if (lane == 0)
                groundBlocks.push_back(freeBlock);
            GroundBlock &g = groundBlocks.back();
            g.ax[lane] = t.a.x, g.az[lane] = t.a.z, g.bx[lane] = t.b.x, g.bz[lane] = t.b.z;
            g.cx[lane] = t.c.x, g.cz[lane] = t.c.z;
            g.nx[lane] = N.x, g.ny[lane] = N.y, g.nz[lane] = N.z, g.k[lane] = -dot(N, t.a);
            g.triangle[lane] = number;
            lane = (lane + 1) % 4;
        }
    }
    groundStart[columns] = uint32_t(groundBlocks.size());
}

// axisScan<1> with direction 1 over the stored normals, the ground probe, on the column's copies. The
// edges are taken again from the corners, which gives the very numbers axisTest works with.
void CollisionGrid::groundScan(uint32_t column, const Vec3 &p) {
    const GroundBlock *block = groundBlocks.data() + groundStart[column];
    const GroundBlock *end = groundBlocks.data() + groundStart[column + 1];
    // The column's cache lines are asked for at once: waiting for them one block after another is what
    // a probe at a random place spends most of its time on. Only the first few kilobytes, as a coarse
    // grid's long column is mostly left unread once a face is hit.
    const char *line = reinterpret_cast<const char *>(block);
    const char *stop = reinterpret_cast<const char *>(std::min(end, block + kPrefetchBlocks));
    for (; line < stop; line += 64)
        __builtin_prefetch(line);
    const Lanes px = {p.x, p.x, p.x, p.x}, pz = {p.z, p.z, p.z, p.z};
    const Lanes tolerance = {-kTolerance, -kTolerance, -kTolerance, -kTolerance};
    float best = -kHuge;
    for (; block < end; ++block) {
        const GroundBlock &g = *block;
        const Lanes sA = (g.bz - g.az) * (px - g.ax) - (g.bx - g.ax) * (pz - g.az);
        const Lanes sB = (g.cz - g.bz) * (px - g.bx) - (g.cx - g.bx) * (pz - g.bz);
        const Lanes sC = (g.az - g.cz) * (px - g.cx) - (g.ax - g.cx) * (pz - g.cz);
        const auto in = (sA * sB >= tolerance) & (sA * sC >= tolerance) & (sB * sC >= tolerance);
        unsigned inside =
            unsigned(in[0] & 1) | unsigned(in[1] & 2) | unsigned(in[2] & 4) | unsigned(in[3] & 8);
        for (; inside != 0; inside &= inside - 1) {
            const int l = std::countr_zero(inside);
            const float h = (-g.k[l] - g.nx[l] * p.x - g.nz[l] * p.z) / g.ny[l];
            const Triangle &triangle = triangles[g.triangle[l]];
            if (!(h <= p.y && h > best) || !counts(triangle))
                continue;
            Vec3 hit = p;
            hit.y = h;
            record(triangle, hit, triangle.n);
            best = h;
            if (firstHit) {
                last.offset = p - last.hit;
                return;
            }
        }
    }
    if (last.mesh)
        last.offset = p - last.hit;
}

bool CollisionGrid::counts(const Triangle &triangle) const {
    if (ignoreFaceRange)
        return true;
    const Mesh &mesh = *meshes[size_t(int32_t(triangle.entry) >> 16)];
    const int32_t first = mesh.firstFace, lastFace = mesh.lastFace;
    if (first == -1 || lastFace == -1)
        return true;
    const auto index = int32_t(triangle.entry & 0xFFFF);
    if (first <= lastFace)
        return first <= index && index <= lastFace;
    return index <= lastFace || index >= first; // a range that wraps round
}

Vec3 CollisionGrid::turnedNormal(const Triangle &triangle) const {
    if (!computeNormals)
        return triangle.n;
    return -triangleNormal(triangle.a, triangle.b, triangle.c);
}

void CollisionGrid::record(const Triangle &triangle, const Vec3 &hit, const Vec3 &normal) {
    Mesh *mesh = meshes[size_t(int32_t(triangle.entry) >> 16)];
    last.faceIndex = int32_t(triangle.entry & 0xFFFF);
    last.face = &mesh->faces[size_t(last.faceIndex)];
    last.mesh = mesh;
    last.hit = hit;
    last.normal = normal;
}

template <int Axis> void CollisionGrid::axisScan(const Slot &slot, const Vec3 &p, ProbeDirection direction) {
    using enum ProbeDirection;
    if (direction != Ceiling && direction != Floor && direction != Nearest)
        return; // any other direction counts no face
    float best = direction == Floor ? -kHuge : kHuge;
    const float along = component<Axis>(p);
    const uint32_t *list = entries.data() + slot.begin;
    for (uint32_t e = 0; e < slot.count; ++e) {
        const Triangle &triangle = triangles[list[e]];
        const Vec3 n = turnedNormal(triangle);
        const float na = component<Axis>(n);
        const bool facing = direction == Floor     ? na > kTolerance
                            : direction == Ceiling ? na < -kTolerance
                                                   : std::fabs(na) >= kTolerance;
        Vec3 H;
        if (!facing || !axisTest<Axis>(triangle.a, triangle.b, triangle.c, p, H))
            continue;
        const float h = component<Axis>(H);
        // Floor: the highest at or below p; ceiling: the lowest at or beyond; else the nearest.
        const float score = direction == Nearest ? std::fabs(along - h) : h;
        const bool better = direction == Floor     ? h <= along && h > best
                            : direction == Ceiling ? h >= along && h < best
                                                   : score < best;
        // The face range last: it is read from the mesh, and most faces fail before.
        if (!better || !counts(triangle))
            continue;
        record(triangle, H, n);
        best = score;
        if (firstHit && direction != Nearest)
            break;
    }
    if (last.mesh)
        last.offset = p - last.hit;
}

void CollisionGrid::segmentScan(const Slot &slot, const Vec3 &p0, const Vec3 &p1) {
    float best = kHuge;
    const uint32_t *list = entries.data() + slot.begin;
    for (uint32_t e = 0; e < slot.count; ++e) {
        const Triangle &triangle = triangles[list[e]];
        const Vec3 n = turnedNormal(triangle);
        Vec3 H;
        if (!segmentTest(p0, p1, triangle.a, triangle.b, triangle.c, n, H))
            continue;
        const float dist = lengthSquared(p1 - H);
        if (dist < best) {
            record(triangle, H, n);
            best = dist;
        }
    }
    if (last.mesh)
        last.offset = p1 - last.hit;
}

const ProbeResult &CollisionGrid::probe(const Vec3 &p0, const Vec3 &p1, ProbeAxis axis,
                                        ProbeDirection direction) {
    last.face = nullptr;
    last.mesh = nullptr;
    const std::array<int32_t, 3> p = toFixed(p1);
    const bool column = gridMode == GridMode::Projection &&
                        (axis == ProbeAxis::X || axis == ProbeAxis::Y || axis == ProbeAxis::Z);
    if (column && axis == ProbeAxis::Y && direction == ProbeDirection::Floor && !computeNormals &&
        !groundStart.empty()) {
        const int32_t x = cellIndex(p[0], 0), z = cellIndex(p[2], 2);
        groundScan(uint32_t(x) * uint32_t(cells[2]) + uint32_t(z), p1);
        return last;
    }
    int32_t index[3];
    for (int k = 0; k < 3; ++k)
        index[k] = column && k == int(axis) ? -1 : cellIndex(p[k], k);
    const Slot *slot = findSlot(cellKey(index[0], index[1], index[2]));
    if (slot == nullptr)
        return last;
    if (gridMode == GridMode::Boxes)
        segmentScan(*slot, p0, p1);
    else if (axis == ProbeAxis::X)
        axisScan<0>(*slot, p1, direction);
    else if (axis == ProbeAxis::Y)
        axisScan<1>(*slot, p1, direction);
    else
        axisScan<2>(*slot, p1, direction);
    return last;
}

Mesh *CollisionGrid::groundProbe(Vec3 &point, Vec3 &normal, bool keepHeight) {
    if (!keepHeight) {
        // Above every surface; the second term covers a box that lies far below 0, where 1.1 times its
        // top would start the probe under the ground.
        const float top = fromFixed(max[1]);
        point.y = std::fmax(1.1f * top + 100.0f, top + 100.0f);
    }
    probe(Vec3(), point, ProbeAxis::Y, ProbeDirection::Floor);
    if (last.mesh == nullptr)
        return nullptr;
    normal = last.normal;
    point.y = last.hit.y;
    return last.mesh;
}

std::u16string CollisionGrid::summary() const {
    const double mean = cellsUsed > 0 ? double(entries.size()) / cellsUsed : 0.0;
    char text[512];
    std::snprintf(text, sizeof text,
                  "minP:(%.1f,%.1f,%.1f), maxP:(%.1f,%.1f,%.1f), _dimX:%.1f, _dimY:%.1f, _dimZ:%.1f, "
                  "granuX:%d, granuY:%d, granuZ:%d, CellNum:%d, TrianglePerCell:%.1f, ",
                  fixedToDouble(min[0]), fixedToDouble(min[1]), fixedToDouble(min[2]), fixedToDouble(max[0]),
                  fixedToDouble(max[1]), fixedToDouble(max[2]), fixedToDouble(dims[0]),
                  fixedToDouble(dims[1]), fixedToDouble(dims[2]), cells[0], cells[1], cells[2], cellsUsed,
                  mean);
    return platform::fromUtf8(text);
}

std::vector<uint32_t> CollisionGrid::cellEntries(uint32_t key) const {
    std::vector<uint32_t> list;
    if (const Slot *slot = findSlot(key))
        for (uint32_t e = 0; e < slot->count; ++e)
            list.push_back(triangles[entries[slot->begin + e]].entry);
    return list;
}

std::vector<uint32_t> CollisionGrid::cellKeys() const {
    std::vector<uint32_t> keys;
    for (const Slot &slot : slots)
        if (slot.key != 0)
            keys.push_back(slot.key);
    return keys;
}

} // namespace quillet
