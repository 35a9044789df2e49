/*
 * Puts together event lines word by word and appends them to the log file named in the platform
 * options. The file is opened and closed again for each line, so no descriptor is kept between
 * calls.
 */
#include "platform/EventLog.h"

#include "platform/Backend.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace quillet::platform {

namespace {

// Only the value has its blanks replaced; the key goes in as given, so callers must pass one
// without blanks. A value "two words" under key "a" adds " a=two_words".
void appendWord(std::string &text, std::string_view key, std::string_view value) {
    text += ' ';
    text += key;
    text += '=';
    for (char c : value)
        text += (c == ' ' || c == '\t' || c == '\n' || c == '\r') ? '_' : c;
}

} // namespace

EventLine &EventLine::add(std::string_view key, std::string_view value) {
    appendWord(text, key, value);
    return *this;
}

EventLine &EventLine::add(std::string_view key, std::u16string_view value) {
    appendWord(text, key, toUtf8(value));
    return *this;
}

EventLine &EventLine::add(std::string_view key, std::int64_t value) {
    appendWord(text, key, std::to_string(value));
    return *this;
}

EventLine &EventLine::add(std::string_view key, float value) {
    char number[64];
    std::snprintf(number, sizeof number, "%.3f", static_cast<double>(value));
    appendWord(text, key, number);
    return *this;
}

bool eventLogEnabled() {
    return !platformOptions().events.empty();
}

void logEvent(const EventLine &line) {
    const std::string &path = platformOptions().events;
    if (path.empty())
        return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "EVENTS: cannot append to %s\n", path.c_str());
        reportOutputFailure();
        return;
    }
    // The newline joins the text before the write, so line and ending go out together.
    const std::string out = line.str() + "\n";
    // A short write counts as a failure too; the rest is not retried.
    if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
        std::fprintf(stderr, "EVENTS: cannot append to %s\n", path.c_str());
        reportOutputFailure();
    }
    ::close(fd);
}

} // namespace quillet::platform
