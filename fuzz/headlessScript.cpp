// Feeds arbitrary text to the headless script reader: it must read or refuse with a reason, and what
// it reads must be in time order.
#include "platform/headless/Script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string error;
    for (int process = 1; process <= 2; ++process) {
        const auto script = quillet::platform::parseScript(text, process, error);
        if (!script) {
            if (error.empty())
                __builtin_trap();
            continue;
        }
        for (std::size_t i = 1; i < script->events.size(); ++i)
            if (script->events[i].time < script->events[i - 1].time)
                __builtin_trap();
    }
    return 0;
}
