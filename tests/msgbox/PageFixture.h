#pragma once
// A real page in a headless application, a GUI folder of the test's own below a made-up program
// folder, and taps sent to the page as window messages.

#include "framework/Canvas.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "resources/ResourceFiles.h"
#include "scene/SceneSprite.h"
#include "support/HeadlessApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillet::testing {

// What the page's own listener heard.
struct Heard {
    platform::MessageType message;
    std::uint32_t buttons;
    int x, y;
    std::u16string control; // the page's focusedControl at the time
};

class RecordingListener : public MouseListener {
public:
    void onMouse(Window &window, platform::MessageType message, std::uint32_t buttons, int x,
                 int y) override {
        const Node *focused = static_cast<Canvas &>(window).focusedControl();
        heard.push_back({message, buttons, x, y, focused ? focused->name : u""});
        if (also)
            also(static_cast<Canvas &>(window), heard.back());
    }
    std::vector<Heard> heard;
    std::function<void(Canvas &, const Heard &)> also;
};

// Notes where the named scene stood each time the page was drawn while that scene was visible.
class RecordingPage : public Canvas {
public:
    RecordingPage() : Canvas(u"page", true) {}
    void draw() override {
        if (Scene *scene = findScene(watched); scene && scene->visible)
            drawnAt.push_back(scene->y);
        Canvas::draw();
    }
    std::u16string watched = u"sceneMessageBox";
    std::vector<int> drawnAt;
};

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(headless.start("msgbox"));
        folder = headless.folder;
        page = headless.add(std::make_unique<RecordingPage>());
        ASSERT_NE(page, nullptr);
        page->setMouseListener(&listener);
        std::filesystem::create_directories(gui());
        ResourceFiles::instance().setProgramPath(platform::devicePath(folder + "/bin/quillet"));
    }
    void TearDown() override {
        ResourceFiles::instance().setProgramPath(u"");
        headless.stop();
    }

    std::string gui() const { return folder + "/resources/GUI"; }

    void send(platform::MessageType type, int x, int y) {
        sendStylus(*page, type, x, y, type == platform::MessageType::LeftUp ? 0u : platform::kButtonLeft);
    }
    // Down and up on the middle of a sprite of the scene, in page coordinates.
    void tap(const Scene &scene, const Sprite &sprite) {
        const int x = scene.x + sprite.x + sprite.width / 2, y = scene.y + sprite.y + sprite.height / 2;
        send(platform::MessageType::LeftDown, x, y);
        send(platform::MessageType::LeftUp, x, y);
    }

    HeadlessApplication headless;
    std::string folder;
    RecordingPage *page = nullptr;
    RecordingListener listener;
};

} // namespace quillet::testing
