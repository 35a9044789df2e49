/*
 * Answers questions about the host from environment variables, the /proc files and a few system
 * calls. Paths are turned into the device's form before they leave. The arguments are those
 * setCommandLine recorded, or else those the kernel keeps. Where the host gives no answer, the
 * result is an empty string, no value or a fixed fallback.
 */
#include "platform/system.h"

#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace quillet::platform {

// --- command line, program path, folders, memory ---------------------------------------------

namespace {

// The optional tells "not recorded" from "recorded, but without arguments"; only the first sends
// commandArguments to /proc.
std::optional<std::vector<std::u16string>> &recordedArguments() {
    static std::optional<std::vector<std::u16string>> arguments;
    return arguments;
}

// Stops at one character, so the root "\" stays whole.
std::u16string withoutTrailingSeparators(std::u16string folder) {
    while (folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/'))
        folder.pop_back();
    return folder;
}

// An unset variable, an empty one and one that names no folder give the same empty string, so
// callers need one test before their fallback.
std::u16string folderFromEnvironment(const char *name) {
    const char *value = std::getenv(name);
    if (!value || !*value)
        return {};
    const std::u16string folder = withoutTrailingSeparators(devicePath(value));
    return isFolder(folder) ? folder : std::u16string();
}

} // namespace

void setCommandLine(int argc, const char *const *argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(fromUtf8(argv[i]));
    recordedArguments() = std::move(arguments);
}

std::vector<std::u16string> commandArguments() {
    if (recordedArguments())
        return *recordedArguments();
    // The kernel ends each argument with a zero byte. "quillet", 0, "-x", 0 gives "quillet",
    // dropped as the first, then "-x"; start is then 11, the size, and the loop ends. An empty
    // argument is kept.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> arguments;
    size_t start = 0;
    bool first = true;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        if (!first)
            arguments.push_back(fromUtf8(std::string_view(all).substr(start, end - start)));
        first = false;
        start = end + 1;
    }
    return arguments;
}

std::u16string commandLine() {
    std::u16string line;
    for (const auto &argument : commandArguments()) {
        if (!line.empty())
            line += u' ';
        line += argument;
    }
    return line;
}

std::u16string programPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path without a word, so a result that fills the buffer is refused.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return {};
    return devicePath(std::string_view(buffer, static_cast<size_t>(length)));
}

std::u16string temporaryFolder() {
    std::u16string folder = folderFromEnvironment("TMPDIR");
    return folder.empty() ? u"\\tmp" : folder;
}

std::u16string documentsFolder() {
    std::u16string folder = folderFromEnvironment("XDG_DOCUMENTS_DIR");
    if (!folder.empty())
        return folder;
    const std::u16string home = folderFromEnvironment("HOME");
    if (home.empty())
        return {};
    const std::u16string documents = home + u"\\Documents";
    return isFolder(documents) ? documents : home;
}

std::optional<uint64_t> availableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        // Position 0 limits rfind to the start of the line. The label has 13 characters, so
        // "MemAvailable: 2048 kB" leaves " 2048 kB" and gives 2097152 bytes.
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        uint64_t kilobytes = 0;
        std::string unit;
        if (fields >> kilobytes >> unit && unit == "kB")
            return kilobytes * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

int64_t currentProcessId() {
    return static_cast<int64_t>(getpid());
}

int64_t currentUserId() {
    return static_cast<int64_t>(geteuid());
}

bool isProcessRunning(int64_t id) {
    // kill takes 0 and negative ids as process groups, and larger ones would not survive the cast.
    if (id <= 0 || id > static_cast<int64_t>(INT_MAX))
        return false;
    // Signal 0 sends nothing and only tests the id; EPERM means that the process exists but
    // belongs to another user.
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

std::optional<double> millisecondsSinceLaunch() {
    const char *launched = std::getenv("QUILLET_LAUNCHED_AT_NS");
    if (!launched || !*launched)
        return std::nullopt;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Subtracted as whole numbers, because a double cannot hold today's time in nanoseconds
    // exactly.
    const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return static_cast<double>(nowNs - std::atoll(launched)) / 1e6;
}

} // namespace quillet::platform
