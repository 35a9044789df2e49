#include "content/generator/HoleBuilder.h"

#include "content/generator/GroundMesh.h"
#include "content/generator/Rng.h"
#include "content/generator/TeeAndCup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillet::content {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRingSpacing = 26.0;    // units between neighbouring points of the woods ring
constexpr double kOuterMargin = 14.0;    // units of "outer" land around the woods
constexpr double kWoodsHeight = 10.0;    // the game rebuilds the wall height itself
constexpr double kInnerRing = 16.0;      // the game plants trees this far inside the woods
constexpr int kBlock = 4;                // fine cells per side of a block of the terrain grid
constexpr double kMostTriangles = 21000; // terrain budget, below the 25,000 a hole may have
constexpr double kFewestTriangles = 16000;
constexpr double kFringeYards = 3.0; // the collar of longer grass round every green
constexpr double kCutShare = 1.12;   // cells cut along the borders of kinds make about a tenth more

double units(double yards) {
    return yards / kYardsPerUnit;
}
double radians(double degrees) {
    return degrees * kPi / 180.0;
}
double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

Point2 operator+(Point2 a, Point2 b) {
    return {a.x + b.x, a.y + b.y};
}
Point2 operator-(Point2 a, Point2 b) {
    return {a.x - b.x, a.y - b.y};
}
Point2 operator*(Point2 a, double s) {
    return {a.x * s, a.y * s};
}
double dot(Point2 a, Point2 b) {
    return a.x * b.x + a.y * b.y;
}
double length(Point2 a) {
    return std::sqrt(dot(a, a));
}
Point2 direction(double degrees) {
    return {std::cos(radians(degrees)), std::sin(radians(degrees))};
}
// To the right of a direction of play, seen from above.
Point2 rightOf(Point2 d) {
    return {d.y, -d.x};
}

double segmentDistance(Point2 p, Point2 a, Point2 b, double &t) {
    const Point2 ab = b - a;
    const double span = dot(ab, ab);
    t = span > 0 ? std::clamp(dot(p - a, ab) / span, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

// An ellipse (or, with `box`, a rectangle) with a slightly wavy edge; level() is below 1 inside.
struct Patch {
    Point2 centre;
    double rx = 1, ry = 1;
    double angle = 0; // radians
    bool box = false;
    double wobble = 0, phase = 0;

    double level(Point2 p) const {
        const Point2 q = p - centre;
        const double c = std::cos(angle), s = std::sin(angle);
        const double a = (q.x * c + q.y * s) / rx;
        const double b = (-q.x * s + q.y * c) / ry;
        if (box)
            return std::max(std::fabs(a), std::fabs(b));
        const double k = std::sqrt(a * a + b * b);
        return k / (1.0 + wobble * std::sin(3.0 * std::atan2(b, a) + phase));
    }
    double smaller() const { return std::min(rx, ry); }
};

struct Wave {
    Point2 dir;
    double frequency, amplitude, phase;
};

struct Hill {
    Point2 centre;
    double radius, height;
};

bool insidePolygon(const std::vector<Point2> &polygon, Point2 p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double distanceToPolyline(const std::vector<Point2> &line, Point2 p) {
    double best = 1e30, t;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i], line[i + 1], t));
    return best;
}

// The whole geometry of one hole in the file's x-y plane, in units.
class Layout {
public:
    Layout(const HoleDesign &design, const CourseStyle &style, double heading, uint64_t seed)
        : design(design), style(style) {
        const double total = units(design.yards);
        d1 = direction(heading);
        if (design.bendAt > 0 && design.dogleg != 0) {
            a = units(design.bendAt);
            const double phi = radians(design.dogleg);
            d2 = direction(heading - design.dogleg); // positive doglegs turn right (clockwise)
            b = -a * std::cos(phi) + std::sqrt(total * total - a * a * std::sin(phi) * std::sin(phi));
        } else {
            a = total * 0.5;
            d2 = d1;
            b = total * 0.5;
        }
        tee = {0, 0};
        corner = tee + d1 * a;
        green = corner + d2 * b;
        const double behind = units(22), beyond = units(24);
        centreLine = {tee - d1 * behind, corner, green + d2 * beyond};

        Rng rng(seed);
        greenPatch = {green,
                      units(design.greenLength) * 0.5,
                      units(design.greenWidth) * 0.5,
                      std::atan2(d2.y, d2.x),
                      false,
                      0.05,
                      rng.range(0, 2 * kPi)};
        teePatch = {tee, units(9), units(6), std::atan2(d1.y, d1.x), true, 0, 0};
        for (const Spot &spot : design.bunkers)
            bunkers.push_back(place(spot, rng, 0.12));
        for (const Spot &spot : design.ponds)
            ponds.push_back(place(spot, rng, 0.08));
        fairwayFrom = units(design.fairwayFrom > 0 ? design.fairwayFrom
                            : design.par == 3      ? design.yards - design.greenLength * 0.5 - 42
                                                   : 30);
        fairwayTo = a + b - units(design.greenLength) * 0.3;
        fairwayPhase = rng.range(0, 2 * kPi);
        for (int i = 0; i < 3; ++i) {
            const double angle = rng.range(0, 2 * kPi);
            const double scale = i == 0 ? 1.0 : i == 1 ? 0.47 : 0.23;
            waves.push_back({{std::cos(angle), std::sin(angle)},
                             2 * kPi / (style.wavelength * scale),
                             style.undulation * (i == 0   ? 1.0
                                                 : i == 1 ? 0.5
                                                          : 0.25),
                             rng.range(0, 2 * kPi)});
        }
        // Dunes: ridges from several directions and sizes, so no single wave shows through.
        for (int i = 0; i < 6; ++i)
            duneWaves.push_back({direction(rng.range(0, 360)), 2 * kPi / rng.range(26, 75),
                                 rng.range(0.3, 0.7), rng.range(0, 2 * kPi)});
        const double corridor = units(style.corridor);
        for (int tries = 0; tries < 60 && hills.size() < 5 && style.mounds > 0; ++tries) {
            // Separate statements: the order of two draws inside one expression is up to the compiler.
            const double along = rng.range(-0.1, 1.1);
            const double across = rng.range(-1.3, 1.3);
            const Point2 at = tee + d1 * along * (a + b) * 0.9 + rightOf(d1) * across * corridor;
            if (distanceToPolyline(centreLine, at) < units(design.fairwayWidth) * 0.5 + units(24))
                continue;
            hills.push_back({at, rng.range(35, 70), style.mounds * rng.range(0.5, 1.0)});
        }
        ringPhase = {rng.range(0, 2 * kPi), rng.range(0, 2 * kPi)};
        buildRing();
    }

    Patch place(const Spot &spot, Rng &rng, double wobble) const {
        const double s = units(spot.along) + (spot.fromGreen ? a + b : 0.0);
        const Point2 dir = s <= a ? d1 : d2;
        const Point2 base = s <= a ? tee + d1 * s : corner + d2 * (s - a);
        return {base + rightOf(dir) * units(spot.side),
                units(spot.rx),
                units(spot.ry),
                std::atan2(dir.y, dir.x) + radians(spot.angle),
                false,
                wobble,
                rng.range(0, 2 * kPi)};
    }

    // Distance from the fairway's centre line, the arc length where it is nearest and how far to the
    // right of the line the point lies there.
    double fairwayDistance(Point2 p, double &along, double &side) const {
        double best = 1e30;
        const Point2 legs[2][2] = {{tee, corner}, {corner, green}};
        const double starts[2] = {0, a};
        const double lengths[2] = {a, b};
        for (int leg = 0; leg < 2; ++leg) {
            double t;
            const double from = std::clamp((fairwayFrom - starts[leg]) / lengths[leg], 0.0, 1.0);
            const double to = std::clamp((fairwayTo - starts[leg]) / lengths[leg], 0.0, 1.0);
            if (to <= from)
                continue;
            const Point2 legA = legs[leg][0] + (legs[leg][1] - legs[leg][0]) * from;
            const Point2 legB = legs[leg][0] + (legs[leg][1] - legs[leg][0]) * to;
            const double distance = segmentDistance(p, legA, legB, t);
            if (distance < best) {
                best = distance;
                along = starts[leg] + lengths[leg] * (from + (to - from) * t);
                side = dot(p - (legA + (legB - legA) * t), rightOf(leg == 0 ? d1 : d2));
            }
        }
        return best;
    }

    bool onFairway(Point2 p) const {
        double along = 0, side = 0;
        const double distance = fairwayDistance(p, along, side);
        // The fairway swings off the line of play and back, to one side or the other from hole to hole,
        // so it bends instead of running straight down the middle of the corridor.
        const double swing = units(style.fairwaySway) * (std::sin(fairwayPhase) > 0 ? 1.0 : -1.0) *
                             std::sin(kPi * std::clamp(along / (a + b), 0.0, 1.0));
        const double lengthwise = std::sqrt(std::max(0.0, distance * distance - side * side));
        // Fairways pinch in where a long drive lands and again on the way into the green.
        const double landing = (along - units(255)) / units(28);
        const double pinch = 1.0 - 0.22 * std::exp(-landing * landing) -
                             0.18 * smooth((along - (fairwayTo - units(70))) / units(40));
        const double half =
            units(design.fairwayWidth) * 0.5 * pinch * (1.0 + 0.12 * std::sin(along / 23.0 + fairwayPhase));
        return std::hypot(lengthwise, side - swing) < half;
    }

    double baseHeight(Point2 p) const {
        double h = 0;
        for (const Wave &wave : waves)
            h += wave.amplitude * std::sin(dot(p, wave.dir) * wave.frequency + wave.phase);
        for (const Hill &hill : hills) {
            const double r = length(p - hill.centre) / hill.radius;
            h += hill.height * std::exp(-r * r);
        }
        const double fromLine = distanceToPolyline(centreLine, p);
        if (style.dunes > 0) {
            const double away = smooth((fromLine - units(design.fairwayWidth) * 0.5 - units(6)) / units(22));
            double ridge = 0;
            for (const Wave &wave : duneWaves)
                ridge += wave.amplitude * std::fabs(std::sin(dot(p, wave.dir) * wave.frequency + wave.phase));
            // Peaks where several ridges meet stand out; low ground between them stays low.
            ridge = std::max(0.0, ridge - 1.0);
            h += style.dunes * away * ridge * ridge * 0.6;
        }
        const Point2 toGreen = green - tee;
        const double t = dot(p - tee, toGreen) / dot(toGreen, toGreen);
        h += design.climb * std::clamp(t, -0.15, 1.15);
        h += style.sideSlope * dot(p - tee, rightOf(d1));
        return h;
    }

    double height(Point2 p) const {
        double h = baseHeight(p);
        // A green is shaped as a tilted plane, a little raised, blended into its surroundings.
        const double greenLevel = greenPatch.level(p);
        if (greenLevel < 1.0 + units(14) / greenPatch.smaller()) {
            const Point2 fall = direction(std::atan2(d2.y, d2.x) * 180.0 / kPi - design.greenFall);
            const double target = baseHeight(green) + 0.6 - design.greenSlope * 0.01 * dot(p - green, fall);
            const double weight = 1.0 - smooth((greenLevel - 1.05) / (units(14) / greenPatch.smaller()));
            h += (target - h) * weight;
        }
        const double teeLevel = teePatch.level(p);
        if (teeLevel < 1.0 + units(7) / teePatch.smaller()) {
            const double target = baseHeight(tee) + 0.5;
            const double weight = 1.0 - smooth((teeLevel - 1.1) / (units(7) / teePatch.smaller()));
            h += (target - h) * weight;
        }
        for (const Patch &bunker : bunkers) {
            const double k = bunker.level(p);
            if (k < 1.0)
                h -= 1.1 * (1.0 - k * k);
        }
        for (size_t i = 0; i < ponds.size(); ++i) {
            const double k = ponds[i].level(p);
            const double band = bankBand(ponds[i]);
            if (k < 1.0)
                h = pondLevel(i);
            else if (k < 1.0 + band * 2.0)
                h = pondLevel(i) + (h - pondLevel(i)) * smooth((k - 1.0) / (band * 2.0));
        }
        return h;
    }

    double bankBand(const Patch &pond) const { return units(4.5) / pond.smaller(); }

    double pondLevel(size_t i) const {
        const Patch &pond = ponds[i];
        double lowest = baseHeight(pond.centre);
        for (int k = 0; k < 12; ++k) {
            const double angle = k * kPi / 6;
            lowest = std::min(lowest, baseHeight(pond.centre + Point2{std::cos(angle) * pond.rx,
                                                                      std::sin(angle) * pond.ry}));
        }
        return lowest - 1.6;
    }

    Ground classify(Point2 p) const {
        if (!insidePolygon(ring, p))
            return Ground::Outer;
        for (const Patch &pond : ponds) {
            const double k = pond.level(p);
            if (k < 1.0)
                return Ground::Water;
            if (k < 1.0 + bankBand(pond))
                return Ground::Bank;
        }
        if (teePatch.level(p) < 1.0)
            return Ground::Tee;
        if (greenPatch.level(p) < 1.0)
            return Ground::Green;
        for (const Patch &bunker : bunkers)
            if (bunker.level(p) < 1.0)
                return Ground::Bunker;
        if (greenPatch.level(p) < 1.0 + units(kFringeYards) / greenPatch.smaller())
            return Ground::Fringe;
        if (onFairway(p))
            return Ground::Fairway;
        return Ground::Rough;
    }

    // The woods: a ring around the corridor, star-shaped about the corner of the centre line (each leg's
    // corridor is convex and holds the corner), running clockwise seen from above. The outline is traced
    // finely by angle, then its points are spaced evenly along its length: the game plants its trees by
    // stepping inwards from the direction between neighbouring points, and points crowded together near
    // the corner would make that direction swing across the wall.
    void buildRing() {
        const double corridor = units(style.corridor);
        constexpr int kTraced = 1024;
        std::vector<double> radii(kTraced);
        for (int i = 0; i < kTraced; ++i) {
            const double theta = -2 * kPi * i / kTraced;
            const Point2 ray{std::cos(theta), std::sin(theta)};
            double last = 0;
            for (double t = 0; t < 1400; t += 1.0)
                if (distanceToPolyline(centreLine, corner + ray * t) <= corridor)
                    last = t;
            radii[static_cast<size_t>(i)] = last * (1.0 + 0.035 * std::sin(5 * theta + ringPhase[0]) +
                                                    0.02 * std::sin(11 * theta + ringPhase[1]));
        }
        // Round off the outline's kinks so the evenly spaced points do not cut corners.
        for (int pass = 0; pass < 8; ++pass) {
            std::vector<double> smoothed(kTraced);
            for (int i = 0; i < kTraced; ++i)
                smoothed[static_cast<size_t>(i)] =
                    (radii[static_cast<size_t>((i + kTraced - 1) % kTraced)] +
                     2 * radii[static_cast<size_t>(i)] + radii[static_cast<size_t>((i + 1) % kTraced)]) /
                    4.0;
            radii.swap(smoothed);
        }
        std::vector<Point2> traced;
        std::vector<double> along{0.0};
        for (int i = 0; i <= kTraced; ++i) {
            const double theta = -2 * kPi * (i % kTraced) / kTraced;
            traced.push_back(corner + Point2{std::cos(theta), std::sin(theta)} *
                                          radii[static_cast<size_t>(i % kTraced)]);
            if (i > 0)
                along.push_back(along.back() + length(traced.back() - traced[traced.size() - 2]));
        }
        const double perimeter = along.back();
        // An odd number of segments gives an even number of distinct points plus the repeated seam point.
        int segments = std::max(8, static_cast<int>(perimeter / kRingSpacing));
        if (segments % 2 == 0)
            --segments;
        ring.clear();
        size_t k = 0;
        for (int i = 0; i < segments; ++i) {
            const double s = perimeter * i / segments;
            while (k + 2 < along.size() && along[k + 1] < s)
                ++k;
            const double t = (s - along[k]) / std::max(1e-9, along[k + 1] - along[k]);
            ring.push_back(traced[k] + (traced[k + 1] - traced[k]) * t);
        }
        ring.push_back(ring.front());
    }

    const HoleDesign &design;
    const CourseStyle &style;
    Point2 d1, d2, tee, corner, green;
    double a = 0, b = 0;
    std::vector<Point2> centreLine;
    Patch greenPatch, teePatch;
    std::vector<Patch> bunkers, ponds;
    double fairwayFrom = 0, fairwayTo = 0, fairwayPhase = 0;
    std::vector<Wave> waves, duneWaves;
    std::vector<Hill> hills;
    std::array<double, 2> ringPhase{};
    std::vector<Point2> ring;
};

struct MappingRule {
    double tile; // units per texture repeat
    bool alongPlay;
};

MappingRule mappingFor(Ground ground) {
    switch (ground) {
    case Ground::Fairway:
        return {units(16), true};
    case Ground::Green:
        return {units(9), true};
    case Ground::Tee:
        return {units(8), true};
    case Ground::Bunker:
        return {units(7), false};
    case Ground::Water:
        return {units(30), false};
    case Ground::Bank:
        return {units(10), false};
    case Ground::Fringe:
        return {units(11), true};
    default:
        return {units(13), false};
    }
}

const char *const kMaterialNames[] = {"mtlOuter", "mtlRough", "mtlTee",  "mtlFairway", "mtlGreen",
                                      "mtlSand",  "mtlWater", "mtlBank", "mtlFringe"};
const char *const kTextureNames[] = {"outer.jpg", "rough.jpg", "tee.jpg",  "fairway.jpg", "green.jpg",
                                     "sand.jpg",  "water.jpg", "bank.jpg", "fringe.jpg"};

} // namespace

const char *groundObjectName(Ground ground) {
    // The fringe is an object of its own with its own cut of grass; the game, not knowing the name, gives
    // it no lie of rough, fairway or green.
    static const char *const names[] = {"outer",  "rough", "tground",   "fairway", "green",
                                        "bunker", "water", "waterbank", "fringe"};
    return names[static_cast<int>(ground)];
}

std::vector<Material3ds> holeMaterials(const CourseStyle &style) {
    const uint32_t colours[] = {style.outer, style.rough, style.tee,  style.fairway, style.green,
                                style.sand,  style.water, style.bank, style.fringe};
    std::vector<Material3ds> materials;
    for (int i = 0; i < static_cast<int>(Ground::Count); ++i) {
        Material3ds material;
        material.name = kMaterialNames[i];
        material.diffuse = colours[i];
        material.ambient = colours[i];
        material.texture = kTextureNames[i];
        materials.push_back(material);
    }
    Material3ds woods;
    woods.name = "mtlWoods";
    woods.diffuse = style.woodsLight;
    woods.ambient = style.woodsDark;
    woods.texture = "woods.gif";
    woods.transparency = 50;
    materials.push_back(woods);
    return materials;
}

Ground BuiltHole::groundAt(Point2 p) const {
    const double fx = (p.x - minX) / width * cellsX, fy = (p.y - minY) / depth * cellsY;
    const int i = std::clamp(static_cast<int>(fx), 0, cellsX - 1),
              j = std::clamp(static_cast<int>(fy), 0, cellsY - 1);
    const double u = fx - i, v = fy - j;
    // The same diagonal choice as the mesh: alternate cells split the other way.
    const bool second = (i + j) % 2 == 0 ? v > u : u + v > 1.0;
    return kinds[(static_cast<size_t>(j) * cellsX + i) * 2 + (second ? 1 : 0)];
}

double BuiltHole::heightAt(Point2 p) const {
    const double fx = std::clamp((p.x - minX) / width * cellsX, 0.0, cellsX - 1e-9);
    const double fy = std::clamp((p.y - minY) / depth * cellsY, 0.0, cellsY - 1e-9);
    const int i = static_cast<int>(fx), j = static_cast<int>(fy);
    const double u = fx - i, v = fy - j;
    auto at = [&](int x, int y) { return heights[static_cast<size_t>(y) * (cellsX + 1) + x]; };
    return (at(i, j) * (1 - u) + at(i + 1, j) * u) * (1 - v) +
           (at(i, j + 1) * (1 - u) + at(i + 1, j + 1) * u) * v;
}

std::array<double, 3> BuiltHole::loadedAt(Point2 p, double radius) const {
    const double half =
        0.5 * std::max({boxHigh[0] - boxLow[0], boxHigh[1] - boxLow[1], boxHigh[2] - boxLow[2]});
    const double scale = radius / half;
    const double file[3] = {p.x - offset.x, p.y - offset.y, heightAt(p)};
    double c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = (file[k] - (boxLow[static_cast<size_t>(k)] + boxHigh[static_cast<size_t>(k)]) * 0.5) * scale;
    return {-c[0], c[2], -c[1]};
}

std::array<double, 3> BuiltHole::worldAt(Point2 p) const {
    const double half =
        0.5 * std::max({boxHigh[0] - boxLow[0], boxHigh[1] - boxLow[1], boxHigh[2] - boxLow[2]});
    std::array<double, 3> point = loadedAt(p, kHalfExtent);
    point[1] += 0.5 * (boxHigh[2] - boxLow[2]) * kHalfExtent / half; // from the box's middle to its floor
    return point;
}

namespace {

// A layout turned until its woods ring fits the model's square, with the ring's box.
struct FittedLayout {
    Layout hole;
    double heading;
    double minX, minY, maxX, maxY;
};

// Turn the hole until it fits the model's square: the game scales the largest extent to 800 units.
std::optional<FittedLayout> fitLayout(const HoleDesign &design, const CourseStyle &style, uint64_t seed) {
    for (int step = 0; step <= 44; ++step) {
        const double heading = design.heading + ((step % 2) ? 1 : -1) * ((step + 1) / 2) * 4.0;
        Layout candidate(design, style, heading, seed);
        double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
        for (const Point2 &p : candidate.ring) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        if (maxX - minX + 2 * kOuterMargin <= kModelExtent && maxY - minY + 2 * kOuterMargin <= kModelExtent)
            return FittedLayout{candidate, heading, minX, minY, maxX, maxY};
    }
    return std::nullopt;
}

// The terrain: the woods' box plus a band of outer land, its longer side stretched to the full extent.
// Returns the centre of the woods' box, which becomes the model's origin.
Point2 placeTerrain(const FittedLayout &fit, BuiltHole &built) {
    double width = fit.maxX - fit.minX + 2 * kOuterMargin, depth = fit.maxY - fit.minY + 2 * kOuterMargin;
    const Point2 centre{(fit.minX + fit.maxX) * 0.5, (fit.minY + fit.maxY) * 0.5};
    if (width >= depth)
        width = kModelExtent;
    else
        depth = kModelExtent;
    built.minX = centre.x - width * 0.5;
    built.minY = centre.y - depth * 0.5;
    built.width = width;
    built.depth = depth;
    return centre;
}

// The terrain cut into blocks of kBlock x kBlock cells. Fine cells where the game draws and rolls the
// ball; far out in the hidden "outer" land one pair of triangles per block of cells is enough (the seams
// there are never drawn nor walked on).
struct Blocks {
    int x = 1, y = 1;
};

Blocks blocksFor(const BuiltHole &built, double cell) {
    return {std::max(1, static_cast<int>(std::lround(built.width / (cell * kBlock)))),
            std::max(1, static_cast<int>(std::lround(built.depth / (cell * kBlock))))};
}

bool farOut(const Layout &hole, const BuiltHole &built, Blocks blocks, int bi, int bj) {
    const double bw = built.width / blocks.x, bh = built.depth / blocks.y;
    const Point2 centre{built.minX + (bi + 0.5) * bw, built.minY + (bj + 0.5) * bh};
    return !insidePolygon(hole.ring, centre) &&
           distanceToPolyline(hole.ring, centre) > 0.5 * std::hypot(bw, bh) + bw / kBlock;
}

// Which blocks lie far out, row by row, and which sides of a block (bottom, right, top, left) border
// blocks of fine cells.
struct FarOutBlocks {
    Blocks blocks;
    std::vector<bool> far;
    FarOutBlocks(const Layout &hole, const BuiltHole &built, Blocks blocks) : blocks(blocks) {
        for (int bj = 0; bj < blocks.y; ++bj)
            for (int bi = 0; bi < blocks.x; ++bi)
                far.push_back(farOut(hole, built, blocks, bi, bj));
    }
    bool at(int bi, int bj) const {
        return far[static_cast<size_t>(bj) * static_cast<size_t>(blocks.x) + static_cast<size_t>(bi)];
    }
    std::array<bool, 4> fineSides(int bi, int bj) const {
        const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        std::array<bool, 4> fine{};
        for (size_t side = 0; side < 4; ++side) {
            const int ni = bi + steps[side][0], nj = bj + steps[side][1];
            fine[side] = ni >= 0 && nj >= 0 && ni < blocks.x && nj < blocks.y && !at(ni, nj);
        }
        return fine;
    }
};

// The cell size that keeps the terrain within the triangle budget.
Blocks chooseBlocks(const Layout &hole, const BuiltHole &built) {
    double ringArea = 0;
    for (size_t i = 0; i + 1 < hole.ring.size(); ++i)
        ringArea += hole.ring[i].x * hole.ring[i + 1].y - hole.ring[i + 1].x * hole.ring[i].y;
    ringArea = std::fabs(ringArea) * 0.5;
    auto trianglesFor = [&](double cell) {
        const Blocks blocks = blocksFor(built, cell);
        const FarOutBlocks far(hole, built, blocks);
        double count = 0;
        for (int bj = 0; bj < blocks.y; ++bj)
            for (int bi = 0; bi < blocks.x; ++bi)
                count += far.at(bi, bj) ? GroundMesh::coarseTriangles(kBlock, far.fineSides(bi, bj))
                                        : 2 * kBlock * kBlock * kCutShare;
        return count;
    };
    double cell = std::sqrt(2.0 * ringArea / ((kMostTriangles + kFewestTriangles) * 0.5));
    for (int tries = 0; tries < 80; ++tries) {
        const double count = trianglesFor(cell);
        if (count > kMostTriangles)
            cell *= 1.02;
        else if (count < kFewestTriangles && cell > 2.0)
            cell /= 1.02;
        else
            break;
    }
    return blocksFor(built, cell);
}

Point2 gridPoint(const BuiltHole &built, int i, int j) {
    return Point2{built.minX + built.width * i / built.cellsX, built.minY + built.depth * j / built.cellsY};
}

// The heights of the grid's vertices and their range.
void sampleHeights(const Layout &hole, BuiltHole &built) {
    const int nx = built.cellsX, ny = built.cellsY;
    built.heights.resize(static_cast<size_t>(nx + 1) * (ny + 1));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            built.heights[static_cast<size_t>(j) * (nx + 1) + i] =
                static_cast<float>(hole.height(gridPoint(built, i, j)));
    built.lowest = *std::min_element(built.heights.begin(), built.heights.end());
    built.highest = *std::max_element(built.heights.begin(), built.heights.end());
}

// The terrain as one closed sheet of triangles sorted into the kinds of ground (GroundMesh.h): one
// object per kind, indexed by Ground.
std::vector<Object3ds> groundObjects(const Layout &hole, BuiltHole &built, Blocks blocks, Point2 centre) {
    const GroundGrid grid{built.minX, built.minY, built.width, built.depth, built.cellsX, built.cellsY};
    const Point2 play = hole.d1;
    GroundMesh mesh(
        grid, built.heights, [&](Point2 p) { return hole.classify(p); },
        [&](Point2 p) { return hole.height(p); },
        [&](Ground ground, Point2 p, double h) {
            const MappingRule mapping = mappingFor(ground);
            const Point2 axisU = mapping.alongPlay ? rightOf(play) : Point2{1, 0};
            const Point2 axisV = mapping.alongPlay ? play : Point2{0, 1};
            return Vertex3ds{static_cast<float>(p.x - centre.x), static_cast<float>(p.y - centre.y),
                             static_cast<float>(h), static_cast<float>(dot(p, axisU) / mapping.tile),
                             static_cast<float>(dot(p, axisV) / mapping.tile)};
        });
    const int nx = built.cellsX;
    built.kinds.assign(static_cast<size_t>(nx) * built.cellsY * 2, Ground::Outer);
    const FarOutBlocks far(hole, built, blocks);
    for (int bj = 0; bj < blocks.y; ++bj) {
        for (int bi = 0; bi < blocks.x; ++bi) {
            if (far.at(bi, bj)) {
                mesh.addCoarseBlock(bi * kBlock, bj * kBlock, kBlock, far.fineSides(bi, bj));
                continue;
            }
            for (int j = bj * kBlock; j < (bj + 1) * kBlock; ++j)
                for (int i = bi * kBlock; i < (bi + 1) * kBlock; ++i) {
                    const std::array<Ground, 2> middles = mesh.addCell(i, j);
                    for (size_t t = 0; t < 2; ++t)
                        built.kinds[(static_cast<size_t>(j) * nx + i) * 2 + t] = middles[t];
                }
        }
    }
    return std::move(mesh.objects());
}

// The woods: lower ring 0..n-1 on the ground, upper ring n..2n-1 above it, the seam point repeated.
Object3ds woodsObject(const Layout &hole, const BuiltHole &built, Point2 centre) {
    Object3ds woods;
    woods.name = "woods";
    woods.material = "mtlWoods";
    const int n = static_cast<int>(hole.ring.size());
    for (int level = 0; level < 2; ++level) {
        for (int i = 0; i < n; ++i) {
            const Point2 p = hole.ring[static_cast<size_t>(i)];
            const double ground = built.heightAt(p);
            woods.vertices.push_back({static_cast<float>(p.x - centre.x), static_cast<float>(p.y - centre.y),
                                      static_cast<float>(level == 0 ? ground - 0.1 : ground + kWoodsHeight),
                                      static_cast<float>(i) / 4.0f, static_cast<float>(level)});
        }
    }
    // Faces turn towards the course, the side the players look at.
    for (int i = 0; i + 1 < n; ++i) {
        const auto lower = static_cast<uint16_t>(i), upper = static_cast<uint16_t>(n + i);
        woods.faces.push_back({lower, static_cast<uint16_t>(lower + 1), static_cast<uint16_t>(upper + 1)});
        woods.faces.push_back({lower, static_cast<uint16_t>(upper + 1), upper});
    }
    return woods;
}

// The model from the ground objects that have faces and the woods; says what is missing in `problem`.
void assembleModel(std::vector<Object3ds> objects, Object3ds woods, const HoleDesign &design,
                   const CourseStyle &style, BuiltHole &built, std::string &problem) {
    built.model.materials = holeMaterials(style);
    for (int kind = 0; kind < static_cast<int>(Ground::Count); ++kind) {
        Object3ds &object = objects[static_cast<size_t>(kind)];
        object.name = groundObjectName(static_cast<Ground>(kind));
        object.material = kMaterialNames[kind];
        const bool optional =
            kind == static_cast<int>(Ground::Outer) || kind == static_cast<int>(Ground::Water) ||
            kind == static_cast<int>(Ground::Bank) || kind == static_cast<int>(Ground::Fringe);
        if (object.faces.empty() && !optional) {
            problem = "has no \"" + object.name + "\"";
            return;
        }
        built.triangles += static_cast<int>(object.faces.size());
        if (!object.faces.empty())
            built.model.objects.push_back(std::move(object));
    }
    built.triangles += static_cast<int>(woods.faces.size());
    built.model.objects.push_back(std::move(woods));
    auto present = [&](const char *name) {
        return std::any_of(built.model.objects.begin(), built.model.objects.end(),
                           [&](const Object3ds &o) { return o.name == name; });
    };
    const bool hasWater = present("water"), hasBank = present("waterbank");
    if (hasWater != hasBank || (!design.ponds.empty() && !hasWater))
        problem = ": water and its bank must come together";
}

// Whether a face of the object lies over the point, seen from above (file coordinates).
bool covers(const Object3ds &object, Point2 p) {
    for (const auto &face : object.faces) {
        double side[3];
        for (size_t k = 0; k < 3; ++k) {
            const Vertex3ds &a = object.vertices[face[k]], &b = object.vertices[face[(k + 1) % 3]];
            side[k] = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        }
        if (side[0] >= 0 && side[1] >= 0 && side[2] >= 0)
            return true;
    }
    return false;
}

// Measure the hole as the game does (TeeAndCup.h) and check it against its par; nullptr when it passes.
const char *measureAndCheck(const Layout &hole, const HoleDesign &design, Point2 centre, BuiltHole &built) {
    const ModelBox box = modelBox(built.model);
    const double scale = kHalfExtent / (0.5 * box.largestExtent());
    built.offset = centre;
    built.boxLow = {box.low[0], box.low[1], box.low[2]};
    built.boxHigh = {box.high[0], box.high[1], box.high[2]};
    const Object3ds *teeObject = nullptr;
    const Object3ds *greenObject = nullptr;
    for (const Object3ds &object : built.model.objects) {
        if (object.name == "tground")
            teeObject = &object;
        if (object.name == "green")
            greenObject = &object;
    }
    const Point2 cup = cupSpot(*greenObject);
    built.cup = {cup.x + centre.x, cup.y + centre.y};
    const Point2 tee = teeSpot(*teeObject);
    built.tee = {tee.x + centre.x, tee.y + centre.y};
    built.yards = length(built.cup - built.tee) * scale * kYardsPerUnit;
    built.ring = hole.ring;

    const ModelBox green = objectBox(*greenObject);
    const double greenAcross =
        std::min(green.high[0] - green.low[0], green.high[1] - green.low[1]) * scale * kYardsPerUnit;
    const double lowYards = design.par == 3 ? 120 : design.par == 4 ? 280 : 450;
    const double highYards = design.par == 3 ? 230 : design.par == 4 ? 450 : 560;
    const double teeInside = distanceToPolyline(hole.ring, built.tee) * scale;
    const double cupInside = distanceToPolyline(hole.ring, built.cup) * scale;
    if (design.par < 3 || design.par > 5)
        return "par must be 3, 4 or 5";
    if (built.yards < lowYards || built.yards > highYards)
        return "its length does not fit its par";
    if (built.triangles < 5000 || built.triangles > 25000)
        return "its triangle count is outside 5000 to 25000";
    if (greenAcross < 25.0)
        return "its green is less than 25 yards across";
    if (!insidePolygon(hole.ring, built.tee) || !insidePolygon(hole.ring, built.cup) ||
        teeInside < kInnerRing + 8 || cupInside < kInnerRing + 8)
        return "its tee or cup is not well inside the woods";
    if (!covers(*teeObject, tee))
        return "the ground under its tee is not the teeing ground";
    if (!covers(*greenObject, cup + Point2{0.3, 0.2}) || !covers(*greenObject, cup - Point2{0.3, 0.2}))
        return "the ground around its cup is not the green";
    return nullptr;
}

} // namespace

std::optional<BuiltHole> buildHole(const HoleDesign &design, const CourseStyle &style, int holeNumber,
                                   std::string &error) {
    char text[256];
    const uint64_t seed = style.seed * 1000003ull + static_cast<uint64_t>(holeNumber) * 7919ull;
    const std::optional<FittedLayout> fit = fitLayout(design, style, seed);
    if (!fit) {
        std::snprintf(text, sizeof text, "hole %d does not fit the model's square at any heading",
                      holeNumber);
        error = text;
        return std::nullopt;
    }
    const Layout &hole = fit->hole;

    BuiltHole built;
    built.par = design.par;
    built.heading = fit->heading;
    const Point2 centre = placeTerrain(*fit, built);
    const Blocks blocks = chooseBlocks(hole, built);
    built.cellsX = blocks.x * kBlock;
    built.cellsY = blocks.y * kBlock;
    sampleHeights(hole, built);

    std::string missing;
    assembleModel(groundObjects(hole, built, blocks, centre), woodsObject(hole, built, centre), design, style,
                  built, missing);
    if (!missing.empty()) {
        error = "hole " + std::to_string(holeNumber) + (missing[0] == ':' ? "" : " ") + missing;
        return std::nullopt;
    }

    if (const char *problem = measureAndCheck(hole, design, centre, built)) {
        std::snprintf(text, sizeof text, "hole %d (par %d, %.0f yards, %d triangles): %s", holeNumber,
                      design.par, built.yards, built.triangles, problem);
        error = text;
        return std::nullopt;
    }
    return built;
}

} // namespace quillet::content
