#pragma once
// The run's event log (--events FILE): one line per game event, appended by every process of a run,
// for tests and for players' bug reports. A line is the event's name, then key=value words separated by
// single blanks; no value holds a blank.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::platform {

// One line being put together: EventLine("turn").add("hole", 3).add("x", 1.5f) gives
// "turn hole=3 x=1.500". Blanks in a text value become "_", so a line always splits into its words.
class EventLine {
public:
    explicit EventLine(std::string_view name) : text(name) {}
    EventLine &add(std::string_view key, std::string_view value);
    EventLine &add(std::string_view key, const char *value) { return add(key, std::string_view(value)); }
    EventLine &add(std::string_view key, std::u16string_view value);
    EventLine &add(std::string_view key, std::int64_t value);
    EventLine &add(std::string_view key, int value) { return add(key, static_cast<std::int64_t>(value)); }
    EventLine &add(std::string_view key, float value); // three decimals
    const std::string &str() const { return text; }

private:
    std::string text;
};

// Whether this run keeps an event log: callers may skip building lines when it does not.
bool eventLogEnabled();
// Appends the line to the log, if the run keeps one. Each line goes out in one write to a file opened
// for appending, so lines of processes that overlap at a page switch never interleave.
void logEvent(const EventLine &line);

} // namespace quillet::platform
