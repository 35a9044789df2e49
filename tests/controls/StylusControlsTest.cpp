#include "ControlsFixture.h"

#include "framework/Controls.h"
#include "framework/PropertyTable.h"

using namespace quillet;
using namespace quillet::testing;
using platform::MessageType;

namespace {

// Two sprite scenes: a lower one with a button and the tip picture, and the top one with one control
// of every kind. Positions are the page's pixels (the design screen is the real one here).
const char *const kPage =
    "sceneLow=type:SceneSprite, x:0, y:0, width:240, height:320\n"
    "btnLow=type:Sprite, container:sceneLow, GUIType:button, x:0, y:280, width:40, height:20\n"
    "sptTip=type:Sprite, container:sceneLow, x:100, y:280, width:40, height:20, visible:0\n"
    "sceneGUI=type:SceneSprite, x:0, y:0, width:240, height:260\n"
    "btnPlay=type:Sprite, container:sceneGUI, GUIType:button, x:10, y:10, width:60, height:20\n"
    "btnQuit=type:Sprite, container:sceneGUI, GUIType:button, x:100, y:10, width:60, height:20\n"
    "chkSound=type:Sprite, container:sceneGUI, GUIType:checkbox, x:10, y:40, width:20, height:20, status:1\n"
    "grpLevel=GUIType:checkboxGroup, selected:0\n"
    "chkEasy=type:Sprite, container:sceneGUI, GUIType:checkbox, group:grpLevel, x:10, y:70, width:20, "
    "height:20, status:1\n"
    "chkMid=type:Sprite, container:sceneGUI, GUIType:checkbox, group:grpLevel, x:40, y:70, width:20, "
    "height:20\n"
    "chkHard=type:Sprite, container:sceneGUI, GUIType:checkbox, group:grpLevel, x:70, y:70, width:20, "
    "height:20\n"
    "chkOrphan=type:Sprite, container:sceneGUI, GUIType:checkbox, group:grpMissing, x:100, y:70, width:20, "
    "height:20\n"
    "chkSaved=type:Sprite, container:sceneGUI, GUIType:checkbox, persistent:1, x:130, y:70, width:20, "
    "height:20\n"
    "lnkNext=type:Sprite, container:sceneGUI, GUIType:hyperlink, href:next.properties, x:10, y:100, "
    "width:60, "
    "height:20\n"
    "tipHelp=type:Sprite, container:sceneGUI, GUIType:tiplink, href:sptTip, x:100, y:100, width:60, "
    "height:20\n"
    "tipNowhere=type:Sprite, container:sceneGUI, GUIType:tiplink, href:sptNone, x:170, y:100, width:60, "
    "height:20\n"
    "edtName=type:Sprite, container:sceneGUI, GUIType:editbox, text:Ann, x:10, y:130, width:100, height:20\n"
    "sptLabel=type:Sprite, container:sceneGUI, x:10, y:160, width:100, height:20\n";

const char *const kNext = "sceneNext=type:SceneSprite\n"
                          "btnBack=type:Sprite, container:sceneNext, GUIType:button, x:10, y:10, width:60, "
                          "height:20\n";

class StylusControls : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        writeTemplate("page.properties", kPage);
        writeTemplate("next.properties", kNext);
        ASSERT_TRUE(load("page.properties"));
    }
    std::u16string table(const char16_t *key, const char16_t *subKey) {
        return page->templateTable.getValue(key, subKey).value_or(u"(none)");
    }
};

} // namespace

TEST_F(StylusControls, ButtonActsOnThePressedControlWhereverThePenIsLifted) {
    struct Case {
        const char *name;
        int upX, upY;
    };
    const Case cases[] = {{"over it", 20, 20}, {"outside", 200, 240}, {"over another button", 120, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        listener->seen.clear();
        send(MessageType::LeftDown, 20, 20);
        EXPECT_EQ(statusOf(u"btnPlay"), 1);
        send(MessageType::MouseMove, c.upX, c.upY);
        send(MessageType::LeftUp, c.upX, c.upY, 0);
        EXPECT_EQ(statusOf(u"btnPlay"), 0);
        EXPECT_EQ(statusOf(u"btnQuit"), 0);
        // The listener sees the press before the release pass and the release before it acts.
        const std::vector<Seen> expected{{MessageType::LeftDown, "btnPlay", 0},
                                         {MessageType::LeftUp, "btnPlay", 1}};
        EXPECT_EQ(listener->seen, expected);
        EXPECT_EQ(focusedName(), "btnPlay");
    }
    // A disabled button ignores the stylus.
    sprite(u"btnPlay")->disabled = 1;
    send(MessageType::LeftDown, 20, 20);
    EXPECT_EQ(statusOf(u"btnPlay"), 0);
    EXPECT_EQ(focusedName(), "btnPlay");
    send(MessageType::LeftUp, 20, 20, 0);
}

TEST_F(StylusControls, ExclusiveTopSceneKeepsTapsFromLowerScenes) {
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive);
        page->exclusiveTopScene = exclusive;
        send(MessageType::LeftDown, 20, 290);
        EXPECT_EQ(focusedName(), exclusive ? "" : "btnLow");
        EXPECT_EQ(statusOf(u"btnLow"), exclusive ? 0 : 1);
        send(MessageType::LeftUp, 20, 290, 0);
        EXPECT_EQ(statusOf(u"btnLow"), 0);
    }
}

TEST_F(StylusControls, CheckBoxGroupsWriteTheChoiceAndEveryStatus) {
    // The third of a group of three: the group's line says 2, the others are cleared in the table too.
    listener->seen.clear();
    tap(80, 80);
    EXPECT_EQ(table(u"grpLevel", u"selected"), u"2");
    const char16_t *boxes[] = {u"chkEasy", u"chkMid", u"chkHard"};
    const int32_t statuses[] = {0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(statusOf(boxes[i]), statuses[i]) << i;
        EXPECT_EQ(table(boxes[i], u"status"), statuses[i] ? u"1" : u"0") << i;
    }
    // The listener sees the old status on the way down and the new one on the way up.
    const std::vector<Seen> expected{{MessageType::LeftDown, "chkHard", 0},
                                     {MessageType::LeftUp, "chkHard", 1}};
    EXPECT_EQ(listener->seen, expected);

    // A checked box of a group stays checked; a checked box of no group is cleared, and back.
    tap(80, 80);
    EXPECT_EQ(statusOf(u"chkHard"), 1);
    tap(20, 50);
    EXPECT_EQ(statusOf(u"chkSound"), 0);
    EXPECT_EQ(table(u"chkSound", u"status"), u"0");
    tap(20, 50);
    EXPECT_EQ(statusOf(u"chkSound"), 1);
    // Only the template's table changed: these boxes are not persistent.
    EXPECT_EQ(readText(folder + "/GUI/page.properties"), kPage);
}

TEST_F(StylusControls, GroupWithoutItsLineTellsTheDeveloperAndStillToggles) {
    ::testing::internal::CaptureStderr();
    tap(110, 80);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        err.find("[Error] The property \"grpName=GUIType:checkboxGroup, selected:0\" need to be added into "
                 "template."),
        std::string::npos)
        << err;
    EXPECT_EQ(statusOf(u"chkOrphan"), 1);
    EXPECT_EQ(table(u"chkOrphan", u"status"), u"1");
    EXPECT_FALSE(page->templateTable.contains(u"grpMissing"));
}

TEST_F(StylusControls, PersistentCheckBoxSurvivesReloadingItsTemplate) {
    tap(140, 80);
    ASSERT_EQ(statusOf(u"chkSaved"), 1);
    ASSERT_TRUE(load("page.properties"));
    EXPECT_EQ(statusOf(u"chkSaved"), 1);
    EXPECT_EQ(statusOf(u"chkSound"), 1); // a box that is not persistent was not written
    tap(140, 80);
    ASSERT_TRUE(load("page.properties"));
    EXPECT_EQ(statusOf(u"chkSaved"), 0);
}

TEST_F(StylusControls, HyperlinkOpensItsTemplateInPlace) {
    send(MessageType::LeftDown, 20, 110);
    EXPECT_EQ(statusOf(u"lnkNext"), 1);
    send(MessageType::LeftUp, 20, 110, 0);
    EXPECT_EQ(page->templateName, u"next.properties");
    EXPECT_EQ(page->findNode(u"lnkNext"), nullptr);
    ASSERT_NE(sprite(u"btnBack"), nullptr);
    EXPECT_EQ(page->focusedControl(), nullptr);
    EXPECT_EQ(listener->seen.back(), (Seen{MessageType::LeftUp, "lnkNext", 1}));
    // The new page answers the stylus.
    send(MessageType::LeftDown, 20, 20);
    EXPECT_EQ(statusOf(u"btnBack"), 1);
    send(MessageType::LeftUp, 20, 20, 0);
}

TEST_F(StylusControls, TiplinkShowsItsSpriteWhileHeld) {
    send(MessageType::LeftDown, 110, 110);
    EXPECT_TRUE(sprite(u"sptTip")->visible); // in another scene
    EXPECT_EQ(statusOf(u"tipHelp"), 1);
    EXPECT_TRUE(indexHintState().tipShown);
    send(MessageType::LeftUp, 110, 110, 0);
    EXPECT_FALSE(sprite(u"sptTip")->visible);
    EXPECT_EQ(statusOf(u"tipHelp"), 0);
    EXPECT_FALSE(indexHintState().tipShown);
    // A tip naming no sprite changes nothing.
    send(MessageType::LeftDown, 180, 110);
    EXPECT_EQ(statusOf(u"tipNowhere"), 0);
    EXPECT_FALSE(indexHintState().tipShown);
    send(MessageType::LeftUp, 180, 110, 0);
    // A tip whose page was replaced while held does not leave the labels hidden for good.
    send(MessageType::LeftDown, 110, 110);
    ASSERT_TRUE(load("next.properties"));
    send(MessageType::LeftUp, 110, 110, 0);
    EXPECT_FALSE(indexHintState().tipShown);
}

TEST_F(StylusControls, EditBoxRedrawsOnPressAndRelease) {
    const int before = page->draws;
    send(MessageType::LeftDown, 20, 140);
    EXPECT_EQ(page->draws, before + 1);
    send(MessageType::LeftUp, 20, 140, 0);
    EXPECT_EQ(page->draws, before + 2);
    EXPECT_EQ(sprite(u"edtName")->text(), u"Ann");
    // A plain sprite is no control: nothing is drawn for it.
    tap(20, 170);
    EXPECT_EQ(page->draws, before + 2);
}

TEST_F(StylusControls, CursorShowsWhatLiesUnderThePen) {
    struct Case {
        const char *name;
        int x, y;
        platform::CursorShape shape;
    };
    const Case cases[] = {
        {"button", 20, 20, platform::CursorShape::Hand},
        {"edit box", 20, 140, platform::CursorShape::IBeam},
        {"plain sprite", 20, 170, platform::CursorShape::Arrow},
        {"hyperlink", 20, 110, platform::CursorShape::Hand},
        {"nothing", 200, 240, platform::CursorShape::Arrow},
    };
    for (const Case &c : cases) {
        send(MessageType::MouseMove, c.x, c.y, 0);
        EXPECT_EQ(platform::cursorShape(), c.shape) << c.name;
    }
    sprite(u"edtName")->disabled = 1;
    send(MessageType::MouseMove, 20, 140, 0);
    EXPECT_EQ(platform::cursorShape(), platform::CursorShape::Arrow);
    // Hovering moves the focus nowhere.
    EXPECT_EQ(page->focusedControl(), nullptr);
}

TEST_F(StylusControls, StylusPadStartsOnlyAwayFromControls) {
    page->enableStylusPad(1, 10, 1);
    send(MessageType::LeftDown, 20, 20);
    EXPECT_EQ(page->stylusPadShown(), nullptr);
    send(MessageType::LeftUp, 20, 20, 0);
    send(MessageType::LeftDown, 150, 200);
    ASSERT_NE(page->stylusPadShown(), nullptr);
    // The pad takes its direction when it is drawn after a move, and the next move sets the keys.
    send(MessageType::MouseMove, 190, 202);
    send(MessageType::MouseMove, 190, 202);
    EXPECT_EQ(page->keyState(), kKeyRight);
    // A move without the button held is only a hover: the drag does not follow it.
    send(MessageType::MouseMove, 150, 240, 0);
    EXPECT_EQ(page->stylusPadShown()->endPoint, (PadPoint{190, 202}));
    send(MessageType::LeftUp, 190, 202, 0);
    EXPECT_EQ(page->stylusPadShown(), nullptr);
    EXPECT_EQ(page->keyState(), 0u);
}
