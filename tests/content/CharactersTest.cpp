// The characters' pictures as the game asks for them: every animation name a player of characters 1 to 6
// makes loads through our GIF reader and giflib alike, long enough to reach the strike on frame 13, with
// square power-of-two frames for the golfer's quad and the transparent key round the figure; the icons have
// the size of the player's place on the game page. The test writes contact sheets of the swings, as a
// player sees them from behind the ball, to screenshots/golfers/ for people to look at.

#include "content/ContentCheck.h"

#include "base/Matrix.h"
#include "framework/PropertyTable.h"
#include "image/GifDecoder.h"
#include "image/Texture.h"
#include "platform/files.h"
#include "platform/png.h"
#include "render/RenderPipeline.h"
#include "scene/Mesh.h"
#include "scene/Model3ds.h"
#include "scene/Scene3D.h"

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace quillet;
using quillet::platform::toUtf8;
namespace fs = std::filesystem;

namespace {

const fs::path kCharacters = fs::path(QUILLET_BINARY_DIR) / "resources" / "characters";
const fs::path kShots = fs::path(QUILLET_BINARY_DIR) / "screenshots" / "golfers";
constexpr uint32_t kKey = 0xFF00FF;
constexpr int kStrike = 13;

// The names a player's eight images are built with, "character%d\%s%d.gif" below the characters folder.
std::vector<std::string> animationNames(int character) {
    std::vector<std::string> names;
    char name[64];
    for (const char *set : {"drive", "chip", "putt", "aim"}) {
        std::snprintf(name, sizeof name, "character%d\\%s%d.gif", character, set, character);
        names.push_back(name);
    }
    for (const char *mood : {"angry", "cheerful", "indifferent"}) {
        std::snprintf(name, sizeof name, "character%d\\exp_%s%d.gif", character, mood, character);
        names.push_back(name);
    }
    return names;
}

std::u16string devicePathOf(const std::string &name) {
    return platform::devicePath(kCharacters.string()) + u"\\" + platform::fromUtf8(name);
}

std::vector<Image> frames(const std::string &name) {
    std::vector<Image> decoded;
    decodeGifFile(devicePathOf(name), decoded, false, false);
    return decoded;
}

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

bool opaque(const Image &image, int x, int y) {
    return static_cast<int32_t>(image.pixelRgb(x, y)) != image.transparentColor;
}

int differingPixels(const Image &a, const Image &b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixelRgb(x, y) != b.pixelRgb(x, y) ? 1 : 0;
    return count;
}

// giflib's count of frames and its screen size, or nothing when it refuses the file.
struct GiflibView {
    int frames = 0, width = 0, height = 0;
    bool keyed = false;
};

std::optional<GiflibView> readWithGiflib(const std::string &name) {
    std::string hostName = name;
    std::replace(hostName.begin(), hostName.end(), '\\', '/');
    int error = 0;
    const std::unique_ptr<GifFileType, void (*)(GifFileType *)> gif(
        DGifOpenFileName((kCharacters / hostName).c_str(), &error), [](GifFileType *open) {
            int ignored = 0;
            DGifCloseFile(open, &ignored);
        });
    if (!gif || DGifSlurp(gif.get()) != GIF_OK)
        return std::nullopt;
    GiflibView view{gif->ImageCount, gif->SWidth, gif->SHeight, true};
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) != GIF_OK ||
            control.TransparentColor == NO_TRANSPARENT_COLOR || !gif->SColorMap)
            view.keyed = false;
        else {
            const GifColorType key = gif->SColorMap->Colors[control.TransparentColor];
            view.keyed = view.keyed && ((key.Red << 16) | (key.Green << 8) | key.Blue) == int(kKey);
        }
    }
    return view;
}

using Characters = contentcheck::ContentCheck;

} // namespace

TEST_F(Characters, EveryAnimationAPlayerNamesReachesItsStrikeFrame) {
    for (int character = 1; character <= 6; ++character)
        for (const std::string &name : animationNames(character)) {
            SCOPED_TRACE(name);
            const std::vector<Image> ours = frames(name);
            ASSERT_GE(ours.size(), size_t(kStrike + 1));
            const int size = ours[0].width();
            EXPECT_EQ(ours[0].height(), size);
            EXPECT_TRUE(isPowerOfTwo(size)) << size;
            for (const Image &frame : ours) {
                ASSERT_EQ(frame.width(), size);
                ASSERT_EQ(frame.height(), size);
                EXPECT_EQ(frame.transparentColor, int32_t(kKey));
                EXPECT_GT(frame.frameDelay, 0.0f);
            }
            // The strike (or the held gesture) is a frame of its own, not a repeat of the one before.
            EXPECT_GT(differingPixels(ours[kStrike], ours[kStrike - 1]), 0);

            const auto peer = readWithGiflib(name);
            ASSERT_TRUE(peer);
            EXPECT_EQ(peer->frames, static_cast<int>(ours.size()));
            EXPECT_EQ(peer->width, size);
            EXPECT_EQ(peer->height, size);
            EXPECT_TRUE(peer->keyed);

            // Loaded as the golfer's texture it keeps its size: nothing is stretched to a power of two.
            const auto texture = Texture::load(devicePathOf(name), true, false);
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->width(), size);
            EXPECT_EQ(texture->sourceWidth(), size);
            EXPECT_EQ(texture->frameCount(), static_cast<int>(ours.size()));
        }
}

namespace {

void writeSheet(const Image &sheet, const std::string &name);

// Where the game puts the golfer's quad in the ball's frame, and the frames that must meet the ball.
struct Stance {
    const char *set;
    Vec3 offset;
};
constexpr Stance kStances[] = {{"drive", Vec3(-1.0f, 1.9f, -0.2f)},
                               {"chip", Vec3(-1.0f, 1.9f, -0.2f)},
                               {"putt", Vec3(0.3f, 1.9f, -0.5f)}};
constexpr uint32_t kSceneBackground = 0x000000; // exact in every pixel depth

// One frame of a swing on the golfer's quad, drawn by our renderer from where the aiming camera stands:
// 15 units behind the ball and a little above, looking at a point 2.5 units over it. The golfer group
// stands on the ball, so its origin is the ball's place on the screen.
struct Seen {
    Image picture;
    ProjectedPoint ball;
};

std::optional<Seen> seenFromBehind(Texture &texture, int frame, Vec3 offset) {
    const std::string golfball =
        (fs::path(QUILLET_BINARY_DIR) / "resources" / "scenes" / "golfball").string();
    std::unique_ptr<Group3D> golfer = loadModel3ds(platform::devicePath(golfball) + u"\\", u"golfer.3ds",
                                                   1.9f, nullptr, NameFilters{}, std::nullopt);
    if (!golfer || golfer->meshes.empty())
        return std::nullopt;
    texture.setFrame(frame);
    Mesh &quad = *golfer->meshes.front();
    quad.material->setTexture(&texture);
    quad.material->setAlpha(&texture);
    quad.material->setColourKeyFromTexture();
    quad.material->twoSided = true;
    setTranslation(quad.matrix, offset);
    Group3D &placed = *golfer;
    std::unique_ptr<Scene3D> scene = Scene3D::create(0, 0, 240, 238, int32_t(kSceneBackground), nullptr);
    scene->buffered = true;
    scene->ambient = 0xFFFFFF;
    scene->addNode(u"grpGolfer", std::move(golfer));
    if (!RenderPipeline::attachWithoutPage(*scene, true))
        return std::nullopt;
    scene->camera->setProjection(30.0f, 1.0f, 10000.0f);
    const Vec3 eye = Vec3(0.0f, 0.1f, -1.0f) * (15.0f / std::sqrt(1.01f));
    scene->camera->setEye(eye);
    scene->camera->setTarget(Vec3(0.0f, 2.5f, 0.0f));
    auto &pipeline = static_cast<RenderPipeline &>(*scene->renderer);
    pipeline.render(0.04f);
    const auto ball = scene->projectNode(placed);
    if (!ball)
        return std::nullopt;
    Seen seen{Image(), *ball};
    const Image &surface = pipeline.surface();
    if (!seen.picture.create(surface.width(), surface.height(), false))
        return std::nullopt;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            Image::fill(seen.picture, surface.pixelRgb(x, y), x, y, 1, 1, true);
    return seen;
}

} // namespace

TEST_F(Characters, FromBehindTheBallTheGolferStandsBesideItAndTheClubMeetsIt) {
    // At address and at the strike the club head is at the ball, and the figure stands to its left: a
    // picture drawn the wrong way round would show the golfer facing away from the ball.
    for (int character = 1; character <= 6; ++character)
        for (const Stance &stance : kStances) {
            const std::string name = "character" + std::to_string(character) + "\\" + stance.set +
                                     std::to_string(character) + ".gif";
            SCOPED_TRACE(name);
            const auto texture = Texture::load(devicePathOf(name), true, false);
            ASSERT_TRUE(texture);
            for (int frame : {0, kStrike}) {
                SCOPED_TRACE(frame);
                const auto seen = seenFromBehind(*texture, frame, stance.offset);
                ASSERT_TRUE(seen);
                const Image &picture = seen->picture;
                double sumX = 0;
                int drawn = 0, nearBall = 0;
                const int reach = std::max(4, static_cast<int>(seen->ball.scale * 0.3f));
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        if (picture.pixelRgb(x, y) == kSceneBackground)
                            continue;
                        sumX += x;
                        ++drawn;
                        if (std::abs(x - seen->ball.x) <= reach && std::abs(y - seen->ball.y) <= reach)
                            ++nearBall;
                    }
                ASSERT_GT(drawn, 500);
                if (std::string(stance.set) != "chip")
                    writeSheet(picture, "rendered-" + std::string(stance.set) + std::to_string(character) +
                                            "-frame" + std::to_string(frame) + ".png");
                EXPECT_LT(sumX / drawn, seen->ball.x - seen->ball.scale * 0.3);
                EXPECT_GT(nearBall, 3);
            }
        }
}

TEST_F(Characters, TheFigureStaysInsideItsPictureAndStandsOnItsBottom) {
    // A club or a hand cut off by an edge would show as a straight line in the air; only the feet may touch
    // the bottom rows, where the quad meets the ground.
    for (int character = 1; character <= 6; ++character)
        for (const std::string &name : animationNames(character)) {
            SCOPED_TRACE(name);
            const std::vector<Image> decoded = frames(name);
            ASSERT_FALSE(decoded.empty());
            for (size_t f = 0; f < decoded.size(); ++f) {
                const Image &frame = decoded[f];
                const int n = frame.width();
                int keyed = 0, lowest = 0;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) {
                        if (!opaque(frame, x, y)) {
                            ++keyed;
                            continue;
                        }
                        lowest = std::max(lowest, y);
                        EXPECT_TRUE(x > 0 && x < n - 1 && y > 0) << "frame " << f << " at " << x << ", " << y;
                    }
                // Mostly see-through, and the feet within a few pixels of the ground, except in a jump
                // for joy or a stamp of anger.
                EXPECT_GT(keyed, n * n / 2) << "frame " << f;
                if (f == 0 || name.find("exp_") == std::string::npos) {
                    EXPECT_GE(lowest, n - 6) << "frame " << f;
                }
            }
        }
}

TEST_F(Characters, SixPeopleLookDifferent) {
    // The same moment of six swings: any two golfers differ in a good part of the pixels the figures cover.
    std::vector<std::vector<Image>> drives;
    for (int character = 1; character <= 6; ++character)
        drives.push_back(frames(animationNames(character)[0]));
    for (size_t a = 0; a < drives.size(); ++a)
        for (size_t b = a + 1; b < drives.size(); ++b) {
            ASSERT_FALSE(drives[a].empty());
            ASSERT_FALSE(drives[b].empty());
            const Image &one = drives[a][0], &two = drives[b][0];
            int covered = 0;
            for (int y = 0; y < one.height(); ++y)
                for (int x = 0; x < one.width(); ++x)
                    covered += opaque(one, x, y) || opaque(two, x, y) ? 1 : 0;
            EXPECT_GT(differingPixels(one, two), covered / 3) << "characters " << a + 1 << " and " << b + 1;
        }
}

TEST_F(Characters, IconsHaveTheSizeOfThePlayersPlaceOnTheGamePage) {
    // The game page copies the icon into "iconPlayer" unscaled only when the two sizes agree.
    PropertyTable page;
    ASSERT_TRUE(
        page.load(platform::devicePath((fs::path(QUILLET_BINARY_DIR) / "resources" / "GUI").string()) + u"\\",
                  u"GameCanvas.properties"));
    const int width = page.getInt(u"iconPlayer", u"width", -1),
              height = page.getInt(u"iconPlayer", u"height", -1);
    ASSERT_GT(width, 0);
    for (int character = 0; character <= 6; ++character) {
        const std::string name = "character" + std::to_string(character) + ".gif";
        SCOPED_TRACE(name);
        const std::vector<Image> icon = frames(name);
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_EQ(icon[0].width(), width);
        EXPECT_EQ(icon[0].height(), height);
        // A round picture: the corners are see-through, the middle is not.
        EXPECT_FALSE(opaque(icon[0], 0, 0));
        EXPECT_FALSE(opaque(icon[0], width - 1, height - 1));
        EXPECT_TRUE(opaque(icon[0], width / 2, height / 2));
        const auto peer = readWithGiflib(name);
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->frames, 1);
    }
}

namespace {

// A player behind the ball sees the golfer's quad (3.8 units) at the aiming camera's 15 units: with the
// 30 degree view over the game page's 238-pixel-high 3D view, 1 unit is 238 / (2 tan 15°) / 15 pixels.
const double kPixelsPerUnit = 238.0 / (2.0 * std::tan(15.0 * 3.14159265358979 / 180.0)) / 15.0;
constexpr uint32_t kGrass = 0x5C8C3C, kSky = 0x78AADC;

// The frame drawn as the renderer samples it onto the quad, seen from behind (mirrored), with the ball.
void drawOnScreen(const Image &frame, Image &sheet, int left, int bottom, double ballOffset,
                  double ballDepth) {
    const int side = static_cast<int>(std::lround(3.8 * kPixelsPerUnit));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int u = frame.width() - 1 - x * frame.width() / side, v = y * frame.height() / side;
            if (opaque(frame, u, v))
                Image::fill(sheet, frame.pixelRgb(u, v), left + x, bottom - side + y, 1, 1, true);
        }
    // The ball (radius 0.25) sits beside the figure, a little nearer the camera than the quad.
    const double scale = kPixelsPerUnit * 15.0 / (15.0 - ballDepth);
    const double r = 0.25 * scale, cx = left + side / 2.0 + ballOffset * kPixelsPerUnit, cy = bottom - r;
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
                Image::fill(sheet, 0xF8F8F8, x, y, 1, 1, true);
}

Image backdrop(int width, int height) {
    Image sheet;
    EXPECT_TRUE(sheet.create(width, height, false));
    Image::clear(sheet, kGrass);
    for (int y = 0; y < height; y += 150)
        Image::fill(sheet, kSky, 0, y, width, 60, true);
    return sheet;
}

void writeSheet(const Image &sheet, const std::string &name) {
    fs::create_directories(kShots);
    EXPECT_TRUE(platform::writePngFile(kShots / name, {sheet.pixels(), sheet.width(), sheet.height(),
                                                       sheet.pitch(), platform::PixelFormat::Xrgb8888}));
}

} // namespace

TEST_F(Characters, ContactSheetsOfTheSwings) {
    // Per golfer: address, top of the backswing, the strike and the finish of the drive at the size a player
    // sees them; then every frame of every set, one row a set, at the same size.
    const int side = static_cast<int>(std::lround(3.8 * kPixelsPerUnit));
    const int moments[] = {0, 10, kStrike, 19};
    Image all = backdrop(4 * side, 6 * 150);
    for (int character = 1; character <= 6; ++character) {
        const std::vector<std::string> names = animationNames(character);
        const std::vector<Image> drive = frames(names[0]);
        ASSERT_GE(drive.size(), 20u);
        for (int i = 0; i < 4; ++i)
            drawOnScreen(drive[size_t(moments[i])], all, i * side, (character - 1) * 150 + 140, 1.0, 0.2);

        int longest = 0;
        std::vector<std::vector<Image>> sets;
        for (const std::string &name : names) {
            sets.push_back(frames(name));
            longest = std::max(longest, static_cast<int>(sets.back().size()));
        }
        Image every = backdrop(longest * side / 2, static_cast<int>(sets.size()) * 150);
        for (size_t s = 0; s < sets.size(); ++s)
            for (size_t f = 0; f < sets[s].size(); ++f) {
                const bool putt = s == 2;
                drawOnScreen(sets[s][f], every, static_cast<int>(f) * side / 2 - side / 4,
                             static_cast<int>(s) * 150 + 140, putt ? -0.3 : 1.0, putt ? 0.5 : 0.2);
            }
        writeSheet(every, "character" + std::to_string(character) + "-every-frame.png");
    }
    writeSheet(all, "drives.png");
}

TEST_F(Characters, ContactSheetOfTheIcons) {
    // The seven icons on the felt of the player's place, as the game page shows them and four times larger.
    constexpr int kScale = 4;
    constexpr uint32_t kFelt = 0x234C35;
    const int cell = 26 * kScale + 8;
    Image sheet;
    ASSERT_TRUE(sheet.create(7 * cell, cell + 34, false));
    Image::clear(sheet, kFelt);
    for (int character = 0; character <= 6; ++character) {
        const std::vector<Image> icon = frames("character" + std::to_string(character) + ".gif");
        ASSERT_EQ(icon.size(), 1u);
        const Image &picture = icon[0];
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (!opaque(picture, x, y))
                    continue;
                Image::fill(sheet, picture.pixelRgb(x, y), character * cell + 4 + x, 4 + y, 1, 1, true);
                Image::fill(sheet, picture.pixelRgb(x, y), character * cell + 4 + x * kScale, 34 + y * kScale,
                            kScale, kScale, true);
            }
    }
    writeSheet(sheet, "icons.png");
}
