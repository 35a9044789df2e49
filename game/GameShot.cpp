// The shot on the game page: club and stroke, aiming by pen and keys, the power by the ruler and the
// keys, and the strike.
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/GameEvents.h"
#include "game/GolferAnimation.h"
#include "game/TurnOrder.h"
#include "image/Texture.h"
#include "platform/KeyCode.h"
#include "resources/ResourceFiles.h"
#include "scene/Chip3D.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr float kPenTurn = 0.01f;     // radians per pixel and second of the last frame
constexpr float kKeyAimStart = 0.5f;  // radians a second
constexpr float kKeyAimGrowth = 0.5f; // per second held
constexpr float kKeyAimMax = 2.0f;
constexpr float kCameraHold = 0.6f;            // seconds the camera waits after the strike
constexpr Vec3 kPuttCamera(0.0f, 3.0f, 20.0f); // in the ball's frame
constexpr int kCodeAction = 134, kCodeEnter = 13;

// A node of another type gives null just as a missing one does, so callers test the result before
// using it.
Sprite *spriteNamed(GameCanvas &page, std::u16string_view name) {
    return dynamic_cast<Sprite *>(page.findNode(name));
}

void showText(GameCanvas &page, std::u16string_view name, std::u16string_view key) {
    if (Sprite *text = spriteNamed(page, name))
        text->setText(translate(key, key), false);
}

std::u16string_view swingSound(int32_t club) {
    if (club == club::kWedge)
        return u"chip";
    if (club == club::kPutter)
        return u"putt";
    return u"fullswing";
}

bool shown(const SceneSprite *scene) {
    return scene && scene->visible;
}

} // namespace

// setClub and setStroke keep the pair consistent by calling each other. Each stores its own choice
// first and calls across only if the other value has to change, so the exchange ends as soon as
// strokeForClub and clubForStroke both leave the pair alone. A new pairing rule must keep the two
// functions in agreement, or the calls would not end.
void GameCanvas::setClub(Player &player, int32_t chosen) {
    player.selectedClub = std::clamp(chosen, club::kWood, club::kPutter);
    showText(*this, u"txtClubType", clubName(player.selectedClub));
    if (Sprite *icon = spriteNamed(*this, u"iconClub"))
        icon->setTextures(
            imageCache->get(joinPath(programFolder(), u"..\\resources\\"),
                            formatMessage(u"GUI\\icons\\icon%s.gif", {clubName(player.selectedClub)}), false,
                            false),
            nullptr, -1, -1, -1, -1);
    const int32_t stroke = strokeForClub(player.selectedClub, player.selectedSwingType);
    if (stroke != player.selectedSwingType)
        setStroke(player, stroke);
}

void GameCanvas::setStroke(Player &player, int32_t chosen) {
    player.selectedSwingType = std::clamp(chosen, stroke::kFull, stroke::kPutt);
    showText(*this, u"txtStrokeType", strokeName(player.selectedSwingType));
    const int32_t club = clubForStroke(player.selectedClub, player.selectedSwingType);
    if (club != player.selectedClub)
        setClub(player, club);
}

void GameCanvas::autoSelectClub(Player &player) {
    const ClubChoice choice = autoClub(player.distanceToHole * kYardsPerUnit, lie());
    // The stroke first: a Putt or a Flop brings its own club; then the club, which keeps the stroke.
    setStroke(player, choice.stroke);
    if (player.selectedClub != choice.club)
        setClub(player, choice.club);
}

// With no ball yet, the result is a default ShotLie. The flags are read live from the ball, so
// callers get the lie of wherever it is now.
ShotLie GameCanvas::lie() const {
    if (!ball)
        return {};
    return {ball->isInGreen, ball->isInbunker, ball->isInRough};
}

void GameCanvas::autoAim() {
    if (parts.sysMenu)
        parts.sysMenu->visible = false;
    // The ball is placed again on its own location, the same step startTurn takes. A ball in water
    // or a player who has finished is left as it is.
    if (!current().finishedThisHole && !ball->isInWater)
        ball->placeBall(ball->location);
    const bool flag = parts.flag && parts.flag->visible;
    showMessage(translateFormatted(u"AIM", u"Your ball is now aiming at the %s", {flag ? u"flag" : u"cup"}),
                u"AIMING", 0);
}

// The common gate for aiming by pen and for the aim and power keys. Any one of a swing in
// progress, a message box, the scorecard, the save scene or a hidden ruler closes it.
bool GameCanvas::shotControlsOpen() const {
    return holeLoaded && ball && !gauge.swinging && !isMessageBoxShown(*this) && !shown(parts.scorecard) &&
           !shown(dynamic_cast<SceneSprite *>(findScene(u"sceneSaveGame"))) && parts.gaugeRuler &&
           parts.gaugeRuler->visible;
}

// Turns the set power into a launch and counts the stroke, but does not move the ball itself.
// Speed and angle wait in launchSpeed and launchAngle until the golfer's swing reaches its strike
// frame and launchAtStrikeFrame reads them.
void GameCanvas::strike(int32_t draw) {
    Player &player = current();
    // Kept because gauge.power is overwritten below with the computed power, while the log wants
    // the power the player set.
    const int32_t setPower = gauge.power;
    const ShotLaunch shot =
        computeShotPower(gauge.power, player.selectedClub, player.selectedSwingType, lie(), draw);
    gauge.power = shot.power;
    stopFactorValue = shot.stopFactor;
    launchSpeed = shot.speed;
    launchAngle = shot.angle;
    player.lastScoreIncrement = 0;
    player.addStroke(holeNo);
    // Must be taken before the launch, while the ball still lies where it is struck from.
    player.lastStrikePoint = ball->location;
    logStrike(*this, setPower);
    restLogged = false;
    if (player.selectedSwingType == stroke::kPutt && parts.mainScene && parts.mainScene->camera) {
        // The offset is carried through the ball's matrix, so the eye keeps the same place
        // relative to the ball whichever way the ball is turned.
        parts.mainScene->camera->setEye(transformPoint(parts.ball->matrix, kPuttCamera));
        setCamera(CameraMode::Watching);
    }
    if (golfer) {
        // Wood and Iron are 0 and 1 both as clubs and as picture sets, so their club number serves
        // directly as the index; Wedge and Putter name their sets explicitly.
        const int32_t frames = player.selectedClub == club::kPutter  ? GolferImages::kPutterFrames
                               : player.selectedClub == club::kWedge ? 2
                                                                     : player.selectedClub;
        // A swing picture with fewer than two frames strikes inside this call, so everything the
        // launch reads has to be stored by now.
        startGolfer(false, frames, true);
    } else {
        launchAtStrikeFrame();
    }
}

// Runs from the golfer's strike event, or straight from strike when there is no golfer. The stroke
// is already counted by then, so the panel text shows the number of the stroke being played.
void GameCanvas::launchAtStrikeFrame() {
    Player &player = current();
    if (Sprite *text = spriteNamed(*this, u"txtPlayerName"))
        text->setText(formatMessage(u"%s / Stroke:%d", {player.PlayerName, player.strokesOn(holeNo)}), false);
    ball->launchBall(launchSpeed, launchAngle);
    playSound(swingSound(player.selectedClub), false);
    cameraHold = kCameraHold;
    cameraHeld = 0.0f;
    if (ball->isInbunker && parts.sandSplash && parts.golfer) {
        // Only the golfer's position is taken, not the turn. The splash pictures go back to frame
        // 0 so that it plays from the start; the golfer's listener hides it again on the last
        // frame.
        parts.sandSplash->matrix = Matrix::fromTranslation(getTranslation(parts.golfer->matrix));
        parts.sandSplash->visible = true;
        if (auto *splash = dynamic_cast<Chip3D *>(parts.sandSplash))
            for (auto &material : splash->materials)
                if (Texture *picture = material->texture())
                    picture->setFrame(0);
    }
}

void GameCanvas::aimByPen(int x) {
    // The first call only seeds lastX, so the first direction test has something to compare with.
    if (!lastXKnown) {
        lastX = x;
        lastXKnown = true;
    }
    if (!shotControlsOpen() || !parts.gaugeRuler || !parts.gui)
        return;
    // The distance from the press point sets the speed and the last movement sets the direction. A
    // pen 50 pixels from the press point in a 0.02 second frame turns the aim by 50 * 0.02 * 0.01
    // = 0.01 radians. An unmoved pen counts as moving left, and the turn runs opposite to the
    // arrow key of the same side.
    const float angle = float(std::abs(pressX - x)) * lastFrameTime * kPenTurn;
    ball->turnAim(!(x > lastX), angle);
    lastX = x;
    if (golfer)
        golfer->playAiming();
}

void GameCanvas::readKeys(float dt) {
    const int released = takeLastReleasedKey();
    // The application buttons act whatever the shot's state, though never under a box.
    if (!isMessageBoxShown(*this)) {
        if (released == keycode::kButtonB) {
            autoAim();
            return;
        }
        if (released == keycode::kButtonStart) {
            if (parts.sysMenu)
                parts.sysMenu->visible = false;
            askQuit();
            return;
        }
    }
    const uint32_t held = keyState();
    // A release with nothing held counts only outside codes 48 to 90: 13 does, 65 does not.
    const bool active = held != 0 || (released != 0 && (released < 48 || released > 90));
    if (!active || !shotControlsOpen()) {
        keyAimSpeed = kKeyAimStart;
        powerKeyHeld = false;
        if (golfer)
            golfer->pauseAiming();
        return;
    }
    if (held & (kKeyLeft | kKeyRight)) {
        // Turns first, then speeds up. From 0.5 radians a second, growing by 0.5 each second, the
        // 2.0 limit is reached after three seconds; letting go of both arrows starts over.
        ball->turnAim((held & kKeyRight) != 0, keyAimSpeed * dt);
        keyAimSpeed = std::min(keyAimSpeed + dt * kKeyAimGrowth, kKeyAimMax);
        if (golfer)
            golfer->playAiming();
    } else {
        keyAimSpeed = kKeyAimStart;
        if (golfer)
            golfer->pauseAiming();
    }
    const bool power = (held & (kKeyDown | keyBit(kCodeAction, false) | keyBit(kCodeEnter, false))) != 0;
    if (!power) {
        powerKeyHeld = false;
        return;
    }
    // The first frame of a press decides what it means: with power already set it begins the
    // swing, with none it resets the gauge. Only the following frames of the same press move the
    // meter, so a short tap does not change the power just set.
    if (!powerKeyHeld) {
        powerKeyHeld = true;
        if (gauge.power > 0)
            gauge.beginSwing(lastFrameTime);
        else
            gauge.reset();
        return;
    }
    gauge.advanceMeter(dt);
}

} // namespace quillet
