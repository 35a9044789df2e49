#include "content/generator/GolferPoses.h"

#include <cmath>
#include <utility>

namespace quillet::content {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Key {
    double frame;
    Pose pose;
};

double ease(double t) {
    return t * t * (3 - 2 * t);
}

// The pose at a time (in frames) as the eased blend of the keys round it.
Pose poseAt(const std::vector<Key> &keys, double time) {
    size_t next = 0;
    while (next < keys.size() && keys[next].frame <= time)
        ++next;
    if (next == 0)
        return keys.front().pose;
    if (next == keys.size())
        return keys.back().pose;
    const Key &a = keys[next - 1], &b = keys[next];
    return blend(a.pose, b.pose, ease((time - a.frame) / (b.frame - a.frame)));
}

std::vector<Pose> play(const std::vector<Key> &keys, int count) {
    std::vector<Pose> frames;
    for (int f = 0; f < count; ++f)
        frames.push_back(poseAt(keys, f));
    return frames;
}

double lengthOf(Point3 a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// The club head's way into the ball: where it was over most of the frame before the strike and the frame
// after, drawn as a streak behind the figure.
void addStreaks(GolferAnimation &animation, const std::vector<Key> &keys) {
    animation.streaks.assign(animation.frames.size(), {});
    for (int frame : {kStrikeFrame, kStrikeFrame + 1}) {
        for (double t = frame - 0.875; t <= frame + 1e-9; t += 0.125) {
            const Pose p = poseAt(keys, t);
            animation.streaks[size_t(frame)].push_back(p.handLeft +
                                                       p.club * (animation.clubLength / lengthOf(p.club)));
        }
    }
}

// A point given for a golfer 3 units tall, scaled to this one.
Point3 sized(const Build &b, double x, double y, double z) {
    const double k = b.height / 3.0;
    return {x * k, y * k, z * k};
}

// Turns a point of the body's own axes (facing +x) with the hips.
Point3 turned(Point3 p, double yaw) {
    const double c = std::cos(yaw), s = std::sin(yaw);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// Standing over the ball: bent from the hips, knees soft, the hands hanging under the shoulders and the
// club head behind the ball.
Pose address(const Build &b, Point3 ball, double bend, double handsX, double handsY) {
    Pose p;
    p.bend = bend;
    p.crouch = 0.06;
    p.hipsBack = -0.12 * b.height / 3.0;
    p.handLeft = sized(b, handsX, handsY, 0.05);
    p.club = Point3{ball.x - 0.06, 0.07, ball.z - 0.05} - p.handLeft;
    p.handRight = p.handLeft + p.club * (0.09 / std::sqrt(p.club.x * p.club.x + p.club.y * p.club.y));
    return p;
}

// Both hands on the grip, the right below the left along the shaft.
Pose grip(Pose p, Point3 left, Point3 club) {
    p.handLeft = left;
    p.club = club;
    const double l = lengthOf(club);
    p.handRight = left + club * (0.1 / l);
    return p;
}

// The full swing of the wood and the irons, and the shorter one of the wedge: address, a slow takeaway, the
// top, the downswing, impact on frame 13 and a high finish held to the end.
GolferAnimation swing(const Build &b, bool full) {
    const Point3 ball = ballSpot(GolferSet::Drive);
    const Pose start = address(b, ball, 0.55, 0.5, 1.05);
    GolferAnimation animation;
    animation.club = full ? ClubKind::Wood : ClubKind::Iron;
    animation.clubLength = lengthOf(start.club);
    const double reach = full ? 1.0 : 0.6;

    Pose waggle =
        grip(start, start.handLeft + sized(b, -0.02, 0.02, -0.06), start.club + Point3{0, 0.05, -0.25});

    Pose takeaway = grip(start, sized(b, 0.4, 1.15, -0.3), {-0.1, -0.35, -1.0});
    takeaway.hipYaw = 0.15, takeaway.chestYaw = 0.35;

    Pose half = grip(start, sized(b, 0.25, 1.55, -0.55), {0.05, 0.9, -0.35});
    half.hipYaw = 0.35, half.chestYaw = 0.65, half.bend = 0.5;

    Pose top = grip(start, sized(b, -0.15, 2.75, -0.35), {0.75, -0.2, 0.6});
    top.hipYaw = 0.6, top.chestYaw = 0.9, top.bend = 0.45, top.crouch = 0.08, top.nod = 0.25;
    if (!full) {
        top = blend(half, top, 0.45);
        top.club = {0.2, 0.8, 0.2};
    }
    Pose topHeld = top;
    topHeld.handLeft = top.handLeft + sized(b, -0.02, 0.03 * reach, 0);
    topHeld.handRight = top.handRight + sized(b, -0.02, 0.03 * reach, 0);

    Pose down = grip(start, sized(b, 0.3, 1.45, -0.4), {-0.1, 0.85, -0.45});
    down.hipYaw = 0.05, down.chestYaw = 0.45, down.bend = 0.52, down.lean = 0.06;

    Pose impact = grip(start, start.handLeft + sized(b, 0.05, 0.02, 0.1), {0, 0, 0});
    impact.club = Point3{ball.x - 0.06, 0.07, ball.z - 0.02} - impact.handLeft;
    impact.handRight = impact.handLeft + impact.club * (0.1 / lengthOf(impact.club));
    impact.hipYaw = -0.45, impact.chestYaw = 0.35, impact.lean = 0.1, impact.nod = 0.15;
    impact.stampRight = 0.03; // the right heel comes up as the weight moves on

    Pose through = grip(start, sized(b, 0.45, 1.5, 0.6), {0.2, 0.4, 1.0});
    through.hipYaw = -0.8, through.chestYaw = -0.3, through.bend = 0.4, through.lean = 0.1;
    through.stampRight = 0.03;

    Pose finish = grip(start, sized(b, 0.05, 2.8, 0.3), {-0.75, -0.5, -0.45});
    finish.hipYaw = -1.2, finish.chestYaw = -0.45, finish.bend = 0.12, finish.lean = 0.1,
    finish.crouch = 0.02;
    finish.stampRight = 0.08, finish.headYaw = -0.3;
    if (!full) {
        finish = blend(through, finish, 0.5);
        finish.club = {0.3, 1.0, 0.3};
        finish.stampRight = 0.04;
    }

    const std::vector<Key> keys{{0, start},   {2, waggle},   {4, start},    {6, takeaway},
                                {8, half},    {10, top},     {11, topHeld}, {12, down},
                                {13, impact}, {15, through}, {17, finish},  {19, finish}};
    animation.frames = play(keys, 20);
    addStreaks(animation, keys);
    return animation;
}

// The putt: bent low over the ball, the shoulders rocking the putter back and through like a pendulum.
GolferAnimation putt(const Build &b) {
    const Point3 ball = ballSpot(GolferSet::Putt);
    const Pose start = address(b, ball, 0.75, 0.32, 0.95);
    GolferAnimation animation;
    animation.club = ClubKind::Putter;
    animation.clubLength = lengthOf(start.club);
    animation.delayCs = 9;
    auto rocked = [&](double angle) {
        // The hands and the club head swing together about the shoulders, along the line of the putt.
        Pose p = start;
        const double arm = 1.05 * b.height / 3.0;
        p.handLeft =
            start.handLeft + Point3{0, arm * (1 - std::cos(angle)) * 0.6, arm * std::sin(angle) * 0.45};
        p.club = start.club + Point3{0, 0, std::sin(angle) * 0.55};
        p.handRight = p.handLeft + p.club * (0.1 / lengthOf(p.club));
        p.chestYaw = -angle * 0.5;
        return p;
    };
    Pose impact = rocked(0.02);
    impact.nod = 0.1;
    animation.frames = play({{0, start},
                             {3, start},
                             {5, rocked(-0.12)},
                             {9, rocked(-0.75)},
                             {10, rocked(-0.75)},
                             {13, impact},
                             {16, rocked(0.65)},
                             {17, rocked(0.65)}},
                            18);
    return animation;
}

// Aiming: over the ball, a waggle of the club and a look down the line at the target and back, as a loop.
GolferAnimation aim(const Build &b) {
    const Point3 ball = ballSpot(GolferSet::Aim);
    const Pose start = address(b, ball, 0.55, 0.5, 1.05);
    GolferAnimation animation;
    animation.club = ClubKind::Wood;
    animation.clubLength = lengthOf(start.club);
    animation.delayCs = 10;
    constexpr int count = 16;
    for (int f = 0; f < count; ++f) {
        const double phase = 2 * kPi * f / count;
        Pose p = start;
        const double sway = std::sin(phase);
        p.handLeft = start.handLeft + sized(b, 0.0, 0.03 * (1 - std::cos(phase)), -0.06 * sway);
        p.club = start.club + Point3{0, 0.12 * (1 - std::cos(phase)), -0.3 * sway};
        p.handRight = p.handLeft + p.club * (0.1 / lengthOf(p.club));
        const double look = std::max(0.0, std::sin(phase * 0.5)); // once round per loop
        p.headYaw = -0.9 * look * look;
        p.nod = -0.25 * look * look;
        p.chestYaw = 0.05 * sway;
        animation.frames.push_back(p);
    }
    return animation;
}

// Standing upright turned to the camera, the club held in the right hand at the side.
Pose facing(const Build &b, double yaw) {
    Pose p;
    p.hipYaw = yaw;
    p.bend = 0.05;
    p.crouch = 0.02;
    p.clubInRight = true;
    p.handRight = turned(sized(b, 0.05, 1.0, -0.42), yaw);
    p.handLeft = turned(sized(b, 0.05, 1.0, 0.42), yaw);
    p.club = {0.1, -1, -0.1};
    return p;
}

GolferAnimation expression(GolferSet set, const Build &b) {
    GolferAnimation animation;
    animation.club = ClubKind::Iron;
    animation.clubLength = 1.0 * b.height / 3.0;
    animation.delayCs = 9;
    const double yaw = 1.25;
    const Pose rest = facing(b, yaw);
    std::vector<Key> keys{{0, rest}};
    if (set == GolferSet::Angry) {
        // Stamping, the club raised and shaken over the head, a frown; frame 13 holds the club high.
        auto raised = [&](double stamp, double shake) {
            Pose p = rest;
            p.handRight = turned(sized(b, 0.1 + shake, 2.45, -0.35), yaw);
            p.club = turned({-0.3 + shake * 3, 0.4, 0.55}, yaw);
            p.handLeft = turned(sized(b, 0.15, 1.2, 0.4), yaw);
            p.stampRight = stamp;
            p.smile = -1;
            p.nod = 0.15;
            p.crouch = 0.05;
            return p;
        };
        Pose start = rest;
        start.smile = -1;
        keys = {{0, start},
                {3, raised(0.0, 0)},
                {5, raised(0.25, -0.1)},
                {6, raised(0.0, 0.1)},
                {8, raised(0.25, -0.1)},
                {9, raised(0.0, 0.1)},
                {11, raised(0.25, -0.1)},
                {12, raised(0.0, 0.1)},
                {13, raised(0.0, 0.0)},
                {15, raised(0.2, 0.05)},
                {16, raised(0.0, 0)},
                {19, start}};
    } else if (set == GolferSet::Cheerful) {
        // Both arms flung up, a jump and a grin; frame 13 holds the arms high.
        auto up = [&](double lift, double spread) {
            Pose p = rest;
            p.handRight = turned(sized(b, 0.1, 3.1 + spread, -0.4 - spread), yaw);
            p.handLeft = turned(sized(b, 0.1, 3.1 + spread, 0.4 + spread), yaw);
            p.club = turned({0.1, 0.1, -1.0}, yaw);
            p.lift = lift;
            p.smile = 1;
            p.nod = -0.2;
            return p;
        };
        Pose pump = rest;
        pump.handRight = turned(sized(b, 0.25, 1.5, -0.35), yaw);
        pump.club = turned({0.2, 0.9, -0.3}, yaw);
        pump.crouch = 0.12;
        pump.smile = 1;
        keys = {{0, rest},         {2, pump},          {4, up(0.0, 0.0)},   {6, up(0.2, 0.1)},
                {8, up(0.0, 0.0)}, {10, up(0.2, 0.1)}, {12, up(0.05, 0.0)}, {13, up(0.0, 0.12)},
                {16, pump},        {19, rest}};
        keys.back().pose.smile = 1;
    } else {
        // A shrug: shoulders up, hands turned out at the sides, the head tipped; frame 13 holds it.
        Pose shrug = rest;
        shrug.shoulderShrug = 0.12 * b.height / 3.0;
        shrug.handRight = turned(sized(b, 0.35, 1.35, -0.75), yaw);
        shrug.handLeft = turned(sized(b, 0.35, 1.35, 0.75), yaw);
        shrug.club = turned({0.15, -1.0, -0.25}, yaw); // dangling from the open hand
        shrug.headYaw = 0.3;
        shrug.lean = 0.08;
        Pose flat = rest;
        flat.headYaw = -0.3;
        Pose half = blend(rest, shrug, 0.5);
        keys = {{0, rest},  {4, flat},   {8, shrug},  {10, shrug},
                {11, half}, {13, shrug}, {16, shrug}, {19, rest}};
    }
    animation.frames = play(keys, 20);
    return animation;
}

} // namespace

std::string golferSetName(GolferSet set) {
    switch (set) {
    case GolferSet::Drive:
        return "drive";
    case GolferSet::Chip:
        return "chip";
    case GolferSet::Putt:
        return "putt";
    case GolferSet::Aim:
        return "aim";
    case GolferSet::Angry:
        return "exp_angry";
    case GolferSet::Cheerful:
        return "exp_cheerful";
    case GolferSet::Indifferent:
        return "exp_indifferent";
    }
    return {};
}

Point3 ballSpot(GolferSet set) {
    return set == GolferSet::Putt ? Point3{0.75, 0.1, 0} : Point3{1.0, 0.1, 0};
}

GolferAnimation golferAnimation(GolferSet set, const Build &build) {
    switch (set) {
    case GolferSet::Drive:
        return swing(build, true);
    case GolferSet::Chip:
        return swing(build, false);
    case GolferSet::Putt:
        return putt(build);
    case GolferSet::Aim:
        return aim(build);
    default:
        return expression(set, build);
    }
}

} // namespace quillet::content
