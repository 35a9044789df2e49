#include "app/Program.h"

#include "app/PlaceholderPage.h"
#include "devices/ProgramDevices.h"
#include "framework/Application.h"
#include "platform/Backend.h"

#include <cstdio>

namespace quillet {

int runProgram(const std::vector<std::string>& arguments) {
    platform::PlatformOptions options;
    std::string error;
    if (!platform::parsePlatformOptions(arguments, options, error)) {
        std::fprintf(stderr, "quillet: %s\n", error.c_str());
        return 2;
    }
    if (!platform::startPlatform(options, error)) {
        std::fprintf(stderr, "quillet: %s\n", error.c_str());
        return 1;
    }
    int exitCode = 0;
    if (checkMemory(nullptr, 3.0f) == platform::MessageBoxAnswer::Yes) {
        Application application(u"Quillet", 0);
        application.services.startSound = startProgramSound;
        application.services.stopSound = stopProgramSound;
        application.services.activateDevices = activateProgramDevices;
        if (application.initialise()) {
            auto page = std::make_unique<PlaceholderPage>();
            application.currentPage = application.addChild(std::move(page), 0, 0, application.clientWidth(),
                                                           application.clientHeight());
            if (application.currentPage)
                application.currentPage->focus(); // the page in front takes the keys
            exitCode = application.runMainLoop(application.handle());
        }
    }
    platform::stopPlatform();
    return exitCode;
}

} // namespace quillet
