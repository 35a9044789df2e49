/*
 * Checks free memory, brings up the top-level window and runs the loop that drives the program.
 * Work supplied from elsewhere is called through the services functions and skipped where one is
 * empty, so they have to be set before initialise runs. The loop takes waiting messages first and
 * gives a frame to the handler in the shared run state only when there are none. A quit message
 * ends it, and the shut-down services follow.
 */
#include "framework/Application.h"

#include "framework/DeviceInfo.h"
#include "platform/files.h"
#include "platform/system.h"
#include "resources/UserMessages.h"

#include <cstdio>

namespace quillet {

using platform::MessageBoxAnswer;

namespace {

std::string programFileName() {
    const std::string path = platform::ownExecutable();
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Calling an empty std::function throws, so a service nobody supplied is passed over here.
void call(const std::function<void()> &f) {
    if (f)
        f();
}

} // namespace

MessageBoxAnswer checkMemory(Window *, float neededMegabytes) {
    const float freeMegabytes = static_cast<float>(platform::availablePhysicalMemory()) / 1048576.0f;
    // Equal amounts pass: 67108864 free bytes give 64.0, which is enough for a need of 64.
    if (!(freeMegabytes < neededMegabytes))
        return MessageBoxAnswer::Yes;
    char text[512];
    std::snprintf(
        text, sizeof text,
        "'%s' needs %.1fMB memory. Free memory is now %.1fMB.\nSystem will adjust memory distribution to "
        "meet this requirement.\nIngore this warning and continue?",
        programFileName().c_str(), static_cast<double>(neededMegabytes), static_cast<double>(freeMegabytes));
    return askUser(platform::fromUtf8(text), u"Memory Warning") ? MessageBoxAnswer::Yes
                                                                : MessageBoxAnswer::No;
}

Application::Application(std::u16string title, int instance) : Window(std::move(title)), instance(instance) {
    style = platform::kStyleVisible;
}

Application::~Application() = default;

bool Application::initialise() {
    platform::fullScreen(0x2A);
    call(services.prepareExtractionFolder);
    const DeviceInfo &device = detectDevice();
    RunState &run = runState();
    // The sizes go into the run state before the scale service runs and before the window position
    // is worked out from them.
    run.screenWidth = device.screenWidth;
    run.screenHeight = device.screenHeight;
    run.savedOrientation = device.savedOrientation;
    call(services.computeScreenScale);
    call(services.startSound);
    // Half of what is left over goes on each side: an 800 wide screen and a 640 wide window give x
    // = 80.
    const int x = (platform::screenWidth() - run.screenWidth) / 2;
    const int y = (platform::screenHeight() - run.screenHeight) / 2;
    if (!create(x, y, run.screenWidth, run.screenHeight) || !platform::isWindow(handle()))
        return false;
    show(true);
    update();
    return true;
}

int Application::runMainLoop(platform::WindowHandle window) {
    platform::setForegroundWindow(window);
    int exitValue = 0;
    platform::Message message;
    while (true) {
        if (platform::peekMessage(message)) {
            if (message.type == platform::MessageType::Quit) {
                exitValue = static_cast<int>(message.wParam);
                break;
            }
            platform::dispatchMessage(message);
            continue;
        }
        // Reached only with no message waiting. Without a frame to run, the short sleep keeps the
        // loop from using a whole processor.
        RunState &run = runState();
        if (run.paused || !run.frameHandler)
            platform::sleepMilliseconds(1);
        else
            run.frameHandler->runFrame(message, window);
    }
    call(services.closeArchives);
    call(services.stopSound);
    call(services.releaseLanguageTable);
    return exitValue;
}

void Application::onActivate(bool active) {
    // Inactive, the program gives up the frame and is silent; back in front it takes both up again.
    if (services.activateDevices)
        services.activateDevices(active);
    // The page in front takes the keyboard when the program comes back.
    if (active && currentPage && platform::isWindow(currentPage->handle()))
        currentPage->focus();
}

} // namespace quillet
