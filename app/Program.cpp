#include "app/Program.h"

#include "app/DemoPage.h"
#include "app/GalleryPage.h"
#include "app/GameResources.h"
#include "app/LaunchArgument.h"
#include "app/StartUp.h"
#include "devices/ProgramDevices.h"
#include "framework/Application.h"
#include "game/GameCanvas.h"
#include "game/GamePage.h"
#include "game/RobotOptions.h"
#include "game/StartGame.h"
#include "platform/Backend.h"
#include "platform/ProcessChain.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "render/RenderPipeline.h"
#include "resources/ResourceFiles.h"
#include "scene/Random.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace quillet {

namespace {

constexpr FadeEffect kFadeIn{2.0f, 10, 0x000000};

// The demonstration page stands in for the cover until the front end has one.
bool wantsDemo(std::u16string_view argument) {
    if (argument.starts_with(u"demo"))
        return true;
    return argument == u"cover" && !fileExists(joinPath(guiFolder(programFolder()), u"cover.properties"));
}

void openDemo(Application &application, std::u16string_view argument) {
    programSpeaker().enable(DemoPage::soundWanted(programFolder()));
    auto demo = std::make_unique<DemoPage>(DemoPage::generationOf(argument));
    if (Canvas *page = Canvas::addToApplication(application, std::move(demo))) {
        page->focus(); // the page in front takes the keys
        page->runEffect(kFadeIn, FadeDirection::In, true);
        static_cast<DemoPage *>(page)->startMusic();
        page->startFrames();
    }
}

// A start-up benchmark (platform::millisecondsSinceLaunch) gets the hole's first picture drawn and shown
// at once, and the time to it reported.
void reportHoleShown(Canvas &page) {
    if (!platform::millisecondsSinceLaunch())
        return;
    page.redraw();
    std::fprintf(stderr, "hole shown after %.2f ms\n", platform::millisecondsSinceLaunch().value_or(0.0));
}

// A process that waits for the rest of the run holds on to as little as it can.
void releaseUnusedMemory() {
    ::malloc_trim(0);
}

RoundStart roundOf(const NewHoleArgument &argument) {
    RoundStart round;
    round.course = argument.course;
    round.hole = argument.hole;
    for (const ActivePlayer &player : argument.players)
        round.players.push_back({player.character, player.name, player.scores});
    return round;
}

void openTemplatePage(Application &application, const std::u16string &templateName) {
    if (Canvas *page = Canvas::addToApplication(application, std::make_unique<GamePage>())) {
        page->focus();
        static_cast<GamePage *>(page)->open(templateName);
        page->redraw();
    }
}

// The page the launch argument names: a hole, a template page, or one of the two pages for people
// that only their own arguments open.
void openFirstPage(Application &application, const GameResources &resources) {
    const std::u16string argument = findLaunchArgument(platform::commandLine());
    if (GalleryPage::wanted(argument)) {
        programSpeaker().enable(readSoundSetting(guiFolder(programFolder())));
        if (Canvas *page = Canvas::addToApplication(application, std::make_unique<GalleryPage>())) {
            page->focus();
            static_cast<GalleryPage *>(page)->open();
            page->startFrames();
        }
        return;
    }
    if (wantsDemo(argument)) {
        openDemo(application, argument);
        return;
    }
    programSpeaker().enable(readSoundSetting(guiFolder(programFolder())));
    const StartUpDecision decision = decideStartUp(platform::commandLine());
    switch (decision.page) {
    case StartPage::NewHole: {
        const GameContent content{resources.courses, resources.characterNames};
        if (GameCanvas *page = startGame(application, roundOf(decision.newHole), content);
            page && page->holeLoaded) {
            reportHoleShown(*page);
            page->runEffect(kFadeIn, FadeDirection::In, true);
            page->startFrames();
        }
        return;
    }
    case StartPage::SavedGame:
        // Saved games are not restored yet: the intro page lets the player start again.
        openTemplatePage(application, u"intro.properties");
        return;
    case StartPage::TemplatePage:
        openTemplatePage(application, decision.templateName);
        return;
    }
}

} // namespace

int runProgram(const std::vector<std::string> &arguments, const std::string &startLine) {
    platform::PlatformOptions options;
    std::string error;
    const std::optional<RobotOptions> robot = parseRobotOptions(arguments, error);
    if (!robot || !platform::parsePlatformOptions(arguments, options, error) ||
        !platform::checkOptionFiles(options, error)) {
        std::fprintf(stderr, "quillet: %s\n", error.c_str());
        return 2;
    }
    setRobotOptions(*robot);
    platform::setCarriedArguments(robotArguments(*robot));
    std::printf("%s\n", startLine.c_str());
    std::fflush(stdout);
    if (!platform::startPlatform(options, error)) {
        std::fprintf(stderr, "quillet: %s\n", error.c_str());
        return 1;
    }
    // The font library reads its configuration on a thread of its own: started now, that runs
    // alongside the rest of the start-up instead of in front of the first text of the first page.
    // Without its resources nothing can be shown: one message that says where they were looked for,
    // instead of one for every file that is missing.
    if (const std::optional<std::u16string> missing = missingResourcesMessage()) {
        platform::messageBox(*missing, u"Error", platform::MessageBoxButtons::Ok);
        platform::stopPlatform();
        return 3;
    }
    platform::warmUpFonts();
    int exitCode = 0;
    if (checkMemory(nullptr, 3.0f) == platform::MessageBoxAnswer::Yes) {
        routeFileMessagesToMessageBox();
        // Ended at once out of a modal box, we still leave no extracted files behind.
        platform::addEmergencyCleanUp([] { closeArchives(); });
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
            openFirstPage(application, resources);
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
    if (const int signal = platform::stopSignal())
        exitCode = 128 + signal; // as a shell tells a program a signal ended
    platform::stopPlatform();    // writes the screenshots whose time the run did not reach
    if (exitCode == 0 && platform::outputFailed())
        exitCode = 1;
    // Our window is gone; the run goes on in the page we started, and ends with it.
    releaseUnusedMemory();
    return platform::waitForSuccessor(exitCode);
}

} // namespace quillet
