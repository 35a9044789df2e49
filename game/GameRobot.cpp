#include "game/GameRobot.h"
#include "platform/KeyCode.h"

#include "framework/KeyState.h"
#include "framework/MessageBox.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/RobotOptions.h"
#include "game/TurnOrder.h"
#include "platform/Backend.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr float kThinkTime = 0.4f; // seconds before answering or starting a shot
constexpr int kCodeLeft = 37, kCodeRight = 39, kCodeDown = 40;
constexpr int32_t kTurnChance = 35; // per cent of shots turned a little after auto-aim
constexpr float kRetryShare = 0.8f; // of the power, for each ball lost from the same spot
constexpr int32_t kMinPower = 4, kMaxPower = 100;

// Roughly how far each shot goes at full power from the fairway, in yards. Flight and roll both grow
// with the square of the launch speed, so a shot of half the power goes a quarter as far.
float fullPowerYards(int32_t club, int32_t stroke) {
    if (stroke == stroke::kPutt)
        return 31.0f;
    switch (club) {
    case club::kWood:
        return stroke == stroke::kPunch ? 300.0f : 280.0f;
    case club::kIron:
        if (stroke == stroke::kChip)
            return 47.0f;
        return stroke == stroke::kPunch ? 200.0f : 170.0f;
    default:
        if (stroke == stroke::kFlop)
            return 29.0f;
        if (stroke == stroke::kChip)
            return 27.0f;
        return stroke == stroke::kPunch ? 150.0f : 126.0f;
    }
}

} // namespace

int32_t RobotChances::below(int32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return n > 0 ? int32_t(state % uint32_t(n)) : 0;
}

bool tapControl(Canvas &page, std::u16string_view name) {
    auto *control = dynamic_cast<Sprite *>(page.findNode(name));
    auto *scene = dynamic_cast<SceneSprite *>(page.findSceneOfNode(name));
    if (!control || !scene || !control->visible || !scene->visible)
        return false;
    int x = 0, y = 0;
    platform::windowScreenPosition(page.handle(), x, y);
    x += scene->x + control->x + control->width / 2;
    y += scene->y + control->y + control->height / 2;
    platform::InputSink &input = platform::systemInput();
    input.stylus(platform::MessageType::LeftDown, x, y);
    input.stylus(platform::MessageType::LeftUp, x, y);
    return true;
}

void pressKey(int code, bool down) {
    platform::systemInput().key(down, code);
}

int32_t GameRobot::powerFor(float yards, int32_t club, int32_t stroke, const ShotLie &lie) {
    float full = fullPowerYards(club, stroke);
    if (lie.bunker && stroke != stroke::kFlop)
        full *= 0.25f; // half the power, a quarter of the way
    else if (lie.rough && (club == club::kWood || club == club::kIron))
        full *= 0.81f;
    // A putt a little past the cup drops more often than one that stops short of it.
    const float wanted = stroke == stroke::kPutt ? yards * 1.1f + 0.3f : yards;
    const float share = std::sqrt(std::max(wanted, 0.0f) / full);
    return std::clamp(int32_t(std::lround(share * 100.0f)), kMinPower, kMaxPower);
}

GameRobot::GameRobot(GameCanvas &page)
    : page(page), chances(platform::platformOptions().seed * 2654435761u + uint32_t(page.holeNo)) {
    const int bound = robotOptions().holes;
    quitting = bound >= 0 && page.holeNo - 1 >= bound;
}

void GameRobot::key(int code, bool down) {
    pressKey(code, down);
    heldKey = down ? code : 0;
}

void GameRobot::act(float dt) {
    if (!page.holeLoaded)
        return;
    if (thinking > 0.0f) {
        thinking -= dt;
        return;
    }
    if (quitting) {
        quit();
        return;
    }
    if (isMessageBoxShown(page)) {
        answerBox();
        return;
    }
    playShot(dt);
}

void GameRobot::quit() {
    if (isMessageBoxShown(page)) {
        const bool question = messageBoxContext(page).value_or(u"") == u"QUIT";
        if (!tapControl(page, question ? u"btnYes" : u"btnOK"))
            tapControl(page, u"btnYes");
        thinking = kThinkTime;
        return;
    }
    if (quitAsked) {
        key(keycode::kButtonStart, false);
        quitAsked = false;
        thinking = kThinkTime;
        return;
    }
    key(keycode::kButtonStart, true);
    quitAsked = true;
}

void GameRobot::answerBox() {
    if (heldKey) {
        key(heldKey, false);
        return;
    }
    // Yes where the box asks (a drop out of the water), OK everywhere else.
    if (!tapControl(page, u"btnYes"))
        tapControl(page, u"btnOK");
    thinking = kThinkTime;
}

void GameRobot::playShot(float dt) {
    const bool ready = page.ball && page.ball->isStill && !page.gauge.swinging && page.shotControlsOpen() &&
                       !page.current().finishedThisHole;
    if (!ready) {
        if (heldKey)
            key(heldKey, false);
        step = Step::Look;
        return;
    }
    switch (step) {
    case Step::Look:
        thinking = kThinkTime;
        step = Step::AutoAim;
        // Playing again from the same spot (the last ball went out or into the water): shorter, and
        // aimed a little away from the straight line, more so each time.
        if (page.ball->location == lastSpot && page.current().strokesOn(page.holeNo) > 0 &&
            page.currentPlayer == lastPlayer)
            ++retries;
        else
            retries = 0;
        lastSpot = page.ball->location;
        lastPlayer = page.currentPlayer;
        return;
    case Step::AutoAim:
        // The B key: the ball aims at the cup again, and the box that says so is answered next.
        if (heldKey != keycode::kButtonB) {
            key(keycode::kButtonB, true);
            return;
        }
        key(keycode::kButtonB, false);
        turnFrames = chances.below(100) < kTurnChance || retries > 0 ? 1 + chances.below(2 + 2 * retries) : 0;
        turnKey = chances.below(2) ? kCodeLeft : kCodeRight;
        step = Step::Turn;
        return;
    case Step::Turn:
        if (turnFrames > 0) {
            if (heldKey != turnKey)
                key(turnKey, true);
            --turnFrames;
            return;
        }
        if (heldKey)
            key(heldKey, false);
        target = powerFor(page.current().distanceToHole * kYardsPerUnit, page.current().selectedClub,
                          page.current().selectedSwingType, page.lie());
        target = std::max(kMinPower, int32_t(float(target) * std::pow(kRetryShare, float(retries))));
        step = Step::Hold;
        return;
    case Step::Hold: {
        if (heldKey != kCodeDown) {
            key(kCodeDown, true);
            return;
        }
        // The gauge still rises once before the key is seen let go, and falls back for a frame before
        // the second press: let go when that lands on the aim.
        const int32_t full = std::max(page.gauge.fullWidth(), 1);
        const int32_t width = page.gauge.power * full / 100;
        const int32_t fall = std::clamp(int32_t(float(full - width + 5) * dt * 3.0f), 1, 15);
        const int32_t rise = int32_t(80.0f * dt);
        if (page.gauge.power + rise - fall * 100 / full >= target || page.gauge.direction < 0) {
            key(kCodeDown, false);
            step = Step::Swing;
        }
        return;
    }
    case Step::Swing:
        key(kCodeDown, true);
        step = Step::Release;
        return;
    case Step::Release:
        // Still here: the press found no power left and only reset the gauge; hold again.
        key(kCodeDown, false);
        step = Step::Hold;
        return;
    }
}

} // namespace quillet
