#pragma once
// The input of a headless run: timed stylus, key, screenshot and quit events, answers for the
// system's modal boxes, and sections that address the n-th process of a run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Shot, Quit, Rotate, Activate } kind = Kind::Quit;
    std::uint32_t time = 0;
    int x = 0, y = 0; // stylus point, or the key code, orientation or activation flag in x
    std::string file;
};

struct Script {
    std::vector<ScriptEvent> events; // in time order, lines of one time in file order
    std::vector<bool> answers;       // yes (true) or no, for successive message boxes
    bool holdBoxes = false;          // "answer never": message boxes stay open, nobody answers them
};

// Reads the lines meant for the given process (1 for the first). Lines before any "process N" line
// belong to the first process. Returns none with error naming the line of a malformed one.
std::optional<Script> parseScript(const std::string &text, int processIndex, std::string &error);

} // namespace quillet::platform
