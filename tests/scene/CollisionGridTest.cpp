// The collision grid's rules on small hand-made models: which face a ground probe answers with where
// faces share an edge or overlap, walls and edge lines, the cell layout and its bound, granularity,
// the last cell, progress and the triangle filter, the summary, and segment probes in 3D mode.
#include "scene/CollisionGrid.h"
#include "base/FixedPoint.h"
#include "platform/files.h"
#include "tests/scene/CollisionTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <set>

namespace quillet {
namespace {

using testterrain::makeHole;
using testterrain::MeshMaker;

// The order of the corners decides which way the face looks; exchanging two of them turns it over.
struct Tri {
    Vec3 a, b, c;
};
struct MeshSpec {
    const char16_t *name;
    std::vector<Tri> faces; // entered as given; turned up or down by the caller
};

// Meshes enter the model in the order of the specs, so a spec's position becomes the mesh index
// seen in grid entries and settles which face is listed first. prepareMeshes comes once, after the
// last face is in. The caller has to keep the model alive while it reads probe results, because
// those hold pointers into it.
std::unique_ptr<Group3D> modelOf(const std::vector<MeshSpec> &specs) {
    auto model = std::make_unique<Group3D>();
    model->setName(u"test model");
    for (const MeshSpec &spec : specs) {
        // A fresh maker for each mesh shares equal corners inside that mesh only. Two meshes that
        // meet along an edge therefore hold their own copies of its corners, and a probe on the
        // edge meets two separate faces.
        MeshMaker maker(model->addMesh(spec.name, std::make_unique<Mesh>()));
        for (const Tri &t : spec.faces)
            maker.triangle(t.a, t.b, t.c);
    }
    model->prepareMeshes(true);
    return model;
}

// Faces of the unit square cut along its diagonal from (0, 0) to (10, 10), both facing up.
const Tri kLower{Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10)};
// This half has z at least as large as x and kLower has x at least as large as z, so a point with
// x equal to z belongs to both.
const Tri kUpper{Vec3(0, 0, 0), Vec3(10, 0, 10), Vec3(0, 0, 10)};
// Sets the three heights rather than adding to them, which makes the face level whatever it was
// before. The triangle is taken by value, so the shared constants stay as they are.
Tri raised(Tri t, float y) {
    t.a.y = t.b.y = t.c.y = y;
    return t;
}
// Exchanging b and c reverses the winding and so the normal. For kLower the y part of the cross
// product goes from 100 to -100, which turns the face down.
Tri flipped(const Tri &t) {
    return {t.a, t.c, t.b};
}

// Each case builds a grid of one cell per axis, so the cell layout plays no part and the answer
// rests on list order, facing, height and the two switches alone.
TEST(CollisionGrid, GroundProbeChoosesAmongFaces) {
    struct Case {
        const char *name;
        std::vector<MeshSpec> meshes;
        // When true, the first listed face that passes answers, even if another lies higher: the
        // water at 0 beats the bridge at 5. When false, the highest face not above the start wins,
        // and of equal ones the first listed.
        bool firstHit;
        std::optional<float> startHeight; // keepHeight with this start; none starts above everything
        Vec3 point;
        const char16_t *wantMesh; // none: a miss
        // Counts within the wanted mesh, not over the whole model. It is not read for a miss, and
        // neither is wantHeight.
        int32_t wantFace;
        float wantHeight;
    };
    // At (4, 4) and (10, 10) x equals z, so both halves of the square are met. At (6, 2) x is
    // larger and only kLower and its raised or flipped copies lie there.
    const Vec3 onDiagonal(4, 0, 4), onCorner(10, 0, 10), inside(6, 0, 2);
    const Case cases[] = {
        {"shared edge, two meshes: the first listed",
         {{u"b", {kLower}}, {u"a", {kUpper}}},
         true,
         {},
         onDiagonal,
         u"b",
         0,
         0},
        {"shared edge, meshes the other way",
         {{u"a", {kUpper}}, {u"b", {kLower}}},
         true,
         {},
         onDiagonal,
         u"a",
         0,
         0},
        {"shared edge, best hit: the first of equals",
         {{u"b", {kLower}}, {u"a", {kUpper}}},
         false,
         {},
         onDiagonal,
         u"b",
         0,
         0},
        {"shared edge, best hit, the other way",
         {{u"a", {kUpper}}, {u"b", {kLower}}},
         false,
         {},
         onDiagonal,
         u"a",
         0,
         0},
        {"shared edge in one mesh: the first face",
         {{u"m", {kUpper, kLower}}},
         true,
         {},
         onDiagonal,
         u"m",
         0,
         0},
        {"shared corner in one mesh", {{u"m", {kLower, kUpper}}}, true, {}, onCorner, u"m", 0, 0},
        {"bridge listed after the water, first hit",
         {{u"water", {kLower}}, {u"bridge", {raised(kLower, 5)}}},
         true,
         {},
         inside,
         u"water",
         0,
         0},
        {"bridge over the water, best hit",
         {{u"water", {kLower}}, {u"bridge", {raised(kLower, 5)}}},
         false,
         {},
         inside,
         u"bridge",
         0,
         5},
        {"start under the bridge, best hit",
         {{u"water", {kLower}}, {u"bridge", {raised(kLower, 5)}}},
         false,
         3.0f,
         inside,
         u"water",
         0,
         0},
        {"start under the bridge listed first",
         {{u"bridge", {raised(kLower, 5)}}, {u"water", {kLower}}},
         true,
         3.0f,
         inside,
         u"water",
         0,
         0},
        {"start exactly on the bridge",
         {{u"water", {kLower}}, {u"bridge", {raised(kLower, 5)}}},
         false,
         5.0f,
         inside,
         u"bridge",
         0,
         5},
        {"a face turned down is no ground",
         {{u"roof", {flipped(raised(kLower, 5))}}, {u"floor", {kLower}}},
         true,
         {},
         inside,
         u"floor",
         0,
         0},
        {"a vertical wall is no ground",
         {{u"wall", {{Vec3(6, 0, 0), Vec3(6, 9, 0), Vec3(6, 0, 9)}}}},
         false,
         {},
         Vec3(6, 0, 2),
         nullptr,
         0,
         0},
        {"no area is no ground",
         {{u"junk", {{Vec3(0, 0, 0), Vec3(10, 0, 10), Vec3(5, 0, 5)}}}},
         false,
         {},
         Vec3(4, 0, 4),
         nullptr,
         0,
         0},
        // (13, 0) lies on the line through the faces' first edges, beyond them.
        {"on an edge's line beyond the face",
         {{u"m", {kLower, raised(kLower, 3)}},
          {u"far", {{Vec3(11, 1, -2), Vec3(16, 1, -2), Vec3(11, 1, 3)}}}},
         true,
         {},
         Vec3(13, 0, 0),
         u"far",
         0,
         1},
        {"outside every face", {{u"m", {kLower}}}, true, {}, Vec3(2, 0, 6), nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = modelOf(c.meshes);
        CollisionGrid grid = CollisionGrid::build(*model, GridMode::Projection, 1, 1, 1, NameFilters{});
        grid.firstHit = c.firstHit;
        // The odd normal is a marker: a miss must leave it untouched, while a hit must replace it
        // with the unit vector pointing up.
        Vec3 point = c.point, normal(7, 7, 7);
        // Without a start height the y of the point stays 0 and must be ignored; otherwise the
        // bridge at 5 could not be found from it.
        if (c.startHeight)
            point.y = *c.startHeight;
        // The point goes both ways: its y is the start height when the last argument is true, and
        // after a hit it holds the height of the ground.
        Mesh *mesh = grid.groundProbe(point, normal, c.startHeight.has_value());
        if (c.wantMesh == nullptr) {
            EXPECT_EQ(mesh, nullptr);
            EXPECT_EQ(normal, Vec3(7, 7, 7));
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->name, c.wantMesh);
        EXPECT_EQ(grid.result().faceIndex, c.wantFace);
        EXPECT_FLOAT_EQ(point.y, c.wantHeight);
        EXPECT_TRUE(nearlyEqual(normal, Vec3(0, 1, 0), 1e-4f));
        // The result must point at the face stored in the mesh itself, not at a copy, so the
        // addresses are compared.
        EXPECT_EQ(grid.result().face, &mesh->faces[size_t(c.wantFace)]);
    }
}

// Which plane a key's column runs through: the field that holds 0 (index -1), or -1 for a box.
int openAxis(uint32_t key) {
    // The three fields sit ten bits apart. A key with fields 3, 0 and 5 gives 1, a column open
    // along y. Since 0 marks the open axis, cell numbers inside a key start at 1.
    const uint32_t fields[3] = {key >> 20, (key >> 10) & 0x3FF, key & 0x3FF};
    int open = -1, zeros = 0;
    for (int k = 0; k < 3; ++k)
        if (fields[k] == 0)
            open = k, ++zeros;
    // More than one zero field is neither a column nor a box. The answer -2 fails both the check
    // for at least 0 and the check for exactly -1.
    return zeros > 1 ? -2 : open;
}

TEST(CollisionGrid, CellLayoutStaysWithinItsBound) {
    const auto hole = makeHole(12, 5, 3);
    struct Case {
        GridMode mode;
        int32_t gx, gy, gz;
    };
    const Case cases[] = {{GridMode::Projection, 50, 1, 50}, {GridMode::Projection, 7, 3, 11},
                          {GridMode::Projection, 1, 1, 1},   {GridMode::Projection, 30, 30, 30},
                          {GridMode::Boxes, 9, 4, 7},        {GridMode::Boxes, 1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.gx << "x" << c.gy << "x" << c.gz);
        const CollisionGrid grid = CollisionGrid::build(*hole.model, c.mode, c.gx, c.gy, c.gz,
                                                        NameFilters{std::nullopt, u"outer woods"});
        // A projection grid has one layer of columns for each pair of axes: 7, 3, 11 gives 21 + 77
        // + 33 = 131. A box grid has the plain product, so 9, 4, 7 gives 252. Cells without faces
        // are not kept, so the count may fall short of the bound.
        const int64_t bound = c.mode == GridMode::Projection
                                  ? int64_t(c.gx) * c.gy + c.gx * c.gz + c.gy * c.gz
                                  : int64_t(c.gx) * c.gy * c.gz;
        EXPECT_LE(grid.cellCount(), bound);
        EXPECT_GT(grid.cellCount(), 0);
        const std::vector<uint32_t> keys = grid.cellKeys();
        EXPECT_EQ(keys.size(), size_t(grid.cellCount()));
        size_t entries = 0;
        for (const uint32_t key : keys) {
            if (c.mode == GridMode::Projection)
                EXPECT_GE(openAxis(key), 0) << std::hex << key;
            else
                EXPECT_EQ(openAxis(key), -1) << std::hex << key;
            const std::vector<uint32_t> list = grid.cellEntries(key);
            EXPECT_FALSE(list.empty());
            // Insertion order: meshes in list order, faces in face order.
            EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
            // A set drops repeats, so equal sizes mean that a face stands at most once in a cell,
            // even where several of its corners fall into the same one.
            EXPECT_EQ(std::set<uint32_t>(list.begin(), list.end()).size(), list.size());
            for (const uint32_t entry : list) {
                // The upper 16 bits are the mesh's index in the model's full list and the lower 16
                // the face's index in that mesh. Meshes left out by the filter still use up their
                // index, so the entry can be looked up in the model directly.
                const Mesh &mesh = *hole.model->meshes[entry >> 16];
                EXPECT_NE(mesh.name, u"woods");
                EXPECT_NE(mesh.name, u"outer");
                EXPECT_LT(entry & 0xFFFF, mesh.faces.size());
            }
            entries += list.size();
        }
        EXPECT_EQ(entries, grid.entryCount());
    }
    // The game's grid: at most 50 + 2500 + 50 columns.
    const auto big = makeHole(100, 8, 5);
    const CollisionGrid game = CollisionGrid::build(*big.model, GridMode::Projection, 50, 1, 50,
                                                    NameFilters{std::nullopt, u"outer woods"});
    EXPECT_LE(game.cellCount(), 2600);
    // The lattice ground reaches across the whole box on x and z once the outer land is left out,
    // so the 50 x 50 columns along y should all be filled.
    EXPECT_GE(game.cellCount(), 2500);
}

// Requests are held between 1 and 1000. The upper end also keeps a cell number counted from 1
// within the ten bits it has in a key.
TEST(CollisionGrid, GranularityIsClamped) {
    auto model = modelOf({{u"m", {kLower, kUpper}}});
    const int32_t asked[][2] = {{0, 1}, {-3, 1}, {5000, 1000}, {1000, 1000}, {7, 7}};
    for (const auto &[ask, want] : asked) {
        const CollisionGrid grid =
            CollisionGrid::build(*model, GridMode::Projection, ask, ask, 1, NameFilters{});
        EXPECT_EQ(grid.granularity(), (std::array<int32_t, 3>{want, want, 1})) << ask;
        // Both sides are whole fixed-point units, so the division drops its remainder and the
        // cells together may be slightly narrower than the box.
        EXPECT_EQ(grid.cellSize()[0], grid.dimensions()[0] / want);
    }
}

TEST(CollisionGrid, EmptyAndSmallGridsAndTheirSummary) {
    auto model = modelOf({{u"m", {kLower}}});
    // No mesh passes: the box is the origin and every probe misses.
    CollisionGrid empty =
        CollisionGrid::build(*model, GridMode::Projection, 50, 1, 50, NameFilters{u"x", {}});
    EXPECT_EQ(empty.minimum(), (std::array<int32_t, 3>{0, 0, 0}));
    // Cell sizes of zero cannot be divided by, so the probe that follows also checks that an empty
    // grid answers with null instead of working out a cell.
    EXPECT_EQ(empty.cellSize(), (std::array<int64_t, 3>{0, 0, 0}));
    Vec3 point(6, 0, 2), normal;
    EXPECT_EQ(empty.groundProbe(point, normal, false), nullptr);
    EXPECT_EQ(platform::toUtf8(empty.summary()),
              "minP:(0.0,0.0,0.0), maxP:(0.0,0.0,0.0), _dimX:0.0, _dimY:0.0, _dimZ:0.0, granuX:50, granuY:1, "
              "granuZ:50, CellNum:0, TrianglePerCell:0.0, ");

    // One face in 4 x 1 x 2 cells: the box grows by a thousandth each way (nothing on y, which is flat).
    CollisionGrid one = CollisionGrid::build(*model, GridMode::Projection, 4, 1, 2, NameFilters{});
    // The face spans 10 units, and a thousandth of that is 0.01 on either side. The summary prints
    // one decimal, which is why this lower bound shows up there as -0.0.
    EXPECT_EQ(one.minimum(), (std::array<int32_t, 3>{toFixed(-0.01f), 0, toFixed(-0.01f)}));
    EXPECT_EQ(one.maximum(), (std::array<int32_t, 3>{toFixed(10.01f), 0, toFixed(10.01f)}));
    // 2 columns along x (1 x 2 of them), 8 along y, 4 along z: 14, each holding the face.
    EXPECT_EQ(
        platform::toUtf8(one.summary()),
        "minP:(-0.0,0.0,-0.0), maxP:(10.0,0.0,10.0), _dimX:10.0, _dimY:0.0, _dimZ:10.0, granuX:4, granuY:1, "
        "granuZ:2, CellNum:14, TrianglePerCell:1.0, ");
}

// One grid serves all the cases, so they also show that an answer does not depend on the probe
// before it.
TEST(CollisionGrid, ProbesAlongOtherAxesAndOutsideTheBox) {
    const Tri wall{Vec3(5, 0, 0), Vec3(5, 10, 0), Vec3(5, 0, 10)}; // faces -x or +x
    // The wall and its flipped copy lie in the same place and look opposite ways. A probe along x
    // in one direction can then meet just one of them, and the mesh name tells which.
    auto model = modelOf({{u"wall", {wall}}, {u"back", {flipped(wall)}}, {u"floor", {kLower}}});
    CollisionGrid grid = CollisionGrid::build(*model, GridMode::Projection, 5, 5, 5, NameFilters{});
    struct Case {
        Vec3 p;
        // Kept as plain numbers and cast at the call, so that values such as axis 3 and direction
        // 5 can be passed too.
        int32_t axis, direction;
        const char16_t *want;
        float at;
    };
    // Direction 1 looks towards lower coordinates, 0 towards higher ones, and 2 accepts either.
    // With 2 both wall faces are equally near and the one listed first answers. From below the
    // floor, direction 0 finds nothing, because the floor faces up.
    const Case cases[] = {
        // Each side of the wall answers one direction along x.
        {Vec3(9, 2, 1), 0, 1, u"back", 5},
        {Vec3(1, 2, 1), 0, 0, u"wall", 5},
        {Vec3(1, 2, 1), 0, 1, nullptr, 0},
        {Vec3(9, 2, 1), 0, 2, u"wall", 5},
        {Vec3(1, 2, 1), 0, 2, u"wall", 5},
        // Far beyond the box on x the border column still holds the wall.
        {Vec3(900, 2, 1), 0, 1, u"back", 5},
        {Vec3(-900, 2, 1), 0, 0, u"wall", 5},
        // Beyond the box on y: the floor is still under the point.
        {Vec3(8, 500, 1), 1, 1, u"floor", 0},
        {Vec3(8, -500, 1), 1, 0, nullptr, 0},
        // Axis 3 asks for a box, which a projection grid never holds; direction 5 counts nothing.
        {Vec3(8, 5, 1), 3, 1, nullptr, 0},
        {Vec3(8, 5, 1), 1, 5, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.y << " " << c.axis << " " << c.direction);
        const ProbeResult &r = grid.probe(Vec3(), c.p, ProbeAxis(c.axis), ProbeDirection(c.direction));
        if (c.want == nullptr) {
            // A miss has to clear the mesh and the face, or the hit of an earlier case would still
            // show.
            EXPECT_EQ(r.mesh, nullptr);
            EXPECT_EQ(r.face, nullptr);
            continue;
        }
        ASSERT_NE(r.mesh, nullptr);
        EXPECT_EQ(r.mesh->name, c.want);
        const float at = c.axis == 0 ? r.hit.x : r.hit.y;
        EXPECT_FLOAT_EQ(at, c.at);
        EXPECT_TRUE(nearlyEqual(r.offset, c.p - r.hit, 1e-5f));
    }
}

TEST(CollisionGrid, VertexBeyondTheLastCellIsKeptInIt) {
    // 1990 units of 1/65536 (and the margins) across 1000 cells: cells are 1 unit wide, so every
    // corner of the small face lies past cell 999, the last one a probe looks at.
    auto raw = [](int32_t units) { return float(units) / 65536.0f; };
    // The small face is listed first and lies at height 1 above the large one. If its corners were
    // dropped for lying past the last cell, the probe would still succeed, but with the base at
    // height 0.
    auto model =
        modelOf({{u"top", {{Vec3(raw(1200), 1, 0), Vec3(raw(1900), 1, 0), Vec3(raw(1200), 1, raw(700))}}},
                 {u"base", {{Vec3(0, 0, 0), Vec3(raw(1990), 0, 0), Vec3(0, 0, raw(1990))}}}});
    CollisionGrid grid = CollisionGrid::build(*model, GridMode::Projection, 1000, 1, 1, NameFilters{});
    grid.firstHit = true;
    ASSERT_EQ(grid.cellSize()[0], 1);
    // Cell numbers in keys count from 1, so the last cell, 999, appears as 1000. A larger field
    // would mean a corner was entered in a cell that no probe visits.
    for (const uint32_t key : grid.cellKeys())
        for (const uint32_t field : {key >> 20, (key >> 10) & 0x3FF, key & 0x3FF})
            EXPECT_LE(field, 1000u);
    // 1300 units is past the 1000 cells as well, so the probe must be pulled back to the same last
    // cell as the corners of the face.
    Vec3 point(raw(1300), 0, raw(100)), normal;
    const Mesh *mesh = grid.groundProbe(point, normal, false);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, u"top");
    EXPECT_FLOAT_EQ(point.y, 1.0f);
}

// One object plays both parts, so a single build call can be checked for what it reports and what
// it asks.
class Recorder : public ProgressSink, public TriangleFilter {
public:
    void progress(std::u16string_view title, std::u16string_view item, int32_t percent) override {
        EXPECT_EQ(title, u"Analyzing 3D Models");
        EXPECT_EQ(item, u"test model");
        percents.push_back(percent);
    }
    bool keep(const Face &face) override {
        ++asked;
        // Turns down just the first face of mesh c, recognised by its address, which needs the
        // filter to be handed the mesh's own face and not a copy.
        return face.mesh->name != u"c" || &face != &face.mesh->faces[0];
    }
    std::vector<int32_t> percents;
    int asked = 0;
};

// Mesh b is left out by name and one face of c by the filter, so the two ways of dropping faces
// can be told apart in the entries.
TEST(CollisionGrid, ReportsProgressAndAsksTheFilter) {
    auto model = modelOf({{u"a", {kLower, kUpper}}, {u"b", {kLower}}, {u"c", {kLower, kUpper}}});
    Recorder recorder;
    const CollisionGrid grid = CollisionGrid::build(*model, GridMode::Boxes, 2, 2, 2,
                                                    NameFilters{std::nullopt, u"b"}, &recorder, &recorder);
    // The whole sequence is compared, including the 50 that is reported twice.
    EXPECT_EQ(recorder.percents, (std::vector<int32_t>{0, 25, 50, 50, 83, 100}));
    EXPECT_EQ(recorder.asked, 4); // the faces of a and c
    std::set<uint32_t> entered;
    for (const uint32_t key : grid.cellKeys())
        for (const uint32_t entry : grid.cellEntries(key))
            entered.insert(entry);
    // Mesh c keeps index 2 although b is left out. The missing 0x10000 is the face of b, and the
    // missing 0x20000 is the face the filter turned down.
    EXPECT_EQ(entered, (std::set<uint32_t>{0x00000, 0x00001, 0x20001}));
}

// In 3D mode a probe meets the line through p0 and p1 with the faces of p1's box: never nearer p1
// than the nearest face of the whole model, and at least as near as any face met inside that box.
TEST(CollisionGrid, SegmentProbesInBoxes) {
    const auto hole = makeHole(10, 5, 11);
    const NameFilters filters{std::nullopt, u"outer"};
    CollisionGrid grid = CollisionGrid::build(*hole.model, GridMode::Boxes, 6, 4, 6, filters);
    // Repeats the grid's choice of box: offset from the minimum divided by the cell size, held to
    // the border cells for points outside. A flat axis has cell size 0 and stays at cell 0.
    auto cellOf = [&](const Vec3 &p) {
        const auto fixed = toFixed(p);
        std::array<int64_t, 3> cell{};
        for (int k = 0; k < 3; ++k)
            if (grid.cellSize()[k] != 0)
                cell[k] = std::clamp<int64_t>((fixed[k] - grid.minimum()[k]) / grid.cellSize()[k], 0,
                                              grid.granularity()[k] - 1);
        return cell;
    };
    // The seed is fixed so that a failing probe number k can be run again.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(hole.low - 3, hole.high + 3), up(-8, 55);
    int met = 0;
    for (int k = 0; k < 3000; ++k) {
        const Vec3 p0(across(random), up(random), across(random)),
            p1(across(random), up(random), across(random));
        // 1e300 stands for no face met. The first value covers the whole model, the second only
        // faces met inside the box of p1; they become the lower and the upper limit for the grid's
        // answer.
        double nearest = 1e300, nearestInBox = 1e300;
        for (const auto &mesh : hole.model->meshes) {
            if (!filters.selects(mesh->name))
                continue;
            for (const Face &face : mesh->faces) {
                const Vertex &va = mesh->vertices[size_t(face.a)], &vb = mesh->vertices[size_t(face.b)],
                             &vc = mesh->vertices[size_t(face.c)];
                const Vec3 A = fromFixed(va.x, va.y, va.z), U = fromFixed(vb.x, vb.y, vb.z) - A,
                           V = fromFixed(vc.x, vc.y, vc.z) - A, n = -fromFixed(face.nx, face.ny, face.nz);
                // The line meets the plane through A across the stored normal, as in the grid; where
                // on the face that is, in double.
                const double d[3] = {double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z};
                const double c = n.x * d[0] + n.y * d[1] + n.z * d[2];
                if (std::fabs(c) < 1e-6)
                    continue;
                // The parameter is 0 at p0 and 1 at p1 but is not held to that range, so faces
                // behind p0 or beyond p1 count as well.
                const double t =
                    (double(n.x) * (A.x - p0.x) + double(n.y) * (A.y - p0.y) + double(n.z) * (A.z - p0.z)) /
                    c;
                const double W[3] = {p0.x + t * d[0] - A.x, p0.y + t * d[1] - A.y, p0.z + t * d[2] - A.z};
                auto dot3 = [](const double *a, const Vec3 &b) {
                    return a[0] * b.x + a[1] * b.y + a[2] * b.z;
                };
                const double uv = double(dot(U, V)), uu = double(dot(U, U)), vv = double(dot(V, V));
                const double wu = dot3(W, U), wv = dot3(W, V), D = uv * uv - uu * vv;
                // D is zero when the two edges are parallel or one has no length, as in the junk
                // mesh; such a face has no inside to test.
                if (std::fabs(D) < 1e-9)
                    continue;
                // Solves W = s U + r V. With U = (5, 0, 0), V = (0, 0, 5) and W = (1, 0, 2), D is
                // -625, s is -125 / -625 = 0.2 and r is -250 / -625 = 0.4.
                const double s = (wv * uv - wu * vv) / D, r = (wu * uv - wv * uu) / D;
                if (s < -1e-6 || r < -1e-6 || s + r > 1 + 1e-6)
                    continue;
                const Vec3 H(float(p0.x + t * d[0]), float(p0.y + t * d[1]), float(p0.z + t * d[2]));
                const double dist = std::sqrt(double(lengthSquared(p1 - H)));
                nearest = std::min(nearest, dist);
                // The edge test above is slightly loose and this one slightly strict. The grid
                // works in coarser numbers and may decide a hit on an edge either way, so only
                // hits clearly inside a face oblige it to answer.
                if (s > 1e-3 && r > 1e-3 && s + r < 1 - 1e-3 && cellOf(H) == cellOf(p1))
                    nearestInBox = std::min(nearestInBox, dist);
            }
        }
        // The expected distances take no account of an axis or direction, so in box mode these two
        // arguments must not narrow the answer.
        const ProbeResult &result = grid.probe(p0, p1, ProbeAxis::X, ProbeDirection::Ceiling);
        if (nearestInBox < 1e300) {
            ASSERT_NE(result.mesh, nullptr) << k;
        }
        if (result.mesh == nullptr)
            continue;
        ++met;
        const double dist = std::sqrt(double(lengthSquared(result.offset)));
        EXPECT_TRUE(nearlyEqual(result.offset, p1 - result.hit, 1e-4f));
        EXPECT_GE(dist, nearest - 1e-2) << k;
        // With no face met inside the box the upper limit is still 1e300 and says nothing; the
        // lower limit holds for any hit.
        EXPECT_LE(dist, nearestInBox + 1e-2) << k;
    }
    // Probes without a hit skip the distance checks, so more than a tenth of the 3000 must hit for
    // the test to mean something.
    EXPECT_GT(met, 300);
}

} // namespace
} // namespace quillet
