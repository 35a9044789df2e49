// The game page's pen, buttons and message-box answers, and the two ways out of a hole: the next
// hole (or the round's end) and quitting the game.
#include "devices/ProgramDevices.h"
#include "framework/Application.h"
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/GameHazards.h"
#include "game/GameRobot.h"
#include "game/TurnOrder.h"
#include "platform/audio.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"

#include <array>

namespace quillet {

namespace {

constexpr FadeEffect kLeaveFade{2.0f, 10, 0x000000};

// Flips one menu and closes the others, so that at most one of them is open. A menu the template
// lacks may be passed as null.
void toggleMenu(SceneSprite *shownOne, std::initializer_list<SceneSprite *> others) {
    if (shownOne)
        shownOne->visible = !shownOne->visible;
    for (SceneSprite *other : others)
        if (other)
            other->visible = false;
}

// Closes at most one menu per call, the first visible one in list order, and tells whether it
// found one.
bool closeFirstMenu(std::initializer_list<SceneSprite *> menus) {
    for (SceneSprite *menu : menus)
        if (menu && menu->visible) {
            menu->visible = false;
            return true;
        }
    return false;
}

// The position in the list is the stroke value returned, so u"btnStrokeChip" gives 3. The list
// must therefore keep the order of the stroke constants. The whole name has to match; any other
// name gives the full stroke.
int32_t strokeOfButton(std::u16string_view name) {
    constexpr std::array<std::u16string_view, 5> names = {
        u"btnStrokeFull", u"btnStrokePunch", u"btnStrokeFlop", u"btnStrokeChip", u"btnStrokePutt"};
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i])
            return int32_t(i);
    return stroke::kFull;
}

int32_t clubOfButton(std::u16string_view name) {
    if (name == u"btnClubPutter")
        return club::kPutter;
    if (name == u"btnClubWedge")
        return club::kWedge;
    if (name == u"btnClubIron")
        return club::kIron;
    return club::kWood;
}

// Null when the page's owner is not an Application; both ways out of a hole then skip the page
// switch.
Application *applicationOf(Canvas &page) {
    return dynamic_cast<Application *>(page.owner());
}

} // namespace

void GameCanvas::showMessage(std::u16string_view text, std::u16string_view tag, int type) {
    showMessageBox(*this, text, tag, type, nullptr, false);
}

// Until a hole is loaded and has a ball, pen messages are dropped. A button acts when the pen is
// lifted, on the control that has the focus then; only the gauge ruler reacts to the press itself.
void GameCanvas::onPen(platform::MessageType message, int x, int y) {
    if (!holeLoaded || !ball)
        return;
    auto *control = dynamic_cast<Sprite *>(focusedControl());
    switch (message) {
    case platform::MessageType::LeftDown:
        pressX = x;
        if (control && control == parts.gaugeRuler && shotControlsOpen()) {
            penOnRuler = true;
            gauge.pressRuler(lastFrameTime);
        }
        break;
    case platform::MessageType::MouseMove: {
        // A pen that went down on the ruler works the gauge until it is lifted, so its moves must
        // not turn the aim.
        if (penOnRuler)
            break;
        // The ruler's y is relative to the gui scene, so the two are added to compare with the
        // pen. Without either, the limit is 0 and no pen position on the page aims.
        const int32_t rulerTop = parts.gaugeRuler && parts.gui ? parts.gui->y + parts.gaugeRuler->y : 0;
        if (y < rulerTop)
            aimByPen(x);
        else if (!lastXKnown) {
            lastX = x;
            lastXKnown = true;
        }
        break;
    }
    case platform::MessageType::LeftUp:
        // The gauge is released wherever the pen comes up, even off the ruler; otherwise
        // penOnRuler would stay set and block aiming.
        if (penOnRuler) {
            penOnRuler = false;
            gauge.releaseRuler();
        }
        if (control)
            pressButton(control->name);
        else if (!isMessageBoxShown(*this))
            closeFirstMenu({parts.sysMenu, parts.strokeMenu, parts.clubMenu});
        break;
    default:
        break;
    }
}

// While a message box is shown it takes every press: its three buttons answer it and the rest do
// nothing. Otherwise the name picks a menu, a stroke, a club or a command.
void GameCanvas::pressButton(const std::u16string &name) {
    if (isMessageBoxShown(*this)) {
        if (name != u"btnOK" && name != u"btnYes" && name != u"btnNo")
            return;
        // The tag is copied while the box is still up. The box is hidden before the answer runs,
        // so an answer can open a box of its own.
        const std::u16string tag = messageBoxContext(*this).value_or(u"");
        hideMessageBox(*this, false);
        answerMessage(name, tag);
        return;
    }
    const std::u16string_view n = name;
    // The three menu buttons are matched by their whole names and must come first:
    // u"btnStrokeMenu" also holds u"btnStroke", and u"btnClubMenu" holds u"btnClub", so the looser
    // tests below would take them for a choice.
    if (n == u"btnSysMenu") {
        toggleMenu(parts.sysMenu, {parts.strokeMenu, parts.clubMenu});
    } else if (n == u"btnStrokeMenu") {
        toggleMenu(parts.strokeMenu, {parts.sysMenu, parts.clubMenu});
    } else if (n == u"btnClubMenu") {
        toggleMenu(parts.clubMenu, {parts.sysMenu, parts.strokeMenu});
    } else if (n.find(u"btnExitGame") != n.npos) {
        if (parts.sysMenu)
            parts.sysMenu->visible = false;
        askQuit();
    } else if (n.find(u"btnAutoAim") != n.npos) {
        autoAim();
    } else if (n.find(u"btnStroke") != n.npos) {
        if (parts.strokeMenu)
            parts.strokeMenu->visible = false;
        setStroke(current(), strokeOfButton(n));
    } else if (n.find(u"btnClub") != n.npos) {
        if (parts.clubMenu)
            parts.clubMenu->visible = false;
        setClub(current(), clubOfButton(n));
    }
}

// The tag given to showMessage decides what happens next; the button matters only for QUIT and
// WATER_HAZARD. No to QUIT changes nothing, and play goes on.
void GameCanvas::answerMessage(std::u16string_view button, std::u16string_view tag) {
    if (tag == u"QUIT") {
        if (button == u"btnYes")
            leaveGame();
    } else if (tag == u"BALL_TRAVELLED") {
        updateDistances(current());
        updateElevation(current());
        chooseNextPlayer();
        turnChangeTransition();
    } else if (tag == u"FINISHED_HOLE") {
        finishHole();
    } else if (tag == u"WATER_HAZARD") {
        answerWater(*this, button == u"btnYes");
    } else if (tag == u"O.B.") {
        answerOutOfBounds(*this);
    }
}

void GameCanvas::askQuit() {
    showMessage(translate(u"QUIT_GAME", u"Quit the Game?"), u"QUIT", 1);
}

void GameCanvas::leaveGame() {
    redraw();
    stopFrames();
    programSpeaker().stopAll();
    // Cleared before the fade, so that onPen ignores the pen from here on.
    holeLoaded = false;
    runEffect(kLeaveFade, FadeDirection::Out, true);
    if (Application *application = applicationOf(*this))
        switchPage(application->handle(), std::u16string(kLeaveArgument));
}

void GameCanvas::finishHole() {
    // A round has nine holes: from hole 8 the page goes on to hole 9, and from hole 9 to the
    // results.
    const bool last = holeNo + 1 > 9;
    const auto &exit = last ? exits.results : exits.nextHole;
    // Without a callback for this way out, the page stays as it is, with its frames still running.
    if (!exit)
        return;
    stopFrames();
    runEffect(kLeaveFade, FadeDirection::Out, true);
    holeLoaded = false;
    // The number moves on before the callback is called, so the callback sees the hole to be
    // played next. After the last hole it stays 9.
    if (!last)
        ++holeNo;
    const std::u16string argument = exit(*this);
    if (Application *application = applicationOf(*this))
        switchPage(application->handle(), argument);
}

} // namespace quillet
