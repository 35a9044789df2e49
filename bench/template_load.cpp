// Building a page from a template of many keys, the whole way from the file on disk: one list of
// sprites in a container, checkbox groups that only hold values, and comments. Reported as time per
// key, so a load that grows faster than the file shows as a rising number from 10k to 1M keys.
#include "framework/Canvas.h"
#include "framework/TemplateLoader.h"
#include "platform/files.h"
#include "resources/UserMessages.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class BenchPage : public quillet::Canvas {
public:
    BenchPage() : Canvas(u"bench", false) {}
};

std::string manyKeys(int keys) {
    std::string text = "scene=type:SceneSprite, width:240, height:320\n";
    for (int i = 1; i < keys; ++i) {
        const std::string n = std::to_string(i);
        if (i % 10 == 0)
            text += "btn" + n + "=type:Sprite, container:scene, x:" + std::to_string(i % 200) +
                    ", y:8, width:10, height:10\n";
        else if (i % 10 == 5)
            text += "# group " + n + "\ngrp" + n + "=GUIType:checkboxGroup, selected:0\n";
        else
            text += "value" + n + "=GUIType:checkboxGroup, selected:" + std::to_string(i % 3) + "\n";
    }
    return text;
}

// A scratch folder for the template and the user's data, removed at the end.
struct Scratch {
    std::filesystem::path root;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        setenv("QUILLET_DATA_DIR", (root / "data").c_str(), 1);
        setenv("QUILLET_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

// Every key a scene of its own, each sprite placed in the latest: a page that looks scenes up in a
// list of them pays for every earlier scene on each line.
std::string manyScenes(int keys) {
    std::string text;
    for (int i = 0; i < keys; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2 == 0)
            text += "scene" + n + "=type:SceneSprite, width:10, height:10\n";
        else
            text +=
                "btn" + n + "=type:Sprite, container:scene" + std::to_string(i - 1) + ", width:1, height:1\n";
    }
    return text;
}

void loadTemplateOf(benchmark::State &state, std::string (*generate)(int)) {
    quillet::setUserMessageHook([](std::u16string_view, std::u16string_view, quillet::MessageIcon) {});
    const Scratch scratch;
    const int keys = int(state.range(0));
    std::ofstream(scratch.root / "page.properties", std::ios::binary) << generate(keys);
    const std::u16string folder = quillet::platform::devicePath(scratch.root.string()) + u"\\";
    for (auto _ : state) {
        BenchPage page;
        const bool loaded =
            quillet::loadTemplateObjects(page, folder, u"page.properties", false, true, 240, 320);
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["per_key"] = benchmark::Counter(
        double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(loadTemplateOf, manyKeys, manyKeys)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadTemplateOf, manyScenes, manyScenes)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
