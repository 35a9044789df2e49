// How many 240 x 320 frames a second the display copies to the panel in each rotation and doubled.
#include "devices/Display.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace quillet;

namespace {

// Measures Display::present against a panel that is nothing but a block of memory. The panel hands
// out the same vector from beginDraw and from rawFrame, so both routes lead to the same pixels.
// The benchmark builds panel, environment and display once per run, opens the display, and then
// repeats the copy alone in the timed loop.
class MemoryPanel : public platform::GameApi {
public:
    MemoryPanel(int width, int height) : width(width), height(height), memory(std::size_t(width) * height) {}
    bool openDisplay(bool) override { return true; }
    void closeDisplay() override {}
    platform::GameDisplayProperties displayProperties() override {
        return {width, height, 2, 2 * width, 16, 0x80};
    }
    bool isDramBuffer() override { return true; }
    void *beginDraw() override { return memory.data(); }
    void endDraw() override {}
    void flush() override {}
    void suspend() override {}
    void resume() override {}
    bool openInput() override { return true; }
    void closeInput() override {}
    platform::GameKeyList defaultKeys(bool) override { return {}; }
    platform::RawFrameDescription rawFrame() override {
        return {0, 16, memory.data(), 2, 2 * width, width, height};
    }
    void *fixedPanelFrame() override { return nullptr; }
    int width, height;
    std::vector<std::uint16_t> memory;
};

// range(0): the orientation (0, 1, 2, 4); range(1): 1 for a doubling panel.
void presentFrame(benchmark::State &state) {
    const int orientation = int(state.range(0));
    const bool doubling = state.range(1) != 0;
    const bool quarter = orientation == 1 || orientation == 4;
    // Orientations 1 and 4 take a frame lying on its side, 320 x 240, while the panel below keeps
    // its upright shape.
    const int width = quarter ? 320 : 240, height = quarter ? 240 : 320;
    MemoryPanel panel(doubling ? 480 : 240, doubling ? 640 : 320);
    DisplayEnvironment env;
    env.osMajor = 5;
    env.orientation = orientation;
    // This copies the address of the panel's pixels, which stays valid because the vector is never
    // resized after construction.
    env.raw = panel.rawFrame();
    env.pixelDoubling = doubling;
    Display display(panel, env);
    display.openDisplay(true, false);
    std::vector<std::uint16_t> pixels(std::size_t(width) * height);
    // The multiplier is odd, so the low 16 bits run through all 65536 values before repeating: 0,
    // 40503, 15470 and so on.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint16_t(i * 40503u);
    const BackBufferView view{pixels.data(), width, height, width * 2};
    for (auto _ : state) {
        display.present(view);
        // Makes the compiler treat the panel as read, so the copy cannot be dropped as unused.
        benchmark::DoNotOptimize(panel.memory.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(presentFrame)
    ->ArgNames({"orientation", "doubled"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1});

} // namespace

BENCHMARK_MAIN();
