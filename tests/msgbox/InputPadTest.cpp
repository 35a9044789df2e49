/*
 * Drives the on-screen keyboard that a page opens for an edit box, from its layout and colours to
 * typing, closing and reopening. The fixture builds a page with one edit box; a test sets the pad
 * up with setInputPad, opens it through openInputPadFor or a tap, then sends taps or key messages
 * and reads the field, the box and what the page's listener heard. The order matters, since a page
 * that was never given a pad refuses to open one. While open, the pad is the page's active mouse
 * listener; on closing it hands that role back and reports a release on the box.
 */
#include "framework/InputPad.h"

#include "PageFixture.h"
#include "content/generator/GifWriter.h"
#include "image/Texture.h"
#include "scene/ScreenScale.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quillet;
using platform::MessageType;
using quillet::testing::Heard;

namespace {

// The screen scale is set through free functions and outlives a single page, so a test that
// changes it has to put it back. Doing so in the destructor also covers an early return from a
// failed ASSERT.
struct ScaleGuard {
    ScreenScale saved = screenScale();
    ~ScaleGuard() { setScreenScale(saved); }
};

// A page with one edit box, "txtName" at (20, 40), 100 x 20, below the pad.
class InputPadTest : public quillet::testing::PageTest {
protected:
    // The scene owns the box and the page owns the scene, so form and editBox are plain pointers
    // borrowed from them. Both are taken before the scene is moved into the page, and both dangle
    // once the page drops its scenes.
    void SetUp() override {
        PageTest::SetUp();
        auto scene = std::make_unique<SceneSprite>(0, 0, 240, 320, -1, nullptr, 0xFFFF00, 14, 0, 0, 0);
        scene->setName(u"sceneGUI");
        auto box = std::make_unique<Sprite>(20, 40, 100, 20);
        box->guiType = GuiType::EditBox;
        box->setText(u"Bob", false);
        editBox = static_cast<Sprite *>(&scene->addNode(u"txtName", std::move(box)));
        form = scene.get();
        page->addScene(std::move(scene));
    }
    // The four empty options stand for the picture folder and the three picture names, so the pad
    // is drawn in plain colours derived from the ink. Opening it is left to openFor.
    void withPad(std::uint32_t colour = 0x141414) {
        setInputPad(*page, colour, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    // Opens the page's pad the way a released edit box does.
    void openFor(const std::u16string &link) {
        // The link reads as limit, comma, prompt: "10,Name:" allows ten characters under the
        // prompt "Name:". A minus sign keeps the limit but makes Ok refuse an empty answer. The
        // link is stored in the box because the opening is given nothing but the page and the box.
        editBox->guiString = link;
        ASSERT_TRUE(openInputPadFor(*page, *editBox));
    }
    // Looked up anew on each call, since tests remove and rebuild the scene. The result is
    // dereferenced at once, so call this only after a pad has been opened and while its scene is
    // still on the page.
    SceneSprite &pad() const {
        return *dynamic_cast<SceneSprite *>(page->findScene(u"sceneInputPad_INPUTPAD"));
    }
    // The name has to exist in the pad; the expectation prints it so that the log tells which
    // control was asked for. A test that expects a control to be absent asks findSprite directly.
    Sprite &control(std::u16string_view name) const {
        Sprite *s = pad().findSprite(name);
        EXPECT_NE(s, nullptr) << platform::toUtf8(std::u16string(name));
        return *s;
    }
    void press(std::u16string_view name) { tap(pad(), control(name)); }
    // The character key in column c of row r.
    void pressKey(int c, int r) { press(u"key_" + writeInteger(c + 256 * r) + u"_MSGBOX"); }
    // What has been typed so far. The edit box's own text stays as it was until Ok is accepted.
    std::u16string shown() const { return pad().findSprite(u"btnEditbox_MSGBOX")->text(); }
    // Keeps only the releases, in the order heard, because a closing pad announces itself to the
    // page as a LeftUp on the edit box. Its buttons value carries the answer: 1 for accepted, 0
    // for cancelled or refused.
    std::vector<Heard> releases() const {
        std::vector<Heard> ups;
        for (const Heard &h : listener.heard)
            if (h.message == MessageType::LeftUp)
                ups.push_back(h);
        return ups;
    }

    SceneSprite *form = nullptr;
    Sprite *editBox = nullptr;
};

// Writes a GIF with one picture in a single colour. The stream is a temporary, so the file is
// flushed and closed when the statement ends and can be read straight afterwards.
void writeGif(const std::string &path, int width, int height, std::uint32_t colour) {
    const auto bytes = content::encodeGif({content::Picture(width, height, colour)});
    ASSERT_TRUE(bytes.has_value());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes->data()), std::streamsize(bytes->size()));
}

} // namespace

// Compares controls with their design positions passed through scaled(), on three screens. A key's
// name carries column + 256 * row: key_258 is column 2 of row 1, so with steps of 21 units from
// (11, 45) it lies at (53, 66), and key_777 is column 9 of row 3, at (200, 108).
TEST_F(InputPadTest, TheLayoutIsInDesignPixelsAndScales) {
    struct Sized {
        std::u16string_view name;
        int x, y, width, height, guiType;
    };
    const Sized layout[] = {
        {u"sptMessage_MSGBOX", 6, 5, 220, 16, 0},   {u"btnEditbox_MSGBOX", 21, 23, 190, 18, 0},
        {u"btnCaps_MSGBOX", 10, 130, 40, 20, 2},    {u"btnClear_MSGBOX", 51, 130, 40, 20, 1},
        {u"btnDel_MSGBOX", 92, 130, 40, 20, 1},     {u"btnOk_MSGBOX", 140, 130, 40, 20, 1},
        {u"btnCancel_MSGBOX", 181, 130, 40, 20, 1}, {u"key_0_MSGBOX", 11, 45, 16, 16, 1},
        {u"key_9_MSGBOX", 200, 45, 16, 16, 1},      {u"key_258_MSGBOX", 53, 66, 16, 16, 1},
        {u"key_777_MSGBOX", 200, 108, 16, 16, 1},   {u"sptFrame_MSGBOX", 0, 0, 230, 160, 0},
    };
    struct Screen {
        int width, height;
        int textSize; // 16 design units, one more below scale 1
    };
    const Screen screens[] = {{240, 320, 16}, {480, 640, 32}, {176, 220, 12}};
    ScaleGuard guard;
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.width);
        setScreenScale(ScreenScale::forScreen(screen.width, screen.height));
        // Drops the scene of the previous pass so that the pad is built afresh at the new scale.
        // That pass ended with Cancel, so the scene is not taken from an open pad; the first pass
        // finds none.
        if (Scene *old = page->findScene(u"sceneInputPad_INPUTPAD"))
            page->removeScene(*old);
        withPad();
        openFor(u"10,Name:");
        SceneSprite &scene = pad();
        EXPECT_EQ(scene.width, scaled(230));
        EXPECT_EQ(scene.height, scaled(160));
        // Centred in the client area: at scale 1, a client 240 wide would leave (240 - 230) / 2 =
        // 5 pixels on either side.
        EXPECT_EQ(scene.x, (page->clientWidth() - scaled(230)) / 2);
        EXPECT_EQ(scene.y, (page->clientHeight() - scaled(160)) / 2);
        EXPECT_NE(scene.navigationMode, 0);
        EXPECT_EQ(scene.indexTextColor, 0xFFFF00u);
        for (const Sized &s : layout) {
            const Sprite &sprite = control(s.name);
            EXPECT_EQ(sprite.x, scaled(s.x)) << platform::toUtf8(std::u16string(s.name));
            EXPECT_EQ(sprite.y, scaled(s.y)) << platform::toUtf8(std::u16string(s.name));
            EXPECT_EQ(sprite.width, scaled(s.width)) << platform::toUtf8(std::u16string(s.name));
            EXPECT_EQ(sprite.height, scaled(s.height)) << platform::toUtf8(std::u16string(s.name));
            EXPECT_EQ(int(sprite.guiType), s.guiType) << platform::toUtf8(std::u16string(s.name));
            EXPECT_EQ(sprite.textSize, screen.textSize) << platform::toUtf8(std::u16string(s.name));
        }
        // Forty keys in key order, labelled from the lower set, the pad opened on Ok.
        EXPECT_EQ(pad().nodeList()[size_t(page->inputPad->firstKey)]->name, u"key_0_MSGBOX");
        // firstKey is an index into the scene's node list, and the forty keys must follow it
        // without a gap, row by row. Their labels joined in that order have to equal kLowerKeys,
        // so another node inserted among them would fail here.
        std::u16string labels;
        for (int i = 0; i < 40; ++i)
            labels +=
                static_cast<const Sprite &>(*pad().nodeList()[size_t(page->inputPad->firstKey + i)]).text();
        EXPECT_EQ(labels, InputPad::kLowerKeys);
        EXPECT_EQ(control(u"btnCaps_MSGBOX").text(), u"Caps");
        EXPECT_EQ(control(u"btnCancel_MSGBOX").text(), u"Canc.");
        EXPECT_EQ(control(u"sptMessage_MSGBOX").text(), u"Name:");
        EXPECT_EQ(scene.focused, &control(u"btnOk_MSGBOX"));
        EXPECT_TRUE(scene.visible);
        press(u"btnCancel_MSGBOX");
    }
}

// Dark ink gets a light ground and light ink a dark one, judged by the mean of the three channels.
// For 0x00FF80 that is (0 + 255 + 128) / 3 = 127, which still counts as dark although its green is
// at full strength. Caps, Ok and Cancel have the same fills whatever the ink.
TEST_F(InputPadTest, WithoutPicturesTheColoursFollowTheInk) {
    struct Case {
        const char *name;
        std::uint32_t ink;
        bool missingFiles; // pictures named but not there look the same as none
        std::int32_t background, outline, keyFill, keyBright, keyOutline;
    };
    const Case cases[] = {
        {"dark ink", 0x141414, false, 0xC3C3C3, 0x000000, 0x9B9B9B, 0xC3C3C3, 0xFFFFFF},
        {"dark ink, missing pictures", 0x141414, true, 0xC3C3C3, 0x000000, 0x9B9B9B, 0xC3C3C3, 0xFFFFFF},
        {"light ink", 0xC8C8C8, false, 0x3C3C3C, 0xFFFFFF, 0x646464, 0x3C3C3C, 0x000000},
        // The average decides: 0x00FF80 averages 127.
        {"dark by its average", 0x00FF80, false, 0xC3C3C3, 0x000000, 0x9B9B9B, 0xC3C3C3, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (Scene *old = page->findScene(u"sceneInputPad_INPUTPAD"))
            page->removeScene(*old);
        // None of the three files is written in this test, so naming them must lead to the same
        // colours as naming nothing.
        if (c.missingFiles)
            setInputPad(*page, c.ink, platform::devicePath(gui()), u"inputpad.gif", u"btn.gif",
                        u"btnBig.gif");
        else
            withPad(c.ink);
        openFor(u"10,");
        // Subtracting from white inverts each channel without a borrow: ink 0x141414 gives
        // 0xEBEBEB. The field is filled with the ink and lettered in the inverse, while the
        // character keys are lettered in the ink itself.
        const std::int32_t inverse = std::int32_t(0xFFFFFF - c.ink);
        EXPECT_EQ(pad().bkgColor, c.background);
        EXPECT_EQ(pad().bkgTexture, nullptr);
        EXPECT_EQ(control(u"sptFrame_MSGBOX").frame, c.outline);
        EXPECT_EQ(control(u"sptMessage_MSGBOX").textColor, c.ink);
        const Sprite &field = control(u"btnEditbox_MSGBOX");
        EXPECT_EQ(field.color, std::int32_t(c.ink));
        EXPECT_EQ(field.frame, inverse);
        EXPECT_EQ(field.textColor, std::uint32_t(inverse));
        EXPECT_EQ(field.textFormatted, 0);
        for (std::u16string_view name : {u"btnCaps_MSGBOX", u"btnOk_MSGBOX", u"btnCancel_MSGBOX"}) {
            const Sprite &key = control(name);
            EXPECT_EQ(key.texture, nullptr);
            EXPECT_EQ(key.color, 0x5A503C);
            EXPECT_EQ(key.colorBright, 0x322814);
            EXPECT_EQ(key.textColor, std::uint32_t(inverse));
            EXPECT_EQ(key.textColorBright, std::uint32_t(inverse));
            EXPECT_EQ(key.textAlignment, 1);
            EXPECT_EQ(key.textOffsetY, 3); // (20 - 16) / 2, one lower
        }
        for (std::u16string_view name : {u"key_0_MSGBOX", u"key_777_MSGBOX"}) {
            const Sprite &key = control(name);
            EXPECT_EQ(key.texture, nullptr);
            EXPECT_EQ(key.color, c.keyFill);
            EXPECT_EQ(key.colorBright, c.keyBright);
            EXPECT_EQ(key.frame, c.keyOutline);
            EXPECT_EQ(key.textColor, c.ink);
            EXPECT_EQ(key.textOffsetX, 3);
            EXPECT_EQ(key.textOffsetY, -1); // (16 - 16) / 2, one higher
        }
        press(u"btnCancel_MSGBOX");
    }
    // What the dark ink's pad shows: its light ground between the keys.
    Image *shown = page->sceneTarget();
    ASSERT_NE(shown, nullptr);
    if (Scene *old = page->findScene(u"sceneInputPad_INPUTPAD"))
        page->removeScene(*old);
    withPad(0x141414);
    openFor(u"10,");
    // The checks in the loop read the sprites' settings; this one reads a painted pixel. Point (5,
    // 150) of the pad lies left of the Caps key, which starts at x 10, so only the ground can
    // colour it.
    EXPECT_EQ(shown->pixel(pad().x + 5, pad().y + 150), shown->nativeColour(0xC3C3C3));
}

// With pictures in place the plain drawing steps aside: the ground colour and the key outline
// become -1, the frame sprite is absent, and a key takes the 18 x 18 of its picture instead of the
// 16 x 16 of the layout.
TEST_F(InputPadTest, PicturesReplaceTheFallbacks) {
    writeGif(gui() + "/inputpad.gif", 230, 160, 0x203040);
    writeGif(gui() + "/btn.gif", 18, 18, 0x808080);
    writeGif(gui() + "/btnBig.gif", 40, 20, 0x404040);
    setInputPad(*page, 0x141414, platform::devicePath(gui()), u"inputpad.gif", u"btn.gif", u"btnBig.gif");
    openFor(u"10,");
    ASSERT_NE(pad().bkgTexture, nullptr);
    EXPECT_EQ(pad().bkgTexture->width(), 230);
    EXPECT_EQ(pad().bkgColor, -1);
    EXPECT_EQ(pad().findSprite(u"sptFrame_MSGBOX"), nullptr);
    const Sprite &key = control(u"key_0_MSGBOX");
    ASSERT_NE(key.texture, nullptr);
    EXPECT_EQ(key.texture->width(), 18);
    // One picture serves both states, so highlighting a key does not swap its image.
    EXPECT_EQ(key.brightTexture, key.texture);
    EXPECT_EQ(key.width, 18);
    EXPECT_EQ(key.height, 18);
    EXPECT_EQ(key.frame, -1);
    const Sprite &ok = control(u"btnOk_MSGBOX");
    ASSERT_NE(ok.texture, nullptr);
    EXPECT_EQ(ok.texture->width(), 40);
    EXPECT_EQ(ok.brightTexture, ok.texture);
    Image *shown = page->sceneTarget();
    ASSERT_NE(shown, nullptr);
    // The mask drops the low four bits of each channel, so a difference there from the image's
    // pixel format does not fail the comparison.
    EXPECT_EQ(shown->pixelRgb(pad().x + 5, pad().y + 150) & 0xF0F0F0, 0x203040u);
}

// The limit cuts the starting text as well as stopping further keys. In the first case 25 letters
// shrink to 20, a to t, so the refused key leaves t at the end. In the second the loop types 1 ten
// times and the 2 after it is refused. Once Del has freed a place the same 2 goes in, which shows
// that the limit was what stopped it.
TEST_F(InputPadTest, TheLengthLimitIsAtMost20AndRefusesFurtherKeys) {
    withPad();
    struct Case {
        const char *name;
        std::u16string link;
        std::u16string start;
        std::size_t limit;
    };
    const Case cases[] = {
        {"30 is cut to 20", u"30,", u"abcdefghijklmnopqrstuvwxy", 20},
        {"a 10-character field", u"-10,Name:", u"", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editBox->setText(c.start, false);
        openFor(c.link);
        EXPECT_EQ(shown(), c.start.substr(0, c.limit));
        while (shown().size() < c.limit)
            pressKey(0, 0);
        pressKey(1, 0);
        EXPECT_EQ(shown().size(), c.limit);
        EXPECT_EQ(shown().back(), c.start.size() >= c.limit ? c.start[c.limit - 1] : u'1');
        press(u"btnDel_MSGBOX");
        pressKey(1, 0);
        EXPECT_EQ(shown().size(), c.limit);
        EXPECT_EQ(shown().back(), u'2');
        press(u"btnOk_MSGBOX");
        EXPECT_EQ(editBox->text(), shown());
    }
}

// Ok copies the field into the box, except when the link starts with a minus and the field is
// empty; that is answered like a cancel and the box keeps "Bob". Whatever the answer, the page
// hears a single release, gets its mouse listener back and is left without a focused control.
TEST_F(InputPadTest, ClosingFillsTheBoxOnlyWhenAcceptedAndTellsThePage) {
    withPad();
    struct Case {
        const char *name;
        std::u16string link;
        std::vector<std::u16string> presses; // "k" types a "q"
        std::u16string boxAfter;
        std::uint32_t buttons;
    };
    const Case cases[] = {
        {"typed and accepted", u"10,Name:", {u"btnClear_MSGBOX", u"k", u"k", u"btnOk_MSGBOX"}, u"qq", 1},
        {"empty refused", u"-10,Name:", {u"btnClear_MSGBOX", u"btnOk_MSGBOX"}, u"Bob", 0},
        {"empty allowed", u"10,Name:", {u"btnClear_MSGBOX", u"btnOk_MSGBOX"}, u"", 1},
        {"cancelled", u"10,Name:", {u"k", u"btnCancel_MSGBOX"}, u"Bob", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One page and one box serve all the cases, so the text and the messages left by the
        // previous case are reset first.
        editBox->setText(u"Bob", false);
        listener.heard.clear();
        openFor(c.link);
        EXPECT_EQ(page->activeMouseListener(), page->inputPad.get());
        for (const std::u16string &name : c.presses) {
            if (name == u"k")
                pressKey(0, 1); // "q"
            else
                press(name);
        }
        EXPECT_EQ(editBox->text(), c.boxAfter);
        // The page's own listener heard nothing of the pad's keys, only the box's release at its centre.
        const std::vector<Heard> ups = releases();
        ASSERT_EQ(listener.heard.size(), 1u);
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(ups[0].control, u"txtName");
        EXPECT_EQ(ups[0].buttons, c.buttons);
        // The centre comes from the box's place on the page: 20 + 100 / 2 = 70 across and 40 + 20
        // / 2 = 50 down.
        EXPECT_EQ(ups[0].x, 70);
        EXPECT_EQ(ups[0].y, 50);
        EXPECT_EQ(page->focusedControl(), nullptr);
        EXPECT_EQ(page->activeMouseListener(), &listener);
        EXPECT_FALSE(pad().visible);
        // A pressed state left behind would make Ok look held the next time the pad opens.
        EXPECT_EQ(control(u"btnOk_MSGBOX").status, 0);
    }
}

// Del on an empty field does nothing. Keys (0, 0), (9, 0) and (9, 3) type 1, 0 and a full stop.
// The visible field and the pad's own text are two separate values, so Clear has to empty both.
TEST_F(InputPadTest, DelAndClearEditTheTypedText) {
    withPad();
    editBox->setText(u"", false);
    openFor(u"10,");
    press(u"btnDel_MSGBOX");
    EXPECT_EQ(shown(), u"");
    pressKey(0, 0);
    pressKey(9, 0);
    pressKey(9, 3);
    EXPECT_EQ(shown(), u"10.");
    press(u"btnDel_MSGBOX");
    EXPECT_EQ(shown(), u"10");
    pressKey(1, 2);
    press(u"btnClear_MSGBOX");
    EXPECT_EQ(shown(), u"");
    EXPECT_EQ(page->inputPad->text, u"");
}

// A press moves the key one pixel right and down, and the pad remembers which key it was. A
// release 50 pixels away therefore still types that key and puts it back in its place.
TEST_F(InputPadTest, AKeyIsPushedInWhileHeldAndOnlyThePadsControlsAct) {
    withPad();
    // A control of the page below the pad that a tap could reach where the pad has none.
    auto below = std::make_unique<Sprite>(0, 0, 240, 320);
    below->guiType = GuiType::Button;
    Sprite &under = static_cast<Sprite &>(form->addNode(u"btnUnder", std::move(below)));
    // Lets a tap in a gap of the pad reach the scene below, which the second half needs to show
    // that the pad ignores controls that are not its own.
    page->exclusiveTopScene = false;
    editBox->setText(u"", false);
    openFor(u"10,");
    Sprite &key = control(u"key_258_MSGBOX");
    const int x = pad().x + key.x + key.width / 2, y = pad().y + key.y + key.height / 2;
    // Copied before the press, since the key's own x and y change while it is held.
    const int homeX = key.x, homeY = key.y;
    send(MessageType::LeftDown, x, y);
    EXPECT_EQ(key.x, homeX + 1);
    EXPECT_EQ(key.y, homeY + 1);
    send(MessageType::LeftUp, x + 50, y + 50); // lifted elsewhere: still this key
    EXPECT_EQ(key.x, homeX);
    EXPECT_EQ(key.y, homeY);
    EXPECT_EQ(shown(), u"e");
    // Between the keys, on the control below: it stays where it is and nothing is typed.
    send(MessageType::LeftDown, pad().x + 3, pad().y + 3);
    EXPECT_EQ(page->focusedControl(), &under);
    EXPECT_EQ(under.x, 0);
    send(MessageType::LeftUp, pad().x + 3, pad().y + 3);
    EXPECT_EQ(shown(), u"e");
    // The release on the page's own button went to the pad too, as the active listener, so the
    // page heard nothing.
    EXPECT_TRUE(listener.heard.empty());
}

// Caps relabels the keys in place and stays on until it is pressed again, so key (0, 0) types an
// exclamation mark first and a 1 later. Text typed before a switch is kept, which is why the final
// string mixes both sets.
TEST_F(InputPadTest, CapsShowsTheUpperSet) {
    withPad();
    editBox->setText(u"", false);
    openFor(u"10,");
    press(u"btnCaps_MSGBOX");
    EXPECT_EQ(control(u"btnCaps_MSGBOX").status, 1);
    EXPECT_EQ(control(u"btnCaps_MSGBOX").text(), u"CAPS");
    EXPECT_TRUE(page->inputPad->shifted);
    EXPECT_EQ(control(u"key_0_MSGBOX").text(), u"!");
    EXPECT_EQ(control(u"key_0_MSGBOX").textOffsetX, 2);
    EXPECT_EQ(control(u"key_777_MSGBOX").text(), u":");
    pressKey(0, 0);
    pressKey(9, 2);
    EXPECT_EQ(shown(), u"!\\");
    press(u"btnCaps_MSGBOX");
    EXPECT_EQ(control(u"btnCaps_MSGBOX").text(), u"Caps");
    EXPECT_EQ(control(u"key_0_MSGBOX").text(), u"1");
    pressKey(0, 0);
    EXPECT_EQ(shown(), u"!\\1");
}

TEST_F(InputPadTest, APageWithoutAPadIgnoresEditBoxesAndAReplacedPadLetsThePageGo) {
    editBox->guiString = u"10,Name:";
    EXPECT_FALSE(openInputPadFor(*page, *editBox));
    EXPECT_EQ(page->findScene(u"sceneInputPad_INPUTPAD"), nullptr);
    EXPECT_EQ(page->activeMouseListener(), &listener);
    withPad();
    openFor(u"10,Name:");
    // A new pad while the old one is open: the old one is cancelled and the page listens again.
    withPad(0xC8C8C8);
    // Replacing an open pad has to end its turn as listener, or the page would go on sending its
    // messages to the old one. This counts as a cancel, so the release carries 0 and the box keeps
    // "Bob".
    EXPECT_EQ(page->activeMouseListener(), &listener);
    ASSERT_EQ(releases().size(), 1u);
    EXPECT_EQ(releases()[0].buttons, 0u);
    EXPECT_EQ(editBox->text(), u"Bob");
    openFor(u"10,Name:");
    pressKey(0, 0);
    press(u"btnOk_MSGBOX");
    EXPECT_EQ(editBox->text(), u"Bob1");
}

// The focus starts on Ok at x 140. Up leads to key_774, column 6 of row 3, whose left edge 11 + 6
// * 21 = 137 is the closest in that row, and Enter types its m. Down and Right then lead by way of
// Ok to Cancel, which throws the m away.
TEST_F(InputPadTest, ArrowKeysMoveTheFocusAmongThePadsKeysAndEnterPressesIt) {
    withPad();
    editBox->setText(u"", false);
    openFor(u"10,");
    // Sends both halves of a key stroke to the page's own handle, so the page does the routing and
    // the pad is not called directly.
    const auto key = [this](int code) {
        for (MessageType type : {MessageType::KeyDown, MessageType::KeyUp})
            platform::sendMessage({page->handle(), type, std::uint32_t(code), 0});
    };
    constexpr int kUp = 38, kRight = 39, kDown = 40, kEnter = 13;
    key(kUp); // the nearest key of the row above Ok
    EXPECT_EQ(pad().focused, &control(u"key_774_MSGBOX"));
    key(kEnter);
    EXPECT_EQ(shown(), u"m");
    key(kDown);
    key(kRight);
    EXPECT_EQ(pad().focused, &control(u"btnCancel_MSGBOX"));
    key(kEnter);
    EXPECT_FALSE(pad().visible);
    ASSERT_EQ(releases().size(), 1u);
    EXPECT_EQ(releases()[0].buttons, 0u);
    EXPECT_EQ(editBox->text(), u"");
}

TEST_F(InputPadTest, APageThatDropsItsScenesWhileThePadIsOpenIsNotToldOfTheGoneBox) {
    withPad();
    openFor(u"10,");
    // From here on editBox and form point at destroyed objects, so the test must not touch them.
    // The pad still has to get through taps and its own replacement without reporting a release
    // for a box that no longer exists.
    page->clearPage(); // the edit box and the pad's scene are gone
    send(MessageType::LeftDown, 120, 160);
    send(MessageType::LeftUp, 120, 160);
    withPad();
    EXPECT_EQ(page->activeMouseListener(), &listener);
    EXPECT_TRUE(releases().empty());
}

// The pad is reopened from inside the notification that the refused one sends while closing. That
// works only if hiding the scene and handing back the listener come before the page is told; done
// afterwards, they would undo the new opening.
TEST_F(InputPadTest, ThePagesListenerMayOpenThePadAgainWhenAnAnswerIsRefused) {
    withPad();
    listener.also = [this](Canvas &p, const Heard &h) {
        // A cancel or a refusal carries 0. The accepted answer carries 1, which ends the chain
        // instead of opening the pad once more.
        if (h.message == MessageType::LeftUp && h.buttons == 0)
            openInputPadFor(p, *editBox);
    };
    openFor(u"-10,Name:");
    press(u"btnClear_MSGBOX");
    press(u"btnOk_MSGBOX"); // refused: asked again
    EXPECT_TRUE(pad().visible);
    EXPECT_EQ(page->activeMouseListener(), page->inputPad.get());
    // The refusal left the box alone, so the second opening starts from its text and not from the
    // cleared field.
    EXPECT_EQ(shown(), u"Bob");
    pressKey(0, 0);
    press(u"btnOk_MSGBOX");
    EXPECT_FALSE(pad().visible);
    EXPECT_EQ(editBox->text(), u"Bob1");
    EXPECT_EQ(page->activeMouseListener(), &listener);
    ASSERT_EQ(releases().size(), 2u);
    EXPECT_EQ(releases()[1].buttons, 1u);
}

// Here the pad is opened by a tap that passes through the page, where other tests call
// openInputPadFor themselves. The limit of 3 holds for typing, so four presses of q leave "qqq".
TEST_F(InputPadTest, TappingAnEditBoxOpensThePadWithItsLimitAndPrompt) {
    withPad();
    editBox->guiString = u"-3,Your initials:";
    tap(*form, *editBox);
    ASSERT_TRUE(pad().visible);
    EXPECT_EQ(pad().findSprite(u"sptMessage_MSGBOX")->text(), u"Your initials:");
    EXPECT_EQ(shown(), u"Bob");
    press(u"btnClear_MSGBOX");
    for (int i = 0; i < 4; ++i)
        pressKey(0, 1); // "q", the fourth refused
    press(u"btnOk_MSGBOX");
    EXPECT_EQ(editBox->text(), u"qqq");
    EXPECT_FALSE(pad().visible);
}
