#pragma once
// A real application on the headless window system for tests that need live pages: it runs in a
// folder of its own (so windows of tests running side by side never meet) and takes the window
// system down with it. Stylus and key messages go through the page window's own dispatch, the path
// a real tap or key press takes.

#include "framework/Application.h"
#include "framework/Canvas.h"
#include "platform/windows.h"
#include "support/TestPlatform.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillet::testing {

class HeadlessApplication {
public:
    HeadlessApplication() = default;
    HeadlessApplication(const HeadlessApplication &) = delete;
    HeadlessApplication &operator=(const HeadlessApplication &) = delete;
    ~HeadlessApplication() { stop(); }

    // The folder is BUILD/test-runtime/NAME-PID; a script, when given, is the headless input; the
    // arguments go to the platform ("--device keyboard").
    bool start(const std::string &name, const std::string &script = "",
               std::vector<std::string> arguments = {}) {
        folder = freshFolder(name);
        if (folder.empty())
            return false;
        useOwnFolders(folder);
        if (!script.empty()) {
            writeText(folder + "/script.txt", script);
            arguments.insert(arguments.end(), {"--script", folder + "/script.txt"});
        }
        if (!startHeadless(std::move(arguments)))
            return false;
        started = true;
        app = std::make_unique<Application>(u"Quillet", 0);
        return app->initialise();
    }
    void stop() {
        if (!started)
            return;
        app.reset();
        runState() = RunState();
        platform::stopPlatform();
        started = false;
    }
    template <typename Page> Page *add(std::unique_ptr<Page> page) {
        return static_cast<Page *>(Canvas::addToApplication(*app, std::move(page)));
    }

    std::string folder;
    std::unique_ptr<Application> app;

private:
    bool started = false;
};

inline bool sendStylus(const Canvas &page, platform::MessageType type, int x, int y,
                       std::uint32_t buttons = platform::kButtonLeft) {
    return platform::sendMessage({page.handle(), type, buttons, platform::packPoint(x, y)});
}

inline bool sendKey(const Canvas &page, bool down, int code) {
    return platform::sendMessage({page.handle(),
                                  down ? platform::MessageType::KeyDown : platform::MessageType::KeyUp,
                                  static_cast<std::uint32_t>(code), 0});
}

} // namespace quillet::testing
