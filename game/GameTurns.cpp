// The turn cycle of the game page: who plays, the start of a turn, the change between players, the
// player panel and the end of the hole.
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/GameEvents.h"
#include "game/GameRobot.h"
#include "game/GolferAnimation.h"
#include "game/HoleLayout.h"
#include "game/LieLook.h"
#include "game/RobotOptions.h"
#include "game/TurnOrder.h"
#include "resources/ResourceFiles.h"
#include "scene/Chip3D.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr FadeEffect kTurnFade{0.75f, 10, 0x000000};
constexpr float kCupDistance = 22.5f, kCupLag = 98.0f, kCupRise = 0.2f;
constexpr float kWatchDistance = 150.0f;
constexpr float kGolferDistance = 15.0f;
constexpr Vec3 kLookOver(0.0f, 2.5f, 0.0f);

// A snapshot by value for the turn rules, so it must be made anew after the ball has moved.
BallWhere whereIs(const Ball &ball) {
    return {ball.location, ball.isOutOfBoundary, ball.isInWater};
}

Sprite *spriteNamed(GameCanvas &page, std::u16string_view name) {
    return dynamic_cast<Sprite *>(page.findNode(name));
}

} // namespace

// Builds the ball first and then the golfer, each only if its scene parts exist. Without the ball
// group or the main scene there is neither, and beginPlay then does nothing. The event callbacks
// hold this page and ask for current() when they run, so they follow a change of player without
// being set again.
void GameCanvas::createBall() {
    if (!parts.ball || !parts.mainScene)
        return;
    ball = std::make_unique<Ball>(*parts.ball, *parts.mainScene, *imageCache, *this,
                                  joinPath(programFolder(), Ball::kShadowFolder));
    GolferEvents events;
    events.strike = [this] { launchAtStrikeFrame(); };
    events.expressionFrame = [this] { expressionShowing = false; };
    events.hideSandSplash = [this] {
        if (parts.sandSplash)
            parts.sandSplash->visible = false;
    };
    events.playerFinished = [this] { return playerFinished(); };
    events.playerCharacter = [this] { return current().characterNo; };
    if (parts.golfer)
        golfer = std::make_unique<GolferAnimation>(*parts.golfer, *imageCache, std::move(events),
                                                   joinPath(programFolder(), GolferAnimation::kFolder));
    if (parts.gaugePower) {
        gaugePicture = parts.gaugePower->texture;
        gaugeColour = parts.gaugePower->color;
    }
    gauge.setFullWidth(scaled(kGaugeFullWidth));
}

// Every player's distance and elevation are computed before chooseNextPlayer runs, so the choice
// does not work on figures from before this hole. The robot comes last, when a turn is already set
// up for it to look at.
void GameCanvas::beginPlay() {
    if (!ball || players.empty())
        return;
    logHoleStart(*this);
    // Brings a stored index back into the range of the present players; the empty list was ruled
    // out above, so the upper bound is at least 0.
    currentPlayer = std::clamp(currentPlayer, 0, int32_t(players.size()) - 1);
    for (Player &player : players) {
        updateDistances(player);
        updateElevation(player);
    }
    chooseNextPlayer();
    refreshPlayerPanel(true);
    if (robotOptions().enabled)
        robot = std::make_unique<GameRobot>(*this);
}

void GameCanvas::updateDistances(Player &player) {
    quillet::updateDistances(player, hole.cup, whereIs(*ball));
}

void GameCanvas::updateElevation(Player &player) {
    quillet::updateElevation(player, hole.cup, whereIs(*ball));
}

void GameCanvas::chooseNextPlayer() {
    TurnState turn{players, holeNo, currentPlayer, previousPlayer};
    quillet::chooseNextPlayer(turn, hole.cup, whereIs(*ball));
    currentPlayer = turn.currentPlayer;
    previousPlayer = turn.previousPlayer;
    // One ball serves all players. It must take the chosen player's location before startTurn,
    // which places the ball wherever its location says.
    ball->location = current().location;
    startTurn();
}

// The order matters: the ball is placed first, because the club choice reads the lie from it and
// the golfer copies its matrix. A finished player gets no placement, no club and no log entry, but
// the gauge is still cleared.
void GameCanvas::startTurn() {
    Player &player = current();
    if (!player.finishedThisHole && !ball->isInWater)
        ball->placeBall(ball->location);
    if (!player.finishedThisHole)
        autoSelectClub(player);
    gauge.reset();
    updateGaugeSprite();
    if (!allFinished && golfer && parts.ball)
        golfer->standAtBall(parts.ball->matrix);
    if (!player.finishedThisHole)
        logTurn(*this);
}

// When the same player goes on there is no fade, only a refreshed panel. Otherwise the panel
// changes between the fade out and the fade in, so the swap to the other player's details is not
// seen. The ball's shadow stays hidden for the whole fade and must be shown again at the end.
void GameCanvas::turnChangeTransition() {
    Camera *camera = parts.mainScene ? parts.mainScene->camera.get() : nullptr;
    if (camera)
        camera->setLag(0.0f);
    if (currentPlayer == previousPlayer) {
        refreshPlayerPanel(true);
        return;
    }
    ball->shadow().sprite().visible = false;
    runEffect(kTurnFade, FadeDirection::Out, true);
    refreshPlayerPanel(true);
    redraw();
    runEffect(kTurnFade, FadeDirection::In, true);
    ball->shadow().sprite().visible = true;
}

// With aiming false, an unfinished player's name and stroke line and the golfer's picture stay as
// they are; distance, elevation and lie are refreshed either way.
void GameCanvas::refreshPlayerPanel(bool aiming) {
    Player &player = current();
    if (Sprite *icon = spriteNamed(*this, u"iconPlayer"))
        icon->setTextures(imageCache->get(joinPath(programFolder(), u"..\\resources\\characters\\"),
                                          formatMessage(u"character%d.gif", {player.characterNo}), false,
                                          false),
                          nullptr, -1, -1, -1, -1);
    if (Sprite *text = spriteNamed(*this, u"txtDistance"))
        text->setText(formatMessage(u"%.1fyds", {player.distanceToHole * kYardsPerUnit}), false);
    // The cast drops any fraction toward zero: 7.9 would show as 7ft and -7.9 as -7ft.
    if (Sprite *text = spriteNamed(*this, u"txtElevation"))
        text->setText(formatMessage(u"%dft", {int32_t(player.elevation)}), false);
    if (aiming || player.finishedThisHole)
        if (Sprite *text = spriteNamed(*this, u"txtPlayerName"))
            text->setText(formatMessage(u"%s / Stroke:%d", {player.PlayerName, player.strokesOn(holeNo)}),
                          false);
    expressionShowing = false;
    // When lieLook has no answer, the previous lie icon and text stay on the panel.
    if (std::optional<LieLook> look = lieLook(*ball, hole.tee, player.finishedThisHole)) {
        if (Sprite *icon = spriteNamed(*this, u"iconLie"))
            icon->setTextures(
                imageCache->get(joinPath(programFolder(), u"..\\resources\\"), look->icon, false, false),
                nullptr, -1, -1, -1, -1);
        if (Sprite *text = spriteNamed(*this, u"txtLie"))
            text->setText(look->text, false);
    }
    // The aiming loop is loaded standing still; playAiming sets it moving once the player turns
    // the aim.
    if (aiming && !player.finishedThisHole)
        startGolfer(false, GolferImages::kAimFrames, false);
}

void GameCanvas::startGolfer(bool expression, int32_t index, bool playing) {
    if (!golfer)
        return;
    golfer->startAnimation(golferImages(current().characterNo),
                           expression ? GolferAnimation::Set::Expression : GolferAnimation::Set::Frames,
                           index, playing);
    // startAnimation drops the old picture before it loads the new one, so a picture that did not
    // load leaves none. The figure is then hidden instead of drawn without a texture.
    golfer->group().visible = golfer->currentTexture() != nullptr;
}

// Updates allFinished, which startTurn reads to leave the golfer where it stands. Each call made
// while everyone has finished logs the end and shows the box again, so call it once per change.
bool GameCanvas::checkHoleFinished() {
    allFinished =
        std::all_of(players.begin(), players.end(), [](const Player &p) { return p.finishedThisHole; });
    if (allFinished) {
        logHoleFinished(*this);
        showMessage(translateFormatted(u"FINI_HOLE", u"Finished hole %d", {holeNo}), u"FINISHED_HOLE", 0);
    }
    return allFinished;
}

// The mode is recorded only when there is a camera and a ball group; otherwise the old mode stays
// in force. For Cup and Golfer a missing target still changes the mode but leaves the camera's
// follow settings untouched.
void GameCanvas::setCamera(CameraMode mode) {
    Camera *camera = parts.mainScene ? parts.mainScene->camera.get() : nullptr;
    if (!camera || !parts.ball)
        return;
    // The ball asks for the cup's view every step it spends in the cup; the view is set up once.
    if (mode == CameraMode::Cup && cameraMode == CameraMode::Cup)
        return;
    cameraMode = mode;
    switch (mode) {
    case CameraMode::Aiming:
        aimCamera(*camera, *parts.ball);
        break;
    case CameraMode::Watching:
        camera->follow(Camera::kFollowAim, &parts.ball->matrix, kWatchDistance, 0.0f, Vec3());
        break;
    case CameraMode::Cup:
        if (parts.cup) {
            // The view stays on the side of the cup where the eye already is, so the eye must be
            // read before follow is called. An eye offset of (3, 4, 0) becomes (0.6, 0.8, 0) and
            // then, with the fixed rise, (0.6, 0.2, 0). An eye exactly at the cup has no direction
            // to normalise and uses (0, 0, -1).
            Vec3 away = camera->eye() - getTranslation(parts.cup->matrix);
            away = lengthSquared(away) > 0.0f ? normalized(away) : Vec3(0.0f, 0.0f, -1.0f);
            away.y = kCupRise;
            camera->follow(Camera::kFollowChase, &parts.cup->matrix, kCupDistance, kCupLag, away, kLookOver);
        }
        break;
    case CameraMode::Golfer:
        if (parts.golfer)
            camera->follow(Camera::kFollowChase, &parts.golfer->matrix, kGolferDistance, 0.0f,
                           Vec3(0.0f, 0.0f, -1.0f), kLookOver);
        break;
    }
}

} // namespace quillet
