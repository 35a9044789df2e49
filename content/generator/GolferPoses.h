#pragma once
// The golfer's animations as key poses in time: each set is a list of poses at frame numbers, and every
// frame of the GIF is the blend of the two keys round it. The game strikes the ball on frame 13 of a swing
// and may hold an expression on frame 13, so those frames carry the impact and the held gesture.

#include "content/generator/GolferFigure.h"

#include <string>
#include <vector>

namespace quillet::content {

enum class GolferSet { Drive, Chip, Putt, Aim, Angry, Cheerful, Indifferent };

inline constexpr int kStrikeFrame = 13;

struct GolferAnimation {
    std::vector<Pose> frames;
    ClubKind club = ClubKind::Wood;
    double clubLength = 1.0;
    int delayCs = 8; // hundredths of a second per frame
    // Per frame, the club head's recent way (empty for none): the swoosh of the strike.
    std::vector<std::vector<Point3>> streaks;
};

// The file's stem for a set: "drive", "chip", "putt", "aim", "exp_angry", "exp_cheerful", "exp_indifferent".
std::string golferSetName(GolferSet set);

GolferAnimation golferAnimation(GolferSet set, const Build &build);

// Where the ball lies in the golfer's axes for this set; the picture is framed round it.
Point3 ballSpot(GolferSet set);

} // namespace quillet::content
