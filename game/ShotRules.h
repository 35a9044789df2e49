#pragma once
// The rules of a shot before it leaves the turf: which strokes each club allows and how a choice
// corrects the other, the club and stroke a turn starts with, and the launch a power, club, stroke
// and lie give.

#include <cstdint>
#include <string_view>

namespace quillet {

namespace club {
inline constexpr int32_t kWood = 0, kIron = 1, kWedge = 2, kPutter = 3;
} // namespace club
namespace stroke {
inline constexpr int32_t kFull = 0, kPunch = 1, kFlop = 2, kChip = 3, kPutt = 4;
} // namespace stroke

// "Wood", "Iron", "Wedge", "Putter"; anything out of range reads as the Wood.
std::u16string_view clubName(int32_t club);
// "Full", "Punch", "Flop", "Chip", "Putt"; anything out of range reads as Full.
std::u16string_view strokeName(int32_t stroke);

// The stroke that goes with a newly chosen club: the stroke itself when the club allows it.
int32_t strokeForClub(int32_t club, int32_t stroke);
// The club that goes with a newly chosen stroke: the club itself when it allows the stroke.
int32_t clubForStroke(int32_t club, int32_t stroke);

// What the ground under the ball means for the shot.
struct ShotLie {
    bool green = false;
    bool bunker = false;
    bool rough = false;
};

struct ClubChoice {
    int32_t club = club::kWood;
    int32_t stroke = stroke::kFull;
};

// The automatic choice at the start of a turn, by the distance to the cup in yards.
ClubChoice autoClub(float yardsToCup, const ShotLie &lie);

struct ShotLaunch {
    int32_t power = 0;       // per cent, after the lie's reduction
    int32_t value = 0;       // the shot value, 3..110
    float angle = 0.0f;      // radians above the heading
    float speed = 0.0f;      // units per second
    float stopFactor = 1.0f; // 5 after a Flop
};

// |draw| is the random part, an integer from -5 to 5.
ShotLaunch computeShotPower(int32_t power, int32_t club, int32_t stroke, const ShotLie &lie, int32_t draw);

} // namespace quillet
