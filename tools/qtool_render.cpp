// qtool render: a 3D Studio model drawn by the renderer into a PNG picture, with a directional light
// and a perspective camera, optionally timed over several frames. The model stands in the game's
// world (see QtoolWorld.h), so an eye or a target from qtool hole is a point of the picture.

#include "game/Backdrop.h"
#include "game/CourseScenery.h"
#include "platform/files.h"
#include "render/RenderPipeline.h"
#include "image/GifDecoder.h"
#include "image/JpegDecoder.h"
#include "scene/Model3ds.h"
#include "scene/Scene3D.h"
#include "tools/QtoolCommand.h"
#include "tools/QtoolImage.h"
#include "tools/QtoolWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace quillet;

// Serves both the error messages of parse and the summary given to QTOOL_COMMAND, so a new option
// has to be added here once.
constexpr const char *kUsage = "render MODEL.3ds --out FILE.png [--size WxH] [--bpp 16|32] [--eye X,Y,Z] "
                               "[--at X,Y,Z] [--light X,Y,Z] [--ambient RRGGBB] [--fog FRONT,BACK,RRGGBB] "
                               "[--detail N] [--frames N] [--backdrop COURSE_FOLDER,RRGGBB]";

// Takes exactly six hexadecimal digits. The check comes before strtoul because strtoul alone would
// accept a sign, a 0x prefix or trailing text. "203040" gives 0x203040, and the top byte is always
// 0.
std::optional<uint32_t> parseColour(const std::string &text) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return uint32_t(std::strtoul(text.c_str(), nullptr, 16));
}

// The settings of one run, with their defaults. A detail of 0 leaves the model's level alone and
// frames of 0 means one untimed frame; parse accepts neither value from the user, so 0 can only
// mean "not given". An empty eye or at is worked out later from the model's bounding box.
struct Arguments {
    std::string model, out;
    int32_t width = 240, height = 320, bpp = 16, detail = 0, frames = 0;
    std::optional<Vec3> eye, at;
    Vec3 light = Vec3(-0.4f, -1.0f, -0.6f);
    uint32_t ambient = 0x404040;
    std::optional<Fog> fog;
    // The course's sky and horizon behind the model, over its background colour, as the game draws them.
    std::string backdropFolder;
    uint32_t background = 0x203040;
};

// Walks the arguments as pairs of option and value, with the model's name as the one single
// argument. Each branch sets ok, and the first bad argument prints the usage and ends the parse. A
// repeated option overwrites the earlier value.
bool parse(const std::vector<std::string> &args, Arguments &a) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &key = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        // Accepts a whole decimal number within low and high and leaves out untouched otherwise.
        // An overflowing text is caught by the range too, since strtol then returns the limit of
        // long.
        auto number = [&](int32_t &out, int32_t low, int32_t high) {
            char *end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < low || n > high)
                return false;
            out = int32_t(n);
            return true;
        };
        bool ok = hasValue;
        if (key == "--out" && hasValue) {
            a.out = value;
        } else if (key == "--size" && hasValue) {
            int w = 0, h = 0;
            char tail = 0;
            // The trailing %c detects leftover text: "320x240" fills two fields and passes,
            // "320x240x" fills three and is refused.
            ok = std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 8 && h >= 8 && w <= 4096 &&
                 h <= 4096;
            a.width = w, a.height = h;
        } else if (key == "--bpp" && hasValue) {
            ok = value == "16" || value == "32";
            a.bpp = value == "16" ? 16 : 32;
        } else if ((key == "--eye" || key == "--at" || key == "--light") && hasValue) {
            // parseVec3 is given semicolons as separators, while the command line uses commas,
            // which a shell leaves alone: "1,2,3" becomes "1;2;3".
            std::string semicolons = value;
            std::replace(semicolons.begin(), semicolons.end(), ',', ';');
            const std::optional<Vec3> v = parseVec3(std::string_view(semicolons));
            ok = v.has_value();
            if (ok && key == "--light")
                a.light = *v;
            else if (ok)
                (key == "--at" ? a.at : a.eye) = *v;
        } else if (key == "--ambient" && hasValue) {
            const auto c = parseColour(value);
            ok = c.has_value();
            a.ambient = c.value_or(0);
        } else if (key == "--fog" && hasValue) {
            int front = 0, back = 0;
            // Room for six digits and the terminating zero, matching the %6 in the scan. A seventh
            // digit lands in tail and makes the count 4; fewer than six pass the scan but fail in
            // parseColour. "100,900,80A0C0" passes.
            char colour[7] = {};
            char tail = 0;
            ok = std::sscanf(value.c_str(), "%d,%d,%6[0-9a-fA-F]%c", &front, &back, colour, &tail) == 3 &&
                 front < back && parseColour(colour).has_value();
            if (ok)
                a.fog = Fog{front, back, *parseColour(colour)};
        } else if (key == "--backdrop" && hasValue) {
            // Splits at the last comma, so the folder's own name may contain commas: "a,b,203040"
            // gives the folder "a,b". A comma in first place would leave the folder empty and is
            // refused.
            const size_t comma = value.rfind(',');
            const auto c = comma == std::string::npos ? std::nullopt : parseColour(value.substr(comma + 1));
            ok = c.has_value() && comma > 0;
            if (ok)
                a.backdropFolder = value.substr(0, comma), a.background = *c;
        } else if (key == "--detail" && hasValue) {
            ok = number(a.detail, 1, 5);
        } else if (key == "--frames" && hasValue) {
            ok = number(a.frames, 1, 100000);
        } else if (a.model.empty() && !key.empty() && key[0] != '-') {
            // The first argument without a leading dash is the model. It has no value, so continue
            // skips the extra step at the end of the loop; a second such argument is an error.
            a.model = key;
            continue;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "qtool render: bad argument %s\nusage: qtool %s\n", key.c_str(), kUsage);
            return false;
        }
        // Steps over the value just used; the loop's own increment then moves on to the next
        // option.
        ++i;
    }
    if (a.model.empty() || a.out.empty()) {
        std::fprintf(stderr, "usage: qtool %s\n", kUsage);
        return false;
    }
    return true;
}

// Fills sky and strip from the course folder. Only the first picture of the GIF is used, and the
// strip is built with the same background colour that the backdrop is later drawn over. Returns
// false if either file fails to decode or a result is empty, so after true both can be drawn.
bool loadBackdrop(const std::string &folder, uint32_t background, Image &sky, Image &strip) {
    std::vector<Image> landscape;
    if (!decodeJpegFile(sky, platform::fromUtf8(folder + "/Skydome.jpg"), true) ||
        !decodeGifFile(platform::fromUtf8(folder + "/landscape.gif"), landscape, true, true) ||
        landscape.empty())
        return false;
    strip = buildLandscapeStrip(landscape.front(), background);
    return !sky.empty() && !strip.empty();
}

// Loads the model, builds a scene around it, attaches a renderer that needs no page, places the
// camera, draws the backdrop if there is one, renders and writes the PNG. The order matters: the
// camera depends on the model's box, the backdrop on the camera, and the frames go on top of the
// backdrop.
int runRender(const std::vector<std::string> &args) {
    Arguments a;
    if (!parse(args, a))
        return 2;
    // Comes before any picture or renderer is created, as the depth is a setting shared by Image
    // as a whole.
    Image::setDisplayDepth(a.bpp);
    std::unique_ptr<Group3D> model = qtool::loadModelInWorld(a.model);
    if (!model) {
        std::fprintf(stderr, "qtool render: cannot read %s\n", a.model.c_str());
        return 1;
    }
    // Measured while the model is still held here; it is moved into the scene further down, and
    // the pointer is null after that.
    Vec3 low, high;
    model->boundingBox(NameFilters{}, low, high);
    if (a.detail > 0)
        model->setDetailLevel(detailLevelFromNumber(a.detail));
    model->cullingPolicy = CullingPolicy::Never;

    Image sky, strip;
    // Without --backdrop both pictures stay empty, and sky.empty() is what the later steps test to
    // tell the two cases apart.
    if (!a.backdropFolder.empty() && !loadBackdrop(a.backdropFolder, a.background, sky, strip)) {
        std::fprintf(stderr, "qtool render: no Skydome.jpg and landscape.gif in %s\n",
                     a.backdropFolder.c_str());
        return 1;
    }
    // With a backdrop the renderer must not clear the picture: the backdrop is drawn first.
    std::unique_ptr<Scene3D> scene =
        Scene3D::create(0, 0, a.width, a.height, sky.empty() ? int32_t(a.background) : -1, nullptr);
    scene->buffered = true;
    scene->ambient = a.ambient;
    scene->addLight(u"sun", Light::make(a.light, 0xFFFFFF));
    if (a.fog)
        scene->setFog(*a.fog);
    scene->addNode(u"model", std::move(model));
    if (!RenderPipeline::attachWithoutPage(*scene, true)) {
        std::fprintf(stderr, "qtool render: cannot create the renderer\n");
        return 1;
    }
    // The cast is unchecked and relies on attachWithoutPage having just put a RenderPipeline into
    // the scene.
    auto &pipeline = static_cast<RenderPipeline &>(*scene->renderer);
    // Without --at the camera looks at the middle of the model, from above one corner.
    const Vec3 at = a.at.value_or((low + high) * 0.5f);
    // The default eye keeps a fixed offset from the target, so --at alone moves both. With the
    // half extent of 400 named in the help text, the offset is 600 to the side, 440 up and -600 in
    // Z.
    scene->camera->setEye(a.eye.value_or(at + Vec3(1.5f, 1.1f, -1.5f) * kCourseHalfExtent));
    scene->camera->setTarget(at);

    if (!sky.empty()) {
        // Placed as the game places it: the horizon sits 120 pixels down on a portrait screen, 155 on
        // others.
        BackdropView view;
        // Taken from the camera after it was set, so that the horizon fits the view the model is
        // drawn with.
        view.eye = scene->camera->eye();
        view.target = at;
        view.skyWidth = sky.width();
        view.skyHeight = sky.height();
        view.horizonOffset = a.height > a.width ? 120 : 155;
        // Drawn once, straight onto the renderer's surface and ahead of the timed loop, so its
        // cost is not in the fps figure.
        drawBackdrop(pipeline.surface(), 0, a.height, placeBackdrop(view), sky, strip, a.background, 5);
    }
    const int32_t frames = a.frames > 0 ? a.frames : 1;
    // Only the render calls lie between the two clock readings; loading and PNG writing are left
    // out. The steady clock cannot jump when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < frames; ++i)
        pipeline.render(0.04f);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The surface holds the picture as the last frame left it, so --frames N still writes a single
    // PNG.
    if (!qtool::writeImagePng(pipeline.surface(), a.out))
        return 1;
    std::printf("%dx%d %d bits, %d triangles\n", a.width, a.height, a.bpp, pipeline.trianglesDrawn);
    // 100 frames in 2 seconds print as 50.0. A measured time of 0 prints 0.0 instead of dividing
    // by it.
    if (a.frames > 0)
        std::printf("fps %.1f\n", seconds > 0 ? frames / seconds : 0.0);
    return 0;
}

} // namespace

QTOOL_COMMAND(render, kUsage,
              "Draws a 3D Studio model with the game's renderer into a PNG picture and prints\n"
              "  WxH B bits, T triangles   the picture's size, its colour depth and the triangles drawn\n"
              "  fps F                     with --frames N: frames a second over N frames\n"
              "Points are world units of a hole as the game loads it (half the largest extent 400, the\n"
              "lowest ground at height 0, Y up; the tee and cup of qtool hole): --eye is the camera, --at\n"
              "what it looks at (default: the middle of the model, seen from above a corner), --light the\n"
              "light's direction. --ambient is a colour RRGGBB; --fog FRONT,BACK,RRGGBB fades between those\n"
              "depths; --detail 1-5 is the model's detail level; --size 8x8 to 4096x4096; --bpp 16 or 32.\n"
              "exit code 0, 1 when the model cannot be read or the picture written, 2 for wrong arguments\n",
              runRender);
