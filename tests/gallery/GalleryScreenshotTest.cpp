// The gallery page run headless on several screens: each run leaves a screenshot in
// BUILD/gallery-shots/ for people to look at, and the test checks what must be in each picture.
#include "platform/png.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using quillet::platform::PngPicture;

std::string shotFolder() {
    return std::string(QUILLET_BINARY_DIR) + "/gallery-shots";
}

struct GalleryRun {
    std::optional<PngPicture> picture;
    int exitCode = -1;
    std::string errors;
};

// One headless run of the gallery on a device profile, shot after a few frames into
// BUILD/gallery-shots/NAME-DEVICE.png (tests running side by side use names of their own).
GalleryRun runGallery(const std::string &device, const std::string &name = "gallery") {
    GalleryRun run;
    const std::string folder = quillet::testing::freshFolder(name + "-" + device);
    if (folder.empty())
        return run;
    std::filesystem::create_directories(shotFolder());
    const std::string shot = shotFolder() + "/" + name + "-" + device + ".png";
    std::filesystem::remove(shot);
    quillet::testing::useOwnFolders(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    const int pid =
        quillet::testing::spawnLogged({quillet::testing::quilletPath(), "--headless", "--device", device,
                                       "--frames", "8", "--shot-at", "24", shot, "ARG:gallery"},
                                      folder + "/errors.txt");
    if (pid <= 0)
        return run;
    run.exitCode = quillet::testing::waitExit(pid, 60000);
    run.errors = quillet::testing::readText(folder + "/errors.txt");
    run.picture = quillet::platform::readPngFile(shot);
    return run;
}

int channel(std::uint32_t c, int shift) {
    return int((c >> shift) & 0xFF);
}

// Within the loss of the 16-bit display.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 12)
            return false;
    return true;
}

int brightness(std::uint32_t c) {
    return channel(c, 16) + channel(c, 8) + channel(c, 0);
}

// Where the blocks of the page start: the landscape layout moves some of them to a second column, the
// square one moves the keys under the texts and leaves the fonts out (fontsX -1).
struct Layout {
    int picturesX, picturesY, boxesX, boxesY, textsX, textsY, fontsX, fontsY, worldX, worldY, keysX, keysY;
    int actionsX, actionsY;
};
constexpr Layout kPortrait{0, 16, 0, 80, 0, 120, 0, 192, 160, 16, 160, 86, 160, 228};
constexpr Layout kLandscape{0, 16, 0, 80, 0, 120, 160, 16, 160, 76, 240, 80, 160, 192};
constexpr Layout kSquare{0, 16, 0, 80, 0, 120, -1, -1, 160, 16, 40, 190, 160, 178};

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00D000, kBlue = 0x0000FF, kYellow = 0xFFFF00;
constexpr std::uint32_t kPageBackground = 0x141C2C;
constexpr std::uint32_t kWorldBackground = 0x0E2E1E;

// Points of the sprites that only one way of drawing colours as asked.
struct Probe {
    const char *what;
    int Layout::*blockX;
    int Layout::*blockY;
    int x, y; // inside the block
    std::uint32_t colour;
};
const Probe kProbes[] = {
    // The test picture has a coloured square in each corner, pixels 3 to 6 in from the edges.
    {"picture: top-left corner marker", &Layout::picturesX, &Layout::picturesY, 2 + 4, 2 + 4, kRed},
    {"picture: top-right corner marker", &Layout::picturesX, &Layout::picturesY, 2 + 58, 2 + 4, kGreen},
    {"picture: bottom-left corner marker", &Layout::picturesX, &Layout::picturesY, 2 + 4, 2 + 43, kBlue},
    {"picture: bottom-right corner marker", &Layout::picturesX, &Layout::picturesY, 2 + 58, 2 + 43, kYellow},
    {"clip: its own top-left marker", &Layout::picturesX, &Layout::picturesY, 72 + 4, 14 + 4, kRed},
    // The clip's colour band there, where the whole picture made smaller would show another band.
    {"clip: a part, not the whole made smaller", &Layout::picturesX, &Layout::picturesY, 72 + 28, 14 + 18,
     0x4E9C3F},
    // Stretched by 1.5 the marker reaches pixel 8, which a plain copy shows as the marker's black rim.
    {"stretched clip: marker made larger", &Layout::picturesX, &Layout::picturesY, 110 + 8, 8 + 8, kRed},
    {"fill colour", &Layout::boxesX, &Layout::boxesY, 2 + 5, 2 + 5, 0xC83C3C},
    {"frame: outline", &Layout::boxesX, &Layout::boxesY, 38 - 1, 2 + 10, 0xFFFFFF},
    {"frame: no fill inside", &Layout::boxesX, &Layout::boxesY, 38 + 16, 2 + 10, kPageBackground},
    {"status 1: bright fill", &Layout::boxesX, &Layout::boxesY, 77 + 3, 2 + 3, 0x5AB4FF},
    {"status 1: bright frame", &Layout::boxesX, &Layout::boxesY, 77 - 1, 2 + 10, 0xFFFFFF},
    {"status 2: bright fill", &Layout::boxesX, &Layout::boxesY, 121 + 3, 2 + 3, 0x5AB4FF},
    {"3D scene: background round the model", &Layout::worldX, &Layout::worldY, 2, 2, kWorldBackground},
    // The lowest button of the last block, on every screen.
    {"pad button: fill", &Layout::actionsX, &Layout::actionsY, 2 + 3, 30 + 3, 0x3C5A96},
};

int countIn(const PngPicture &p, int left, int top, int width, int height, auto &&predicate) {
    int n = 0;
    for (int y = top; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x)
            n += predicate(p.at(x, y)) ? 1 : 0;
    return n;
}

// The picture seen in design pixels, each of which covers scale x scale screen pixels; a point is
// read at the last screen pixel of its design pixel, so that a border drawn outside a sprite is found
// where it stands at every scale.
struct DesignView {
    const PngPicture &p;
    int scale;
    int offsetY = 0; // the letterbox bar above the page
    std::uint32_t at(int x, int y) const {
        return p.at(scale * x + scale - 1, offsetY + scale * y + scale - 1);
    }
    int count(int left, int top, int width, int height, auto &&predicate) const {
        return countIn(p, scale * left, offsetY + scale * top, scale * width, scale * height, predicate);
    }
};

void checkPicture(const DesignView &p, const Layout &at) {
    for (const Probe &probe : kProbes) {
        const int x = at.*probe.blockX + probe.x, y = at.*probe.blockY + probe.y;
        EXPECT_TRUE(near(p.at(x, y), probe.colour)) << probe.what << " at " << x << "," << y << ": "
                                                    << std::hex << p.at(x, y) << " for " << probe.colour;
    }
    // Status 2 keeps the normal text colour (white), never the bright one (red).
    const int bx = at.boxesX + 121, by = at.boxesY + 2;
    EXPECT_GT(p.count(bx, by, 34, 20, [](std::uint32_t c) { return brightness(c) > 700; }), 3);
    EXPECT_EQ(
        p.count(bx, by, 34, 20, [](std::uint32_t c) { return channel(c, 16) > 200 && channel(c, 8) < 80; }),
        0);
    // Status 1 shows its bright text colour, yellow.
    EXPECT_GT(p.count(at.boxesX + 77, at.boxesY + 2, 34, 20,
                      [](std::uint32_t c) {
                          return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) < 80;
                      }),
              3);
    // System-font text: the 20-pixel line has light pixels in its box.
    EXPECT_GT(
        p.count(at.textsX + 2, at.textsY + 34, 78, 24, [](std::uint32_t c) { return brightness(c) > 450; }),
        30);
    // Bitmap text: gold glyphs on the line of "BITMAP 42", and its larger line taller than 12 pixels.
    auto gold = [](std::uint32_t c) {
        return channel(c, 16) > 200 && channel(c, 8) > 100 && channel(c, 0) < 120;
    };
    if (at.fontsX >= 0) {
        EXPECT_GT(p.count(at.fontsX + 82, at.fontsY + 2, 78, 12, gold), 40);
        EXPECT_GT(p.count(at.fontsX + 82, at.fontsY + 15 + 13, 78, 5, gold), 5);
    }
    // Key labels: the arrow and enter icons, light on dark, over the plain squares of the key pad.
    for (const auto &[x, y] :
         {std::pair{33, 2}, std::pair{17, 17}, std::pair{33, 17}, std::pair{49, 17}, std::pair{33, 32}})
        EXPECT_GT(
            p.count(at.keysX + x, at.keysY + y, 14, 14, [](std::uint32_t c) { return brightness(c) > 450; }),
            8)
            << "no key icon at " << x << "," << y;
    // The lit model: many pixels that are not the scene's background, some lit and some in shade.
    const int wx = at.worldX, wy = at.worldY;
    auto model = [](std::uint32_t c) { return !near(c, kWorldBackground); };
    EXPECT_GT(p.count(wx, wy, 80, 56, model), 400);
    EXPECT_GT(p.count(wx, wy, 80, 56, [](std::uint32_t c) { return brightness(c) > 600; }), 40);
    EXPECT_GT(
        p.count(wx, wy, 80, 56,
                [&](std::uint32_t c) { return model(c) && brightness(c) > 150 && brightness(c) < 450; }),
        20);
}

} // namespace

TEST(GalleryScreenshots, EachScreenShowsEveryKindInItsPlace) {
    struct Case {
        const char *device;
        int width, height;
        const Layout *layout;
        int scale;
        int barHeight; // letterbox above and below the page
    };
    std::optional<PngPicture> pocket;
    for (const Case c :
         {Case{"pocketpc", 240, 320, &kPortrait, 1, 0}, Case{"landscape", 320, 240, &kLandscape, 1, 0},
          Case{"vga", 240, 320, &kPortrait, 1, 0}, Case{"vga-hires", 480, 640, &kPortrait, 2, 0},
          Case{"wvga", 480, 800, &kPortrait, 2, 80}, Case{"square", 240, 240, &kSquare, 1, 0}}) {
        SCOPED_TRACE(c.device);
        const GalleryRun run = runGallery(c.device);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.errors, "");
        ASSERT_TRUE(run.picture);
        ASSERT_EQ(run.picture->width, c.width);
        ASSERT_EQ(run.picture->height, c.height);
        checkPicture({*run.picture, c.scale, c.barHeight}, *c.layout);
        if (c.barHeight > 0) {
            // The page keeps its shape: black bars fill the screen above and below it, and the page
            // itself starts right under the top bar.
            auto black = [](std::uint32_t colour) { return colour == 0; };
            const int bars = c.width * c.barHeight;
            EXPECT_EQ(countIn(*run.picture, 0, 0, c.width, c.barHeight, black), bars);
            EXPECT_EQ(countIn(*run.picture, 0, c.height - c.barHeight, c.width, c.barHeight, black), bars);
            EXPECT_EQ(countIn(*run.picture, 0, c.barHeight, c.width, 1, black), 0);
        }
        if (std::string(c.device) == "pocketpc") {
            pocket = run.picture;
        } else if (std::string(c.device) == "vga" && pocket) {
            // Every pixel doubled on the panel: the screen the page draws is the pocket one, pixel for pixel.
            EXPECT_EQ(run.picture->pixels, pocket->pixels);
        } else if (c.scale == 2) {
            // At twice the design size a border is two pixels thick, both outside and on the sprite's edge.
            const int left = 2 * (kPortrait.boxesX + 38), row = c.barHeight + 2 * (kPortrait.boxesY + 12);
            EXPECT_TRUE(near(run.picture->at(left - 1, row), 0xFFFFFF));
            EXPECT_TRUE(near(run.picture->at(left, row), 0xFFFFFF));
            EXPECT_TRUE(near(run.picture->at(left + 1, row), kPageBackground));
        }
    }
}

// Letter labels are for keys a player can press: a touch screen without a keyboard shows none.
TEST(GalleryScreenshots, LetterLabelsShowOnlyWhereThereIsAKeyboard) {
    auto yellow = [](std::uint32_t c) {
        return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) < 80;
    };
    // The label "A" stands beside the top-left square of the key pad block.
    constexpr int kLeft = 160 + 2, kTop = 86 + 2;
    for (const auto &[device, shown] : {std::pair{"keyboard", true}, std::pair{"pocketpc", false}}) {
        SCOPED_TRACE(device);
        const GalleryRun run = runGallery(device, "letters");
        ASSERT_TRUE(run.picture);
        const int n = countIn(*run.picture, kLeft, kTop, 16, 16, yellow);
        if (shown)
            EXPECT_GT(n, 6);
        else
            EXPECT_EQ(n, 0);
    }
}
