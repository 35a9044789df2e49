// qtool hole COURSE N: loads a hole of a generated course as the game does, on the headless screen,
// and prints what the game derives from it; with --map and --minimap it writes the boundary map and
// the minimap as pictures.
#include "app/GameResources.h"
#include "framework/Application.h"
#include "game/GameCanvas.h"
#include "game/HoleLoader.h"
#include "game/ScreenTemplate.h"
#include "platform/Backend.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/RenderPipeline.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/ScreenScale.h"
#include "tools/QtoolCommand.h"
#include "tools/QtoolImage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace quillet;

constexpr const char *kUsage =
    "hole COURSE N [--map FILE.png] [--minimap FILE.png] [--device NAME] [--steps]";

struct Arguments {
    std::string course, map, minimap, device = "pocketpc";
    int hole = 0;
    bool steps = false; // print the time spent in each step of the load
};

// Options and positional arguments may come in any order. An option that needs a value but stands
// last falls through to the final branch and is refused. On false, a may be partly filled and must
// not be used.
bool parse(const std::vector<std::string> &args, Arguments &a) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--map" && hasValue)
            a.map = args[++i];
        else if (args[i] == "--minimap" && hasValue)
            a.minimap = args[++i];
        else if (args[i] == "--device" && hasValue)
            a.device = args[++i];
        else if (args[i] == "--steps")
            a.steps = true;
        else if (!args[i].starts_with("--"))
            positional.push_back(args[i]);
        else
            return false;
    }
    if (positional.size() != 2)
        return false;
    char *end = nullptr;
    const long n = std::strtol(positional[1].c_str(), &end, 10);
    a.course = positional[0];
    a.hole = int(n);
    // Text after the digits, as in 5x, leaves end short of the terminator. An empty number parses
    // as 0 and one too big for long is clamped to its limit, so the range test refuses both;
    // int(n) is exact whenever this returns true.
    return *end == '\0' && n >= 1 && n <= 9 && !a.course.empty();
}

void printHole(const GameCanvas &page) {
    const HoleState &hole = page.hole;
    std::printf("tee %.3f %.3f %.3f\n", double(hole.tee.x), double(hole.tee.y), double(hole.tee.z));
    std::printf("cup %.3f %.3f %.3f\n", double(hole.cup.x), double(hole.cup.y), double(hole.cup.z));
    std::printf("size %.3f %.3f\n", double(hole.courseWidth), double(hole.courseDepth));
    // Holes count from 1 and pars from 0, so hole 1 reads pars[0].
    std::printf("par %d\n", hole.pars[size_t(page.holeNo - 1)]);
    std::printf("woods %zu\n", hole.woods.line.size());
    std::printf("trees %zu\n", hole.trees.size());
    if (hole.boundary)
        std::printf("boundary %d %d\n", hole.boundary->image().width(), hole.boundary->image().height());
    if (hole.minimap)
        std::printf("minimap %d %d %d %d\n", hole.minimap->picture.width(), hole.minimap->picture.height(),
                    hole.minimap->x, hole.minimap->y);
}

// writeImagePng takes an image it could change, so the picture is copied first. Rows are filled as
// uint32_t, so the copy has to be a 32-bit image, and going through row(y) allows for padding
// between rows.
bool writePicture(const Image &image, const std::string &path) {
    Image copy;
    if (!copy.create(image.width(), image.height(), false))
        return false;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            reinterpret_cast<uint32_t *>(copy.row(y))[x] = image.pixelRgb(x, y);
    return qtool::writeImagePng(copy, path);
}

int loadAndPrint(const Arguments &a) {
    RenderPipeline::install();
    Application application(u"Quillet", 0);
    const GameResources resources = prepareGameApplication(application);
    if (!application.initialise())
        return 1;
    auto *page =
        static_cast<GameCanvas *>(Canvas::addToApplication(application, std::make_unique<GameCanvas>()));
    if (!page)
        return 1;
    const std::u16string gui = guiFolder(programFolder());
    // loadHole gets only the page and the timer, so the course, the hole number and the player are
    // put on the page before it runs.
    page->courseName = platform::fromUtf8(a.course);
    page->holeNo = a.hole;
    page->players.resize(1);
    // Each step's time runs from its start to the next one's; the last ends with the load.
    std::vector<double> spent(kHoleLoadSteps + 1, 0.0);
    // Slot 0 takes what is not a step: loading the template and whatever else precedes the first
    // call of lap. It is never printed.
    int32_t current = 0;
    auto started = std::chrono::steady_clock::now();
    // Charges the time since the last call to the step that was running, then makes next the
    // running one: lap(2) 30 ms after lap(1) adds 30 to spent[1]. next indexes spent later, so it
    // must lie in 0 to kHoleLoadSteps.
    auto lap = [&](int32_t next) {
        const auto now = std::chrono::steady_clock::now();
        spent[size_t(current)] += std::chrono::duration<double, std::milli>(now - started).count();
        started = now;
        current = next;
    };
    if (!page->loadTemplate(gui, templateForScreen(gui, GameCanvas::kTemplate), false, true) ||
        loadHole(*page, lap) != HoleLoadResult::Loaded) {
        std::fprintf(stderr, "qtool hole: %s hole %d cannot be played\n", a.course.c_str(), a.hole);
        return 1;
    }
    // Closes the last step, whose time would otherwise never be added, and does so before printing
    // so that the output is not counted.
    lap(0);
    printHole(*page);
    if (a.steps)
        for (int32_t n = 1; n <= kHoleLoadSteps; ++n)
            std::printf("step %d %.3f ms\n", n, spent[size_t(n)]);
    bool ok = true;
    if (!a.map.empty() && page->hole.boundary)
        ok = writePicture(page->hole.boundary->image(), a.map) && ok;
    // The call stands before ok, so the minimap is still written when the map failed; a picture
    // the hole does not have is skipped without changing the exit code.
    if (!a.minimap.empty() && page->hole.minimap)
        ok = writePicture(page->hole.minimap->picture, a.minimap) && ok;
    return ok ? 0 : 1;
}

int runHole(const std::vector<std::string> &args) {
    Arguments a;
    if (!parse(args, a)) {
        std::fprintf(stderr, "usage: qtool %s\n", kUsage);
        return 2;
    }
    platform::PlatformOptions options;
    std::string error;
    if (!platform::parsePlatformOptions({"--headless", "--device", a.device}, options, error) ||
        !platform::startPlatform(options, error)) {
        std::fprintf(stderr, "qtool hole: %s\n", error.c_str());
        return 1;
    }
    // The application and the page's resources are locals of loadAndPrint, so they are destroyed
    // when it returns, while the platform is still running.
    const int result = loadAndPrint(a);
    platform::stopPlatform();
    return result;
}

} // namespace

// kUsage is a constant expression and so already has its value when this registrar runs during
// start-up, before main.
QTOOL_COMMAND(
    hole, kUsage,
    "Loads hole N (1 to 9) of a generated course as the game does, on the headless screen of the\n"
    "device, and prints what the game derives from it, in world units (the hole scaled so that half\n"
    "its largest extent is 400, the lowest ground at height 0, Y up; 1 unit is 0.645 yards):\n"
    "  tee X Y Z / cup X Y Z   where the ball is teed up, and the cup\n"
    "  size W D                width (X) and depth (Z) of the course without the woods\n"
    "  par P                   the hole's par\n"
    "  woods N / trees T       points of the woods' line, and trees standing on it\n"
    "  boundary W H            size of the out-of-bounds map in pixels\n"
    "  minimap W H X Y         size of the minimap and where it is drawn, in screen pixels\n"
    "--map and --minimap write those two pictures; --steps prints the milliseconds of each step.\n"
    "exit code 0, 1 when the hole cannot be played, 2 for wrong arguments\n",
    runHole);
