#include "framework/Controls.h"

#include "framework/Canvas.h"
#include "framework/InputPad.h"
#include "platform/KeyCode.h"
#include "platform/windows.h"
#include "resources/UserMessages.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

#include <cstdlib>
#include <string>

namespace quillet {

using platform::MessageType;

namespace {

// Rows of controls that are this many design pixels apart vertically still count as one row.
constexpr int32_t kRowTolerance = 10;

bool isNavigationKey(int code) {
    return code == keycode::kEnter || (code >= keycode::kLeft && code <= keycode::kDown);
}

bool isControl(const Sprite &s) {
    return s.visible && s.guiType != GuiType::Plain;
}

// The sprite scene that holds the control, or none when it is no longer on the page (a template
// loaded in its place while it was being pressed).
SceneSprite *sceneHolding(const Canvas &page, const Sprite *control) {
    for (const auto &scene : page.sceneList()) {
        auto *sprites = dynamic_cast<SceneSprite *>(scene.get());
        if (!sprites)
            continue;
        for (const auto &node : sprites->nodeList())
            if (node.get() == control)
                return sprites;
    }
    return nullptr;
}

std::u16string decimal(int32_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

void persistStatus(Canvas &page, const Sprite &box) {
    page.templateTable.setSubValue(box.name, u"status", decimal(box.status));
}

// A scene whose labels or focus changed: a buffered one draws its own picture again now, because a
// running page only copies it; a page without frames shows the change at once.
void redrawScene(Canvas &page, SceneSprite &scene) {
    if (page.framesRunning()) {
        scene.renderBuffered(true, -1.0f);
        return;
    }
    page.redraw();
}

// The sprite a tip link names (in any scene) shows while the link is held; a link naming none does
// nothing at all.
void holdTip(Canvas &page, Sprite &link, bool held) {
    Node *tip = link.guiString ? page.findNode(*link.guiString) : nullptr;
    if (!tip)
        return;
    link.status = held ? 1 : 0;
    tip->visible = held;
    indexHintState().tipShown = held;
}

void pressDown(Canvas &page, Sprite &control) {
    switch (control.guiType) {
    case GuiType::Button:
    case GuiType::Hyperlink:
        control.status = 1;
        break;
    case GuiType::CheckBox:
        pressCheckBox(page, control);
        break;
    case GuiType::TipLink:
        holdTip(page, control, true);
        break;
    default:
        break;
    }
    page.redraw();
}

void pressUp(Canvas &page, Sprite &control) {
    switch (control.guiType) {
    case GuiType::Button:
        control.status = 0;
        break;
    case GuiType::Hyperlink:
        control.status = 0;
        if (control.guiString && !control.guiString->empty()) {
            // The new template replaces the page, control and all: only the copy of the name is used.
            const std::u16string href = *control.guiString;
            page.openTemplate(href);
        }
        break;
    case GuiType::TipLink:
        holdTip(page, control, false);
        break;
    case GuiType::EditBox:
        openInputPadFor(page, control); // nothing on a page without a pad
        break;
    default:
        break;
    }
    page.redraw();
}

// The first visible control of a label scene whose label is the key, pressed down or up.
bool activateByLabel(Canvas &page, SceneSprite &scene, int code, bool down) {
    const bool letters = indexHintState().letterLabels;
    for (const auto &node : scene.nodeList()) {
        auto &control = static_cast<Sprite &>(*node);
        const char16_t label = letters ? control.index2 : control.index;
        if (!isControl(control) || label == 0 || label != code)
            continue;
        simulateTap(page, scene, control, down);
        // The tap may have replaced the page; the control is focused only while it is still there.
        if (sceneHolding(page, &control))
            page.setFocusedControl(&control);
        return true;
    }
    return false;
}

// A key-up that switches the labels: digits and the keys after the letters while letters are shown,
// letters while digits are.
bool switchesLabels(int code) {
    const bool letters = indexHintState().letterLabels;
    if (letters)
        return (code >= 0x30 && code <= 0x40) || (code >= 0x5B && code <= 0x7A);
    return code >= 0x41 && code <= 0x5A;
}

void moveFocus(Canvas &page, SceneSprite &scene, int code, bool down) {
    if (code == keycode::kEnter && scene.focused && scene.focused->visible) {
        simulateTap(page, scene, *scene.focused, down);
        return;
    }
    if (!down || indexHintState().tipShown)
        return;
    const int tolerance = scaled(kRowTolerance);
    Sprite *next = focusTarget(scene, scene.focused, code, tolerance);
    // At the end of a row the focus goes on to the row before or after.
    if (!next && code == keycode::kLeft)
        next = focusTarget(scene, scene.focused, keycode::kUp, tolerance);
    else if (!next && code == keycode::kRight)
        next = focusTarget(scene, scene.focused, keycode::kDown, tolerance);
    if (!next)
        return;
    if (scene.focusListener)
        scene.focusListener->focusMoved(scene.focused, next);
    scene.focused = next;
    redrawScene(page, scene);
}

} // namespace

platform::CursorShape cursorOver(const Sprite *control) {
    if (!control || control->disabled != 0)
        return platform::CursorShape::Arrow;
    return control->guiType == GuiType::EditBox ? platform::CursorShape::IBeam : platform::CursorShape::Hand;
}

void controlMouse(Canvas &page, MessageType message, std::uint32_t buttons, int x, int y, int phase) {
    if (message == MessageType::MouseMove) {
        if (phase != 0)
            return;
        if (StylusPad *pad = page.stylusPadShown(); pad && (buttons & platform::kButtonLeft)) {
            pad->move(x, y);
            if (!page.framesRunning())
                page.redraw();
            return;
        }
        platform::setCursorShape(cursorOver(page.hitTest(x, y, false)));
        return;
    }
    if (message != MessageType::LeftDown && message != MessageType::LeftUp)
        return;
    const bool down = message == MessageType::LeftDown;
    if (phase == 0) {
        if (down) {
            if (!page.hitTest(x, y) && page.stylusPad && page.stylusPad->enabled)
                page.stylusPad->start(x, y);
        } else if (!page.focusedControl() && page.stylusPadShown()) {
            page.stylusPad->end();
            if (!page.framesRunning())
                page.redraw();
        }
        return;
    }
    auto *control = dynamic_cast<Sprite *>(page.focusedControl());
    if (control && control->disabled == 0 && control->guiType != GuiType::Plain) {
        if (down)
            pressDown(page, *control);
        else
            pressUp(page, *control);
    }
    // A tip is shown only while the pen holds it; a pen lifted after its page changed must not leave
    // the labels hidden and the focus keys dead.
    if (!down)
        indexHintState().tipShown = false;
}

void pressCheckBox(Canvas &page, Sprite &box) {
    SceneSprite *scene = sceneHolding(page, &box);
    if (scene && box.guiString && !box.guiString->empty()) {
        const std::u16string &group = *box.guiString;
        int32_t position = 0, counted = 0;
        for (const auto &node : scene->nodeList()) {
            auto &member = static_cast<Sprite &>(*node);
            if (member.guiType != GuiType::CheckBox || !member.guiString || *member.guiString != group)
                continue;
            if (&member == &box)
                position = counted;
            ++counted;
            member.status = 0;
            persistStatus(page, member);
        }
        if (page.templateTable.contains(group))
            page.templateTable.setSubValue(group, u"selected", decimal(position));
        else
            showUserMessage(
                u"The property \"grpName=GUIType:checkboxGroup, selected:0\" need to be added into "
                u"template.",
                u"Error", MessageIcon::Error);
    }
    box.status = box.status != 1 ? 1 : 0;
    persistStatus(page, box);
    if (box.persistent)
        page.saveTemplate();
}

void simulateTap(Canvas &page, const SceneSprite &scene, Sprite &control, bool down) {
    const int cx = scene.x + control.x + control.width / 2, cy = scene.y + control.y + control.height / 2;
    // As with a real pen, the up goes to the control the down pressed, even when the key's control has
    // changed in between (the focus frame moved while Enter was held): nothing stays pressed.
    const platform::Message message{page.handle(), down ? MessageType::LeftDown : MessageType::LeftUp,
                                    down ? platform::kButtonLeft : 0u, platform::packPoint(cx, cy)};
    if (!platform::sendMessage(message))
        page.handleMessage(message); // a page without a system window still runs its own handling
}

Sprite *focusTarget(const SceneSprite &scene, const Sprite *from, int code, int tolerance) {
    const int32_t fx = from ? from->x : 0, fy = from ? from->y : 0;
    Sprite *best = nullptr;
    int64_t bestScore = 0;
    for (const auto &node : scene.nodeList()) {
        auto &s = static_cast<Sprite &>(*node);
        if (!isControl(s) || &s == from)
            continue;
        const int64_t dx = std::abs(int64_t(s.x) - fx), dy = std::abs(int64_t(s.y) - fy);
        const bool sameRow = dy <= tolerance;
        bool candidate = false;
        int64_t score = 0;
        switch (code) {
        case keycode::kLeft:
            candidate = sameRow && s.x < fx;
            score = dx;
            break;
        case keycode::kRight:
            candidate = sameRow && s.x > fx;
            score = dx;
            break;
        case keycode::kUp:
            candidate = !sameRow && s.y < fy;
            score = dy * 65536 + dx;
            break;
        case keycode::kDown:
            candidate = !sameRow && s.y > fy;
            score = dy * 65536 + dx;
            break;
        default:
            break;
        }
        // On a tie the later control wins.
        if (candidate && (!best || score <= bestScore)) {
            best = &s;
            bestScore = score;
        }
    }
    return best;
}

bool controlKey(Canvas &page, MessageType message, int code) {
    const bool down = message == MessageType::KeyDown;
    if (!down && message != MessageType::KeyUp)
        return false;
    IndexHintState &state = indexHintState();
    // A held key sends its down again and again; it acts once.
    if (down && state.lastKey.down && state.lastKey.code == code)
        return false;
    state.lastKey = down ? IndexHintState::LastKey{code, true} : IndexHintState::LastKey{};
    const auto &scenes = page.sceneList();
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        auto *scene = dynamic_cast<SceneSprite *>(it->get());
        if (!scene || !scene->visible)
            continue;
        // Whatever happens below may replace the page's scenes: every branch that acts ends the loop.
        if (scene->navigationMode != 0) {
            if (isNavigationKey(code))
                moveFocus(page, *scene, code, down);
            return false;
        }
        if (!down && !isNavigationKey(code) && switchesLabels(code)) {
            state.letterLabels = !state.letterLabels;
            redrawScene(page, *scene);
            return false;
        }
        if (activateByLabel(page, *scene, code, down))
            return true;
        if (page.exclusiveTopScene)
            return false;
    }
    return false;
}

} // namespace quillet
