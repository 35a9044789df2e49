// The rules of a shot: the pairs of club and stroke that go together, the automatic choice at the
// start of a turn, and the launch a power gives.
#include "game/ShotRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillet {
namespace {

TEST(ShotRules, AChoiceCorrectsTheOtherHalfOfThePair) {
    // Choosing a club: the stroke that goes with it.
    const struct {
        int32_t club, strokeBefore, strokeAfter;
    } clubs[] = {
        {club::kPutter, stroke::kFull, stroke::kPutt}, // the Putter on the fairway forces the Putt
        {club::kWood, stroke::kChip, stroke::kFull},   {club::kWood, stroke::kPunch, stroke::kPunch},
        {club::kIron, stroke::kChip, stroke::kChip},   {club::kIron, stroke::kFlop, stroke::kFull},
        {club::kWedge, stroke::kFlop, stroke::kFlop},  {club::kWedge, stroke::kPutt, stroke::kFull},
    };
    for (const auto &c : clubs)
        EXPECT_EQ(strokeForClub(c.club, c.strokeBefore), c.strokeAfter) << c.club << " " << c.strokeBefore;
    // Choosing a stroke: the club that goes with it.
    const struct {
        int32_t clubBefore, stroke, clubAfter;
    } strokes[] = {
        {club::kWood, stroke::kFlop, club::kWedge}, // Flop with the Wood forces the Wedge
        {club::kIron, stroke::kChip, club::kIron},  // Chip with the Iron keeps the Iron
        {club::kWood, stroke::kChip, club::kWedge},  {club::kPutter, stroke::kChip, club::kWedge},
        {club::kPutter, stroke::kFull, club::kWood}, {club::kWedge, stroke::kPunch, club::kWedge},
        {club::kIron, stroke::kPutt, club::kPutter},
    };
    for (const auto &c : strokes)
        EXPECT_EQ(clubForStroke(c.clubBefore, c.stroke), c.clubAfter) << c.clubBefore << " " << c.stroke;
}

TEST(ShotRules, TheTurnStartsWithTheClubForTheDistanceAndTheLie) {
    const ShotLie fairway{}, bunker{false, true, false}, green{true, false, false};
    const struct {
        float yards;
        ShotLie lie;
        int32_t club, stroke;
    } cases[] = {
        {49.0f, bunker, club::kWedge, stroke::kFlop},   {50.0f, bunker, club::kWood, stroke::kFull},
        {200.0f, fairway, club::kIron, stroke::kFull},  {200.1f, fairway, club::kWood, stroke::kFull},
        {120.0f, fairway, club::kWedge, stroke::kFull}, {120.5f, fairway, club::kIron, stroke::kFull},
        {40.0f, fairway, club::kWedge, stroke::kChip},  {40.5f, fairway, club::kWedge, stroke::kFull},
        {300.0f, green, club::kPutter, stroke::kPutt},
    };
    for (const auto &c : cases) {
        const ClubChoice choice = autoClub(c.yards, c.lie);
        EXPECT_EQ(choice.club, c.club) << c.yards;
        EXPECT_EQ(choice.stroke, c.stroke) << c.yards;
    }
}

TEST(ShotRules, PowerClubStrokeAndLieGiveTheLaunch) {
    const ShotLie fairway{}, bunker{false, true, false}, rough{false, false, true};
    const struct {
        const char *what;
        int32_t power, club, stroke;
        ShotLie lie;
        int32_t draw;
        int32_t value;
        float angle, speed, stop;
    } cases[] = {
        {"full Wood", 100, club::kWood, stroke::kFull, fairway, 0, 110, 0.38013f, 104.5f, 1.0f},
        {"bunker halves", 100, club::kWood, stroke::kFull, bunker, 0, 55, 0.09503f, 52.25f, 1.0f},
        {"bunker Flop whole", 100, club::kWedge, stroke::kFlop, bunker, 0, 27, 0.45804f, 25.65f, 5.0f},
        {"rough Iron", 100, club::kIron, stroke::kFull, rough, 0, 93, 0.27172f, 88.35f, 1.0f},
        {"rough Wedge whole", 100, club::kWedge, stroke::kFull, rough, 0, 71, 0.31674f, 67.45f, 1.0f},
        {"Wood Punch clamped high", 100, club::kWood, stroke::kPunch, fairway, 5, 110, 0.038013f, 104.5f,
         1.0f},
        {"low power clamped", 1, club::kPutter, stroke::kPutt, fairway, -5, 3, 0.0f, 2.85f, 1.0f},
        {"Putt", 100, club::kPutter, stroke::kPutt, fairway, 0, 27, 0.0f, 25.65f, 1.0f},
        {"draw up", 100, club::kWedge, stroke::kFull, fairway, 5, 71 + (5 * 71 >> 7), 0.0f, 0.0f, 1.0f},
        {"draw down", 100, club::kWedge, stroke::kFull, fairway, -5, 71 + (-5 * 71 >> 7), 0.0f, 0.0f, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ShotLaunch shot = computeShotPower(c.power, c.club, c.stroke, c.lie, c.draw);
        EXPECT_EQ(shot.value, c.value);
        EXPECT_FLOAT_EQ(shot.stopFactor, c.stop);
        if (c.speed > 0.0f) {
            EXPECT_NEAR(shot.angle, c.angle, 1e-4f);
            EXPECT_NEAR(shot.speed, c.speed, 1e-3f);
        }
    }
    // The stored power is the lie's: halved in the bunker, unless the stroke is a Flop.
    EXPECT_EQ(computeShotPower(80, club::kWood, stroke::kFull, bunker, 0).power, 40);
    EXPECT_EQ(computeShotPower(80, club::kWedge, stroke::kFlop, bunker, 0).power, 80);
    EXPECT_EQ(computeShotPower(80, club::kIron, stroke::kFull, rough, 0).power, 72);
}

} // namespace
} // namespace quillet
