// No display: a virtual millisecond clock that moves by every sleep and by a fixed cost per presented
// frame, input from a script, and the screen written to PNG files at given times. The same build,
// script and seed give the same frames.
#include "platform/Backend.h"
#include "platform/ProcessChain.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/headless/Script.h"
#include "platform/png.h"
#include "platform/system.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace quillet::platform {

namespace {

std::function<void(std::uint32_t)> &clockListener() {
    static std::function<void(std::uint32_t)> listener;
    return listener;
}

// What presenting a frame costs on the virtual clock: a frame of an empty page on the handheld.
constexpr std::uint32_t kFrameCost = 4;
// Without --frames a run ends by itself: this long after the last input of its script, so that what
// that input started (a fade, a page switch) can finish...
constexpr std::uint32_t kAfterScript = 10000;
// ...and, without a script, after this much virtual time (five minutes of play), so that a run nobody
// watches never keeps a core busy for ever.
constexpr std::uint32_t kWithoutScript = 300000;

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(const PlatformOptions &options, const DeviceProfile &profile, Script script)
        : options(options), script(std::move(script)),
          glass(static_cast<std::size_t>(profile.screenWidth) *
                    static_cast<std::size_t>(profile.screenHeight),
                0),
          width(profile.screenWidth), height(profile.screenHeight) {
        for (const auto &[time, file] : options.shots)
            this->script.events.push_back({ScriptEvent::Kind::Shot, time, 0, 0, file});
        std::stable_sort(this->script.events.begin(), this->script.events.end(),
                         [](const ScriptEvent &a, const ScriptEvent &b) { return a.time < b.time; });
        if (options.frames < 0) {
            const bool scripted = !options.script.empty() || !options.shots.empty();
            const std::uint32_t last = this->script.events.empty() ? 0 : this->script.events.back().time;
            endAt = scripted ? last + kAfterScript : kWithoutScript;
            endNote = scripted ? "the script has no more input for process " +
                                     std::to_string(options.processIndex) + " after " + std::to_string(last) +
                                     " ms; closing the window"
                               : "a headless run without --frames or --script ends after " +
                                     std::to_string(kWithoutScript / 1000) +
                                     " s of virtual time; closing the "
                                     "window";
        }
    }

    ~HeadlessBackend() override {
        // A shot whose time the run never reached shows the last picture, so that a short run still
        // leaves the files it was asked for.
        for (std::size_t i = next; i < script.events.size(); ++i) {
            if (script.events[i].kind == ScriptEvent::Kind::Shot) {
                std::fprintf(stderr,
                             "quillet: the run ended at %u ms, before the shot at %u ms; writing %s\n", now,
                             script.events[i].time, script.events[i].file.c_str());
                shoot(script.events[i].file);
            }
        }
    }

    const char *name() const override { return "headless"; }
    std::uint32_t tickCount() override { return now; }

    void sleep(std::uint32_t milliseconds) override { advance(milliseconds); }

    void pollInput(InputSink &sink) override {
        // A process that has started the next page leaves the closing to that one.
        if (!hasSuccessor() && !closing) {
            if (endAt && now >= *endAt) {
                closing = true;
                std::fprintf(stderr, "quillet: %s\n", endNote.c_str());
                sink.closeRequest();
            } else if (options.frames >= 0 && now - lastShown >= kWithoutScript) {
                // --frames counts presented frames: a page that shows none would never reach them.
                closing = true;
                std::fprintf(stderr,
                             "quillet: no frame was shown for %u s of virtual time; closing the window\n",
                             kWithoutScript / 1000);
                sink.closeRequest();
            }
        }
        while (next < script.events.size() && script.events[next].time <= now) {
            const ScriptEvent &e = script.events[next++];
            switch (e.kind) {
            case ScriptEvent::Kind::Down:
                reportSinceLaunch("stylus down"); // where a tap that switches the page starts
                sink.stylus(MessageType::LeftDown, e.x, e.y);
                break;
            case ScriptEvent::Kind::Move:
                sink.stylus(MessageType::MouseMove, e.x, e.y);
                break;
            case ScriptEvent::Kind::Up:
                sink.stylus(MessageType::LeftUp, e.x, e.y);
                break;
            case ScriptEvent::Kind::KeyDown:
            case ScriptEvent::Kind::KeyUp:
                sink.key(e.kind == ScriptEvent::Kind::KeyDown, e.x);
                break;
            case ScriptEvent::Kind::Shot:
                shoot(e.file);
                break;
            case ScriptEvent::Kind::Quit:
                sink.closeRequest();
                break;
            case ScriptEvent::Kind::Rotate:
                sink.rotate(e.x);
                break;
            case ScriptEvent::Kind::Activate:
                sink.activation(e.x != 0);
                break;
            }
        }
    }

    void showScreen(const PixelBlock &screen) override {
        for (int y = 0; y < height && y < screen.height; ++y)
            std::memcpy(glass.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                        static_cast<const char *>(screen.pixels) + y * screen.pitch,
                        static_cast<std::size_t>(std::min(width, screen.width)) * 4);
        lastShown = now;
        advance(kFrameCost);
    }

    void screenResized(int w, int h) override {
        width = w;
        height = h;
        glass.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }

    MessageBoxAnswer messageBox(const std::u16string &text, const std::u16string &caption,
                                MessageBoxButtons buttons) override {
        std::fprintf(stderr, "[%s] %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
        if (script.holdBoxes) {
            // A user who walks away from the box: only a stop signal ends the process now.
            std::fflush(stderr);
            while (true)
                ::usleep(10000);
        }
        if (buttons == MessageBoxButtons::Ok)
            return MessageBoxAnswer::Ok;
        bool yes = true;
        if (answered < script.answers.size())
            yes = script.answers[answered++];
        std::fprintf(stderr, "[%s] answered %s\n", toUtf8(caption).c_str(), yes ? "Yes" : "No");
        return yes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
    }

    void raise() override {}
    void setTitle(const std::u16string &) override {}

    std::uint64_t availableMemory() override {
        if (options.freeMemory >= 0)
            return static_cast<std::uint64_t>(options.freeMemory);
        return hostAvailableMemory();
    }

    std::vector<std::string> inheritedArguments() const override {
        std::vector<std::string> a{"--headless",
                                   "--device",
                                   options.device,
                                   "--seed",
                                   std::to_string(options.seed),
                                   "--process-index",
                                   std::to_string(options.processIndex + 1)};
        if (!options.script.empty()) {
            a.push_back("--script");
            a.push_back(absoluteHostPath(options.script));
        }
        if (options.frames >= 0) {
            a.push_back("--frames");
            a.push_back(std::to_string(options.frames));
        }
        if (options.freeMemory >= 0) {
            a.push_back("--free-memory-kb");
            a.push_back(std::to_string(options.freeMemory / 1024));
        }
        return a;
    }

private:
    void advance(std::uint32_t milliseconds) {
        now += milliseconds;
        if (clockListener())
            clockListener()(now);
        // Shots are taken as the clock passes their time, of the picture on the glass at that moment.
        while (next < script.events.size() && script.events[next].time <= now &&
               script.events[next].kind == ScriptEvent::Kind::Shot)
            shoot(script.events[next++].file);
    }

    void shoot(const std::string &file) {
        if (!writePngFile(file, {glass.data(), width, height, width * 4, PixelFormat::Xrgb8888})) {
            std::fprintf(stderr, "quillet: cannot write the screenshot %s\n", file.c_str());
            reportOutputFailure();
        }
    }

    PlatformOptions options;
    Script script;
    std::size_t next = 0;
    std::size_t answered = 0;
    std::vector<std::uint32_t> glass;
    int width, height;
    std::uint32_t now = 0;
    std::optional<std::uint32_t> endAt; // when the run closes itself; none with --frames
    std::string endNote;
    std::uint32_t lastShown = 0;
    bool closing = false;
};

} // namespace

void setVirtualClockListener(std::function<void(std::uint32_t now)> listener) {
    clockListener() = std::move(listener);
}

std::unique_ptr<Backend> makeHeadlessBackend(const PlatformOptions &options, const DeviceProfile &profile,
                                             std::string &error) {
    Script script;
    if (!options.script.empty()) {
        FileFailure failure = FileFailure::None;
        const auto text = readInputFile(devicePath(options.script), failure);
        if (!text) {
            error = "cannot read the script " + options.script + ": " + toUtf8(describeFileFailure(failure));
            return nullptr;
        }
        auto parsed = parseScript(*text, options.processIndex, error);
        if (!parsed) {
            error = options.script + ": " + error;
            return nullptr;
        }
        script = std::move(*parsed);
    }
    // No sound device: the speaker mixes as the virtual clock moves.
    setDefaultAudioOutput(AudioOutput::Null);
    return std::make_unique<HeadlessBackend>(options, profile, std::move(script));
}

} // namespace quillet::platform
