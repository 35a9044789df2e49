// Loading a page template of 2,000 lines: objects with value lists, references, comments and blank
// lines, the mix a real template has. Reported as bytes of the file per second.
#include "framework/PropertyTable.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string generatedTemplate(int lines) {
    std::string text;
    for (int i = 0, written = 0; written < lines; ++i, ++written) {
        const std::string n = std::to_string(i);
        switch (i % 10) {
        case 0:
            text += "# section " + n + ": controls of the page\n";
            break;
        case 1:
            text += "\n";
            break;
        case 2:
            text += "prefix" + n + "=btn\n";
            break;
        case 3:
            text += "{prefix" + std::to_string(i - 1) + "}Ok" + n + " = GUIType:button, x:" + n +
                    ", y:24, image:btnOk.gif  // the OK button\n";
            break;
        case 4:
            text += "txtTitle" + n + "=GUIType:text, text:Hello, world, font:Tahoma, color:(255;255;0)\n";
            break;
        case 5:
            text += "sptWind" + n + "=GUIType:sprite, image:wind.gif, frames:8, \\\n    delay:100, loop:1\n";
            ++written; // a continued line takes two
            break;
        default:
            text +=
                "chkOption" + n + "=GUIType:checkboxGroup, selected:0, items:a;b;c, rect:(10;20;100;16)\n";
            break;
        }
    }
    return text;
}

void loadTemplate(benchmark::State &state) {
    const std::string bytes = generatedTemplate(2000);
    for (auto _ : state) {
        // The whole way from the file's bytes: widening to 16-bit text, then the table.
        const std::u16string text = quillet::platform::fromUtf8(bytes);
        quillet::PropertyTable table;
        table.loadText(text);
        benchmark::DoNotOptimize(table.objectCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["lines"] = 2000;
}
BENCHMARK(loadTemplate)->Unit(benchmark::kMicrosecond);

// The table alone, from text already widened: how much of the above is the parser.
void parseTemplateText(benchmark::State &state) {
    const std::string bytes = generatedTemplate(2000);
    const std::u16string text = quillet::platform::fromUtf8(bytes);
    for (auto _ : state) {
        quillet::PropertyTable table;
        table.loadText(text);
        benchmark::DoNotOptimize(table.objectCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(parseTemplateText)->Unit(benchmark::kMicrosecond);

// Keys of 64 characters that differ only between the characters a hash sampling every other one
// would look at: a table that trusts such a hash puts them all in one chain.
void loadKeysAlikeWhereSampled(benchmark::State &state) {
    const int keys = int(state.range(0));
    std::u16string text;
    for (int i = 0; i < keys; ++i) {
        std::u16string key(64, u'k');
        for (int n = i, at = 1; n > 0; n /= 10, at += 2)
            key[size_t(at)] = char16_t(u'0' + n % 10);
        text += key + u"=1\n";
    }
    for (auto _ : state) {
        quillet::PropertyTable table;
        table.loadText(text, nullptr, false, true);
        benchmark::DoNotOptimize(table.objectCount());
    }
    state.counters["per_key"] = benchmark::Counter(
        double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(loadKeysAlikeWhereSampled)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
