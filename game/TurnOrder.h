#pragma once
// Who plays next: the player farthest from the cup among those still playing the hole (the lower
// index on a tie), player 0 from the tee of the first hole; and the distances and elevation that
// choice rests on.

#include "base/CourseScale.h"
#include "base/Vec3.h"
#include "game/Player.h"

#include <cstdint>
#include <vector>

namespace quillet {

// Where the ball is when a player's distances are taken.
struct BallWhere {
    Vec3 position;
    bool outOfBounds = false;
    bool inWater = false;
};

// A finished player lies in the cup; a ball out of bounds leaves the player where it was; a ball in
// water lies where it fell. Then the flat distance to the cup and the flat length of the last move.
void updateDistances(Player &player, const Vec3 &cup, const BallWhere &ball);
// Feet above the cup, unless the ball is out of bounds.
void updateElevation(Player &player, const Vec3 &cup, const BallWhere &ball);

struct TurnState {
    std::vector<Player> &players;
    int32_t holeNo = 1;
    int32_t currentPlayer = 0;
    int32_t previousPlayer = 0;
};

// Picks the next player and makes it current; the caller puts the ball at its location and starts
// the turn. With one player nothing changes.
void chooseNextPlayer(TurnState &turn, const Vec3 &cup, const BallWhere &ball);

} // namespace quillet
