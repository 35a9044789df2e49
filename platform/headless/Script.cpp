/*
 * Turns script text into the events and message box answers of one process. Each line is read word
 * by word, and a "process" line selects the section for the lines after it. Lines of other
 * sections are checked just as strictly and then dropped, so an error in any section fails the
 * parse for every process. Events are sorted by time at the end, while answers keep their file
 * order.
 */
#include "platform/headless/Script.h"

#include <algorithm>
#include <sstream>

namespace quillet::platform {

namespace {

// Reads the next word as a decimal number from lo to hi. Words without digits and values too large
// for long long make stoll throw, which counts as a failure. On failure value may already be
// changed, so it is to be used only after true.
bool readNumber(std::istringstream &in, long long &value, long long lo, long long hi) {
    std::string word;
    if (!(in >> word))
        return false;
    std::size_t used = 0;
    try {
        value = std::stoll(word, &used, 10);
    } catch (...) {
        return false;
    }
    // stoll stops at the first character that is no digit, so "12x" gives 12 with used at 2;
    // comparing with the word's length refuses it.
    return used == word.size() && value >= lo && value <= hi;
}

} // namespace

std::optional<Script> parseScript(const std::string &text, int processIndex, std::string &error) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int section = 1;
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF line, which would otherwise end up in the
        // error text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string word;
        // A # starts a comment only at the beginning of the line's first word; after an event it
        // is reported as an unexpected word.
        if (!(in >> word) || word[0] == '#')
            continue;
        auto fail = [&](const std::string &why) {
            error = "script line " + std::to_string(number) + ": " + why + ": " + line;
            return std::nullopt;
        };
        long long n = 0;
        if (word == "process") {
            if (!readNumber(in, n, 1, 1000000))
                return fail("'process' needs a number from 1");
            // Sections may come in any order and be resumed: a later "process 1" adds to the first
            // process again.
            section = static_cast<int>(n);
        } else if (word == "answer") {
            std::string answer;
            if (!(in >> answer) || (answer != "yes" && answer != "no" && answer != "never"))
                return fail("'answer' needs yes, no or never");
            // "never" is not queued with the answers; it sets one flag for the whole process, so
            // its place among the answer lines makes no difference.
            if (section == processIndex && answer == "never")
                script.holdBoxes = true;
            else if (section == processIndex)
                script.answers.push_back(answer == "yes");
        } else if (word == "at") {
            // The upper limit is the largest 32-bit value, so the cast below loses nothing.
            if (!readNumber(in, n, 0, 0xFFFFFFFFll))
                return fail("'at' needs a time in milliseconds");
            const auto time = static_cast<std::uint32_t>(n);
            std::string what;
            in >> what;
            // Events wait here until the whole line has been checked and its section compared.
            std::vector<ScriptEvent> made;
            long long x = 0, y = 0;
            auto point = [&]() {
                return readNumber(in, x, -32768, 32767) && readNumber(in, y, -32768, 32767);
            };
            if (what == "tap" || what == "down" || what == "move" || what == "up") {
                if (!point())
                    return fail("'" + what + "' needs X and Y");
                const int px = static_cast<int>(x), py = static_cast<int>(y);
                if (what == "tap") {
                    made.push_back({ScriptEvent::Kind::Down, time, px, py, {}});
                    made.push_back({ScriptEvent::Kind::Up, time, px, py, {}});
                } else {
                    const auto kind = what == "down"   ? ScriptEvent::Kind::Down
                                      : what == "move" ? ScriptEvent::Kind::Move
                                                       : ScriptEvent::Kind::Up;
                    made.push_back({kind, time, px, py, {}});
                }
            } else if (what == "key") {
                std::string direction;
                in >> direction;
                // Key codes are decimal: 0xC1 is written 193, and the word "0xC1" itself is
                // refused because the number ends at the x.
                if ((direction != "down" && direction != "up") || !readNumber(in, x, 0, 0xFFFF))
                    return fail("'key' needs down or up and a key code");
                made.push_back({direction == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp,
                                time,
                                static_cast<int>(x),
                                0,
                                {}});
            } else if (what == "shot") {
                std::string file;
                if (!(in >> file))
                    return fail("'shot' needs a file name");
                made.push_back({ScriptEvent::Kind::Shot, time, 0, 0, file});
            } else if (what == "rotate") {
                // 3 lies inside the range and has to be excluded separately.
                if (!readNumber(in, x, 0, 4) || x == 3)
                    return fail("'rotate' needs an orientation 0, 1, 2 or 4");
                made.push_back({ScriptEvent::Kind::Rotate, time, static_cast<int>(x), 0, {}});
            } else if (what == "activate" || what == "deactivate") {
                // Another program leaves the front, or comes to it.
                made.push_back({ScriptEvent::Kind::Activate, time, what == "activate" ? 1 : 0, 0, {}});
            } else if (what == "quit") {
                made.push_back({ScriptEvent::Kind::Quit, time, 0, 0, {}});
            } else {
                return fail("unknown event '" + what + "'");
            }
            // File names are single words, so a shot name containing a space is refused here.
            std::string extra;
            if (in >> extra)
                return fail("unexpected '" + extra + "'");
            if (section == processIndex)
                script.events.insert(script.events.end(), made.begin(), made.end());
        } else {
            return fail("unknown line");
        }
    }
    // The sort must be stable: a tap's Down and Up carry the same time, and the Up must not come
    // first.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent &a, const ScriptEvent &b) { return a.time < b.time; });
    return script;
}

} // namespace quillet::platform
