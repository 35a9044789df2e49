/*
 * Checks the message box that a page loads from the template messagebox.properties and shows above
 * its other scenes. The fixture writes a template, showMessageBox loads it on first use and reuses
 * the scene afterwards, and the tests read the sprites, tap the buttons or compare the painted
 * steps of a slide. A context string is kept with the box, so the page's listener can tell which
 * question an answer belongs to. The template has to be there before the first show; otherwise an
 * error is printed and no box appears.
 */
#include "framework/MessageBox.h"

#include "PageFixture.h"
#include "framework/PropertyTable.h"
#include "image/Texture.h"

#include <gtest/gtest.h>

using namespace quillet;
using quillet::testing::Heard;

namespace {

// Hidden until shown, on a dark blue background of its own; the buttons sit in one row.
const char *const kBox =
    "sceneMessageBox=type:SceneSprite, x:20, y:100, width:200, height:110, bkgColor:(0;0;128), visible:0\n"
    "sptBoxBkgTexture=type:Sprite, container:sceneMessageBox\n"
    "sptArmL=type:Sprite, container:sceneMessageBox, width:10, height:10, color:(255;0;0)\n"
    "sptArmR=type:Sprite, container:sceneMessageBox, x:190, width:10, height:10, color:(255;0;0)\n"
    "sptMessageContext=type:Sprite, container:sceneMessageBox, visible:0, width:1, height:1\n"
    "sptMessage_shadow=type:Sprite, container:sceneMessageBox, x:11, y:11, width:180, height:60, "
    "textSize:30\n"
    "sptMessage=type:Sprite, container:sceneMessageBox, x:10, y:10, width:180, height:60, textSize:30\n"
    "btnYes=type:Sprite, GUIType:button, container:sceneMessageBox, x:20, y:80, width:60, height:22\n"
    "btnOK=type:Sprite, GUIType:button, container:sceneMessageBox, x:70, y:80, width:60, height:22\n"
    "btnNo=type:Sprite, GUIType:button, container:sceneMessageBox, x:120, y:80, width:60, height:22\n";

class MessageBoxTest : public quillet::testing::PageTest {
protected:
    void writeBox() { quillet::testing::writeText(gui() + "/messagebox.properties", kBox); }
    SceneSprite *box() const { return dynamic_cast<SceneSprite *>(page->findScene(u"sceneMessageBox")); }
    // Null until the first show has loaded the box, so it can be called before there is one.
    Sprite *sprite(std::u16string_view name) const { return box() ? box()->findSprite(name) : nullptr; }
};

} // namespace

TEST_F(MessageBoxTest, TypeChoosesTheButtonsAndTheTextsAreSet) {
    writeBox();
    EXPECT_FALSE(isMessageBoxShown(*page));
    EXPECT_EQ(messageBoxContext(*page), std::nullopt);
    struct Case {
        int type;
        bool ok, yes, no;
    };
    // An unknown type leaves the buttons as the box before it had them.
    const Case cases[] = {{1, false, true, true},
                          {0, true, false, false},
                          {2, false, false, false},
                          {1, false, true, true},
                          {7, false, true, true}};
    // The order of the cases matters. Type 7 follows type 1 and so inherits Yes and No; placed
    // after type 2 it would find no buttons at all.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The first pass has no box yet and skips this. Later passes mark OK as pressed, and the
        // next show has to clear that even for a type that hides the button.
        if (Sprite *ok = sprite(u"btnOK"))
            ok->status = 1; // left pressed by an earlier answer
        // Adding the type to the character 0 gives each type its own context, such as "ASK_7" for
        // type 7, so a context left over from another type would be noticed.
        const std::u16string context = u"ASK_" + std::u16string(1, char16_t(u'0' + c.type));
        showMessageBox(*page, u"Quit the Game?", context, c.type, nullptr, false);
        ASSERT_NE(box(), nullptr);
        EXPECT_TRUE(isMessageBoxShown(*page));
        EXPECT_EQ(sprite(u"btnOK")->visible, c.ok);
        EXPECT_EQ(sprite(u"btnYes")->visible, c.yes);
        EXPECT_EQ(sprite(u"btnNo")->visible, c.no);
        EXPECT_EQ(sprite(u"btnOK")->status, 0);
        EXPECT_EQ(messageBoxContext(*page), context);
        for (std::u16string_view line : {u"sptMessage", u"sptMessage_shadow"}) {
            EXPECT_EQ(sprite(line)->text(), u"Quit the Game?");
            // The template asks for 30, so finding 16 shows that the box sets its own size for the
            // text and its shadow.
            EXPECT_EQ(sprite(line)->textSize, 16);
        }
        EXPECT_FALSE(sprite(u"sptArmL")->visible);
        EXPECT_FALSE(sprite(u"sptArmR")->visible);
    }
    // Read once, then reused: the page holds one box.
    int boxes = 0;
    for (const auto &scene : page->sceneList())
        boxes += scene->name == u"sceneMessageBox";
    EXPECT_EQ(boxes, 1);
    hideMessageBox(*page, false);
    EXPECT_FALSE(isMessageBoxShown(*page));
    // Hiding keeps the context, so it can still be asked for once the box has gone.
    EXPECT_EQ(messageBoxContext(*page), u"ASK_7");
    EXPECT_EQ(versionText(u"1.02"), u"Version 1.02 ");
}

// The tap where Yes stood lands at x 20 + 60 / 2 = 50 of the box, left of OK, which starts at 70.
// It reaches the listener with an empty control name, so a listener must be ready for a release
// that names no button.
TEST_F(MessageBoxTest, AnswersReachThePageListenerWithTheirContext) {
    writeBox();
    std::vector<std::pair<std::u16string, std::u16string>> answers; // button, context
    // Reads the context inside the listener, at the moment of the answer, because the next show
    // replaces it.
    listener.also = [&](Canvas &p, const Heard &h) {
        if (h.message == platform::MessageType::LeftUp)
            answers.emplace_back(h.control, messageBoxContext(p).value_or(u"none"));
    };
    showMessageBox(*page, u"Quit the Game?", u"QUIT_GAME", 1, nullptr, false);
    tap(*box(), *sprite(u"btnNo"));
    showMessageBox(*page, u"Nice shot", u"NICE_SHOT", 0, nullptr, false);
    // Where Yes stood: hidden buttons take no taps, and the box keeps them from the page below.
    tap(*box(), *sprite(u"btnYes"));
    tap(*box(), *sprite(u"btnOK"));
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"btnNo", u"QUIT_GAME"}, {u"", u"NICE_SHOT"}, {u"btnOK", u"NICE_SHOT"}};
    EXPECT_EQ(answers, expected);
}

TEST_F(MessageBoxTest, TheCallersPictureIsTheBackgroundAndNoPictureShowsTheTemplates) {
    writeBox();
    // The test owns the picture and the sprite only borrows it, so it must stay alive as long as
    // the box shows it. A later show without a picture lets go of it.
    auto picture = Texture::createBlank(200, 110, 0x00FF00, false);
    showMessageBox(*page, u"", u"", 2, picture.get(), false);
    Sprite *background = sprite(u"sptBoxBkgTexture");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->texture, picture.get());
    EXPECT_EQ(background->brightTexture, nullptr);
    // The template gives this sprite no size; both its size and its clip come from the picture.
    EXPECT_EQ(background->width, 200);
    EXPECT_EQ(background->height, 110);
    EXPECT_EQ(background->clipW, 200);
    EXPECT_EQ(background->clipH, 110);
    Image *shown = page->sceneTarget();
    ASSERT_NE(shown, nullptr);
    // Point (120, 150) is (100, 50) inside the box at (20, 100). Type 2 shows no buttons and the
    // texts are empty, so only the background can colour it.
    EXPECT_EQ(shown->pixel(120, 150), shown->nativeColour(0x00FF00));
    showMessageBox(*page, u"", u"", 2, nullptr, false);
    EXPECT_EQ(background->texture, nullptr);
    EXPECT_EQ(shown->pixel(120, 150), shown->nativeColour(0x000080));
}

TEST_F(MessageBoxTest, SlidesPaintEveryStepAndPutTheBoxBack) {
    writeBox();
    showMessageBox(*page, u"", u"", 0, nullptr, false); // loaded and placed
    hideMessageBox(*page, false);
    const int y = box()->y, h = box()->height;
    ASSERT_EQ(y, 100);
    ASSERT_EQ(h, 110);
    std::vector<int> in, out;
    // With y 100 and h 110 a step is 210 / 7 = 30 pixels. The box enters at -110, just above the
    // top edge, and passes -80, -50 and so on down to 100; sliding out takes the same eight
    // positions in reverse.
    for (int k = 7; k >= 0; --k)
        in.push_back(y - (y + h) * k / 7);
    for (int k = 0; k <= 7; ++k)
        out.push_back(y - (y + h) * k / 7);
    // Positions recorded during the earlier show and hide would otherwise count as steps of this
    // slide.
    page->drawnAt.clear();
    showMessageBox(*page, u"Hole 1", u"", 0, nullptr, true);
    EXPECT_EQ(page->drawnAt, in);
    EXPECT_EQ(box()->y, y);
    EXPECT_TRUE(sprite(u"sptArmL")->visible);
    EXPECT_TRUE(sprite(u"sptArmR")->visible);
    page->drawnAt.clear();
    hideMessageBox(*page, true);
    EXPECT_EQ(page->drawnAt, out);
    // The slide ends at -110, but the box must be back at its resting place, from which the next
    // slide is worked out.
    EXPECT_EQ(box()->y, y);
    EXPECT_FALSE(isMessageBoxShown(*page));
}

TEST_F(MessageBoxTest, AMissingTemplateIsReportedAndNothingIsShown) {
    // The page's own template, in its variant for the screen's shape.
    const std::u16string suffix(orientationSuffix(screenOrientation()));
    quillet::testing::writeText(gui() + "/page" + platform::toUtf8(suffix) + ".properties",
                                "sceneGUI=type:SceneSprite, visible:0\n");
    const std::u16string guiFolder = platform::devicePath(gui());
    ASSERT_TRUE(page->loadTemplate(guiFolder, u"page.properties", true, true));
    // Noted before the failed load, so the checks at the end can tell whether the attempt to read
    // the box's template replaced the page's own table.
    const std::u16string savedTo = page->templateTable.fileName();
    ::testing::internal::CaptureStderr();
    // No messagebox.properties was written, so there is nothing to show or to hide. Both calls ask
    // for a slide and still have to return without a box.
    showMessageBox(*page, u"Quit the Game?", u"QUIT_GAME", 1, nullptr, true);
    hideMessageBox(*page, true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("[Error] Can not find the template file: "), std::string::npos) << said;
    EXPECT_NE(said.find("messagebox.properties."), std::string::npos) << said;
    EXPECT_FALSE(isMessageBoxShown(*page));
    EXPECT_EQ(messageBoxContext(*page), std::nullopt);
    EXPECT_EQ(page->sceneList().size(), 1u);
    // The page is still its own template, for its saves and its links.
    EXPECT_EQ(page->templateFolder, guiFolder);
    EXPECT_EQ(page->templateName, u"page.properties");
    EXPECT_TRUE(page->useVariant);
    EXPECT_EQ(page->templateTable.fileName(), savedTo);
}
