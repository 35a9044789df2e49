/*
 * Charges a penalty stroke for a ball in the water or out of bounds, and carries play on once the
 * player has answered the message box. The meeting half charges the stroke and opens a box whose
 * tag names the answer to run; GameCanvas::answerMessage later reads that tag and calls the
 * answering half. Between the two, the state is kept in the ball and in the player's dropLocation
 * and lastStrikePoint. The answers add no stroke of their own.
 */
#include "game/GameHazards.h"

#include "framework/LanguageTable.h"
#include "game/Ball.h"
#include "game/GameCanvas.h"
#include "game/GameEvents.h"
#include "game/GolferAnimation.h"
#include "scene/Chip3D.h"
#include "scene/Group3D.h"
#include "scene/Sprite.h"

namespace quillet {

namespace {

constexpr float kSinkRadii = 10.0f;      // the ball goes this far under the water
constexpr float kDropStepRadii = -25.0f; // back along the heading, per step
constexpr int kMaxDropSteps = 1000;      // a lake the size of the course still ends

void penaltyStroke(GameCanvas &page, std::string_view kind) {
    Player &player = page.current();
    player.addStroke(page.holeNo);
    if (Sprite *text = dynamic_cast<Sprite *>(page.findNode(u"txtPlayerName")))
        text->setText(formatMessage(u"%s / Stroke:%d", {player.PlayerName, player.strokesOn(page.holeNo)}),
                      false);
    logPenalty(page, kind);
}

bool wet(const GroundHit &hit) {
    return hit.kind == GroundKind::Water || hit.kind == GroundKind::WaterBank;
}

void showBall(GameCanvas &page) {
    page.ball->group().visible = true;
    page.ball->shadow().sprite().visible = true;
}

} // namespace

void meetWater(GameCanvas &page) {
    Ball &ball = *page.ball;
    penaltyStroke(page, "water");
    ball.group().visible = false;
    ball.location.y -= kSinkRadii * ball.radius;
    // The factor is negative, so each step goes 25 ball radii back against the ball's facing. The
    // loop steps before it tests, and one more step follows it: with two wet probes and a dry
    // third, the drop lies four steps, or 100 radii, back.
    Vec3 step = normalized(transformVector(ball.orientation(), Vec3(0.0f, 0.0f, 1.0f))) *
                (kDropStepRadii * ball.radius);
    Vec3 q = ball.location;
    int steps = 0;
    do {
        q += step;
    } while (wet(page.groundAt(q)) && ++steps < kMaxDropSteps);
    q += step;
    page.current().dropLocation = q;
    ball.location = q;
    ball.stop();
    ball.shadow().sprite().visible = false;
    page.playSound(u"waterSplash", false);
    page.showExpression(0);
    // With the drop point out of bounds there is nothing to choose: the O.B. tag leads to
    // answerOutOfBounds, which plays from lastStrikePoint.
    if (page.outOfBounds(q))
        page.showMessage(translate(u"OT_WATER", u"Out of Bounds.\n(also in the water)"), u"O.B.", 0);
    else
        page.showMessage(translate(u"PICK_BALL", u"In the water. Drop ball here?"), u"WATER_HAZARD", 1);
}

void checkOutOfBounds(GameCanvas &page) {
    Ball &ball = *page.ball;
    if (!ball.isStill || !ball.isOutOfBoundary || page.current().finishedThisHole)
        return;
    penaltyStroke(page, "out");
    page.showExpression(0);
    page.showMessage(translate(u"OT_BND", u"Out of Bounds"), u"O.B.", 0);
}

void answerOutOfBounds(GameCanvas &page) {
    Ball &ball = *page.ball;
    showBall(page);
    ball.stop();
    // Left set, this flag would let checkOutOfBounds charge the same ball again.
    ball.isOutOfBoundary = false;
    ball.placeBall(page.current().lastStrikePoint);
    // The same player plays again: the turn is the same one, begun again.
    page.startTurn();
    page.turnChangeTransition();
}

void answerWater(GameCanvas &page, bool drop) {
    Ball &ball = *page.ball;
    Player &player = page.current();
    showBall(page);
    if (drop) {
        ball.location = player.dropLocation;
    } else {
        ball.location = player.lastStrikePoint;
        player.location = player.lastStrikePoint;
    }
    ball.isInWater = false;
    ball.isOnWaterBank = false;
    ball.placeBall(ball.location);
    // The player's figures are brought up to date before the next player is chosen, as after an
    // ordinary shot.
    page.updateDistances(player);
    page.updateElevation(player);
    page.chooseNextPlayer();
    page.turnChangeTransition();
}

} // namespace quillet
