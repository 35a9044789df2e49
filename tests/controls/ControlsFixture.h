/*
 * Gives control tests a page they can load from a template, drive with stylus and key messages,
 * and inspect afterwards. A test writes its template first, loads it, then sends input; both steps
 * work in the GUI folder that setup creates under the headless application's folder. Input passes
 * through the page, whose mouse listener appends to a list that the test compares with the
 * sequence it expects.
 */
#pragma once
// A real page in the headless window system, built from a small template written by the test and
// driven by window messages through the page's own dispatch, with a mouse listener that notes what
// the page's listener would see between the framework's two passes.

#include "framework/Canvas.h"
#include "platform/files.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"
#include "support/HeadlessApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillet::testing {

// The stylus event the listener got, with the focused control and its status at that moment.
struct Seen {
    platform::MessageType type;
    std::string control; // empty: none
    int32_t status;
    bool operator==(const Seen &) const = default;
};

// Lets a failed comparison print readable entries; the message type appears as its number.
inline std::ostream &operator<<(std::ostream &out, const Seen &s) {
    return out << static_cast<int>(s.type) << " " << s.control << " " << s.status;
}

class ControlPage : public Canvas {
public:
    ControlPage() : Canvas(u"controls", true) {}
    void draw() override {
        ++draws;
        Canvas::draw();
    }
    // Counted before the base class draws, so a test can compare values around an action to see
    // whether it caused a redraw.
    int draws = 0;
};

class RecordingListener : public MouseListener {
public:
    explicit RecordingListener(Canvas &page) : page(page) {}
    void onMouse(Window &, platform::MessageType type, std::uint32_t, int, int) override {
        // Moves are dropped, so expected sequences need not list them.
        if (type == platform::MessageType::MouseMove)
            return;
        const Node *focused = page.focusedControl();
        // With nothing focused the entry holds an empty name and status -1.
        seen.push_back(
            {type, focused ? platform::toUtf8(focused->name) : "", focused ? focused->status : -1});
    }
    Canvas &page;
    std::vector<Seen> seen;
};

class ControlsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(headless.start("controls"));
        folder = headless.folder;
        std::filesystem::create_directories(folder + "/GUI");
        page = headless.add(std::make_unique<ControlPage>());
        ASSERT_NE(page, nullptr);
        listener = std::make_unique<RecordingListener>(*page);
        page->setMouseListener(listener.get());
        // Reset before and after each test, so that hint state left by one cannot change the next.
        indexHintState() = IndexHintState{};
    }
    void TearDown() override {
        indexHintState() = IndexHintState{};
        listener.reset();
        headless.stop();
    }

    void writeTemplate(const std::string &name, const std::string &text) {
        writeText(folder + "/GUI/" + name, text);
    }
    bool load(const std::string &name) {
        return page->loadTemplate(platform::devicePath(folder + "/GUI") + u"\\", platform::fromUtf8(name),
                                  false, true);
    }

    // A failed assertion leaves only this helper, so the calling test carries on.
    void send(platform::MessageType type, int x, int y, std::uint32_t buttons = platform::kButtonLeft) {
        ASSERT_TRUE(sendStylus(*page, type, x, y, buttons));
    }
    void tap(int x, int y) {
        send(platform::MessageType::LeftDown, x, y);
        // The release passes 0 because the left button is no longer held.
        send(platform::MessageType::LeftUp, x, y, 0);
    }
    void key(bool down, int code) { ASSERT_TRUE(sendKey(*page, down, code)); }
    void press(int code) {
        key(true, code);
        key(false, code);
    }

    // The cast is unchecked: the name must belong to a Sprite. An unknown name gives null, which
    // statusOf turns into -1.
    Sprite *sprite(const char16_t *name) const { return static_cast<Sprite *>(page->findNode(name)); }
    int32_t statusOf(const char16_t *name) const {
        const Sprite *s = sprite(name);
        return s ? s->status : -1;
    }
    std::string focusedName() const {
        const Node *n = page->focusedControl();
        return n ? platform::toUtf8(n->name) : "";
    }

    HeadlessApplication headless;
    std::string folder;
    // Not owned here; ownership went to the headless application in SetUp.
    ControlPage *page = nullptr;
    std::unique_ptr<RecordingListener> listener;
};

} // namespace quillet::testing
