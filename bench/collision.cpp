// Ground probes on a generated 20,000-triangle hole (a heightfield cut into rough, fairway, green
// and water, with trees of woods that the grid leaves out), through the game's 50 x 1 x 50 grid and
// through a probe that tests every triangle; and the time to build the grid.
#include "scene/CollisionGrid.h"
#include "tests/scene/CollisionTerrain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace quillet;

const testterrain::Hole &hole() {
    static const testterrain::Hole made = testterrain::makeHole(100, 8, 1, false);
    return made;
}

const NameFilters &gameFilters() {
    static const NameFilters filters{std::nullopt, u"outer woods"};
    return filters;
}

// Points over the whole hole and a little beyond it, as a ball may reach.
std::vector<Vec3> points() {
    std::mt19937 random(9);
    const float span = hole().high - hole().low;
    std::uniform_real_distribution<float> across(hole().low - 0.05f * span, hole().high + 0.05f * span);
    std::vector<Vec3> list(4096);
    for (Vec3 &p : list)
        p = Vec3(across(random), 0.0f, across(random));
    return list;
}

double selectedFaces() {
    size_t count = 0;
    for (const auto &mesh : hole().model->meshes)
        count += gameFilters().selects(mesh->name) ? mesh->faces.size() : 0;
    return double(count);
}

// Points as balls visit them: 64 runs across the hole, one step of a rolling or flying ball
// (about a unit) apart, as each frame probes the ground once under the ball.
std::vector<Vec3> paths() {
    std::mt19937 random(4);
    std::uniform_real_distribution<float> across(hole().low, hole().high), turn(0.0f, 6.2831853f);
    std::vector<Vec3> list;
    while (list.size() < 4096) {
        Vec3 p(across(random), 0.0f, across(random));
        const float angle = turn(random);
        const Vec3 step(std::cos(angle), 0.0f, std::sin(angle));
        for (int k = 0; k < 64; ++k, p += step)
            list.push_back(p);
    }
    return list;
}

CollisionGrid gameGrid() {
    CollisionGrid grid = CollisionGrid::build(*hole().model, GridMode::Projection, 50, 1, 50, gameFilters());
    grid.firstHit = true;
    return grid;
}

void GroundProbe(benchmark::State &state) {
    CollisionGrid grid = gameGrid();
    const std::vector<Vec3> list = state.range(0) == 0 ? points() : paths();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        Vec3 p = list[i++ & 4095], normal;
        hits += grid.groundProbe(p, normal, false) != nullptr;
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["triangles"] = selectedFaces();
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

// The same answer without a grid: every selected face in mesh and face order, the first upward face
// whose projection holds the point. Corners are kept as floats in one array, the fastest such loop.
struct Flat {
    Vec3 a, b, c;
    float ny;
    const Mesh *mesh;
};

void GroundProbeEveryTriangle(benchmark::State &state) {
    std::vector<Flat> faces;
    for (const auto &mesh : hole().model->meshes) {
        if (!gameFilters().selects(mesh->name))
            continue;
        for (const Face &f : mesh->faces) {
            auto at = [&](int16_t i) {
                const Vertex &v = mesh->vertices[size_t(i)];
                return fromFixed(v.x, v.y, v.z);
            };
            faces.push_back({at(f.a), at(f.b), at(f.c), -float(f.ny) / 65536.0f, mesh.get()});
        }
    }
    const std::vector<Vec3> list = points();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vec3 p = list[i++ & 4095];
        const Mesh *found = nullptr;
        float height = 0.0f;
        for (const Flat &t : faces) {
            if (!(t.ny > 1e-10f))
                continue;
            const float sA = (t.b.z - t.a.z) * (p.x - t.a.x) - (t.b.x - t.a.x) * (p.z - t.a.z);
            const float sB = (t.c.z - t.b.z) * (p.x - t.b.x) - (t.c.x - t.b.x) * (p.z - t.b.z);
            const float sC = (t.a.z - t.c.z) * (p.x - t.c.x) - (t.a.x - t.c.x) * (p.z - t.c.z);
            if (!(sA * sB >= -1e-10f && sA * sC >= -1e-10f && sB * sC >= -1e-10f))
                continue;
            const Vec3 N = cross(t.b - t.a, t.c - t.a);
            if (std::fabs(N.y) < 1e-10f)
                continue;
            height = (dot(N, t.a) - N.x * p.x - N.z * p.z) / N.y;
            found = t.mesh;
            break;
        }
        hits += found != nullptr;
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["triangles"] = double(faces.size());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BuildGrid(benchmark::State &state) {
    for (auto _ : state) {
        CollisionGrid grid = gameGrid();
        benchmark::DoNotOptimize(grid.cellCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// 0: anywhere at random, each probe far from the last; 1: along ball paths.
BENCHMARK(GroundProbe)->Arg(0)->Arg(1);
BENCHMARK(GroundProbeEveryTriangle);
BENCHMARK(BuildGrid)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
