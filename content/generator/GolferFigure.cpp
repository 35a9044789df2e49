/*
 * Draws a golfer in a given pose as a small picture with hard outlines. bodyParts turns build and
 * pose into capsules and a torso quad in the golfer's own axes, where x points at the ball, y up
 * and z to the golfer's left. drawGolfer turns these to the view, sorts them from far to near and
 * stamps them as colour labels on a SampleCanvas, where later parts overwrite earlier ones. At the
 * end each block of 4 x 4 samples is reduced to one pixel. blend makes the poses between two given
 * ones.
 */
#include "content/generator/GolferFigure.h"

#include "content/generator/GifWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace quillet::content {

namespace {

constexpr int kSamples = 4;    // per pixel along each axis
constexpr int kBehindAll = 99; // the group of a part drawn before every other
constexpr uint32_t kOutline = 0x2A2620;
// Edges over transparency are blended towards this, a dark green-grey that sits well on grass and sky.
constexpr uint32_t kEdgeBackdrop = 0x4E5E48;

double length(Point3 a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// A vector of almost no length has no direction, so straight down is returned instead of dividing
// by zero.
Point3 unit(Point3 a) {
    const double l = length(a);
    return l > 1e-9 ? a * (1.0 / l) : Point3{0, -1, 0};
}

Point3 cross(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Turns +x towards -z by the angle, about the vertical.
Point3 yawed(Point3 p, double angle) {
    // A quarter turn sends (1, 0, 0) to (0, 0, -1) and (0, 0, 1) to (1, 0, 0); the height does not
    // change.
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// Tilts +y towards +x (bend) and towards +z (lean).
Point3 spineDirection(double bend, double lean) {
    // With both angles at zero this is straight up. With both set, the three terms alone would be
    // longer than 1, hence the unit call.
    return unit({std::sin(bend), std::cos(bend) * std::cos(lean), std::sin(lean)});
}

// The middle joint of a limb of two bones from a to c, bent towards the pole.
Point3 joint(Point3 a, Point3 c, double upper, double lower, Point3 pole) {
    const Point3 axis = c - a;
    // Kept just under the summed bone lengths, so a target out of reach gives a nearly straight
    // limb, and above zero for the division below.
    const double d = std::clamp(length(axis), 1e-6, upper + lower - 1e-6);
    const Point3 along = unit(axis);
    // The law of cosines gives how far along the axis the joint lies, and h how far beside it.
    // Bones of 3 and 4 over a distance of 5 give x = (9 - 16 + 25) / 10 = 1.8 and h = 2.4.
    const double x = (upper * upper - lower * lower + d * d) / (2 * d);
    // The root's argument turns negative when the ends are closer than the difference of the
    // bones; the max then lays the joint on the axis instead of giving NaN.
    const double h = std::sqrt(std::max(0.0, upper * upper - x * x));
    // The double cross product keeps the part of the pole at right angles to the limb. A pole
    // parallel to the limb leaves nothing, and unit then answers with straight down.
    const Point3 side = unit(cross(cross(along, pole), along));
    return a + along * x + side * h;
}

// One drawn part: capsules and discs of one colour, drawn together so their outline runs round the whole.
struct Capsule {
    // The ends of a thick line with round caps, in world units. Equal ends make a disc, as used
    // for the hands and the eyes.
    Point3 a, b;
    double radius;
};

struct Part {
    std::vector<Capsule> capsules;
    std::vector<Point3> quad; // a filled four-sided shape (torso), empty for none
    uint32_t colour = 0;
    // Filled in by drawGolfer after the turn to the view; bodyParts leaves it at zero.
    double depth = 0;
    bool outline = true;
    bool onTop = false; // drawn after everything else (the features of a face)
    int group = -1;     // parts of one group share their depth, so an arm never splits round the torso
    int order = 0;      // ties in depth keep this order
};

// The mean z of all capsule ends and quad corners, where a larger value is further away. It is
// meaningful only after the points have been turned to the view.
double partDepth(const Part &part) {
    double sum = 0;
    int count = 0;
    for (const Capsule &c : part.capsules) {
        sum += c.a.z + c.b.z;
        count += 2;
    }
    for (const Point3 &p : part.quad) {
        sum += p.z;
        ++count;
    }
    return count ? sum / count : 0;
}

// Samples of the picture, each the index of a colour (0: nothing).
class SampleCanvas {
public:
    SampleCanvas(int size, const Framing &framing)
        : size(size * kSamples), framing(framing), labels(static_cast<size_t>(this->size) * this->size, 0) {}

    // Screen position in samples of a point of the view.
    std::pair<double, double> project(Point3 p) const {
        // Samples per world unit. A picture of 64 pixels that spans 2 units has 32 pixels and so
        // 128 samples to the unit.
        const double scale = framing.size / framing.span * kSamples;
        double x = framing.rootX * kSamples + p.x * scale;
        // Mirroring comes after the root is placed, so the whole picture flips about its middle,
        // root included.
        if (framing.mirror)
            x = size - x;
        // World y grows upwards and screen y downwards; y = 0 lands on the ground line. The z of
        // the point plays no part, so distance does not shrink anything.
        return {x, framing.groundY * kSamples - p.y * scale};
    }

    void capsule(Point3 a, Point3 b, double radius, uint8_t label) {
        const double scale = framing.size / framing.span * kSamples;
        // Plain names, not a structured binding: the lambda below captures them.
        const auto start = project(a), end = project(b);
        const double x0 = start.first, y0 = start.second, x1 = end.first, y1 = end.second;
        const double r = radius * scale;
        const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
        // The rectangle only limits which samples are tested. The lambda measures the distance to
        // the nearest point of the segment.
        fill(
            std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
            [&](double x, double y) {
                // Clamping t to the segment gives the round ends. With equal ends l2 is zero, and
                // t = 0 leaves a plain disc without a division by zero.
                const double t = l2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / l2, 0.0, 1.0) : 0.0;
                const double px = x0 + t * dx - x, py = y0 + t * dy - y;
                return px * px + py * py <= r * r;
            },
            label);
    }

    // A convex four-sided shape, grown by the margin (in world units) for its outline.
    void quad(const std::vector<Point3> &corners, double margin, uint8_t label) {
        std::vector<std::pair<double, double>> points;
        for (const Point3 &p : corners)
            points.push_back(project(p));
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (auto [x, y] : points) {
            minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x),
            maxY = std::max(maxY, y);
        }
        // Twice the signed area. Its sign tells which way round the corners run on the screen,
        // which a turn of the view or mirroring can reverse; sign makes the edge test below work
        // for both.
        double area = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const auto [xa, ya] = points[i];
            const auto [xb, yb] = points[(i + 1) % points.size()];
            area += xa * yb - xb * ya;
        }
        // A quad seen edge-on has no inside to fill. The torso still shows then, through its
        // capsules.
        if (std::abs(area) < 1e-6)
            return;
        const double sign = area > 0 ? 1 : -1;
        const double m = margin * framing.size / framing.span * kSamples;
        fill(
            minX - m, minY - m, maxX + m, maxY + m,
            [&](double x, double y) {
                for (size_t i = 0; i < points.size(); ++i) {
                    const auto [xa, ya] = points[i];
                    const auto [xb, yb] = points[(i + 1) % points.size()];
                    const double ex = xb - xa, ey = yb - ya, l = std::sqrt(ex * ex + ey * ey);
                    if (l < 1e-9)
                        continue;
                    // The signed distance from the edge, positive inside. Up to m outside is
                    // accepted, which grows the shape evenly past each edge.
                    if (sign * (ex * (y - ya) - ey * (x - xa)) / l < -m)
                        return false;
                }
                return true;
            },
            label);
    }

    // Takes sample coordinates, not pixels, and does not check them: both must lie from 0 to size
    // - 1.
    uint8_t at(int x, int y) const { return labels[static_cast<size_t>(y) * size + x]; }

private:
    template <typename Inside>
    void fill(double x0, double y0, double x1, double y1, Inside inside, uint8_t label) {
        // Clipped to the canvas, so a part that reaches past the picture is cut off, and one
        // wholly outside gives an empty range.
        const int left = std::max(0, static_cast<int>(std::floor(x0))),
                  right = std::min(size - 1, static_cast<int>(std::ceil(x1)));
        const int top = std::max(0, static_cast<int>(std::floor(y0))),
                  bottom = std::min(size - 1, static_cast<int>(std::ceil(y1)));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (inside(x + 0.5, y + 0.5))
                    labels[static_cast<size_t>(y) * size + x] = label;
    }

    // In samples, unlike framing.size, which is in pixels. It must stay declared before labels,
    // whose initialiser reads it.
    int size;
    Framing framing;
    std::vector<uint8_t> labels;
};

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

Point3 lerp(Point3 a, Point3 b, double t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

// Every part of the golfer in one pose, in the golfer's own axes.
std::vector<Part> bodyParts(const Build &b, const Pose &p, ClubKind clubKind, double clubLength) {
    // Body measures are fractions of the height, so a build scales as a whole. A height of 1.8
    // gives a thigh of 0.441 and a shin of 0.423.
    const double h = b.height, g = b.girth;
    const double thigh = 0.245 * h, shin = 0.235 * h;
    const double legLength = thigh + shin;
    const double spine = 0.29 * h;
    const double upperArm = 0.165 * h, foreArm = 0.16 * h;
    const double headRadius = 0.072 * h;
    const double stance = 0.10 * h * std::max(1.0, g);

    const Point3 up{0, 1, 0};
    const Point3 hipFacing = yawed({1, 0, 0}, p.hipYaw);
    const Point3 hipSide = yawed({0, 0, 1}, p.hipYaw); // towards the left hip
    // Without crouch or lift the pelvis is at 0.515 h and the ankle at 0.05 h. The drop of 0.465 h
    // is a little less than the leg's 0.48 h, so the knee keeps a slight bend.
    const Point3 pelvis{p.hipsBack, legLength * (1 - p.crouch) + p.lift + 0.035 * h, 0};
    const Point3 spineDir = yawed(spineDirection(p.bend, p.lean), p.hipYaw * 0.3);
    const Point3 neck = pelvis + spineDir * spine;
    const double chestTurn = p.hipYaw + p.chestYaw;
    const Point3 chestSide = unit(yawed({0, 0, 1}, chestTurn) - spineDir * yawed({0, 0, 1}, chestTurn).y);
    const Point3 chestFacing = unit(cross(spineDir, chestSide) * -1.0);
    const double shoulderHalf = 0.115 * h * g, hipHalf = 0.085 * h * g;
    const Point3 shoulderTop = neck - spineDir * (0.03 * h) + up * p.shoulderShrug;
    const Point3 shoulderLeft = shoulderTop + chestSide * shoulderHalf;
    const Point3 shoulderRight = shoulderTop - chestSide * shoulderHalf;
    const Point3 hipLeft = pelvis + hipSide * hipHalf, hipRight = pelvis - hipSide * hipHalf;
    // The ankles ignore the hip turn and the crouch, so the feet stay planted while the body moves
    // above them. A stamp raises one foot; lift raises both together with the pelvis.
    const Point3 ankleLeft{0.02, 0.05 * h + p.stampLeft + p.lift, stance};
    const Point3 ankleRight{0.02, 0.05 * h + p.stampRight + p.lift, -stance};

    std::vector<Part> parts;
    auto add = [&](Part part) {
        // Numbered by position, so parts of equal depth are later drawn in the order they were
        // added.
        part.order = static_cast<int>(parts.size());
        parts.push_back(std::move(part));
    };
    // Arms thicken more slowly than legs: a girth of 1.44 widens the legs by 1.44 but the arms by
    // 1.2.
    const double legRadius = 0.042 * h * g, armRadius = 0.03 * h * std::sqrt(g);

    // Legs, knees bent towards the ball, and shoes pointing at it.
    for (int side = 0; side < 2; ++side) {
        const Point3 hip = side == 0 ? hipLeft : hipRight;
        const Point3 ankle = side == 0 ? ankleLeft : ankleRight;
        const Point3 knee = joint(hip, ankle, thigh, shin, hipFacing * 1.0 + up * 0.2);
        Part leg;
        leg.colour = b.trousers;
        leg.capsules = {{hip, knee, legRadius}, {knee, ankle, legRadius * 0.85}};
        if (b.skirt) {
            leg.capsules[1].radius = legRadius * 0.7;
            // Under a skirt the lower leg is a part of its own in skin colour. Inside this block
            // shin means that part, not the bone length above.
            Part shin;
            shin.colour = b.skin;
            shin.capsules = {{lerp(knee, ankle, 0.15), ankle, legRadius * 0.62}};
            add(shin);
            // Drops the lower capsule, which would hide the bare shin, and leaves the thigh to be
            // widened into the skirt.
            leg.capsules.pop_back();
            leg.capsules[0].radius = legRadius * 1.25;
        }
        add(leg);
        Part shoe;
        shoe.colour = b.shoes;
        shoe.capsules = {
            {ankle + Point3{-0.05 * h, -0.03 * h, 0}, ankle + Point3{0.07 * h, -0.035 * h, 0}, 0.028 * h}};
        add(shoe);
    }

    // The torso: the box between shoulders and hips, with depth from a capsule along the spine.
    {
        Part torso;
        torso.colour = b.shirt;
        // The corners must go round the outline. Swapping the two hips would cross the sides and
        // break the convex test in SampleCanvas::quad.
        torso.quad = {shoulderLeft, shoulderRight, hipRight, hipLeft};
        const double depth = (0.075 + b.belly) * h * g;
        torso.capsules = {{pelvis + spineDir * (0.15 * h) + chestFacing * (b.belly * h * 0.6),
                           pelvis + spineDir * (0.5 * spine), depth},
                          {pelvis + spineDir * (0.04 * h), neck - spineDir * (0.06 * h), 0.07 * h * g}};
        add(torso);
        // The waistband; a skirt flares from it, outlined as a part of its own.
        Part waist;
        waist.colour = b.trousers;
        // A trouser band has no outline, so no line is drawn between it and the legs of the same
        // colour.
        waist.outline = b.skirt;
        waist.capsules = {
            b.skirt ? Capsule{hipLeft - spineDir * 0.05, hipRight - spineDir * 0.05, 0.075 * h * g}
                    : Capsule{hipLeft + spineDir * 0.02, hipRight + spineDir * 0.02, 0.045 * h * g}};
        add(waist);
    }

    // The head, turned with the chest, bowed by the nod, with hair and hat.
    const double headTurn = chestTurn * 0.6 + p.hipYaw * 0.1 + p.headYaw;
    // With no nod the face looks level along the turned x axis; a positive nod tips it towards the
    // ground.
    const Point3 headFacing = yawed({std::cos(p.nod), -std::sin(p.nod), 0}, headTurn);
    const Point3 headCentre = neck + spineDir * (0.05 * h) + up * (headRadius * 0.9);
    {
        Part neckPart;
        neckPart.colour = b.skin;
        neckPart.capsules = {{neck - spineDir * (0.02 * h), headCentre, 0.03 * h}};
        add(neckPart);
        Part hair;
        hair.colour = b.hair;
        const Point3 back = headFacing * -1.0;
        // A ball of the full head size set slightly back, while the face is a smaller one set
        // forward. Sorting by depth then decides the view: from the front the face covers the hair
        // but for a rim, and from behind the hair covers the face.
        hair.capsules = {
            {headCentre + up * (headRadius * 0.12), headCentre + back * (headRadius * 0.2), headRadius}};
        if (b.hairStyle == Hair::Ponytail)
            hair.capsules.push_back({headCentre + back * headRadius + up * 0.02,
                                     headCentre + back * (headRadius * 1.5) - up * (headRadius * 1.4),
                                     headRadius * 0.32});
        if (b.hairStyle == Hair::Bob)
            hair.capsules.push_back({headCentre + up * 0.01,
                                     headCentre - up * (headRadius * 0.9) + back * (headRadius * 0.3),
                                     headRadius * 0.95});
        if (b.hairStyle == Hair::Long)
            hair.capsules.push_back({headCentre,
                                     headCentre - up * (headRadius * 2.0) + back * (headRadius * 0.5),
                                     headRadius * 0.85});
        if (b.hairStyle == Hair::Bald) {
            // A bald head still needs this ball as its skull, so it takes the skin colour; the
            // hair colour goes to the fringe at the back.
            hair.colour = b.skin;
        }
        add(hair);
        Part face;
        face.colour = b.skin;
        face.outline = false;
        face.capsules = {{headCentre + headFacing * (headRadius * 0.3) - up * (headRadius * 0.08),
                          headCentre + headFacing * (headRadius * 0.35) - up * (headRadius * 0.12),
                          headRadius * 0.84}};
        if (b.hairStyle == Hair::Bald) {
            face.capsules.push_back({headCentre - headFacing * (headRadius * 0.15) - up * (headRadius * 0.35),
                                     headCentre + headFacing * (headRadius * 0.1) - up * (headRadius * 0.35),
                                     headRadius * 0.5});
            Part fringe;
            fringe.colour = b.hair;
            fringe.outline = false;
            fringe.capsules = {{headCentre - headFacing * (headRadius * 0.6) - up * (headRadius * 0.2),
                                headCentre - headFacing * (headRadius * 0.7) - up * (headRadius * 0.05),
                                headRadius * 0.35}};
            add(face);
            add(fringe);
        } else {
            add(face);
        }
        if (b.beard) {
            Part beard;
            beard.colour = b.hair;
            beard.outline = false;
            beard.capsules = {{headCentre + headFacing * (headRadius * 0.35) - up * (headRadius * 0.55),
                               headCentre + headFacing * (headRadius * 0.1) - up * (headRadius * 0.6),
                               headRadius * 0.45}};
            add(beard);
        }
        // A face seen from the front shows its mood: eyes and a mouth that smiles or frowns.
        if (headFacing.z < -0.55) {
            const Point3 faceSide = unit(cross(up, headFacing));
            Part eyes;
            eyes.colour = kOutline;
            eyes.outline = false;
            const Point3 eyeCentre = headCentre + headFacing * headRadius + up * (headRadius * 0.05);
            // Runs for -1 and 1, one eye on each side.
            for (int s = -1; s <= 1; s += 2)
                eyes.capsules.push_back({eyeCentre + faceSide * (s * headRadius * 0.38),
                                         eyeCentre + faceSide * (s * headRadius * 0.38), headRadius * 0.13});
            const Point3 mouth = headCentre + headFacing * headRadius - up * (headRadius * 0.45);
            // The outer ends of the mouth move by this while its middle stays, so a positive smile
            // turns the corners up, a negative one down, and zero gives a straight line.
            const Point3 corner = up * (p.smile * headRadius * 0.2);
            eyes.capsules.push_back(
                {mouth + faceSide * (headRadius * 0.35) + corner, mouth, headRadius * 0.1});
            eyes.capsules.push_back(
                {mouth - faceSide * (headRadius * 0.35) + corner, mouth, headRadius * 0.1});
            eyes.onTop = true;
            add(eyes);
        }
        if (b.headwear != Headwear::None) {
            Part hat;
            hat.colour = b.hat;
            const Point3 crown = headCentre + up * (headRadius * 0.45);
            const Point3 brim = headCentre + up * (headRadius * 0.25);
            const Point3 side = unit(cross(up, headFacing));
            switch (b.headwear) {
            case Headwear::Cap:
                // A dome, and a peak that reaches forward and spans the forehead.
                hat.capsules = {{crown - headFacing * (headRadius * 0.15),
                                 crown + headFacing * (headRadius * 0.1), headRadius * 0.72},
                                {brim + headFacing * (headRadius * 0.5),
                                 brim + headFacing * (headRadius * 1.3), headRadius * 0.18},
                                {brim + headFacing * (headRadius * 0.6) - side * (headRadius * 0.55),
                                 brim + headFacing * (headRadius * 0.6) + side * (headRadius * 0.55),
                                 headRadius * 0.2}};
                break;
            // One long capsule slopes down from back to front. It ends 1.05 head radii ahead and
            // is 0.42 thick, so it sticks out past the face like a peak.
            case Headwear::FlatCap:
                hat.capsules = {{crown - headFacing * (headRadius * 0.45) + up * (headRadius * 0.05),
                                 crown + headFacing * (headRadius * 1.05) - up * (headRadius * 0.1),
                                 headRadius * 0.42},
                                {crown - side * (headRadius * 0.6), crown + side * (headRadius * 0.6),
                                 headRadius * 0.45}};
                break;
            // Built from thin capsules, so the top of the head stays open and the hair shows above
            // the band.
            case Headwear::Visor:
                // A band round the head and a peak.
                hat.capsules = {
                    {brim + up * (headRadius * 0.15) - side * (headRadius * 0.95),
                     brim + up * (headRadius * 0.15) + side * (headRadius * 0.95), headRadius * 0.17},
                    {brim - headFacing * (headRadius * 0.7) + up * (headRadius * 0.15),
                     brim + headFacing * (headRadius * 0.6) + up * (headRadius * 0.15), headRadius * 0.16},
                    {brim + headFacing * (headRadius * 0.6), brim + headFacing * (headRadius * 1.4),
                     headRadius * 0.17}};
                break;
            case Headwear::BucketHat:
                // A dome in a brim all round.
                hat.capsules = {
                    {crown + up * (headRadius * 0.1), crown + up * (headRadius * 0.15), headRadius * 0.75},
                    {brim - headFacing * (headRadius * 1.1), brim + headFacing * (headRadius * 1.1),
                     headRadius * 0.2},
                    {brim - side * (headRadius * 0.95), brim + side * (headRadius * 0.95),
                     headRadius * 0.16}};
                break;
            case Headwear::None:
                break;
            }
            add(hat);
        }
    }

    // Arms: elbows hang towards the ground; the hands hold the grip or are free.
    Point3 clubHand = p.clubInRight ? p.handRight : p.handLeft;
    for (int side = 0; side < 2; ++side) {
        const Point3 shoulder = side == 0 ? shoulderLeft : shoulderRight;
        const Point3 reach = side == 0 ? p.handLeft : p.handRight;
        const Point3 sideOut = side == 0 ? chestSide : chestSide * -1.0;
        Point3 hand = reach;
        // A pose may ask for a hand further away than the arm reaches. It is then pulled in along
        // the same line to the arm's full length, 0.325 of the height.
        const double span = length(reach - shoulder);
        if (span > upperArm + foreArm)
            hand = shoulder + unit(reach - shoulder) * (upperArm + foreArm);
        // True for the left hand when the club is in the left, and for the right hand when it is
        // in the right. The club so starts from the hand as drawn, not from the point the pose
        // asked for.
        if ((side == 0) != p.clubInRight)
            clubHand = hand;
        // The pole points down and a little outwards, which keeps the elbow clear of the chest.
        const Point3 elbow = joint(shoulder, hand, upperArm, foreArm, up * -1.0 + sideOut * 0.7);
        Part sleeve;
        sleeve.colour = b.shirt;
        sleeve.capsules = {{shoulder, elbow, armRadius * 1.15}};
        Part fore;
        fore.colour = b.longSleeves ? b.shirt : b.skin;
        fore.capsules = {{elbow, hand, armRadius * 0.9}};
        Part hand3;
        hand3.colour = side == 0 && clubKind != ClubKind::None ? 0xF4F4F0 : b.skin; // the glove
        hand3.capsules = {{hand, hand, armRadius * 1.15}};
        // The group is 0 for the left arm and 1 for the right. With one shared depth the order of
        // adding decides: the sleeve covers the top of the forearm, and the hand covers its end.
        sleeve.group = fore.group = hand3.group = side;
        add(fore);
        add(sleeve);
        add(hand3);
    }

    // The club: a grey shaft from the hands and a head of its kind.
    if (clubKind != ClubKind::None) {
        // The pose's club vector may have any length, since only its direction counts; clubLength
        // sets the reach.
        const Point3 direction = unit(p.club);
        const Point3 head = clubHand + direction * clubLength;
        Part shaft;
        shaft.colour = 0xB8BCC4;
        // The shaft begins 0.08 units behind the hand, so the end of the grip sticks out above it.
        shaft.capsules = {{clubHand - direction * 0.08, head, 0.016 * h}};
        add(shaft);
        Part clubHead;
        clubHead.colour = clubKind == ClubKind::Wood ? 0x303438 : 0xD0D4DC;
        const Point3 toe = yawed({1, 0, 0}, p.hipYaw * 0.5);
        const Point3 heel = head - direction * (0.02 * h);
        const double size = clubKind == ClubKind::Wood ? 0.03 : 0.02;
        clubHead.capsules = {
            {heel, heel + toe * (clubKind == ClubKind::Putter ? 0.1 * h : 0.07 * h), size * h}};
        add(clubHead);
    }
    return parts;
}

} // namespace

// Mixes two poses, giving a at t = 0 and b at t = 1.
Pose blend(const Pose &a, const Pose &b, double t) {
    // Fields not mixed below, such as clubInRight, are taken whole from the nearer pose and switch
    // at t = 0.5. A new numeric field of Pose needs its own line here, or it will jump there too.
    Pose r = t < 0.5 ? a : b;
    r.bend = lerp(a.bend, b.bend, t);
    r.hipYaw = lerp(a.hipYaw, b.hipYaw, t);
    r.chestYaw = lerp(a.chestYaw, b.chestYaw, t);
    r.crouch = lerp(a.crouch, b.crouch, t);
    r.hipsBack = lerp(a.hipsBack, b.hipsBack, t);
    r.lean = lerp(a.lean, b.lean, t);
    r.lift = lerp(a.lift, b.lift, t);
    r.stampLeft = lerp(a.stampLeft, b.stampLeft, t);
    r.stampRight = lerp(a.stampRight, b.stampRight, t);
    r.nod = lerp(a.nod, b.nod, t);
    r.headYaw = lerp(a.headYaw, b.headYaw, t);
    r.handLeft = lerp(a.handLeft, b.handLeft, t);
    r.handRight = lerp(a.handRight, b.handRight, t);
    // Both directions are made unit length first, so neither pose weighs more because of a longer
    // vector. The mix is shorter than 1 between differing directions, which bodyParts evens out.
    r.club = lerp(unit(a.club), unit(b.club), t);
    r.smile = lerp(a.smile, b.smile, t);
    r.shoulderShrug = lerp(a.shoulderShrug, b.shoulderShrug, t);
    return r;
}

Picture drawGolfer(const Build &build, const Pose &pose, ClubKind club, double clubLength,
                   const Framing &framing, const std::vector<Point3> &streak) {
    std::vector<Part> parts = bodyParts(build, pose, club, clubLength);
    // One point makes no segment, so a streak needs at least two.
    if (streak.size() > 1) {
        Part swoosh;
        swoosh.colour = 0xE6EEEA;
        swoosh.outline = false;
        // The streak widens towards its last point: with four points the three pieces get factors
        // of 1.5, 2 and 2.5.
        for (size_t i = 1; i < streak.size(); ++i)
            swoosh.capsules.push_back(
                {streak[i - 1], streak[i],
                 0.012 * build.height * (1.0 + 2.0 * double(i) / double(streak.size()))});
        swoosh.group = kBehindAll;
        parts.insert(parts.begin(), swoosh);
    }
    // For each group, the sum of its parts' depths and their number.
    std::map<int, std::pair<double, int>> groups;
    for (Part &part : parts) {
        // The turn has to come before partDepth, because depth is measured along the view's z and
        // not the golfer's.
        for (Capsule &c : part.capsules)
            c.a = yawed(c.a, framing.viewYaw), c.b = yawed(c.b, framing.viewYaw);
        for (Point3 &q : part.quad)
            q = yawed(q, framing.viewYaw);
        part.depth = part.onTop ? -1e9 : partDepth(part);
        if (part.group >= 0)
            groups[part.group].first += part.depth, ++groups[part.group].second;
    }
    // A second pass, since a group's mean is known only when all its parts have been added. Depths
    // of 0.1, 0.3 and 0.5 put the whole arm at 0.3.
    for (Part &part : parts)
        if (part.group >= 0)
            part.depth =
                part.group == kBehindAll ? 1e9 : groups[part.group].first / groups[part.group].second;
    // Far parts first: depth along the view's z after the turn.
    std::stable_sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });

    // The positions are fixed: label 0 is the canvas's empty value, and the outline calls below
    // pass 1 directly.
    std::vector<uint32_t> colours{kTransparent, kOutline};
    auto label = [&](uint32_t colour) {
        const auto found = std::find(colours.begin(), colours.end(), colour);
        // A colour used before keeps its label, so samples of two parts in the same colour count
        // together in the reduction below.
        if (found != colours.end())
            return static_cast<uint8_t>(found - colours.begin());
        colours.push_back(colour);
        return static_cast<uint8_t>(colours.size() - 1);
    };
    SampleCanvas canvas(framing.size, framing);
    const double outline = 1.3 / (framing.size / framing.span); // world units per 1.3 pixels
    for (const Part &part : parts) {
        // All outlines of a part go down before any of its fill. Taking capsule by capsule would
        // leave dark seams where they overlap, as at a knee.
        if (part.outline) {
            for (const Capsule &c : part.capsules)
                canvas.capsule(c.a, c.b, c.radius + outline, 1);
            if (!part.quad.empty())
                canvas.quad(part.quad, outline, 1);
        }
        const uint8_t fill = label(part.colour);
        if (!part.quad.empty())
            canvas.quad(part.quad, 0, fill);
        for (const Capsule &c : part.capsules)
            canvas.capsule(c.a, c.b, c.radius, fill);
    }

    // Each pixel: transparent when most of its samples are empty, else its commonest colour mixed with
    // the next by a quarter, a half or nothing, so the whole animation keeps few colours.
    Picture picture(framing.size, framing.size, kTransparent);
    for (int y = 0; y < framing.size; ++y)
        for (int x = 0; x < framing.size; ++x) {
            std::map<uint8_t, int> counts;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    ++counts[canvas.at(x * kSamples + sx, y * kSamples + sy)];
            // Eight or more empty samples of the sixteen leave the pixel transparent. Reading
            // counts[0] adds an entry even when there were none, which is why zero counts are
            // skipped below.
            if (counts[0] * 2 >= kSamples * kSamples)
                continue;
            std::vector<std::pair<int, uint8_t>> ranked;
            for (auto [index, count] : counts)
                if (count > 0)
                    ranked.push_back({count, index});
            // Sorted from the highest count down; on equal counts the higher label comes first, so
            // the result does not vary.
            std::sort(ranked.rbegin(), ranked.rend());
            const uint32_t first = colours[ranked[0].second];
            if (ranked.size() == 1) {
                picture.at(x, y) = first;
                continue;
            }
            // When the second place goes to empty samples, the backdrop replaces the key colour,
            // which would tint the edge magenta.
            const uint32_t second = ranked[1].second == 0 ? kEdgeBackdrop : colours[ranked[1].second];
            // Only the two commonest labels count. With 9 and 5 samples the share is 0.64, which
            // rounds to 0.75; the first is never below one half.
            const double share = ranked[0].first / double(ranked[0].first + ranked[1].first);
            const double level = std::round(share * 4) / 4;
            picture.at(x, y) = mix(second, first, level);
        }
    return picture;
}

} // namespace quillet::content
