// What the ball asks of the game page: the ground, the course, the turn and the messages.
#include "devices/ProgramDevices.h"
#include "devices/SoundResource.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/GameEvents.h"
#include "game/GameHazards.h"
#include "game/GolferAnimation.h"
#include "game/TurnOrder.h"
#include "platform/audio.h"
#include "scene/Group3D.h"
#include "scene/SceneSprite.h"
#include "scene/Sprite.h"

namespace quillet {

namespace {

constexpr std::u16string_view kShotButtons[] = {u"btnOpenScoreCard", u"btnAutoAim", u"btnSaveGame",
                                                u"btnMulligan"};

// The buttons are looked up on each call, and a name that is missing or belongs to no Sprite is
// skipped.
void showShotButtons(GameCanvas &page, bool shown) {
    for (std::u16string_view name : kShotButtons)
        if (auto *button = dynamic_cast<Sprite *>(page.findNode(name)))
            button->visible = shown;
}

} // namespace

GroundHit GameCanvas::groundAt(const Vec3 &point) {
    return hole.ground.at(point);
}

// A point with no ground under it is out whatever the map says. Without a map, every point that
// has ground is in.
bool GameCanvas::outOfBounds(const Vec3 &point) {
    if (!hole.ground.at(point).found())
        return true;
    return hole.boundary && !hole.boundary->inBounds(point);
}

bool GameCanvas::teeShown() const {
    return parts.tee && parts.tee->visible;
}

float GameCanvas::teeRadius() const {
    return parts.tee ? parts.tee->radius : 0.0f;
}

void GameCanvas::finishPlayer() {
    // ballAtRest reads this flag and then writes no "rest" line for the holed ball.
    current().finishedThisHole = true;
    logHoled(*this);
}

void GameCanvas::playSound(std::u16string_view name, bool unlessPlaying) {
    SoundResource *sound = findSound(std::u16string(name));
    if (!sound)
        return;
    platform::Speaker &speaker = programSpeaker();
    // Lets a sound that is still running finish instead of being started again.
    if (unlessPlaying && speaker.isPlaying(*sound))
        return;
    speaker.play(*sound);
}

void GameCanvas::ballPlaced() {
    if (parts.gaugeRuler)
        parts.gaugeRuler->visible = true;
    if (parts.gaugePower)
        parts.gaugePower->visible = true;
    // Before the hole is loaded only the gauge parts are shown; the panel is left alone.
    if (holeLoaded)
        refreshPlayerPanel(false);
}

void GameCanvas::ballLaunched() {
    showShotButtons(*this, false);
    current().isOnTee = false;
}

void GameCanvas::waterHazard() {
    meetWater(*this);
}

void GameCanvas::checkOutOfBounds() {
    // The qualifier is needed: the bare name would find this member, which takes no argument, and
    // the call would not compile.
    quillet::checkOutOfBounds(*this);
}

// The place is stored before the distances are worked out, and ballDistanceTravelled is read only
// after that. The caller gets world units, while lastShotYards keeps the same length in yards
// until ballAtRest logs it.
float GameCanvas::recordRestingPlace(const Vec3 &ballPosition) {
    Player &player = current();
    player.location = ballPosition;
    updateDistances(player);
    updateElevation(player);
    lastShotYards = player.ballDistanceTravelled * kYardsPerUnit;
    return player.ballDistanceTravelled;
}

void GameCanvas::showExpression(int32_t expression) {
    if (!golfer)
        return;
    expressionShowing = true;
    startGolfer(true, expression, true);
    setCamera(CameraMode::Golfer);
}

void GameCanvas::ballAtRest() {
    Player &player = current();
    player.mulliganPermit = true;
    showShotButtons(*this, true);
    // A ball that drops into the cup is told by its "holed" line; a ball stopped again (to be played
    // once more) has had its line.
    if (!ball->isInTheCup && !player.finishedThisHole && !restLogged)
        logRest(*this, lastShotYards);
    // Set even when no line was written, so a second stop of the same shot stays silent. The yards
    // are cleared only after the log has had them.
    restLogged = true;
    lastShotYards = 0.0f;
    updateDistances(player);
    updateElevation(player);
    refreshPlayerPanel(false);
}

} // namespace quillet
