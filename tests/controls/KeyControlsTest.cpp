#include "ControlsFixture.h"

#include "framework/Controls.h"
#include "platform/KeyCode.h"
#include "scene/ScreenScale.h"

using namespace quillet;
using namespace quillet::testing;
using platform::MessageType;

namespace {

// A label scene: each control shows a digit (index) and a letter (index2).
const char *const kLabels =
    "sceneLabels=type:SceneSprite\n"
    "btnPlay=type:Sprite, container:sceneLabels, GUIType:button, index:1, index2:a, x:10, y:10, width:60, "
    "height:20\n"
    "btnHidden=type:Sprite, container:sceneLabels, GUIType:button, index:2, index2:b, visible:0, x:10, y:40, "
    "width:60, height:20\n"
    "btnQuit=type:Sprite, container:sceneLabels, GUIType:button, index:2, index2:b, x:100, y:40, width:60, "
    "height:20\n";

// A navigation scene over a label scene whose button has the same label as the Enter key.
const char *const kNavigation =
    "sceneBelow=type:SceneSprite\n"
    "btnBelow=type:Sprite, container:sceneBelow, GUIType:button, index:ENTER, x:200, y:200, width:20, "
    "height:20\n"
    "sceneNav=type:SceneSprite, navigationMode:1\n"
    "btnA=type:Sprite, container:sceneNav, GUIType:button, x:10, y:10, width:20, height:20, defaultFocus:1\n"
    "btnB=type:Sprite, container:sceneNav, GUIType:button, x:100, y:12, width:20, height:20\n"
    "btnC=type:Sprite, container:sceneNav, GUIType:button, x:10, y:60, width:20, height:20\n"
    "btnD=type:Sprite, container:sceneNav, GUIType:button, x:10, y:110, width:20, height:20\n"
    "sptPlain=type:Sprite, container:sceneNav, x:10, y:85, width:20, height:20\n"
    "btnE=type:Sprite, container:sceneNav, GUIType:button, x:10, y:8, width:20, height:20\n";

struct FocusLog : FocusListener {
    void focusMoved(Sprite *previous, Sprite *next) override {
        moves.push_back((previous ? platform::toUtf8(previous->name) : "-") + ">" +
                        (next ? platform::toUtf8(next->name) : "-"));
    }
    std::vector<std::string> moves;
};

class KeyControls : public ControlsTest {
protected:
    SceneSprite *navigation() { return static_cast<SceneSprite *>(page->findScene(u"sceneNav")); }
    std::string navigationFocus() {
        const Sprite *f = navigation()->focused;
        return f ? platform::toUtf8(f->name) : "";
    }
};

} // namespace

TEST_F(KeyControls, LetterLabelsActivateByIndex2AndDigitKeysSwitchToDigits) {
    writeTemplate("labels.properties", kLabels);
    ASSERT_TRUE(load("labels.properties"));
    ASSERT_TRUE(indexHintState().letterLabels);

    // A is index2 "a": a tap on the control through the window, seen by the page's listener.
    key(true, 'A');
    EXPECT_EQ(statusOf(u"btnPlay"), 1);
    EXPECT_EQ(focusedName(), "btnPlay");
    EXPECT_EQ(page->keyState(), 0u);
    key(false, 'A');
    EXPECT_EQ(statusOf(u"btnPlay"), 0);
    EXPECT_EQ(page->takeLastReleasedKey(), 0);
    const std::vector<Seen> tapped{{MessageType::LeftDown, "btnPlay", 0},
                                   {MessageType::LeftUp, "btnPlay", 1}};
    EXPECT_EQ(listener->seen, tapped);

    // The first visible control with the label wins, never a hidden one.
    press('B');
    EXPECT_EQ(focusedName(), "btnQuit");
    listener->seen.clear();

    // Releasing 5 switches to digit labels and does nothing else.
    const int drawsBefore = page->draws;
    press('5');
    EXPECT_FALSE(indexHintState().letterLabels);
    EXPECT_TRUE(listener->seen.empty());
    EXPECT_EQ(focusedName(), "btnQuit");
    EXPECT_GT(page->draws, drawsBefore);
    EXPECT_EQ(page->takeLastReleasedKey(), '5'); // no control took the key

    // Digits now reach the controls, letters do not; a letter's release switches back.
    key(true, 'A');
    EXPECT_TRUE(listener->seen.empty());
    key(false, 'A');
    EXPECT_TRUE(indexHintState().letterLabels);
    indexHintState().letterLabels = false;
    press('1');
    EXPECT_EQ(listener->seen, tapped);
}

TEST_F(KeyControls, ArrowsMoveTheFocusFrameByRowsAndColumns) {
    writeTemplate("nav.properties", kNavigation);
    ASSERT_TRUE(load("nav.properties"));
    struct Case {
        const char16_t *from;
        int key;
        const char *to;
    };
    const Case cases[] = {
        {u"btnA", keycode::kRight, "btnB"}, // same row within the tolerance
        {u"btnA", keycode::kDown, "btnC"},
        {u"btnB", keycode::kRight, "btnC"}, // nothing further right: the next row down
        {u"btnB", keycode::kLeft, "btnE"},  // as near as btnA: the later control wins
        {u"btnC", keycode::kUp, "btnB"},    // the nearest row first, the plain sprite never
        {u"btnC", keycode::kDown, "btnD"},
        {u"btnA", keycode::kLeft, "btnA"}, // nothing left nor above: the focus stays
        {u"btnD", keycode::kDown, "btnD"},
    };
    for (const Case &c : cases) {
        navigation()->focused = sprite(c.from);
        press(c.key);
        EXPECT_EQ(navigationFocus(), c.to) << platform::toUtf8(c.from) << " " << c.key;
    }
    // Arrows move the frame without pressing anything.
    EXPECT_TRUE(listener->seen.empty());
}

TEST_F(KeyControls, HeldKeysRepeatNothingAndTheListenerHearsEachMove) {
    writeTemplate("nav.properties", kNavigation);
    ASSERT_TRUE(load("nav.properties"));
    FocusLog log;
    navigation()->focusListener = &log;
    key(true, keycode::kDown);
    key(true, keycode::kDown); // the key is held: its repeats do not move the focus
    EXPECT_EQ(navigationFocus(), "btnC");
    key(false, keycode::kDown);
    press(keycode::kDown);
    EXPECT_EQ(navigationFocus(), "btnD");
    EXPECT_EQ(log.moves, (std::vector<std::string>{"btnA>btnC", "btnC>btnD"}));
    // While a tip is held the focus keys do nothing.
    indexHintState().tipShown = true;
    press(keycode::kUp);
    EXPECT_EQ(navigationFocus(), "btnD");
    navigation()->focusListener = nullptr;
}

TEST_F(KeyControls, EnterPressesTheFocusedControlOfTheTopSceneOnly) {
    writeTemplate("nav.properties", kNavigation);
    ASSERT_TRUE(load("nav.properties"));
    navigation()->focused = sprite(u"btnB");
    key(true, keycode::kEnter);
    EXPECT_EQ(statusOf(u"btnB"), 1);
    key(true, keycode::kEnter);
    key(false, keycode::kEnter);
    EXPECT_EQ(statusOf(u"btnB"), 0);
    const std::vector<Seen> tapped{{MessageType::LeftDown, "btnB", 0}, {MessageType::LeftUp, "btnB", 1}};
    EXPECT_EQ(listener->seen, tapped);
    // The frame moving while Enter is held does not leave the pressed control pressed.
    key(true, keycode::kEnter);
    press(keycode::kDown);
    key(false, keycode::kEnter);
    EXPECT_EQ(navigationFocus(), "btnC");
    EXPECT_EQ(statusOf(u"btnB"), 0);
    EXPECT_EQ(statusOf(u"btnC"), 0);
    // The navigation scene ends the search even without a focused control, whatever the page's setting.
    page->exclusiveTopScene = false;
    navigation()->focused = nullptr;
    listener->seen.clear();
    press(keycode::kEnter);
    EXPECT_TRUE(listener->seen.empty());
    EXPECT_EQ(statusOf(u"btnBelow"), 0);
}

TEST_F(KeyControls, LabelsReachLowerScenesOnlyWhenTheTopSceneIsNotExclusive) {
    writeTemplate("labels.properties", std::string(kLabels) + "sceneTop=type:SceneSprite\n"
                                                              "sptCover=type:Sprite, container:sceneTop, "
                                                              "x:0, y:200, width:10, height:10\n");
    ASSERT_TRUE(load("labels.properties"));
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive);
        page->exclusiveTopScene = exclusive;
        listener->seen.clear();
        press('A');
        EXPECT_EQ(listener->seen.size(), exclusive ? 0u : 2u);
    }
}

TEST_F(KeyControls, RowToleranceIsInDesignPixels) {
    // On a screen of twice the design size, 6 design pixels apart (12 on the screen) is still one row,
    // so Down passes over it.
    struct ScaleGuard {
        ScreenScale saved = screenScale();
        ~ScaleGuard() { setScreenScale(saved); }
    } guard;
    ScreenScale doubled = guard.saved;
    doubled.scale = 2 * 65536;
    setScreenScale(doubled);
    writeTemplate("rows.properties",
                  "sceneNav=type:SceneSprite, navigationMode:1\n"
                  "btnA=type:Sprite, container:sceneNav, GUIType:button, x:10, y:10, width:20, "
                  "height:20, defaultFocus:1\n"
                  "btnB=type:Sprite, container:sceneNav, GUIType:button, x:100, y:16, width:20, "
                  "height:20\n"
                  "btnC=type:Sprite, container:sceneNav, GUIType:button, x:20, y:40, width:20, "
                  "height:20\n");
    ASSERT_TRUE(load("rows.properties"));
    press(keycode::kDown);
    EXPECT_EQ(navigationFocus(), "btnC");
}
