/*
 * Feeds template text to loadTemplateObjects and inspects the page it builds. A template is read
 * top to bottom: lines make scenes, put sprites, lights or chips into scenes named earlier, or
 * change defaults for the lines after them, and unknown types are handed to the page. A second
 * load can merge another file into the same page. Archives, the language table, screen scale and
 * orientation are process-wide settings that the loader consults by itself, so they have to be set
 * before the load.
 */
#include "framework/TemplateLoader.h"
#include "framework/Canvas.h"
#include "framework/LanguageTable.h"
#include "resources/ResourceFiles.h"
#include "scene/Chip3D.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;
using quillet::testing::ScratchFolder;

namespace {

// Records what the loader reports back: the keys of the lines whose type it does not know, in
// order, and how often a load finished.
class CustomPage : public Canvas {
public:
    CustomPage() : Canvas(u"template", false) {}
    void createCustomObject(PropertyTable &, const std::u16string &key) override { custom.push_back(key); }
    void onTemplateLoaded() override { ++loaded; }
    std::vector<std::u16string> custom;
    int loaded = 0;
};

// Keeps the titles and percentages of the progress reports so that the first and the last can be
// checked after the load.
struct RecordingSink : ProgressSink {
    void progress(std::u16string_view title, std::u16string_view, int percent) override {
        titles.emplace_back(title);
        percents.push_back(percent);
    }
    std::vector<std::u16string> titles;
    std::vector<int> percents;
};

// Restores the screen scale at scope end, on an early return from a failed ASSERT as well.
struct ScaleGuard {
    ScreenScale saved = screenScale();
    ~ScaleGuard() { setScreenScale(saved); }
};

// The order of lines matters: settings stands between txtBefore and txtAfter to show from where
// its defaults apply. Some lines are bad on purpose: sceneNone does not exist, sprite is written
// with a small letter, and groups has no type.
const char *const kPage =
    "sceneGUI=type:SceneSprite, width:50%, x:CENTER, y:10, containerHeight:300\n"
    "sceneBox=type:SceneSprite, x:10, containerWidth:200, width:100, height:40\n"
    "sceneNav=type:SceneSprite, navigationMode:1\n"
    "txtBefore=type:Sprite, container:sceneGUI, x:5, y:6, width:30, height:8, text:A^cB\n"
    "settings=type:PageSetting, defaultTextSize:24, defaultTextColor:(10;20;30)\n"
    "txtAfter=type:Sprite, container:sceneGUI, width:30, height:20, textSize:4\n"
    "btnSlot=type:Sprite, container:sceneGUI, GUIType:Button, number:3, index:LEFT, "
    "index2:q, width:10, height:10, color:(255;0;0)\n"
    "btnKey=type:Sprite, container:sceneGUI, index:A, index2:b, indexOffsetX:3, "
    "width:1, height:1, defaultFocus:1\n"
    "btnNav=type:Sprite, container:sceneNav, index:A, width:1, height:1\n"
    "sptLost=type:Sprite, container:sceneNone, width:1, height:1\n"
    "wrong=type:sprite, container:sceneGUI\n"
    "gauge=type:PowerGauge, speed:3\n"
    "groups=selected:0\n";

// Returns void because ASSERT_TRUE can only be used in a function without a return value.
void writePage(const std::filesystem::path &folder, const std::string &text) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(quillet::testing::writeText(folder / "page.properties", text));
}

// Everything a load built, in a form that two loads can be compared by.
std::vector<std::string> describe(const Canvas &page) {
    std::vector<std::string> out;
    for (const auto &scene : page.sceneList()) {
        out.push_back(platform::toUtf8(scene->name) + " " + std::to_string(scene->x) + "," +
                      std::to_string(scene->y) + " " + std::to_string(scene->width) + "x" +
                      std::to_string(scene->height));
        for (const auto &node : scene->nodeList()) {
            // Holds only for pages whose scenes contain nothing but sprites, as those built from
            // kPage do; a node of a 3D scene must not come here.
            const auto &s = static_cast<const Sprite &>(*node);
            out.push_back("  " + platform::toUtf8(s.name) + " " + std::to_string(s.x) + "," +
                          std::to_string(s.y) + " " + std::to_string(s.width) + "x" +
                          std::to_string(s.height) + " size " + std::to_string(s.textSize) + " colour " +
                          std::to_string(s.textColor) + " index " + std::to_string(s.index) + "/" +
                          std::to_string(s.index2) + " text " + platform::toUtf8(s.text()));
        }
    }
    return out;
}

} // namespace

TEST(TemplateLoader, BuildsScenesAndSpritesInFileOrder) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI", kPage);
    CustomPage page;
    RecordingSink sink;
    ASSERT_TRUE(loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 240,
                                    320, &sink));
    EXPECT_EQ(page.loaded, 1);
    // Unknown types go to the page; a misspelled known type is unknown too, and a line without a type
    // is data.
    EXPECT_EQ(page.custom, (std::vector<std::u16string>{u"wrong", u"gauge"}));
    ASSERT_EQ(page.sceneList().size(), 3u);

    auto *gui = dynamic_cast<SceneSprite *>(page.findScene(u"sceneGUI"));
    ASSERT_NE(gui, nullptr);
    // Half of the screen width of 240; CENTER then puts it at (240 - 120) / 2 = 60.
    EXPECT_EQ(gui->width, 120);
    EXPECT_EQ(gui->x, 60);
    EXPECT_EQ(gui->y, 20); // 10 plus (320 - 300) / 2
    // No height is given, so the scene takes the full screen height.
    EXPECT_EQ(gui->height, 320);
    const Scene *box = page.findScene(u"sceneBox");
    // 10 plus half of what the container leaves free, (240 - 200) / 2.
    EXPECT_EQ(box->x, 30);
    EXPECT_EQ(box->width, 100);

    Sprite *before = gui->findSprite(u"txtBefore");
    Sprite *after = gui->findSprite(u"txtAfter");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    // ^c in the template stands for a colon and a space.
    EXPECT_EQ(before->text(), u"A: B");
    EXPECT_EQ(before->textSize, 16);
    EXPECT_EQ(before->textColor, 0xFFFFFFu);
    EXPECT_EQ(after->textSize, 12);         // an explicit size below 12 is raised
    EXPECT_EQ(after->textColor, 0x0A141Eu); // the page setting reaches later lines only

    // number:3 makes three copies numbered from 0, and no sprite keeps the bare name.
    for (const char16_t *name : {u"btnSlot0", u"btnSlot1", u"btnSlot2"}) {
        Sprite *slot = gui->findSprite(name);
        ASSERT_NE(slot, nullptr) << platform::toUtf8(name);
        EXPECT_EQ(slot->guiType, GuiType::Button);
        EXPECT_EQ(slot->color, 0xFF0000);
    }
    EXPECT_EQ(gui->findSprite(u"btnSlot"), nullptr);
    // LEFT is a key name and reads as 37. The q given as index2 is then not used.
    EXPECT_EQ(gui->findSprite(u"btnSlot0")->index, 37);
    EXPECT_EQ(gui->findSprite(u"btnSlot0")->index2, 37); // a key name keeps its index in both sets
    Sprite *key = gui->findSprite(u"btnKey");
    EXPECT_EQ(key->index, u'A');
    EXPECT_EQ(key->index2, u'B'); // a small letter of the second set reads as a capital
    EXPECT_EQ(key->indexOffsets, packOffsets(3, 0));
    EXPECT_EQ(gui->focused, key);
    auto *nav = dynamic_cast<SceneSprite *>(page.findScene(u"sceneNav"));
    EXPECT_EQ(nav->findSprite(u"btnNav")->index, 0); // no key labels in navigation mode
    // A sprite whose container does not exist is left out, and the rest of the page still loads.
    EXPECT_EQ(page.findNode(u"sptLost"), nullptr);
    // txtBefore, txtAfter, three btnSlot copies and btnKey.
    EXPECT_EQ(gui->nodeList().size(), 6u);

    ASSERT_FALSE(sink.percents.empty());
    EXPECT_EQ(sink.titles.front(), u"Load sceneGUI");
    EXPECT_EQ(sink.titles.back(), u"Load");
    EXPECT_EQ(sink.percents.back(), 100);
}

TEST(TemplateLoader, LengthsFollowTheScreenScale) {
    ScaleGuard guard;
    setScreenScale(ScreenScale::forScreen(480, 640));
    EXPECT_EQ(templateLength(u"121", 480), 242);
    // A percentage is taken of the total passed in and not scaled again: half of 480 is 240. The
    // plain 121 above is a design length and doubles.
    EXPECT_EQ(templateLength(u"50%", 480), 240);
    EXPECT_EQ(templateLength(u"33 %", 100), 33);
    // Lengths far beyond any screen are held where sums of them still fit in 32 bits.
    EXPECT_EQ(templateLength(u"2000000000%", 240), kMaxTemplateLength);
    EXPECT_EQ(templateLength(u"-2000000000%", 240), -kMaxTemplateLength);
    // At scale 2 this would double beyond 32 bits, so the limit has to apply to plain lengths as
    // well as to percentages.
    EXPECT_EQ(templateLength(u"2147483647", 240), kMaxTemplateLength);
    ScratchFolder dir;
    writePage(dir.path() / "GUI", "scene=type:SceneSprite, x:10, containerWidth:200, width:100\n"
                                  "txt=type:Sprite, container:scene, x:3, width:10, height:10\n");
    CustomPage page;
    ASSERT_TRUE(
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 480, 640));
    const Scene *scene = page.findScene(u"scene");
    EXPECT_EQ(scene->x, 60); // 20 + (480 - 400) / 2
    EXPECT_EQ(scene->width, 200);
    EXPECT_EQ(scene->height, 640);
    const auto &txt = static_cast<const Sprite &>(*scene->nodeList().front());
    EXPECT_EQ(txt.x, 6);
    // The default size of 16 is scaled like the lengths.
    EXPECT_EQ(txt.textSize, 32);
}

// The flag before the screen size decides between a fresh load (true) and a merge (false). A merge
// adds its lines to the page's table but creates objects for its own lines only, so first is
// reported once.
TEST(TemplateLoader, MergeCreatesOnlyItsOwnObjectsAgainAndMissingFilesFail) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI", "scene=type:SceneSprite\nfirst=type:Custom\n");
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "GUI/more.properties", "second=type:Custom\n"));
    CustomPage page;
    const std::u16string folder = dir.device("GUI") + u"\\";
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"page.properties", false, true, 240, 320));
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"more.properties", false, false, 240, 320));
    EXPECT_EQ(page.custom, (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(page.templateName, u"page.properties");
    // Saving after the merge writes the first template, now holding the merged line too.
    ASSERT_TRUE(page.templateTable.save());
    PropertyTable saved;
    ASSERT_TRUE(saved.load(folder, u"page.properties"));
    EXPECT_TRUE(saved.contains(u"second"));
    // The merged file itself must not take on the lines of the page it was merged into.
    PropertyTable fragment;
    ASSERT_TRUE(fragment.load(folder, u"more.properties"));
    EXPECT_FALSE(fragment.contains(u"first"));
    EXPECT_EQ(page.sceneList().size(), 1u);
    // A merge that fails leaves the page as it was: same scenes, same template name, same file to
    // save to.
    EXPECT_FALSE(loadTemplateObjects(page, folder, u"absent.properties", false, false, 240, 320));
    EXPECT_EQ(page.sceneList().size(), 1u);
    EXPECT_EQ(page.templateName, u"page.properties");
    EXPECT_TRUE(page.templateTable.fileName().ends_with(u"page.properties"));
    EXPECT_FALSE(loadTemplateObjects(page, u"", u"page.properties", false, true, 240, 320));
    // The two successful loads; the two failed ones did not call onTemplateLoaded.
    EXPECT_EQ(page.loaded, 2);
}

TEST(TemplateLoader, ArchiveBuildsTheSamePageAsTheFolder) {
    ScratchFolder dir;
    writePage(dir.path() / "loose", kPage);
    std::filesystem::create_directories(dir.path() / "GUI");
    ASSERT_TRUE(quillet::testing::writeZip(dir.path() / "GUI/GUI.zip", {{"page.properties", kPage}}));
    ASSERT_TRUE(addArchive(u"GUI.zip", dir.device("GUI")));
    CustomPage fromFolder, fromArchive;
    // The first page comes from a plain file, the second from a folder where page.properties
    // exists only inside the zip.
    ASSERT_TRUE(loadTemplateObjects(fromFolder, dir.device("loose") + u"\\", u"page.properties", false, true,
                                    240, 320));
    ASSERT_TRUE(loadTemplateObjects(fromArchive, dir.device("GUI") + u"\\", u"page.properties", false, true,
                                    240, 320));
    const std::vector<std::string> built = describe(fromFolder);
    // Three scenes, six sprites in sceneGUI and one in sceneNav. The fixed count keeps two empty
    // pages from passing as equal.
    EXPECT_EQ(built.size(), 10u);
    EXPECT_EQ(describe(fromArchive), built);
    // The archive set outlives the test unless it is emptied here.
    closeArchives();
}

TEST(TemplateLoader, ThreeDimensionalScenesLightsFogAndChips) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI", "mainScene=type:Scene3D, height:50%, ambient:(1;2;3)\n"
                                  "sun=type:Light, container:mainScene, dir:(0;0;-1), color:(255;0;0)\n"
                                  "haze=type:Fog, container:mainScene, front:50\n"
                                  "lostFog=type:Fog\n"
                                  "grpTree=type:Chip3D, container:mainScene, number:2, radius:2.5, width:2\n"
                                  "grpEmpty=type:Group3D, container:mainScene, visible:0\n"
                                  "overlay=type:Scene3D, zBufferProviderScene:mainScene\n");
    CustomPage page;
    ASSERT_TRUE(
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 240, 320));
    auto *scene = dynamic_cast<Scene3D *>(page.findScene(u"mainScene"));
    ASSERT_NE(scene, nullptr);
    // 50% of the screen height of 320.
    EXPECT_EQ(scene->height, 160);
    EXPECT_EQ(scene->ambient, 0x010203u);
    const Light *sun = scene->findLight(u"sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->diffuse, 0xFF0000u);
    EXPECT_FLOAT_EQ(sun->direction.z, -1.0f);
    ASSERT_NE(scene->fog, nullptr);
    EXPECT_EQ(scene->fog->front, 50);
    // The template gives only front, so back has its default. lostFog names no container and must
    // not upset the load.
    EXPECT_EQ(scene->fog->back, 200);
    auto *tree = dynamic_cast<Chip3D *>(scene->findNode(u"grpTree0"));
    ASSERT_NE(tree, nullptr);
    // number:2 gives grpTree0 and grpTree1, numbered from 0 as sprite copies are.
    EXPECT_NE(scene->findNode(u"grpTree1"), nullptr);
    EXPECT_EQ(scene->findNode(u"grpTree2"), nullptr);
    // With radius 2.5 and width 2 this is 2 * 2.5 * 2.
    EXPECT_FLOAT_EQ(tree->quadWidth, 10.0f); // 2 r w
    EXPECT_FALSE(scene->findNode(u"grpEmpty")->visible);
    // The scene name in the template is resolved to the scene object built earlier in the same
    // load.
    EXPECT_EQ(dynamic_cast<Scene3D *>(page.findScene(u"overlay"))->depthSource, scene);
}

// The part in brackets becomes the prompt and is cut from the shown text along with the spaces
// around it; title serves as prompt only when there are no brackets. The type name is accepted in
// either case.
TEST(TemplateLoader, EditBoxTextPromptAndLimit) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI",
              "scene=type:SceneSprite\n"
              "edtName=type:Sprite, container:scene, GUIType:EditBox, text: Name (Your name) , "
              "title:ignored, maxLength:8\n"
              "edtSlot=type:Sprite, container:scene, GUIType:editbox, text:Slot, title:Slot name, "
              "allowEmpty:0, maxLength:0\n"
              "edtBare=type:Sprite, container:scene, GUIType:editbox\n");
    CustomPage page;
    ASSERT_TRUE(
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 240, 320));
    auto *scene = dynamic_cast<SceneSprite *>(page.findScene(u"scene"));
    ASSERT_NE(scene, nullptr);
    struct Case {
        // The box's guiString, which holds a number, a comma and the prompt. Without maxLength the
        // number is 20; allowEmpty:0 together with maxLength:0 gives -1.
        const char16_t *name, *text, *remembered;
    };
    const Case cases[] = {{u"edtName", u"Name", u"8,Your name"},
                          {u"edtSlot", u"Slot", u"-1,Slot name"},
                          {u"edtBare", u"", u"20,"}};
    for (const Case &c : cases) {
        const Sprite *box = scene->findSprite(c.name);
        ASSERT_NE(box, nullptr) << platform::toUtf8(c.name);
        EXPECT_EQ(box->guiType, GuiType::EditBox);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(box->guiString, std::u16string(c.remembered));
    }
}

namespace {
// A short 8000 Hz, 8-bit mono PCM sample.
std::string waveBytes() {
    // 0x80 is the middle level of unsigned 8-bit samples, so the sound is silence.
    std::string data(64, '\x80');
    // WAVE files store numbers with the lowest byte first, whatever the byte order of the host.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts what follows it: 36 bytes of header and 64 of data make 100. One
    // channel of 8 bits at 8000 Hz gives 8000 bytes a second in blocks of 1.
    return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
           u32(8000) + u16(1) + u16(8) + "data" + u32(uint32_t(data.size())) + data;
}
} // namespace

// Hit.WAV and hit.wav differ only in case and the two lines use different type names, yet both
// must lead to the same object. A sound whose file is absent is simply not there, and it does not
// go to the page as an unknown type.
TEST(TemplateLoader, SoundsOfOneFileAreOneObject) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI", "sndHit=type:Sound, src:Hit.WAV\n"
                                  "sndAgain=type:WaveSound, src:hit.wav\n"
                                  "sndOther=type:Sound, src:tune.ogg\n");
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "GUI/hit.wav", waveBytes()));
    CustomPage page;
    ASSERT_TRUE(
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 240, 320));
    SoundResource *hit = page.findSound(u"sndHit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(page.findSound(u"sndAgain"), hit);
    EXPECT_EQ(page.findSound(u"sndOther"), nullptr);
    EXPECT_TRUE(page.custom.empty());
}

TEST(TemplateLoader, LanguageTableTextsReplaceTemplateTexts) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir.path() / "GUI");
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "GUI/LanguageTable.txt",
                                            "PLAY=Spielen\nEMPTY=\nNAME=Name (Ihr Name)\n"));
    // Loaded before the page, because texts are replaced while the sprites are being built.
    ASSERT_TRUE(loadLanguageTable(dir.device("GUI") + u"\\", u"LanguageTable.txt"));
    writePage(dir.path() / "GUI",
              "scene=type:SceneSprite\n"
              "btnPlay=type:Sprite, container:scene, LTID:PLAY, text:Play\n"
              "btnEmpty=type:Sprite, container:scene, LTID:EMPTY, text:Empty\n"
              "btnMissing=type:Sprite, container:scene, LTID:MISSING, text:Missing\n"
              "edtName=type:Sprite, container:scene, GUIType:editbox, LTID:NAME, text:Name (Your name)\n");
    CustomPage page;
    const bool loaded =
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 240, 320);
    // Released before the result is checked, so that a failed load does not leave the table in
    // force for later tests.
    releaseLanguageTable();
    ASSERT_TRUE(loaded);
    auto *scene = dynamic_cast<SceneSprite *>(page.findScene(u"scene"));
    ASSERT_NE(scene, nullptr);
    const std::pair<const char16_t *, const char16_t *> cases[] = {{u"btnPlay", u"Spielen"},
                                                                   {u"btnEmpty", u"Empty"},
                                                                   {u"btnMissing", u"Missing"},
                                                                   {u"edtName", u"Name"}};
    for (const auto &[name, text] : cases) {
        const Sprite *sprite = scene->findSprite(name);
        ASSERT_NE(sprite, nullptr) << platform::toUtf8(name);
        EXPECT_EQ(sprite->text(), text) << platform::toUtf8(name);
    }
    // The replacement goes through the same split as a template text, so the prompt is translated
    // too.
    EXPECT_EQ(scene->findSprite(u"edtName")->guiString, std::u16string(u"20,Ihr Name"));
}

// The true flag of the first load asks for the variant of the screen's shape, page_P.properties in
// portrait. The plain page holds unused, which would show up in custom if it were read instead.
// The merge passes false for its own file, and that must not change which file the page belongs
// to.
TEST(TemplateLoader, MergeKeepsThePagesScreenShapeVariant) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI", "unused=type:Custom\n");
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "GUI/page_P.properties", "first=type:Custom\n"));
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "GUI/box.properties", "second=type:Custom\n"));
    setScreenOrientation(ScreenOrientation::Portrait);
    CustomPage page;
    const std::u16string folder = dir.device("GUI") + u"\\";
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"page.properties", true, true, 240, 320));
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"box.properties", false, false, 240, 320));
    EXPECT_EQ(page.custom, (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_TRUE(page.useVariant);
    EXPECT_TRUE(page.templateTable.fileName().ends_with(u"page_P.properties"));
}

// The count is cut to kMaxCopies instead of failing the load or building two thousand million
// sprites. Copies are numbered from 0, so the last one is kMaxCopies - 1.
TEST(TemplateLoader, AMistypedCountMakesAtMostTheLimitOfCopies) {
    ScratchFolder dir;
    writePage(dir.path() / "GUI", "scene=type:SceneSprite\n"
                                  "btn=type:Sprite, container:scene, width:1, height:1, number:2000000000\n");
    CustomPage page;
    ASSERT_TRUE(
        loadTemplateObjects(page, dir.device("GUI") + u"\\", u"page.properties", false, true, 240, 320));
    const auto *scene = dynamic_cast<SceneSprite *>(page.findScene(u"scene"));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->nodeList().size(), size_t(kMaxCopies));
    EXPECT_NE(scene->findSprite(u"btn" + writeInteger(kMaxCopies - 1)), nullptr);
}
