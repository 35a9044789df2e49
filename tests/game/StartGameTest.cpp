// The players of a hole as the page takes them from the round.
#include "game/StartGame.h"
#include "game/GameCanvas.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Copies a hand-made round into a page and checks the names, scores, back pointers and player
// indices it ends up with, and separately the pace of a page that has no round.
TEST(StartGame, PlayersComeInSeatOrderWithTheirNamesAndStrokesHeldInBounds) {
    RoundStart round;
    round.course = u"willow_park";
    round.players = {{2, u"Ann", {4, 5, 0, 0, 0, 0, 0, 0, 0}},
                     {5, u"Bartholomew the Second", {101, -3, 7, 0, 0, 0, 0, 0, 0}}};
    GameCanvas page;
    // Both indices start away from 0 so that the checks at the end show takePlayers resetting
    // them.
    page.currentPlayer = page.previousPlayer = 1;
    takePlayers(page, round);
    ASSERT_EQ(page.players.size(), 2u);
    EXPECT_EQ(page.players[0].PlayerName, u"Ann");
    EXPECT_EQ(page.players[0].characterNo, 2);
    EXPECT_EQ(page.players[0].scores, (std::array<int32_t, 9>{4, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(page.players[1].PlayerName, u"Bartholomew"); // eleven units
    // 101 is cut to 100 and -3 raised to 0, while 7 passes unchanged.
    EXPECT_EQ(page.players[1].scores, (std::array<int32_t, 9>{100, 0, 7, 0, 0, 0, 0, 0, 0}));
    for (const Player &player : page.players) {
        EXPECT_EQ(player.game, &page);
        EXPECT_TRUE(player.isOnTee);
    }
    EXPECT_EQ(page.currentPlayer, 0);
    EXPECT_EQ(page.previousPlayer, 0);
}

TEST(StartGame, TheGamePageKeepsItsPace) {
    const GameCanvas page;
    EXPECT_EQ(page.pace().targetFps, 25);
    EXPECT_EQ(page.pace().statsPeriod, 2500);
}

} // namespace
} // namespace quillet
