/*
 * Decides whose turn is next from distances on the ground plane, ignoring height. chooseNextPlayer
 * first stores the ball's position as the current player's location, then has updateDistances
 * refresh each unfinished player and keeps the farthest. updateElevation stands apart and feeds
 * nothing into that choice.
 */
#include "game/TurnOrder.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

float flatDistance(const Vec3 &a, const Vec3 &b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

void updateDistances(Player &player, const Vec3 &cup, const BallWhere &ball) {
    if (player.finishedThisHole)
        player.location = cup;
    else if (ball.outOfBounds)
        player.location = player.oldLocation;
    else if (ball.inWater)
        player.location = ball.position;
    player.distanceToHole = flatDistance(cup, player.location);
    // The move is measured before oldLocation is overwritten, so a second call with the same ball
    // reports a travelled distance of 0.
    player.ballDistanceTravelled = flatDistance(player.oldLocation, player.location);
    player.oldLocation = player.location;
}

void updateElevation(Player &player, const Vec3 &cup, const BallWhere &ball) {
    if (!ball.outOfBounds)
        player.elevation = (ball.position.y - cup.y) * kFeetPerHeightUnit;
}

void chooseNextPlayer(TurnState &turn, const Vec3 &cup, const BallWhere &ball) {
    std::vector<Player> &players = turn.players;
    if (players.size() <= 1 || turn.currentPlayer < 0 || turn.currentPlayer >= int32_t(players.size()))
        return;
    turn.previousPlayer = turn.currentPlayer;
    players[size_t(turn.currentPlayer)].location = ball.position;
    const bool allOnTee =
        std::all_of(players.begin(), players.end(), [](const Player &p) { return p.isOnTee; });
    // This return comes before updateDistances runs, so the players' distances stay as they were.
    if (turn.holeNo == 1 && allOnTee) {
        turn.currentPlayer = 0;
        return;
    }
    int32_t candidate = turn.currentPlayer;
    // Candidate starts as the current player and best at 0, so the turn stays put when everyone
    // has finished.
    float best = 0.0f;
    for (size_t i = 0; i < players.size(); ++i) {
        Player &p = players[i];
        if (p.finishedThisHole)
            continue;
        updateDistances(p, cup, ball);
        if (p.distanceToHole > best) {
            best = p.distanceToHole;
            candidate = int32_t(i);
        }
    }
    turn.currentPlayer = candidate;
}

} // namespace quillet
