#pragma once
// A small jointed golfer in three dimensions, posed by a handful of numbers and drawn flat into a picture: a
// down-the-line view from behind the ball, turned a little towards the golfer's chest so that the swing
// opens into an arc. Limbs are capsules, the torso a box between shoulders and hips; every part gets a dark
// outline, parts are drawn far to near, and each pixel is resolved from 4 x 4 samples into at most two
// colours, so that a whole animation stays inside one GIF palette.

#include "content/generator/Picture.h"

#include <cstdint>
#include <vector>

namespace quillet::content {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

inline Point3 operator+(Point3 a, Point3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Point3 operator-(Point3 a, Point3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3 operator*(Point3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}

enum class Headwear { None, Cap, FlatCap, Visor, BucketHat };
enum class Hair { Short, Bald, Ponytail, Bob, Long };
enum class ClubKind { Wood, Iron, Putter, None };

// Who the golfer is: sizes in world units (the picture spans 3.8), colours 0xRRGGBB.
struct Build {
    double height = 3.0;
    double girth = 1.0; // widths of torso and limbs
    double belly = 0.0; // extra torso depth
    uint32_t skin = 0xE0B090;
    uint32_t hair = 0x4A3020;
    uint32_t shirt = 0xC03030;
    uint32_t trousers = 0x505860;
    uint32_t shoes = 0xF0F0F0;
    uint32_t hat = 0xF0F0F0;
    bool longSleeves = false;
    bool skirt = false;
    bool beard = false;
    Hair hairStyle = Hair::Short;
    Headwear headwear = Headwear::None;
};

// Where the body is in one frame. The root is between the feet on the ground; the golfer faces +x (the
// ball) at address, +z is the target, +y up. Yaws turn the chest from +x towards -z (the camera) for the
// backswing, towards +z for the follow-through.
struct Pose {
    double bend = 0;       // spine tilt towards the ball, radians
    double hipYaw = 0;     // turn of the hips
    double chestYaw = 0;   // further turn of the shoulders above the hips
    double crouch = 0;     // knee flex, as a share of the leg's length
    double hipsBack = 0;   // pelvis moved along x (negative: away from the ball)
    double lean = 0;       // spine tilt along z (positive: towards the target)
    double lift = 0;       // whole body raised (a jump)
    double stampLeft = 0;  // left foot raised, world units
    double stampRight = 0; // right foot raised
    double nod = 0;        // head bowed forward, radians
    double headYaw = 0;    // head turned further than the chest
    Point3 handLeft{0.45, 1.05, 0.05};
    Point3 handRight{0.45, 1.0, 0.0};
    Point3 club{0.4, -0.9, 0}; // from the left hand to the club head, unscaled
    bool clubInRight = false;  // the club swings from the right hand alone
    double smile = 0;          // -1 frown to 1 grin, seen when the face turns to the camera
    double shoulderShrug = 0;  // shoulders raised, world units
};

Pose blend(const Pose &a, const Pose &b, double t);

// The picture's framing: pixels per world unit and where the root stands.
struct Framing {
    int size = 128;
    double span = 3.8; // world units across the picture
    double rootX = 64; // pixels from the left
    double groundY = 126;
    double viewYaw = 0.35;
    bool mirror = true; // the game shows the quad's picture mirrored to a camera behind the ball
};

// The streak is the club head's recent way, drawn behind the golfer as a pale swoosh (empty for none).
Picture drawGolfer(const Build &build, const Pose &pose, ClubKind club, double clubLength,
                   const Framing &framing, const std::vector<Point3> &streak = {});

} // namespace quillet::content
