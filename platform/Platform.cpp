// Choosing and starting a backend, and the system services that go through it.
#include "platform/Backend.h"
#include "platform/ProcessChain.h"
#include "platform/WindowSystem.h"
#include "platform/files.h"
#include "platform/system.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace quillet::platform {

namespace {

// Null until startPlatform succeeds and again after stopPlatform; the services below test it to
// choose between the backend and the host.
std::unique_ptr<Backend> gBackend;
// Kept after stopPlatform, so the event log's path still reaches processes started later.
PlatformOptions gOptions;
std::vector<std::string> gCarried;      // the program's own arguments that later processes get too
std::atomic<bool> gOutputFailed{false}; // set by the sound thread too

bool readInt(const std::string &text, std::int64_t &value) {
    // An empty text has to be refused here: strtoll would read nothing, leave end at the
    // terminator and pass it as 0.
    if (text.empty())
        return false;
    char *end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Anything left after the digits refuses the text, so "12x" is no number. One too large for
    // long long comes back as the largest value, which the callers' upper limit then refuses.
    if (*end != '\0')
        return false;
    value = v;
    return true;
}

// Stands in for a backend before the platform starts, so that the clock works in every program.
class HostClock {
public:
    // Counts from the first call, which therefore gives about 0. The cut to 32 bits makes the
    // count start over after 2^32 ms, about 49.7 days.
    static std::uint32_t ticks() {
        static const auto start = std::chrono::steady_clock::now();
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    }
};

} // namespace

const char *platformUsage() {
    return "platform options:\n"
           "  --headless            no display: virtual clock, scripted input, PNG frames\n"
           "  --device NAME         pocketpc (default), landscape, square, vga, vga-hires, wvga, keyboard,\n"
           "                        keypad, rotated90, rotated180, rotated270, landscape-panel, h38, "
           "ppc2003\n"
           "  --zoom N              window zoom 1-3 (default: the largest that fits)\n"
           "  --script FILE         headless input: 'at MS tap X Y', 'at MS down|move|up X Y',\n"
           "                        'at MS key down|up CODE', 'at MS shot FILE.png', 'at MS quit',\n"
           "                        'at MS rotate 0|1|2|4',\n"
           "                        'at MS deactivate|activate', 'answer yes|no|never' (never: the\n"
           "                        boxes stay open),\n"
           "                        'process N' (the lines below it are for the N-th process of a run)\n"
           "  --frames N            close the window after N presented frames, in every process of the\n"
           "                        run; without it a headless process closes 10 s (virtual) after the\n"
           "                        last line of its script, or after 5 min without a script\n"
           "  --shot-at MS FILE     headless: write the screen at MS milliseconds to FILE (PNG)\n"
           "  --seed N              headless: seed of the random generator (default 1)\n"
           "  --free-memory MB      headless: free memory the device reports\n"
           "  --audio-out FILE      write everything the speaker mixes to FILE (WAV, 44.1 kHz stereo);\n"
           "                        headless, the mix follows the virtual clock\n"
           "  --events FILE         append a line to FILE for every game event, from every process of\n"
           "                        the run (for tests and bug reports)\n"
           "keys: arrows = direction pad, Return = Enter (13), Space (32), Delete, End, Home, Page Up,\n"
           "  Page Down, Insert, Tab, letters and digits by their codes; Right Ctrl = Action (134);\n"
           "  F1, F2, F3, F4 = application buttons A, B, C, Start; left mouse button = stylus\n";
}

// Compares whole words, so "--zoom=2" is not one of them. The list holds the same options as the
// branches of parsePlatformOptions; one added there has to be added here too.
bool isPlatformOption(const std::string &option) {
    static const char *const known[] = {"--headless",    "--device",         "--zoom",      "--script",
                                        "--seed",        "--frames",         "--shot-at",   "--process-index",
                                        "--free-memory", "--free-memory-kb", "--audio-out", "--events"};
    for (const char *k : known)
        if (option == k)
            return true;
    return false;
}

// Starts from default options and goes through the arguments once, left to right. Words it does
// not know are kept in `rest` in their order and are no error. On false, error is set and options
// holds what was read up to that point.
bool parsePlatformOptions(const std::vector<std::string> &arguments, PlatformOptions &options,
                          std::string &error) {
    options = PlatformOptions();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &a = arguments[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read it as an option: "--script --headless" takes "--headless" as the script's name.
        auto value = [&](std::string &out) {
            if (i + 1 >= arguments.size()) {
                error = a + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        // Both limits are allowed values: with 1 and 3, "3" passes and "4" is refused with a
        // message naming the range.
        auto number = [&](std::int64_t &out, std::int64_t lo, std::int64_t hi) {
            std::string text;
            if (!value(text))
                return false;
            if (!readInt(text, out) || out < lo || out > hi) {
                error = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not '" + text + "'";
                return false;
            }
            return true;
        };
        std::int64_t n = 0;
        if (a == "--headless")
            options.headless = true;
        else if (a == "--device") {
            if (!value(options.device))
                return false;
            if (!findDeviceProfile(options.device)) {
                error = "unknown device '" + options.device + "' (see --help)";
                return false;
            }
        } else if (a == "--zoom") {
            if (!number(n, 1, 3))
                return false;
            options.zoom = static_cast<int>(n);
        } else if (a == "--script") {
            if (!value(options.script))
                return false;
        } else if (a == "--seed") {
            if (!number(n, 0, 0xFFFFFFFFll))
                return false;
            options.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--frames") {
            if (!number(n, 0, 1ll << 40))
                return false;
            options.frames = n;
        } else if (a == "--shot-at") {
            std::string file;
            // The order of the two calls is the order on the command line, since each takes the
            // next argument: first the time, then the file. The option may be repeated; each one
            // adds a shot.
            if (!number(n, 0, 0xFFFFFFFFll) || !value(file))
                return false;
            options.shots.emplace_back(static_cast<std::uint32_t>(n), file);
        } else if (a == "--process-index") {
            if (!number(n, 1, 1000000))
                return false;
            options.processIndex = static_cast<int>(n);
        } else if (a == "--free-memory") {
            if (!number(n, 0, 1ll << 20))
                return false;
            // Megabytes to bytes: 64 becomes 67108864. This and --free-memory-kb set the same
            // field, so the later one on the command line counts.
            options.freeMemory = n * 1048576;
        } else if (a == "--audio-out") {
            if (!value(options.audioOut))
                return false;
        } else if (a == "--events") {
            if (!value(options.events))
                return false;
            // Later processes get this path through ownProcessArguments; a relative one would be
            // looked up from whatever folder they run in.
            options.events = absoluteHostPath(options.events);
        } else if (a == "--free-memory-kb") {
            if (!number(n, 0, 1ll << 30))
                return false;
            options.freeMemory = n * 1024;
        } else
            options.rest.push_back(a);
    }
    return true;
}

bool checkOptionFiles(const PlatformOptions &options, std::string &error) {
    // A FIFO or a device would never end, a folder would pass for an empty script.
    FileFailure failure = FileFailure::None;
    // The stream is dropped as soon as it has opened; this only finds out early whether the script
    // can be read. An empty name means there is no script.
    if (!options.script.empty() && !FileStream::open(devicePath(options.script), "rb", &failure)) {
        error = "cannot read the script " + options.script + ": " + toUtf8(describeFileFailure(failure));
        return false;
    }
    return true;
}

// Replaces whatever backend was running. The old one is stopped before anything is checked, so
// after a false result no backend runs, and calls such as tickCount go to the host again.
bool startPlatform(const PlatformOptions &options, std::string &error) {
    stopPlatform();
    const auto profile = findDeviceProfile(options.device);
    if (!profile) {
        error = "unknown device '" + options.device + "'";
        return false;
    }
    // Copied before the backend is made: when that fails, platformOptions() already gives the new
    // options although platformStarted() is false.
    gOptions = options;
    gBackend = options.headless ? makeHeadlessBackend(options, *profile, error)
                                : makeSdlBackend(options, *profile, error);
    if (!gBackend)
        return false;
    // Only once there is a backend does the window system take the profile's sizes; the display's
    // turn comes after that, on top of the new sizes.
    resetWindowSystem(profile->screenWidth, profile->screenHeight, profile->frameBufferWidth,
                      profile->frameBufferHeight, profile->panelMounting);
    if (profile->orientation != 0)
        setDisplayOrientation(profile->orientation);
    // Makes a run's std::rand sequence repeatable: the same seed gives the same numbers to the
    // same calls.
    std::srand(options.seed);
    return true;
}

// May be called when nothing runs, as startPlatform does on a first start. The window system goes
// back to an unturned 240 x 320 screen while the old backend still exists.
void stopPlatform() {
    resetWindowSystem(240, 320, 240, 320, 0);
    gBackend.reset();
}

void reportOutputFailure() {
    gOutputFailed = true;
}

bool outputFailed() {
    return gOutputFailed;
}

bool platformStarted() {
    return gBackend != nullptr;
}
// Needs a running backend: the pointer is followed without a test, so callers that may run before
// startPlatform have to ask platformStarted() first.
Backend &backend() {
    return *gBackend;
}
const PlatformOptions &platformOptions() {
    return gOptions;
}

// --- system services --------------------------------------------------------------------------------
std::uint32_t tickCount() {
    // Nothing here carries the host clock's count over to the backend, so a time taken before the
    // start should not be compared with one taken after it.
    return gBackend ? gBackend->tickCount() : HostClock::ticks();
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    if (gBackend)
        gBackend->sleep(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void resetIdleTimer() {
    // A desktop does not dim a window that has the keyboard; nothing to do on the host.
}

std::string ownExecutable() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator, so the length has to come from its result. A failure gives an
    // empty path.
    return std::string(buffer, static_cast<std::size_t>(n));
}

// The false means that PATH is not searched, so the first argument has to be the program's path.
// The new process is not recorded as a successor: stop signals are not passed on to it and
// waitForSuccessor does not wait for it.
int spawnProcess(const std::vector<std::string> &arguments) {
    return spawnWithOpenSignals(arguments, false);
}

// Replaces the earlier list rather than adding to it.
void setCarriedArguments(std::vector<std::string> arguments) {
    gCarried = std::move(arguments);
}

// Puts the command line together from the general to the particular: the program, what the backend
// hands on, the event log, the carried arguments, then the caller's. For an option with a single
// value the parser keeps the last one, so a caller's argument wins over an inherited one.
std::vector<std::string> ownProcessArguments(const std::vector<std::string> &arguments) {
    std::vector<std::string> all{ownExecutable()};
    if (gBackend)
        for (auto &a : gBackend->inheritedArguments())
            all.push_back(a);
    // The event log is the whole run's, whichever backend runs it.
    if (!gOptions.events.empty()) {
        all.push_back("--events");
        all.push_back(gOptions.events);
    }
    all.insert(all.end(), gCarried.begin(), gCarried.end());
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

// Gives -1 while an earlier successor has not been waited for, because startSuccessor allows one
// at a time.
int startOwnProcess(const std::vector<std::string> &arguments) {
    return startSuccessor(ownProcessArguments(arguments));
}

std::uint64_t availablePhysicalMemory() {
    return gBackend ? gBackend->availableMemory() : hostAvailableMemory();
}

// An amount that cannot be found out is given as 0, which callers cannot tell from no free memory.
std::uint64_t hostAvailableMemory() {
    return availableMemory().value_or(0);
}

} // namespace quillet::platform
