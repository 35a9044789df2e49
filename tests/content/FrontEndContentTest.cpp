// The front end's templates as the page meets them in the GUI folder: each screen in its three shapes
// loads, holds every object the page looks up by name inside the screen, lets a tap reach every control
// the page acts on, names only pictures the build made, and keeps its shared lines the same in all
// three files. And the title music: a module of its own that plays about a minute and loops.

#include "content/ContentCheck.h"

#include "framework/Canvas.h"
#include "framework/PropertyTable.h"
#include "framework/TemplateLoader.h"
#include "image/GifDecoder.h"
#include "platform/files.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

using namespace quillet;
using quillet::platform::toUtf8;
namespace fs = std::filesystem;

namespace {

const fs::path kBuilt = fs::path(QUILLET_BINARY_DIR) / "resources";

// The trailing backslash matters: picture names are appended straight onto this result, as in
// guiFolder() + file, with no separator added there.
std::u16string guiFolder() {
    return platform::devicePath((kBuilt / "GUI").string()) + u"\\";
}

// Numbering starts at 0 in the loops that call this, so numbered(u"Player", 0) gives "Player0".
std::u16string numbered(const char16_t *stem, int n) {
    return stem + platform::fromUtf8(std::to_string(n));
}

struct Screen {
    const char16_t *name;
    // A name here may belong to a node, a scene, a sound or just a key in the template's table;
    // any one of the four satisfies the check.
    std::vector<std::u16string> objects;  // looked up by the page
    // Stricter than objects: each name must be a Sprite inside a SceneSprite, because the tap
    // point is worked out from both.
    std::vector<std::u16string> controls; // acted on when tapped
};

// The order of this list is part of its meaning. The loops below add numbered names by position: 2
// is playerMenu, 3 courseMenu, 4 loadGame and 7 congratulations. A screen inserted ahead of these
// would send the names to the wrong screen unless the indexes move too.
std::vector<Screen> screens() {
    std::vector<Screen> list = {
        {u"cover", {u"txtVersion"}, {u"btnEnterIntro"}},
        {u"intro",
         {u"sceneGAPI", u"introScene", u"sptSlide", u"chkNoMore", u"titleMusic"},
         {u"cmd_EnterGame", u"cmd_LoadGame", u"cmd_GSetting", u"cmd_Manual", u"cmd_QuitGame"}},
        {u"playerMenu", {}, {u"btnEnterIntro", u"btnEnterCourseMenu"}},
        {u"courseMenu",
         {u"sptCoursePreview", u"sptCourseName", u"courseSelected"},
         {u"CourseArrL", u"CourseArrR", u"btnStartGame", u"cmd_EnterGameBack"}},
        {u"loadGame", {u"checkboxGolf"}, {u"btnLoadBack", u"btnLoadGame"}},
        {u"gsetting",
         {u"soundEffect", u"Mulligans", u"WindCondition"},
         {u"chkGAPIVideo", u"rdoSoundOn", u"rdoSoundOff", u"btnEnterIntro"}},
        {u"back", {u"scenePrompt", u"titleMusic"}, {u"cmdExit", u"btnEnterIntro"}},
        {u"congratulations", {u"txtCongratulationsCourseNameValue"}, {u"btnCongratulationsOK"}},
    };
    // Four players, 0 to 3: the player menu gets an object and two controls for each, and the
    // congratulations screen gets a row of three texts.
    for (int i = 0; i < 4; ++i) {
        list[2].objects.push_back(numbered(u"Player", i));
        list[2].controls.push_back(numbered(u"playerName", i));
        list[2].controls.push_back(numbered(u"changePlayer", i));
        for (const char16_t *stem : {u"txtPos", u"txtPlayer", u"txtScore"})
            list[7].objects.push_back(numbered(stem, i));
    }
    // The course menu and the congratulations screen both hold five name and value pairs,
    // ScoreName0 and ScoreValue0 up to ScoreName4 and ScoreValue4.
    for (int i = 0; i < 5; ++i)
        for (Screen *screen : {&list[3], &list[7]})
            for (const char16_t *stem : {u"ScoreName", u"ScoreValue"})
                screen->objects.push_back(numbered(stem, i));
    for (int i = 0; i < 8; ++i) {
        list[4].objects.push_back(numbered(u"txtLoadSlot", i));
        list[4].controls.push_back(numbered(u"chkGolfBall", i));
    }
    return list;
}

// The suffix goes between the screen's name and the extension, so intro with _L is
// intro_L.properties, laid out for 320 by 240.
struct Shape {
    const char16_t *suffix;
    int width, height;
};
const Shape kShapes[] = {{u"", 240, 320}, {u"_L", 320, 240}, {u"_S", 240, 240}};

class Page : public Canvas {
public:
    Page() : Canvas(u"gamePage", false) {}
};

using FrontEndContent = contentcheck::ContentCheck;

// The lines below the marker that every shape's file shares.
std::string sharedLines(const fs::path &file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The result starts at the marker itself and runs to the end of the file. Without a marker a
    // fixed text comes back instead, so a file that lost its marker differs from one that still
    // has it.
    const size_t at = text.find("# --- the same on every screen ---");
    return at == std::string::npos ? std::string("(no shared section)") : text.substr(at);
}

} // namespace

TEST_F(FrontEndContent, EveryScreenInEveryShapeHoldsItsObjectsOnTheScreenAndItsControlsWithinReach) {
    // The scale is global to the program, so it is kept here and put back after the loops; other
    // tests would otherwise run with the last size tried.
    const ScreenScale saved = screenScale();
    for (const Screen &screen : screens())
        for (const Shape &shape : kShapes)
            for (int times : {1, 2}) {
                const std::u16string file = screen.name + std::u16string(shape.suffix) + u".properties";
                SCOPED_TRACE(toUtf8(file) + " x" + std::to_string(times));
                // Every shape is tried at its own size and at double: 240 by 320 also runs as 480
                // by 640 from the same template file.
                const int w = shape.width * times, h = shape.height * times;
                setScreenScale(ScreenScale::forScreen(w, h));
                Page page;
                ASSERT_TRUE(loadTemplateObjects(page, guiFolder(), file, false, true, w, h));
                for (const std::u16string &name : screen.objects)
                    EXPECT_TRUE(page.findNode(name) || page.findScene(name) || page.findSound(name) ||
                                page.templateTable.contains(name))
                        << toUtf8(name);
                // The note about direct video is closed before the intro's menu is used.
                if (Scene *note = page.findScene(u"sceneGAPI"))
                    note->visible = false;
                for (const auto &scene : page.sceneList()) {
                    // The cast gives null for scenes that aren't sprite scenes, and those are
                    // skipped. So is scenePrompt, whose bounds are not checked.
                    const auto *sprites = dynamic_cast<const SceneSprite *>(scene.get());
                    if (sprites == nullptr || scene->name == u"scenePrompt")
                        continue;
                    EXPECT_GE(scene->x, 0) << toUtf8(scene->name);
                    EXPECT_GE(scene->y, 0) << toUtf8(scene->name);
                    // The far edge may equal the screen's size: a scene at x 0 with width 240 just
                    // fits a 240 wide screen.
                    EXPECT_LE(scene->x + scene->width, w) << toUtf8(scene->name);
                    EXPECT_LE(scene->y + scene->height, h) << toUtf8(scene->name);
                    // Node positions are relative to their scene, so they are measured against the
                    // scene's size and not the screen's.
                    for (const auto &node : sprites->nodeList()) {
                        EXPECT_GE(node->x, 0) << toUtf8(node->name);
                        EXPECT_GE(node->y, 0) << toUtf8(node->name);
                        EXPECT_LE(node->x + node->width, scene->width) << toUtf8(node->name);
                        EXPECT_LE(node->y + node->height, scene->height) << toUtf8(node->name);
                    }
                }
                // A tap reaches only the topmost shown scene: each control must be what a tap on its
                // middle finds.
                for (const std::u16string &name : screen.controls) {
                    const auto *scene = dynamic_cast<const SceneSprite *>(page.findSceneOfNode(name));
                    const auto *control = dynamic_cast<const Sprite *>(page.findNode(name));
                    // This stops the test rather than going on, since both pointers are
                    // dereferenced below.
                    ASSERT_TRUE(scene && control) << toUtf8(name);
                    EXPECT_NE(control->guiType, GuiType::Plain) << toUtf8(name);
                    // Scene and node offsets add up to a screen position. With the scene at 10 and
                    // a control at 20 that is 31 wide, the tap lands on 10 + 20 + 15 = 45.
                    const int x = scene->x + control->x + control->width / 2;
                    const int y = scene->y + control->y + control->height / 2;
                    EXPECT_EQ(page.hitTest(x, y, false), control) << toUtf8(name);
                }
            }
    setScreenScale(saved);
}

TEST_F(FrontEndContent, TheShapesOfAScreenShareTheirLinesAndNameOnlyBuiltPictures) {
    // A set, so a picture used by several screens or shapes is decoded once and counted once.
    std::set<std::u16string> pictures;
    for (const Screen &screen : screens()) {
        const std::string plain = sharedLines(kBuilt / "GUI" / (toUtf8(screen.name) + ".properties"));
        for (const Shape &shape : kShapes) {
            const std::u16string file = screen.name + std::u16string(shape.suffix) + u".properties";
            EXPECT_EQ(sharedLines(kBuilt / "GUI" / toUtf8(file)), plain) << toUtf8(file);
            PropertyTable table;
            ASSERT_TRUE(table.load(guiFolder(), file));
            // Every key is asked for all three fields; those it lacks are passed over.
            for (const std::u16string &key : table.keys())
                for (const char16_t *field : {u"texture", u"textureBright", u"bkgTexture"})
                    if (auto picture = table.getValue(key, field))
                        pictures.insert(*picture);
        }
    }
    // Guards the loop below, which would pass without checking anything if no names had been
    // collected.
    EXPECT_GT(pictures.size(), 25u);
    for (const std::u16string &file : pictures) {
        std::vector<Image> frames;
        EXPECT_TRUE(decodeGifFile(guiFolder() + file, frames, true, false) && !frames.empty())
            << toUtf8(file);
    }
}

TEST_F(FrontEndContent, TheTitleMusicIsAMinuteOfFourChannelsThatLoops) {
    std::ifstream in(kBuilt / "sounds" / "titlemusic.mod", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header must be complete before it is indexed: the four-byte tag at 1080 ends at 1084,
    // where the pattern data begins.
    ASSERT_GT(bytes.size(), 1084u);
    EXPECT_EQ(bytes.substr(1080, 4), "M.K.");
    EXPECT_EQ(static_cast<unsigned char>(bytes[951]), 0u); // the song starts again from its first order
    openmpt_module *module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
    const double seconds = openmpt_module_get_duration_seconds(module);
    EXPECT_GT(seconds, 50.0);
    EXPECT_LT(seconds, 70.0);
    // Its own instruments: a lead, a bass and three drums, each with sound in it.
    std::set<std::string> names;
    for (int i = 0; i < openmpt_module_get_num_samples(module); ++i)
        if (const char *name = openmpt_module_get_sample_name(module, i)) {
            // Unused sample slots have empty names and are left out, so the comparison below sees
            // just the named ones.
            if (*name)
                names.insert(name);
            // The library allocates the name and the caller must free it; the set already holds
            // its own copy.
            openmpt_free_string(name);
        }
    EXPECT_EQ(names, (std::set<std::string>{"bass", "hat", "kick", "lead", "snare"}));
    // Looped, it plays on past its end without a gap: the second after the end sounds like the first.
    openmpt_module_set_repeat_count(module, -1);
    constexpr int kRate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(kRate));
    // Reads the next second of sound and returns its root mean square. Each call moves the module
    // forward, so the order of calls decides which second is measured. Nothing read gives 0, which
    // avoids a division by zero and fails the checks as silence.
    auto loudness = [&]() {
        const size_t got = openmpt_module_read_mono(module, kRate, samples.size(), samples.data());
        double sum = 0.0;
        for (size_t i = 0; i < got; ++i)
            sum += double(samples[i]) * samples[i];
        return got ? std::sqrt(sum / double(got)) : 0.0;
    };
    const double first = loudness();
    EXPECT_GT(first, 500.0);
    // For a 60 second song this seeks to about 59.5. The discarded read runs to about 60.5, over
    // the join, and the measured one covers the second after that.
    openmpt_module_set_position_seconds(module, seconds - 0.5);
    loudness(); // across the end
    const double again = loudness();
    // Half the first loudness is enough, because this window starts about half a second into the
    // repeat and so doesn't match the opening second exactly.
    EXPECT_GT(again, first * 0.5);
    EXPECT_EQ(openmpt_module_get_current_order(module), 0); // back at the start of the song
    openmpt_module_destroy(module);
}
