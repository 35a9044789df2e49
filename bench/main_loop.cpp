// What the main loop costs per frame of a page with nothing on it: take no message, run the frame
// (clock tick, present the back buffer onto the screen), headless.
#include "framework/Application.h"
#include "framework/FrameClock.h"
#include "platform/Backend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

using namespace quillet;

namespace {

// Each pass starts the platform headless with a fixed frame count, builds an application holding
// one window, and times its main loop alone. The window makes itself the run state's frame handler
// when it is created, so a frame ticks its clock and presents, and steps down after it is
// destroyed. Set-up and teardown run with the benchmark's timer paused.
class EmptyPage : public Window, public FrameHandler {
public:
    EmptyPage() : Window(u"bench") {
        className = u"CANVAS";
        style = 0x50000000;
        doubleBuffered = true;
        classBackground.reset();
    }
    void onCreate() override {
        clock.reset();
        runState().frameHandler = this;
    }
    // The run state holds this page's address, and the page dies with the application after each
    // pass.
    void afterDestroy() override { runState().frameHandler = nullptr; }
    void runFrame(const platform::Message &, platform::WindowHandle) override {
        clock.tick();
        present(nullptr);
    }
    FrameClock clock;
};

void BM_MainLoopEmptyPage(benchmark::State &state) {
    const std::string folder = "/tmp/quillet-bench-" + std::to_string(::getpid());
    ::setenv("QUILLET_RUNTIME_DIR", folder.c_str(), 1);
    const std::int64_t frames = state.range(0);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::PlatformOptions options;
        std::string error;
        // The same count divides the time below, so us_per_frame relies on the loop running
        // exactly this many frames.
        platform::parsePlatformOptions({"--headless", "--frames", std::to_string(frames)}, options, error);
        platform::startPlatform(options, error);
        auto app = std::make_unique<Application>(u"bench", 0);
        app->initialise();
        app->addChild(std::make_unique<EmptyPage>(), 0, 0, 240, 320);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(app->runMainLoop(app->handle()));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // The application goes first, while the platform it was started on is still up.
        app.reset();
        platform::stopPlatform();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // With 1000 frames, one pass of 0.5 s gives 500 us.
    state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations() * frames);
}

} // namespace

BENCHMARK(BM_MainLoopEmptyPage)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
