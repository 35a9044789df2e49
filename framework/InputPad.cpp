/*
 * Runs an on-screen keyboard as a scene of the page and puts the typed text into an edit box.
 * openInputPadFor reads the limits from the box and calls openInputPad, which finds or builds the
 * scene, shows it and takes the place of the page's mouse listener. onMouse then edits the text
 * until Ok or Cancel calls close, which gives the listener back and tells it the answer. Function
 * keys are known by name and character keys by their position from firstKey on, so names and node
 * order tie building, relabelling and typing together.
 */
#include "framework/InputPad.h"

#include "framework/Canvas.h"
#include "framework/ValueList.h"
#include "image/Texture.h"
#include "resources/ResourceFiles.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {

namespace {

constexpr std::u16string_view kPadScene = u"sceneInputPad_INPUTPAD";
constexpr std::u16string_view kFirstKeyName = u"key_0_MSGBOX";

// Dark: the average of the three channels is below 128.
bool isDark(std::uint32_t colour) {
    return ((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF) < 3 * 128;
}

// Drops everything above the low 24 bits first, so the result stays a plain 0x00RRGGBB value.
std::uint32_t inverse(std::uint32_t colour) {
    return 0xFFFFFF - (colour & 0xFFFFFF);
}

// Looked up by name on each call, since the pad keeps no pointer to a scene the page may have
// dropped.
SceneSprite *padScene(const Canvas &page) {
    return dynamic_cast<SceneSprite *>(page.findScene(kPadScene));
}

// Compares addresses and never reads through the pointer, so close can ask about an edit box that
// may already be gone. The answer is -1 when the node is not in the scene.
int32_t positionOf(const Scene &scene, const Node *node) {
    const auto &nodes = scene.nodeList();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].get() == node)
            return int32_t(i);
    return -1;
}

} // namespace

// Loads and builds nothing yet; that waits until the pad is first opened.
InputPad::InputPad(Canvas &page, std::uint32_t colour, std::optional<std::u16string> folder,
                   std::optional<std::u16string> padPicture, std::optional<std::u16string> keyPicture,
                   std::optional<std::u16string> bigKeyPicture)
    : page(page), colour(colour & 0xFFFFFF), folder(std::move(folder)), padPicture(std::move(padPicture)),
      keyPicture(std::move(keyPicture)), bigKeyPicture(std::move(bigKeyPicture)) {}

// The scene stays behind on the page, where a later pad finds it by name.
InputPad::~InputPad() {
    // The page must not be left calling a listener that is gone.
    if (open && page.activeMouseListener() == this)
        page.setMouseListener(savedListener);
}

SceneSprite &InputPad::scene() {
    SceneSprite *pad = padScene(page);
    if (pad == nullptr) {
        pad = build();
    } else {
        // Built by an earlier pad of this page: take over where its keys are and which set they show.
        firstKey = std::max(0, positionOf(*pad, pad->findNode(kFirstKeyName)));
        if (const Sprite *caps = pad->findSprite(u"btnCaps_MSGBOX"))
            shifted = caps->status == 1;
    }
    return *pad;
}

// Adds the keys in an order the rest relies on: the forty character keys come last and in one run,
// row by row, matching the order of the character sets.
SceneSprite *InputPad::build() {
    // A picture that is missing or cannot be read gives the plain coloured look.
    const auto load = [this](const std::optional<std::u16string> &file) -> Texture * {
        if (!file || file->empty() || !page.imageCache)
            return nullptr;
        Texture *t = page.imageCache->get(folder ? *folder : guiFolder(programFolder()), *file, false, false);
        return t != nullptr && !t->image().empty() ? t : nullptr;
    };
    Texture *padTexture = load(padPicture);
    Texture *keyTexture = load(keyPicture);
    Texture *bigKeyTexture = load(bigKeyPicture);
    // Light surroundings for a dark ink, dark ones for a light ink.
    const bool dark = isDark(colour);
    // The shades are written for a light ink and inverted for a dark one: 0x3C3C3C stays as it is
    // for ink 0xFFFFFF and becomes 0xC3C3C3 for ink 0x000000.
    const auto shade = [dark](std::uint32_t c) { return int32_t(dark ? inverse(c) : c); };

    const int32_t width = scaled(230), height = scaled(160);
    auto made = std::make_unique<SceneSprite>(
        (page.clientWidth() - width) / 2, (page.clientHeight() - height) / 2, width, height,
        padTexture ? -1 : shade(0x3C3C3C), padTexture, 0xFFFF00, std::max(12, scaled(14)), 0, 0, 1);
    SceneSprite &pad = *made;
    pad.setName(kPadScene);
    pad.visible = false;

    const int32_t textSize = scaled(16) + (screenScale().scale < 65536 ? 1 : 0);
    // Takes design pixels and scales them here, so callers must not scale them first. The scene
    // owns the new sprite.
    const auto add = [&](std::u16string_view name, int32_t x, int32_t y, int32_t w, int32_t h,
                         GuiType guiType) -> Sprite & {
        auto sprite = std::make_unique<Sprite>(scaled(x), scaled(y), scaled(w), scaled(h));
        sprite->guiType = guiType;
        sprite->textSize = textSize;
        return static_cast<Sprite &>(pad.addNode(name, std::move(sprite)));
    };

    if (padTexture == nullptr) {
        Sprite &frame = add(u"sptFrame_MSGBOX", 0, 0, 230, 160, GuiType::Plain);
        frame.frame = frame.frameBright = shade(0xFFFFFF);
    }
    Sprite &prompt = add(u"sptMessage_MSGBOX", 6, 5, 220, 16, GuiType::Plain);
    prompt.textAlignment = 1;
    prompt.textColor = prompt.textColorBright = colour;
    Sprite &field = add(u"btnEditbox_MSGBOX", 21, 23, 190, 18, GuiType::Plain);
    field.color = field.colorBright = int32_t(colour);
    field.frame = field.frameBright = int32_t(inverse(colour));
    field.textColor = field.textColorBright = inverse(colour);
    field.textFormatted = 0;

    struct FunctionKey {
        std::u16string_view name;
        int32_t x;
        std::u16string_view label;
        GuiType guiType;
    };
    // onMouse picks the action by these names, and relabelKeys and close look some of them up, so
    // a renamed key loses its behaviour. Caps is a check box because its state must outlast the
    // tap.
    static constexpr FunctionKey kFunctionKeys[] = {{u"btnCaps_MSGBOX", 10, u"Caps", GuiType::CheckBox},
                                                    {u"btnClear_MSGBOX", 51, u"Clear", GuiType::Button},
                                                    {u"btnDel_MSGBOX", 92, u"Del", GuiType::Button},
                                                    {u"btnOk_MSGBOX", 140, u"Ok", GuiType::Button},
                                                    {u"btnCancel_MSGBOX", 181, u"Canc.", GuiType::Button}};
    for (const FunctionKey &f : kFunctionKeys) {
        Sprite &key = add(f.name, f.x, 130, 40, 20, f.guiType);
        if (bigKeyTexture != nullptr) {
            key.setTextures(bigKeyTexture, bigKeyTexture, -1, -1, -1, -1);
        } else {
            key.color = 0x5A503C;
            key.colorBright = 0x322814;
        }
        key.textColor = key.textColorBright = inverse(colour);
        key.textAlignment = 1;
        // Centres the label from the scaled sizes, then moves it down one pixel: a key 20 high
        // with text of 16 gets (20 - 16) / 2 + 1 = 3.
        key.textOffsetY = (key.height - textSize) / 2 + 1;
        key.setText(f.label, false);
    }

    // The frame sprite exists only without a pad picture, which moves the keys by one place, so
    // the start is read from the scene and not fixed.
    firstKey = int32_t(pad.nodeList().size());
    // Keys stand 21 apart, so both sizes leave a gap. The last row starts at 45 + 63 = 108 and
    // ends at 126 at most, above the function keys at 130.
    const int32_t side = keyTexture != nullptr ? 18 : 16;
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            // The number holds the row above the column: row 1, column 2 gives 256 + 2 = 258. The
            // first key must come out as kFirstKeyName, by which a later opening finds the run
            // again.
            Sprite &key = add(u"key_" + writeInteger(c + 256 * r) + u"_MSGBOX", 11 + 21 * c, 45 + 21 * r,
                              side, side, GuiType::Button);
            if (keyTexture != nullptr) {
                key.setTextures(keyTexture, keyTexture, -1, -1, -1, -1);
            } else {
                key.color = shade(0x646464);
                key.colorBright = shade(0x3C3C3C);
                key.frame = key.frameBright = shade(0x000000);
            }
            key.textColor = key.textColorBright = colour;
            key.textFormatted = 0;
            key.textOffsetY = (key.height - textSize) / 2 - 1;
        }
    }
    // This pad may have shown capitals in a scene the page has since dropped; a new scene starts
    // in lower case.
    shifted = false;
    relabelKeys(pad);
    // Only the owning pointer moves, not the scene, so the reference is still good for the return
    // below.
    page.addScene(std::move(made));
    return &pad;
}

void InputPad::relabelKeys(SceneSprite &pad) {
    if (Sprite *caps = pad.findSprite(u"btnCaps_MSGBOX"))
        caps->setText(shifted ? u"CAPS" : u"Caps", false);
    const std::u16string_view set = shifted ? kUpperKeys : kLowerKeys;
    const auto &nodes = pad.nodeList();
    // The second test stops at the end of a scene that has fewer nodes than expected.
    for (int32_t i = 0; i < kKeyCount && size_t(firstKey + i) < nodes.size(); ++i) {
        auto &key = static_cast<Sprite &>(*nodes[size_t(firstKey + i)]);
        key.setText(set.substr(size_t(i), 1), false);
        key.textOffsetX = scaled(shifted ? 2 : 3);
    }
}

void InputPad::showText(SceneSprite &pad) {
    if (Sprite *field = pad.findSprite(u"btnEditbox_MSGBOX"))
        field->setText(text, false);
}

// Notes where the tappable sprites rest, so that onMouse can push one in and put it back exactly.
// Call it while no key is pushed in, or the shifted place would become its home. Plain sprites are
// left out, which makes onMouse ignore taps on them.
void InputPad::rememberHomes(SceneSprite &pad) {
    homes.clear();
    for (const auto &node : pad.nodeList()) {
        auto *sprite = static_cast<Sprite *>(node.get());
        if (sprite->guiType != GuiType::Plain)
            homes.push_back({sprite, sprite->x, sprite->y});
    }
}

// Also gives null for a null control, which onMouse relies on when no sprite is focused.
const InputPad::Home *InputPad::homeOf(const Sprite *control) const {
    for (const Home &home : homes)
        if (home.control == control)
            return &home;
    return nullptr;
}

void InputPad::onMouse(Window &, platform::MessageType message, std::uint32_t, int, int) {
    const bool down = message == platform::MessageType::LeftDown;
    if (!open || (!down && message != platform::MessageType::LeftUp))
        return;
    SceneSprite *pad = padScene(page);
    auto *control = dynamic_cast<Sprite *>(page.focusedControl());
    // Only the pad's own controls: on a page whose lower scenes also take taps the hit test may
    // have found one of theirs.
    const Home *home = homeOf(control);
    if (pad == nullptr || home == nullptr)
        return;
    if (down) {
        // Counted from the home and not from the present place, so repeated downs cannot make the
        // key creep.
        control->setPosition(home->x + 1, home->y + 1);
        return;
    }
    control->setPosition(home->x, home->y);
    const std::u16string &name = control->name;
    if (name == u"btnCaps_MSGBOX") {
        // The box has already toggled on the way down; the keys follow what it shows.
        shifted = control->status == 1;
        relabelKeys(*pad);
    } else if (name == u"btnClear_MSGBOX") {
        text.clear();
    } else if (name == u"btnDel_MSGBOX") {
        if (!text.empty())
            text.pop_back();
    } else if (name == u"btnCancel_MSGBOX") {
        close(u"cancel");
        return;
    } else if (name == u"btnOk_MSGBOX") {
        close(u"ok");
        return;
    } else if (name.find(u"key_") != std::u16string::npos) {
        // Turns the place in the scene into an index into the character set: with the first key at
        // 8, the node at 20 is index 12, the third key of the second row. Once the text has
        // reached maxLength, further characters are ignored.
        const int32_t i = positionOf(*pad, control) - firstKey;
        const std::u16string_view set = shifted ? kUpperKeys : kLowerKeys;
        if (i >= 0 && i < kKeyCount && int32_t(text.size()) < maxLength)
            text.push_back(set[size_t(i)]);
    } else {
        return;
    }
    showText(*pad);
    if (!page.framesRunning())
        page.redraw();
}

// An answer other than ok cancels, and so does ok on an empty text unless allowEmpty is set; the
// edit box then keeps its text. Closing a closed pad does nothing.
void InputPad::close(std::u16string_view answer) {
    if (!open)
        return;
    const bool accepted = answer == u"ok" && (!text.empty() || allowEmpty);
    // A page that loaded another template while the pad was open no longer holds the edit box.
    const Scene *holder = nullptr;
    for (const auto &scene : page.sceneList())
        if (positionOf(*scene, target) >= 0)
            holder = scene.get();
    // A holder proves that the edit box still exists, so each use of target from here on depends
    // on it.
    if (accepted && holder != nullptr)
        target->setText(text, false);
    // The pad is put away before the page's listener hears of the answer, so that the listener may
    // open it again at once.
    open = false;
    MouseListener *listener = savedListener;
    savedListener = nullptr;
    // Must come before the listener is called: if it opens the pad again, openInputPad saves
    // whichever listener is active then.
    page.setMouseListener(listener);
    if (SceneSprite *pad = padScene(page)) {
        pad->visible = false;
        // The button that closed the pad is released here: the page hears no more of it.
        for (std::u16string_view name : {u"btnOk_MSGBOX", u"btnCancel_MSGBOX"})
            if (Sprite *button = pad->findSprite(name))
                button->status = 0;
    }
    if (listener != nullptr && holder != nullptr) {
        // The listener hears of the answer as a pen up at the centre of the edit box, with 1 in
        // place of the buttons for accepted and 0 for cancelled. The box is focused during the
        // call so that the listener can ask the page which one is meant.
        page.setFocusedControl(target);
        listener->onMouse(page, platform::MessageType::LeftUp, accepted ? 1 : 0,
                          holder->x + target->x + target->width / 2,
                          holder->y + target->y + target->height / 2);
        // The page handles the same pen up after its listener; an edit box still focused then
        // would open the pad again.
        page.setFocusedControl(nullptr);
    }
    page.redraw();
}

void setInputPad(Canvas &page, std::uint32_t colour, std::optional<std::u16string> folder,
                 std::optional<std::u16string> padPicture, std::optional<std::u16string> keyPicture,
                 std::optional<std::u16string> bigKeyPicture) {
    // Cancels an open pad while its scene and saved listener are still in place, so the page's
    // listener may be called from here.
    if (page.inputPad)
        page.inputPad->close(u"cancel");
    page.inputPad = std::make_shared<InputPad>(page, colour, std::move(folder), std::move(padPicture),
                                               std::move(keyPicture), std::move(bigKeyPicture));
}

void openInputPad(InputPad &pad, Sprite &editBox, std::u16string_view text, std::u16string_view prompt,
                  int maxLength, bool allowEmpty) {
    // A negative length becomes 0, which leaves the pad open but lets nothing be typed.
    pad.maxLength = std::clamp(maxLength, 0, InputPad::kMaxLength);
    pad.allowEmpty = allowEmpty;
    pad.target = &editBox;
    SceneSprite &scene = pad.scene();
    // A longer starting text is cut to the limit: with a length of 3, 12345 starts as 123.
    pad.text = std::u16string(text.substr(0, size_t(pad.maxLength)));
    pad.showText(scene);
    if (Sprite *line = scene.findSprite(u"sptMessage_MSGBOX"))
        line->setText(prompt, false);
    scene.focused = scene.findSprite(u"btnOk_MSGBOX");
    // Opened again while open (the page's listener asked once more): the page's own listener stays
    // the one to give back.
    if (!pad.open)
        pad.savedListener = pad.page.activeMouseListener();
    pad.rememberHomes(scene);
    // The previous listener has to be saved by now, or the pad would later give the page back to
    // itself.
    pad.page.setMouseListener(&pad);
    pad.open = true;
    scene.visible = true;
    pad.page.redraw();
}

// Reads the box's guiString as a limit, a comma and a prompt, where a negative limit forbids an
// empty answer: "-8,Your name" allows 8 characters, insists on at least one and shows Your name. A
// box without the string gets the greatest length, no prompt and may be left empty.
bool openInputPadFor(Canvas &page, Sprite &editBox) {
    if (!page.inputPad)
        return false;
    int64_t limit = InputPad::kMaxLength;
    std::u16string prompt;
    if (editBox.guiString) {
        const std::u16string_view link = *editBox.guiString;
        const size_t comma = link.find(u',');
        // Without a comma, substr takes the whole string, so a limit alone is enough.
        limit = readInteger(link.substr(0, comma));
        if (comma != std::u16string_view::npos)
            prompt = std::u16string(link.substr(comma + 1));
    }
    // Capped while still 64 bits wide, so 5000000000 becomes kMaxLength and not a wrapped int.
    const int maxLength = int(std::min<int64_t>(std::llabs(limit), InputPad::kMaxLength));
    // The pad may replace the box's text, so it starts from a copy.
    const std::u16string current = editBox.text();
    openInputPad(*page.inputPad, editBox, current, prompt, maxLength, limit >= 0);
    return true;
}

} // namespace quillet
