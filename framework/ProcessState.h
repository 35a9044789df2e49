#pragma once
// Every piece of state the process keeps outside its objects, in one list: what one page, test or
// start-up step leaves behind for the next. Each entry can describe itself (so that a change shows)
// and be put back to how a fresh process has it.
//
// Not in the list, because looking at them would create them: the program's speaker and display
// (devices/ProgramDevices, devices/Display), which open platform resources when first used, and the key
// icons of the sprite scenes, which only start-up loads.

#include <string>
#include <vector>

namespace quillet {

struct ProcessStateEntry {
    const char *name;
    std::string (*describe)();
    void (*reset)();
};

// resource files, screen scale, index hints, pipeline factory, page speaker, language table, run state,
// user message hooks, random state.
const std::vector<ProcessStateEntry> &processState();

// One line per entry, "name: description".
std::string describeProcessState();

// Puts every entry back as a fresh process has it; the pipeline factory stays as installed.
void resetProcessState();

} // namespace quillet
