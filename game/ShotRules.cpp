/*
 * Keeps club and stroke a legal pair, proposes a pair for a new turn, and turns power, club,
 * stroke and lie into a launch. The functions hold no state, and the random part comes in as an
 * argument, so the same input gives the same shot. The two correcting functions must agree on the
 * legal pairs, or a corrected choice would be corrected again.
 */
#include "game/ShotRules.h"

#include "scene/Random.h"

#include <array>
#include <numbers>

namespace quillet {

namespace {

constexpr std::array<std::u16string_view, 4> kClubNames = {u"Wood", u"Iron", u"Wedge", u"Putter"};
constexpr std::array<std::u16string_view, 5> kStrokeNames = {u"Full", u"Punch", u"Flop", u"Chip", u"Putt"};

constexpr float kYardsWood = 200.0f, kYardsIron = 120.0f, kYardsWedge = 40.0f, kYardsBunkerFlop = 50.0f;
constexpr float kSpeedPerValue = 0.95f;

struct Shape {
    int32_t percent; // of the power
    float loft;
};

// A stroke not named under its club takes that club's last entry, and an unknown club counts as
// the Wood. The Putter has no loft, so its ball starts level.
Shape shapeOf(int32_t club, int32_t stroke) {
    switch (club) {
    case club::kIron:
        if (stroke == stroke::kChip)
            return {50, 0.0001f};
        if (stroke == stroke::kPunch)
            return {114, 0.00001f};
        return {95, 0.0001f};
    case club::kWedge:
        if (stroke == stroke::kChip)
            return {35, 0.0002f};
        if (stroke == stroke::kFlop)
            return {25, 0.002f};
        if (stroke == stroke::kPunch)
            return {75, 0.00002f};
        return {65, 0.0002f};
    case club::kPutter:
        return {25, 0.0f};
    default:
        return stroke == stroke::kPunch ? Shape{120, 0.00001f} : Shape{100, 0.0001f};
    }
}

} // namespace

std::u16string_view clubName(int32_t club) {
    return club >= 0 && club < int32_t(kClubNames.size()) ? kClubNames[size_t(club)] : kClubNames[0];
}

std::u16string_view strokeName(int32_t stroke) {
    return stroke >= 0 && stroke < int32_t(kStrokeNames.size()) ? kStrokeNames[size_t(stroke)]
                                                                : kStrokeNames[0];
}

// The newly chosen club stands and the stroke gives way: a Flop with the Iron becomes Full, while
// a Chip stays. The Putter allows nothing but the Putt.
int32_t strokeForClub(int32_t club, int32_t stroke) {
    switch (club) {
    case club::kWood:
        return stroke == stroke::kFlop || stroke == stroke::kChip || stroke == stroke::kPutt ? stroke::kFull
                                                                                             : stroke;
    case club::kIron:
        return stroke == stroke::kFlop || stroke == stroke::kPutt ? stroke::kFull : stroke;
    case club::kWedge:
        return stroke == stroke::kPutt ? stroke::kFull : stroke;
    default:
        return stroke::kPutt;
    }
}

// The mirror case, where the stroke stands: a Chip moves the Wood or the Putter to the Wedge but
// leaves the Iron alone.
int32_t clubForStroke(int32_t club, int32_t stroke) {
    switch (stroke) {
    case stroke::kFull:
    case stroke::kPunch:
        return club == club::kPutter ? club::kWood : club;
    case stroke::kFlop:
        return club::kWedge;
    case stroke::kChip:
        return club == club::kWood || club == club::kPutter ? club::kWedge : club;
    default:
        return club::kPutter;
    }
}

ClubChoice autoClub(float yardsToCup, const ShotLie &lie) {
    if (lie.green)
        return {club::kPutter, stroke::kPutt};
    if (lie.bunker)
        return yardsToCup < kYardsBunkerFlop ? ClubChoice{club::kWedge, stroke::kFlop}
                                             : ClubChoice{club::kWood, stroke::kFull};
    // The bounds are strict, so a ball at exactly 200 yards gets the Iron and one at exactly 40
    // the Wedge with a Chip.
    if (yardsToCup > kYardsWood)
        return {club::kWood, stroke::kFull};
    if (yardsToCup > kYardsIron)
        return {club::kIron, stroke::kFull};
    if (yardsToCup > kYardsWedge)
        return {club::kWedge, stroke::kFull};
    return {club::kWedge, stroke::kChip};
}

// Whole numbers are cut at each step, so the order matters. Wood, Full, power 80 in the rough with
// draw 5: 72 after the lie, 72 after the shape, 79 after the tenth added, 82 after the draw; the
// speed is then 77.9 and the angle about 0.21.
ShotLaunch computeShotPower(int32_t power, int32_t club, int32_t stroke, const ShotLie &lie, int32_t draw) {
    ShotLaunch shot;
    int32_t p = power;
    // The cuts do not add up: in a bunker the rough is not looked at, and a Flop there keeps its
    // full power.
    if (lie.bunker && stroke != stroke::kFlop)
        p = p * 50 / 100;
    else if (lie.rough && (club == club::kWood || club == club::kIron))
        p = p * 90 / 100;
    shot.power = p;
    const Shape shape = shapeOf(club, stroke);
    if (club == club::kWedge && stroke == stroke::kFlop)
        shot.stopFactor = 5.0f;
    int32_t value = p * shape.percent / 100;
    value = value * 110 / 100;
    // The shift divides by 128 and rounds down, so a value of 79 gains 3 at draw 5 but loses 4 at
    // draw -5.
    value += (draw * value) >> 7;
    // Even power 0 gives a shot of value 3, and an Iron Punch at full power, 125 before the draw,
    // is held to 110.
    value = clampValue(value, 3, 110);
    shot.value = value;
    const float v = float(value);
    shot.angle = v * v * shape.loft * 0.1f * std::numbers::pi_v<float>;
    shot.speed = v * kSpeedPerValue;
    return shot;
}

} // namespace quillet
