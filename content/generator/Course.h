#pragma once

#include "base/CourseScale.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::content {

// The generator computes in double and takes the game's float measures at the decimals they were written
// as (to the thousandth), not at their float roundings, so that no vertex of a hole moves by a float's
// last bit.
constexpr double asWritten(float value) {
    return double(int64_t(double(value) * 1000.0 + (value < 0 ? -0.5 : 0.5))) / 1000.0;
}

// How the game measures: the loader scales every hole so that half its largest extent is
// kCourseHalfExtent units, and shows one unit as kYardsPerUnit yards. The generator builds holes at that
// scale directly.
constexpr double kYardsPerUnit = asWritten(quillet::kYardsPerUnit);
constexpr double kHalfExtent = asWritten(quillet::kCourseHalfExtent);
constexpr double kModelExtent = 2.0 * kHalfExtent;
static_assert(kYardsPerUnit == 0.645 && kModelExtent == 800.0);

// A patch placed relative to the line of play: `along` yards from the tee measured along the centre
// line (past the green it goes on in the last direction), `side` yards to the right of it (negative:
// left), radii in yards, `angle` in degrees turning the patch against the line of play.
struct Spot {
    double along = 0;
    double side = 0;
    double rx = 10;
    double ry = 8;
    double angle = 0;
    bool fromGreen = false; // `along` counts from the green's centre instead of the tee
};

struct HoleDesign {
    int par = 4;
    double yards = 380;       // straight line from tee to cup, as the game measures it
    double heading = 90;      // preferred direction of play in degrees (the builder may turn it to fit)
    double bendAt = 0;        // yards from the tee to the corner of a dogleg, 0 for a straight hole
    double dogleg = 0;        // degrees the line turns at the corner, positive to the right
    double fairwayWidth = 34; // yards
    double fairwayFrom = 0;   // yards from the tee where the fairway starts, 0 for the usual
    double greenLength = 30;  // yards along the line of play
    double greenWidth = 27;   // yards across
    double greenFall = 0;     // degrees, direction the green falls relative to the line of play
    double greenSlope = 2.0;  // percent
    double climb = 0;         // height units from tee to green; negative plays downhill
    std::vector<Spot> bunkers;
    std::vector<Spot> ponds;
};

enum class Horizon { Hills, Sea, Mountains };

enum class TreeKind { Oak, Pine, Bush, Birch, Fir, Gorse };

struct TreeImage {
    std::string file;
    TreeKind kind;
};

struct CourseStyle {
    uint64_t seed = 1;
    double corridor = 44;    // yards from the centre line to the woods
    double undulation = 1.6; // height units of the gentle waves everywhere
    double wavelength = 160; // units
    double dunes = 0;        // extra height units of dunes in the rough, growing away from the fairway
    double sideSlope = 0;    // height units per unit across the hole (hillside)
    double mounds = 0;       // height units of large hills beside the corridor
    double fairwaySway = 9;  // yards the fairway swings off the line of play at most
    uint32_t rough = 0x4E7A2E;
    uint32_t fairway = 0x5E9E36;
    uint32_t green = 0x248A50;
    uint32_t tee = 0x5A9A38;
    uint32_t fringe = 0x40943F;
    uint32_t sand = 0xDCCB98;
    uint32_t water = 0x2E5E8E;
    uint32_t bank = 0x5A6A34;
    uint32_t outer = 0x34502A;
    uint32_t skyTop = 0x3A6EC0;
    uint32_t skyBottom = 0xB8D4EE;
    uint32_t background = 0x96BEE6; // behind the 3D view, matching the sky's lower edge
    uint32_t woodsDark = 0x1E3A16;
    uint32_t woodsLight = 0x3E6A28;
    Horizon horizon = Horizon::Hills;
    std::vector<TreeImage> trees;
    std::string envSound; // ambient sound file in the sounds folder
};

struct CourseDesign {
    std::string name; // folder name: lower-case words joined by "_"
    CourseStyle style;
    std::array<HoleDesign, 9> holes;
};

// The courses this build ships.
std::vector<CourseDesign> allCourses();

} // namespace quillet::content
