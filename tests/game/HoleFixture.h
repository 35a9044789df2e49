#pragma once
// A game page in a headless application over a program folder of the test's own: the built GUI
// folder's files beside a small game-page template, the built courses (or patched copies of them),
// and every message the user would have been shown.

#include "game/GameCanvas.h"
#include "game/HoleLoader.h"
#include "platform/files.h"
#include "render/RenderPipeline.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/ScreenScale.h"
#include "support/HeadlessApplication.h"
#include "support/KeepRandomState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quillet::testing {

namespace fs = std::filesystem;

// The scenes and sprites the hole needs, laid out for 240 x 320.
inline constexpr const char *kGamePageFixture =
    "mainScene=type:Scene3D, x:0, y:0, width:100%, height:300, bkgColor:(96;150;210), ambient:(96;96;96)\n"
    "sceneGUI=type:SceneSprite, x:0, y:0, width:100%, height:300\n"
    "sceneStatusBar=type:SceneSprite, x:0, y:300, width:100%, height:20, bkgColor:(28;48;28)\n"
    "sceneSysMenu=type:SceneSprite, x:0, y:176, width:110, height:100, visible:0\n"
    "sceneStrokeMenu=type:SceneSprite, x:0, y:176, width:110, height:100, visible:0\n"
    "sceneClubMenu=type:SceneSprite, x:130, y:176, width:110, height:100, visible:0\n"
    "sceneScorecard=type:SceneSprite, x:10, y:40, width:220, height:200, visible:0\n"
    "sptTopPanel=type:Sprite, container:sceneGUI, x:0, y:0, width:240, height:34, color:(70;40;20)\n"
    "sptBottomPanel=type:Sprite, container:sceneGUI, x:0, y:276, width:240, height:24, color:(70;40;20)\n"
    "gaugeRuler=type:Sprite, container:sceneGUI, x:8, y:282, width:121, height:12, frame:(255;255;255)\n"
    "gaugePower=type:Sprite, container:sceneGUI, x:8, y:282, width:1, height:12, color:(255;200;0)\n"
    "sptWindInfo=type:Sprite, container:sceneGUI, x:4, y:38, width:90, height:14, text:Wind\n"
    "txtSysInfo=type:Sprite, container:sceneGUI, x:4, y:54, width:90, height:14, text:\n";

inline const std::vector<std::string> kCourses = {"north_links", "pine_ridge", "willow_park"};

inline fs::path builtResources() {
    return fs::path(QUILLET_BINARY_DIR) / "resources";
}

class HoleTest : public ::testing::Test {
protected:
    quillet::testing::KeepRandomState keepRandom;
    // Installed once, before the first test starts: the program installs it once at start too.
    static void SetUpTestSuite() { RenderPipeline::install(); }

    void SetUp() override {
        ASSERT_TRUE(headless.start(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        root = headless.folder;
        fs::create_directories(root + "/bin");
        fs::create_directories(gui());
        for (const auto &entry : fs::directory_iterator(builtResources() / "GUI"))
            fs::create_symlink(entry.path(), fs::path(gui()) / entry.path().filename());
        fs::remove(fs::path(gui()) / "GameCanvas.properties");
        ASSERT_TRUE(writeText(fs::path(gui()) / "GameCanvas.properties", kGamePageFixture));
        fs::create_symlink(builtResources() / "sounds", fs::path(root) / "resources/sounds");
        fs::create_directories(scenes());
        fs::create_symlink(builtResources() / "scenes/golfball", fs::path(scenes()) / "golfball");
        ResourceFiles::instance().setProgramPath(platform::devicePath(root + "/bin/quillet"));
        setUserMessageHook([this](std::u16string_view text, std::u16string_view, MessageIcon) {
            messages.push_back(platform::toUtf8(text));
        });
    }
    void TearDown() override {
        setUserMessageHook({});
        ResourceFiles::instance().setProgramPath(u"");
        headless.stop();
    }

    std::string gui() const { return root + "/resources/GUI"; }

    // What the user was told, leaving out a course's ambient sound while the build has not made it:
    // the sounds are content of their own.
    std::vector<std::string> told() const {
        std::vector<std::string> kept;
        for (const std::string &text : messages) {
            const size_t at = text.find("ambient_");
            const bool soundMissing =
                text.find("can not find the sound") != std::string::npos && at != std::string::npos &&
                !fs::exists(builtResources() / "sounds" / text.substr(at, text.find('\'', at) - at));
            if (!soundMissing)
                kept.push_back(text);
        }
        return kept;
    }
    std::string scenes() const { return root + "/resources/scenes"; }

    // The built course in the test's scenes folder: linked, or copied so that a test may change it.
    void addCourse(const std::string &course, bool copy = false) {
        const fs::path from = builtResources() / "scenes" / course;
        if (copy)
            fs::copy(from, fs::path(scenes()) / course, fs::copy_options::recursive);
        else
            fs::create_symlink(from, fs::path(scenes()) / course);
        fs::create_symlink(builtResources() / "scenes" / (course + ".jpg"),
                           fs::path(scenes()) / (course + ".jpg"));
    }

    // Every same-length occurrence of |from| in the copied file becomes |to|.
    void patchFile(const fs::path &file, const std::string &from, const std::string &to) {
        std::string bytes = readText(file);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(from.size(), to.size());
        size_t at = 0, count = 0;
        while ((at = bytes.find(from, at)) != std::string::npos) {
            bytes.replace(at, from.size(), to);
            at += to.size();
            ++count;
        }
        ASSERT_GT(count, 0u) << from;
        ASSERT_TRUE(writeText(file, bytes));
    }

    // A new game page with the fixture template and one player, and the hole loaded on it. The
    // message boxes of the platform (the template and sound loaders use them) are read from the
    // headless error output.
    HoleLoadResult load(const std::string &course, int hole) {
        page = headless.add(std::make_unique<GameCanvas>());
        EXPECT_NE(page, nullptr);
        if (!page)
            return HoleLoadResult::Broken;
        page->courseName = platform::fromUtf8(course);
        page->holeNo = hole;
        page->players.resize(2);
        page->loadTemplate(platform::devicePath(gui()) + u"/", u"GameCanvas.properties", false, true);
        ::testing::internal::CaptureStderr();
        const HoleLoadResult result = loadHole(*page);
        boxes = ::testing::internal::GetCapturedStderr();
        return result;
    }

    HeadlessApplication headless;
    std::string root;
    GameCanvas *page = nullptr;
    std::vector<std::string> messages; // what the readers and the loader told the user
    std::string boxes;                 // the platform's message boxes, one "[Caption] text" line each
};

} // namespace quillet::testing
