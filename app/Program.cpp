#include "app/Program.h"

#include "app/DemoPage.h"
#include "app/GalleryPage.h"
#include "app/GameResources.h"
#include "app/LaunchArgument.h"
#include "devices/ProgramDevices.h"
#include "framework/Application.h"
#include "platform/Backend.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "render/RenderPipeline.h"
#include "resources/ResourceFiles.h"
#include "scene/Random.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <cstdio>

namespace quillet {

int runProgram(const std::vector<std::string> &arguments) {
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
    // The font library reads its configuration on a thread of its own: started now, that runs
    // alongside the rest of the start-up instead of in front of the first text of the first page.
    platform::warmUpFonts();
    int exitCode = 0;
    if (checkMemory(nullptr, 3.0f) == platform::MessageBoxAnswer::Yes) {
        routeFileMessagesToMessageBox();
        // "--seed N" replays a run; without it the tick count seeds the game's chances.
        const std::vector<std::u16string> words = platform::commandArguments();
        const std::vector<std::u16string_view> views(words.begin(), words.end());
        seedRandomOnce(seedArgument(views));
        RenderPipeline::install(); // 3D scenes draw through the software renderer
        Application application(u"Quillet", 0);
        const GameResources resources = prepareGameResources();
        connectResourceServices(application);
        // Sprites and templates scale their design pixels by this; the page is placed the same way. The
        // key-label icons are stretched by the same scale, so they are loaded once it is known.
        application.services.computeScreenScale = [] {
            setScreenScale(ScreenScale::forScreen(platform::screenWidth(), platform::screenHeight()));
            loadIndexIcons(guiFolder(programFolder()));
        };
        application.services.startSound = startProgramSound;
        application.services.stopSound = stopProgramSound;
        application.services.activateDevices = activateProgramDevices;
        if (application.initialise()) {
            Canvas::setSpeaker(&programSpeaker()); // pages pause and resume sound with their activation
            programSpeaker().enable(DemoPage::soundWanted(programFolder()));
            const std::u16string argument = findLaunchArgument(platform::commandLine());
            if (GalleryPage::wanted(argument)) {
                if (Canvas *page = Canvas::addToApplication(application, std::make_unique<GalleryPage>())) {
                    page->focus();
                    static_cast<GalleryPage *>(page)->open();
                    page->startFrames();
                }
            } else {
                auto demo = std::make_unique<DemoPage>(DemoPage::generationOf(argument));
                if (Canvas *page = Canvas::addToApplication(application, std::move(demo))) {
                    page->focus(); // the page in front takes the keys
                    page->runEffect({2.0f, 10, 0x000000}, FadeDirection::In, true);
                    static_cast<DemoPage *>(page)->startMusic();
                    page->startFrames();
                }
            }
            exitCode = application.runMainLoop(application.handle());
        } else {
            closeArchives(); // the extraction folder was made before the window failed
            if (const platform::WindowHandle other = runState().handedOverTo)
                std::printf("quillet: already running from %s (process %llu): brought its window to the "
                            "front and left it the screen\n",
                            platform::hostPath(programFolder()).c_str(),
                            static_cast<unsigned long long>(other >> 32));
        }
    }
    platform::stopPlatform();
    return exitCode;
}

} // namespace quillet
