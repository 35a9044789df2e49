// Who plays next, and the stroke count's limit.
#include "game/TurnOrder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillet {
namespace {

// Checks the choice of the next player, the updates of distance and elevation, and the counting of
// strokes. Players are placed along x from this cup, so the size of the number given to startHole
// is also the distance to the hole. The cup stands 2 units up, which the horizontal distances
// ignore and the elevation subtracts.
const Vec3 kCup(0.0f, 2.0f, 0.0f);

// Players whose balls lie the given distances from the cup along x, none on the tee.
std::vector<Player> lying(std::initializer_list<float> distances) {
    std::vector<Player> players;
    for (float d : distances) {
        Player p;
        p.startHole(Vec3(d, 0.0f, 0.0f));
        p.isOnTee = false;
        players.push_back(p);
    }
    return players;
}

TEST(TurnOrder, TheFarthestUnfinishedPlayerPlaysTiesToTheLowerIndex) {
    // On hole 1 with everyone on the tee, distance does not decide: 80 is farther than 10, yet
    // index 0 plays first.
    const struct {
        const char *what;
        std::vector<float> distances;
        std::vector<bool> finished;
        int32_t holeNo, current, next;
        bool allOnTee;
    } cases[] = {
        {"one player", {50}, {false}, 3, 0, 0, false},
        {"farthest", {10, 80, 30}, {false, false, false}, 2, 0, 1, false},
        {"tie to the lower index", {40, 40}, {false, false}, 2, 1, 0, false},
        {"finished never chosen", {10, 500}, {false, true}, 2, 0, 0, false},
        {"all finished keeps the current", {0, 0, 0}, {true, true, true}, 2, 2, 2, false},
        {"first hole, all on the tee", {10, 80}, {false, false}, 1, 1, 0, true},
        {"another hole, all on the tee: ties", {90, 90, 90}, {false, false, false}, 4, 2, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Player> players;
        for (float d : c.distances) {
            Player p;
            p.startHole(Vec3(d, 0.0f, 0.0f));
            p.isOnTee = c.allOnTee;
            players.push_back(p);
        }
        for (size_t i = 0; i < players.size(); ++i)
            players[i].finishedThisHole = c.finished[i];
        // Current and previous start equal; afterwards previous must hold the old current, even
        // when the same player goes on.
        TurnState turn{players, c.holeNo, c.current, c.current};
        // The ball lies where the current player's ball lies.
        chooseNextPlayer(turn, kCup, {players[size_t(c.current)].location, false, false});
        EXPECT_EQ(turn.currentPlayer, c.next);
        EXPECT_EQ(turn.previousPlayer, c.current);
    }
}

TEST(TurnOrder, DistancesFollowTheBallUnlessItIsOutOfBounds) {
    std::vector<Player> players = lying({100});
    Player &p = players[0];
    p.location = Vec3(30.0f, 5.0f, 40.0f);
    updateDistances(p, kCup, {p.location, false, false});
    // 30 and 40 across the ground give 50; the height difference of 3 is left out.
    EXPECT_FLOAT_EQ(p.distanceToHole, 50.0f);
    EXPECT_FLOAT_EQ(p.ballDistanceTravelled, std::hypot(70.0f, 40.0f)); // from (100, 0, 0)
    // Out of bounds the player stays where it was.
    p.location = Vec3(900.0f, 0.0f, 0.0f);
    updateDistances(p, kCup, {p.location, true, false});
    // The player returns to the place of the last update, not the 900 just written, so the travel
    // is 0.
    EXPECT_EQ(p.location, Vec3(30.0f, 5.0f, 40.0f));
    EXPECT_FLOAT_EQ(p.ballDistanceTravelled, 0.0f);
    // Holed: the cup.
    p.finishedThisHole = true;
    updateDistances(p, kCup, {p.location, false, false});
    EXPECT_EQ(p.location, kCup);
    EXPECT_FLOAT_EQ(p.distanceToHole, 0.0f);
    // The ball is 12 up and the cup 2, leaving 10 height units to turn into feet; the player's own
    // place, now the cup, does not enter.
    updateElevation(p, kCup, {Vec3(0.0f, 12.0f, 0.0f), false, false});
    EXPECT_FLOAT_EQ(p.elevation, 10.0f * kFeetPerHeightUnit);
    updateElevation(p, kCup, {Vec3(0.0f, 50.0f, 0.0f), true, false});
    EXPECT_FLOAT_EQ(p.elevation, 10.0f * kFeetPerHeightUnit);
}

TEST(TurnOrder, TheHundredAndFirstStrokeIsNotCountedNorTakenBackLater) {
    Player p;
    p.scores[2] = 99;
    p.lastScoreIncrement = 0;
    EXPECT_TRUE(p.addStroke(3));
    EXPECT_EQ(p.scores[2], 100);
    EXPECT_EQ(p.lastScoreIncrement, 1);
    // Cleared so that the 1 left by the counted stroke cannot be mistaken for one set by the
    // refused stroke.
    p.lastScoreIncrement = 0;
    EXPECT_FALSE(p.addStroke(3)); // the 101st
    EXPECT_EQ(p.scores[2], 100);
    // A mulligan takes back lastScoreIncrement: nothing here, as nothing was counted.
    EXPECT_EQ(p.lastScoreIncrement, 0);
    // Holes count from 1, so hole 3 is scores[2]; 10 and 0 fall outside the nine and are refused.
    EXPECT_FALSE(p.addStroke(10));
    EXPECT_FALSE(p.addStroke(0));
}

} // namespace
} // namespace quillet
