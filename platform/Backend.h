#pragma once
// What a backend supplies under platform/windows.h: a clock, the glass the screen is shown on, the
// input of the user and the system's modal box. Everything else (windows, queue, focus, the registry
// of windows across processes) is shared by both backends.

#include "platform/device.h"
#include "platform/windows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillet::platform {

// The panel's memory as it stands, for a backend that shows it on the glass itself.
struct PanelFrame {
    const std::uint16_t *pixels = nullptr; // RGB565
    int width = 0, height = 0;             // panel pixels
    int pitch = 0;                         // bytes per row
    int turn = 0;                          // from the glass the user sees to the panel (0, 1, 2 or 4)
    int glassWidth = 0, glassHeight = 0;   // the screen's size in its current orientation
};

// Where a backend delivers input, in screen pixels of the handheld.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void stylus(MessageType type, int x, int y) = 0; // LeftDown, MouseMove or LeftUp
    virtual void hover(int x, int y) = 0;                    // a mouse pointer moving without a press
    virtual void key(bool down, int code) = 0;
    virtual void closeRequest() = 0;          // the user closed the window
    virtual void activation(bool active) = 0; // another program came to the front, or left it
    virtual void rotate(int orientation) = 0; // the user turned the screen
};

// Where the backends' input goes: the user's stylus and keys become messages of the window under the
// pen or with the focus. A robot player feeds its presses here too, so they travel the same way.
InputSink &systemInput();

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char *name() const = 0;
    virtual std::uint32_t tickCount() = 0;
    virtual void sleep(std::uint32_t milliseconds) = 0;
    // Delivers the input that arrived since the last call.
    virtual void pollInput(InputSink &sink) = 0;
    // The screen (32-bit, the profile's size) has a new picture.
    virtual void showScreen(const PixelBlock &screen) = 0;
    // Shows the panel's memory on the glass, turned upright; false when the backend cannot, and the
    // panel is then widened into the screen and shown with showScreen.
    virtual bool showPanel(const PanelFrame &) { return false; }
    // The screen was turned: it now has this size.
    virtual void screenResized(int width, int height) = 0;
    virtual MessageBoxAnswer messageBox(const std::u16string &text, const std::u16string &caption,
                                        MessageBoxButtons buttons) = 0;
    virtual void raise() = 0;
    // Shows the cursor shape over the window; nothing where there is no pointer to show.
    virtual void setCursor(CursorShape) {}
    virtual void setTitle(const std::u16string &title) = 0;
    virtual std::uint64_t availableMemory() = 0;
    // Options a process started by this one must get so that it runs the same way.
    virtual std::vector<std::string> inheritedArguments() const = 0;
};

struct PlatformOptions {
    bool headless = false;
    std::string device = "pocketpc";
    int zoom = 0; // 0: the largest that fits, at most 3
    std::string script;
    std::uint32_t seed = 1;
    std::int64_t frames = -1; // presented frames before the window is closed; -1 for no limit
    std::vector<std::pair<std::uint32_t, std::string>> shots; // (time, file)
    int processIndex = 1;          // which process of a run this is (1 for the first)
    std::int64_t freeMemory = -1;  // bytes the headless device reports free; -1: the host's
    std::string audioOut;          // a WAV file that gets everything the speaker mixed; empty for none
    std::string events;            // the event log every process of a run appends to; empty for none
    std::vector<std::string> rest; // arguments that are not the platform's
};

// Whether an option (such as "--headless") is one of the platform's.
bool isPlatformOption(const std::string &option);
// Reads the platform's options out of the command line; false with error set for a malformed one.
bool parsePlatformOptions(const std::vector<std::string> &arguments, PlatformOptions &options,
                          std::string &error);
// Whether the files the options name for reading can be read (the script must be a regular file of
// at most kMaxInputFileBytes); false with error naming the file and what is wrong with it.
bool checkOptionFiles(const PlatformOptions &options, std::string &error);
// Opens the chosen backend for the chosen device profile. false with error set when it cannot (for
// example no display without --headless).
bool startPlatform(const PlatformOptions &options, std::string &error);
// Arguments of the program's own (not the platform's) that every later process of the run is started
// with, like the platform's --frames: the robot player's options, for example.
void setCarriedArguments(std::vector<std::string> arguments);
// Closes windows' registry entries and the backend.
void stopPlatform();
bool platformStarted();
Backend &backend();
const PlatformOptions &platformOptions();
// Free physical memory of the host in bytes.
std::uint64_t hostAvailableMemory();
// The usage lines of the platform's options and key mapping, for --help.
const char *platformUsage();

// Told the headless clock's new time whenever it moves (so that sound is mixed as the clock advances);
// an empty function stops it. The sdl backend's clock is the host's and tells nobody.
void setVirtualClockListener(std::function<void(std::uint32_t now)> listener);

// A start-up benchmark sets QUILLET_LAUNCHED_AT_NS to the wall clock just before it starts us: with
// it, "EVENT after X ms" on stderr tells the time of an event since then (the first frame, a tap).
void reportSinceLaunch(const char *event);

std::unique_ptr<Backend> makeHeadlessBackend(const PlatformOptions &options, const DeviceProfile &profile,
                                             std::string &error);
std::unique_ptr<Backend> makeSdlBackend(const PlatformOptions &options, const DeviceProfile &profile,
                                        std::string &error);

} // namespace quillet::platform
