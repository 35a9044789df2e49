// The ball on a generated hole ("willow_park", hole 1, as the content generator builds it): one
// physics step with its ground probes, shadow and trail, in nanoseconds per step; and one frame at
// 240 x 320 while the ball flies with its shadow and trail, the step included. The ball is driven
// from the tee towards the cup again each time it comes to rest.
// QUILLET_BENCH_HOLE names another hole model; the shadow picture comes from the build's resources.

#include "game/BallConstants.h"
#include "render/RenderPipeline.h"
#include "scene/Chip3D.h"
#include "scene/Random.h"
#include "tests/game/BallFixture.h"
#include "tests/game/GeneratedHole.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace quillet;

std::filesystem::path resourcesFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "resources";
}

std::u16string u16(const std::filesystem::path &p) {
    const std::string s = p.string();
    return std::u16string(s.begin(), s.end());
}

using generatedhole::Hole;

Hole &hole() {
    static Hole made = [] {
        const char *given = std::getenv("QUILLET_BENCH_HOLE");
        return generatedhole::load(given ? std::filesystem::path(given)
                                         : resourcesFolder() / "scenes" / "willow_park" / "hole1.3ds");
    }();
    return made;
}

// A ball over the hole that is struck again from the tee whenever it rests.
struct Driver {
    explicit Driver(Hole &h)
        : rig(h.grid, u16(resourcesFolder() / "scenes" / "golfball"), normalized(Vec3(0.3f, -1.0f, 0.2f))) {
        rig.owner.tee = h.tee;
        rig.owner.cup = h.cup;
        rig.owner.windSpeed = 3;
        rig.owner.windHeading = 0.4f;
        rig.owner.travelled = 0.0f;
        seedRandom(11);
        strike();
    }
    void strike() {
        rig.ball->placeBall(rig.owner.tee);
        rig.ball->launchBall(104.5f, 0.38f);
        rig.ball->stepBall(ballconst::kStep);
        ++shots;
    }
    void step() {
        rig.ball->stepBall(ballconst::kStep);
        if (rig.ball->isStill || rig.ball->isInWater || rig.ball->isOutOfBoundary)
            strike();
    }

    balltest::BallRig rig;
    int64_t shots = 0;
};

void StepBall(benchmark::State &state) {
    if (!hole().loaded) {
        state.SkipWithError("the generated hole model could not be read");
        return;
    }
    Driver driver(hole());
    for (auto _ : state) {
        driver.step();
        benchmark::DoNotOptimize(driver.rig.ball->location);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["steps_per_shot"] = double(state.iterations()) / double(driver.shots);
}
BENCHMARK(StepBall);

int32_t shownTrail(const Ball &ball) {
    int32_t shown = 0;
    for (const auto &e : ball.trail().elements())
        shown += e.sprite->visible;
    return shown;
}

void FlightFrame(benchmark::State &state) {
    if (!hole().loaded) {
        state.SkipWithError("the generated hole model could not be read");
        return;
    }
    Image::setDisplayDepth(16);
    Driver driver(hole());
    Scene3D &scene = *driver.rig.scene;
    scene.buffered = true;
    scene.bkgColor = 0x88AADD;
    scene.addNode(u"grpCourse", hole().model->clone());
    if (!RenderPipeline::attachWithoutPage(scene, true)) {
        state.SkipWithError("no renderer");
        return;
    }
    auto *pipeline = static_cast<RenderPipeline *>(scene.renderer.get());
    scene.camera->setProjection(60.0f, 1.0f, 1000.0f);
    int64_t trail = 0, flying = 0;
    for (auto _ : state) {
        driver.step();
        const Ball &ball = *driver.rig.ball;
        // Chasing the ball from behind and above, as the watching camera would.
        Vec3 back = ball.velocity;
        back.y = 0.0f;
        normalize(back);
        scene.camera->setEye(ball.location - back * 20.0f + Vec3(0.0f, 6.0f, 0.0f));
        scene.camera->setTarget(ball.location);
        pipeline->render(0.04f);
        benchmark::DoNotOptimize(pipeline->surface().pixels()[0]);
        trail += shownTrail(ball);
        flying += ball.isInTheAir;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["trail_shown"] = double(trail) / double(state.iterations());
    state.counters["flying_share"] = double(flying) / double(state.iterations());
    state.counters["triangles"] = pipeline->trianglesDrawn;
}
BENCHMARK(FlightFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
