/*
 * Describes the three courses as plain data: a look for each and nine holes with their bunkers and
 * ponds. allCourses() calls one function per course; each fills the course's style, then sets its
 * holes through hole() and places patches with atTee() and atGreen(). No geometry is worked out
 * here. Lengths on a hole are in yards and angles in degrees, while climb is in height units.
 * hole() returns a complete design, so it must be assigned before the other fields of that hole
 * are set, or it would overwrite them.
 */
#include "content/generator/Course.h"

namespace quillet::content {

namespace {

// A patch measured from the tee along the line of play.
Spot atTee(double along, double side, double rx, double ry, double angle = 0) {
    // The values fill Spot by position, so a field added or moved there changes their meaning
    // here. The last one says where `along` starts: false for the tee, true for the green's
    // centre.
    return {along, side, rx, ry, angle, false};
}

// A patch measured from the green's centre (negative: short of it).
Spot atGreen(double along, double side, double rx, double ry, double angle = 0) {
    return {along, side, rx, ry, angle, true};
}

// Sets what differs on nearly each hole and leaves the rest at HoleDesign's defaults, such as a
// 34-yard fairway, a 30 by 27 yard green and no climb. Without the last two arguments the hole is
// straight; a positive dogleg turns right, a negative one left.
HoleDesign hole(int par, double yards, double heading, double bendAt = 0, double dogleg = 0) {
    HoleDesign design;
    design.par = par;
    design.yards = yards;
    design.heading = heading;
    design.bendAt = bendAt;
    design.dogleg = dogleg;
    return design;
}

// Parkland: lush and tree-lined, rolling ground, ponds in play on four holes.
CourseDesign willowPark() {
    CourseDesign course;
    course.name = "willow_park";
    // A reference, so the settings land in the course that is returned. This course sets no
    // colours and keeps CourseStyle's defaults, so changing those defaults changes its look.
    CourseStyle &style = course.style;
    style.seed = 101;
    style.corridor = 46;
    style.undulation = 1.7;
    style.wavelength = 170;
    style.mounds = 2.4;
    style.trees = {{"oak.gif", TreeKind::Oak},
                   {"birch.gif", TreeKind::Birch},
                   {"pine.gif", TreeKind::Pine},
                   {"bush.gif", TreeKind::Bush}};
    // Must match a file name produced by ambientSounds().
    style.envSound = "ambient_park.wav";
    // The array has nine holes, h[0] being the first. One left unassigned would stay a default par
    // 4 of 380 yards.
    auto &h = course.holes;

    h[0] = hole(4, 372, 80);
    // The first bunker lies 222 yards from the tee and 19 to the right, turned by 10 degrees. The
    // second is 4 yards short of the green's centre and 21 to the left.
    h[0].bunkers = {atTee(222, 19, 12, 6, 10), atGreen(-4, -21, 9, 5), atGreen(-19, 9, 5, 8)};

    h[1] = hole(3, 168, 20);
    h[1].greenWidth = 28;
    h[1].greenFall = 40;
    // Reaches from 36 + 13 = 49 to 36 - 13 = 23 yards short of the green's centre. The green
    // starts 15 yards short of it, which leaves 8 yards between water and green.
    h[1].ponds = {atGreen(-36, -4, 13, 24)};
    h[1].bunkers = {atGreen(2, 21, 8, 5), atGreen(17, -10, 6, 5)};

    // The 505 yards are the straight distance from tee to cup, but the corner and atTee()
    // positions are measured along the bent line, which is longer. Patches given by atGreen() stay
    // with the green whatever the bend.
    h[2] = hole(5, 505, 130, 290, -28);
    h[2].fairwayWidth = 36;
    // A cross bunker a hundred yards short: the second shot must carry it or lay up.
    h[2].bunkers = {atTee(236, -22, 13, 6, -8), atTee(330, 20, 11, 6), atTee(400, 0, 4, 15),
                    atGreen(-5, 21, 9, 5), atGreen(-4, -21, 9, 5)};
    h[2].ponds = {atTee(150, 18, 20, 11, 15)}; // eats into the right of the drive's line

    h[3] = hole(4, 410, 60, 235, 22);
    // The first bunker is 3 yards past the corner at 235 and to the left, the outside of a
    // right-hand turn.
    h[3].bunkers = {atTee(238, -23, 14, 7, 20), atGreen(-18, 12, 6, 9), atGreen(0, -21, 8, 5)};

    h[4] = hole(4, 345, 160);
    h[4].fairwayWidth = 30;
    // Half the fairway is 15 yards. The first two bunkers reach in to 18 - 6 = 12 and 19 - 6 = 13
    // yards from the centre line, so they narrow the landing area from both sides.
    h[4].bunkers = {atTee(205, 18, 10, 6), atTee(218, -19, 10, 6), atGreen(-3, 21, 9, 5)};
    h[4].greenFall = -30;

    h[5] = hole(3, 196, 250);
    h[5].greenLength = 32;
    h[5].bunkers = {atGreen(-20, -8, 8, 5, 30), atGreen(0, 22, 8, 5), atGreen(0, -22, 8, 5)};

    h[6] = hole(4, 388, 200, 220, -20);
    h[6].ponds = {atGreen(-12, 33, 16, 14)};
    h[6].bunkers = {atTee(228, 20, 12, 6), atGreen(-4, -21, 9, 5)};

    h[7] = hole(5, 488, 300, 260, 24);
    h[7].bunkers = {atTee(232, 21, 12, 6, -15), atTee(370, -21, 12, 6), atGreen(-20, 0, 5, 10),
                    atGreen(2, 21, 8, 5)};

    h[8] = hole(4, 402, 15);
    h[8].ponds = {atTee(245, -30, 18, 11, -10)};
    h[8].bunkers = {atTee(228, 20, 13, 6), atGreen(-5, -21, 9, 5), atGreen(-5, 21, 9, 5)};
    return course;
}

// Links: open, firm and windswept, dunes in the rough and bunkers everywhere.
CourseDesign northLinks() {
    CourseDesign course;
    course.name = "north_links";
    CourseStyle &style = course.style;
    style.seed = 202;
    style.corridor = 50;
    style.undulation = 1.1;
    style.wavelength = 110;
    // Added to the undulation in the rough; the other two courses leave dunes at 0.
    style.dunes = 4.0;
    // Bounded by the corridor: the widest fairway here is 44 yards, so half of it plus the sway is
    // 22 + 12 = 34, inside the 50 yards to the woods.
    style.fairwaySway = 12;
    // Colours are 0xRRGGBB. This course and the mountain one replace each colour in CourseStyle,
    // so a new colour field needs a value in both or they show its default.
    style.rough = 0x8A8A4A;
    style.fairway = 0x7E9E44;
    style.green = 0x2E8A4E; // cut short and close, darker and bluer than the fairway
    style.fringe = 0x5C944A;
    style.tee = 0x789A44;
    style.sand = 0xE2D2A2;
    style.water = 0x3A607A;
    style.bank = 0x7A7A4A;
    style.outer = 0xA29466; // pale marram beyond the course
    style.skyTop = 0x5A7AA8;
    style.skyBottom = 0xD0DCE6;
    style.background = 0xB4C8DC;
    style.woodsDark = 0x3A4A22;
    style.woodsLight = 0x7A8A3A;
    style.horizon = Horizon::Sea;
    style.trees = {
        {"gorse.gif", TreeKind::Gorse}, {"bush.gif", TreeKind::Bush}, {"pine.gif", TreeKind::Pine}};
    style.envSound = "ambient_links.wav";
    auto &h = course.holes;

    h[0] = hole(4, 395, 70);
    h[0].fairwayWidth = 42;
    h[0].bunkers = {atTee(212, -14, 6, 5),  atTee(224, 16, 6, 5),  atTee(240, -4, 5, 4),
                    atGreen(-20, -6, 5, 5), atGreen(-2, 21, 7, 5), atGreen(-2, -21, 6, 5)};

    h[1] = hole(4, 360, 140, 210, 18);
    h[1].fairwayWidth = 40;
    h[1].bunkers = {atTee(208, 24, 7, 5),  atTee(232, -22, 6, 5),  atTee(300, 0, 5, 5),
                    atGreen(-19, 8, 5, 5), atGreen(-19, -8, 5, 5), atGreen(4, 21, 7, 5)};
    h[1].ponds = {atTee(110, -28, 14, 9)};

    h[2] = hole(3, 152, 220);
    h[2].bunkers = {atGreen(-20, 0, 6, 6), atGreen(-6, 21, 7, 5), atGreen(-6, -21, 7, 5),
                    atGreen(18, 0, 5, 7)};

    h[3] = hole(5, 492, 45, 270, -22);
    h[3].fairwayWidth = 44;
    h[3].bunkers = {atTee(215, 24, 7, 5),  atTee(230, -25, 7, 5), atTee(330, 6, 6, 5), atTee(360, -18, 6, 5),
                    atTee(405, -2, 4, 14), atGreen(-22, 0, 6, 5), atGreen(0, 21, 7, 5)};

    h[4] = hole(4, 428, 300);
    h[4].fairwayWidth = 44;
    // The first bunker sits on the centre line of a 44-yard fairway, leaving 22 - 5 = 17 yards on
    // either side of it.
    h[4].bunkers = {atTee(220, 0, 6, 5), atTee(238, 24, 7, 5), atTee(300, -22, 7, 5), atGreen(-4, -21, 8, 5),
                    atGreen(-20, 9, 5, 5)};
    h[4].ponds = {atTee(100, 8, 16, 10)}; // a carry from the tee

    h[5] = hole(3, 205, 100);
    h[5].greenLength = 34;
    // The longer green starts 17 yards short of its centre, and the first bunker ends at 24 - 6 =
    // 18, just clear of it. Lengthening the green means moving the bunkers too.
    h[5].bunkers = {atGreen(-24, -8, 6, 5), atGreen(-22, 10, 6, 5), atGreen(0, 22, 8, 5),
                    atGreen(0, -22, 8, 5)};

    h[6] = hole(4, 338, 190, 200, -24);
    h[6].fairwayWidth = 40;
    h[6].bunkers = {atTee(202, -22, 7, 5), atTee(218, 21, 7, 5), atGreen(-20, 0, 5, 6), atGreen(2, -21, 7, 5),
                    atGreen(2, 21, 7, 5)};
    h[6].ponds = {atGreen(-48, 22, 14, 9)};

    h[7] = hole(4, 412, 250, 230, 20);
    h[7].fairwayWidth = 42;
    h[7].bunkers = {atTee(225, 22, 7, 5), atTee(235, -22, 7, 5), atTee(310, -8, 6, 5), atGreen(-20, -8, 5, 5),
                    atGreen(0, 21, 8, 5)};

    h[8] = hole(4, 441, 330);
    h[8].fairwayWidth = 44;
    h[8].bunkers = {atTee(230, -23, 8, 5), atTee(236, 22, 8, 5),  atTee(330, 10, 6, 5),
                    atGreen(-21, 0, 6, 6), atGreen(-3, 21, 8, 5), atGreen(-3, -21, 8, 5)};
    return course;
}

// Mountain: steep slopes, holes that climb and fall, a lake in the valley and conifers all round.
CourseDesign pineRidge() {
    CourseDesign course;
    course.name = "pine_ridge";
    CourseStyle &style = course.style;
    style.seed = 303;
    style.corridor = 42;
    style.undulation = 2.6;
    style.wavelength = 200;
    style.mounds = 7.0;
    // Height gained per unit across the hole: 100 units, or 64.5 yards, across make 5 height
    // units.
    style.sideSlope = 0.05;
    style.fairwaySway = 6;
    style.rough = 0x3E6A2A;
    style.fairway = 0x4E8E34;
    style.green = 0x207A48;
    style.fringe = 0x3A8440;
    style.tee = 0x4C8A34;
    style.sand = 0xD8CCA8;
    style.water = 0x244E72;
    style.bank = 0x4E5E30;
    style.outer = 0x2E4A22;
    style.skyTop = 0x2A5AB4;
    style.skyBottom = 0xA8C8EE;
    style.background = 0x8CB4E2;
    style.woodsDark = 0x10301A;
    style.woodsLight = 0x2E5A34;
    style.horizon = Horizon::Mountains;
    // File and kind are independent: juniper.gif is listed as a Bush.
    style.trees = {{"fir.gif", TreeKind::Fir},
                   {"pine.gif", TreeKind::Pine},
                   {"birch.gif", TreeKind::Birch},
                   {"juniper.gif", TreeKind::Bush}};
    style.envSound = "ambient_mountain.wav";
    auto &h = course.holes;

    h[0] = hole(4, 352, 90);
    // The green lies 22 height units below the tee. Each hole of this course sets a climb, while
    // the other two courses leave it at 0.
    h[0].climb = -22;
    h[0].fairwayWidth = 30;
    h[0].bunkers = {atTee(210, -17, 10, 6), atGreen(-3, 21, 9, 5)};

    h[1] = hole(3, 178, 30);
    h[1].climb = -30;
    h[1].ponds = {atGreen(-34, 0, 14, 22)};
    h[1].bunkers = {atGreen(0, -21, 8, 5), atGreen(16, 8, 6, 5)};

    h[2] = hole(4, 318, 150, 190, 28);
    h[2].climb = 18;
    h[2].fairwayWidth = 28;
    h[2].bunkers = {atTee(200, -17, 9, 6), atGreen(-19, -7, 6, 6), atGreen(0, 21, 8, 5)};

    h[3] = hole(5, 478, 210, 250, -26);
    h[3].climb = -14;
    h[3].fairwayWidth = 32;
    h[3].ponds = {atTee(330, 14, 20, 11, 20)}; // the lay-up must stay left of it
    h[3].bunkers = {atTee(228, -19, 12, 6), atTee(395, 0, 4, 13), atGreen(-4, -21, 9, 5),
                    atGreen(-20, 8, 5, 6)};

    h[4] = hole(3, 142, 300);
    h[4].climb = 12;
    // Turned right round from the line of play, so the green falls back towards the tee, at 2.5
    // percent instead of the usual 2.
    h[4].greenFall = 180;
    h[4].greenSlope = 2.5;
    h[4].bunkers = {atGreen(-19, 0, 5, 9), atGreen(4, 21, 8, 5)};

    h[5] = hole(4, 396, 340, 230, 24);
    h[5].climb = -26;
    h[5].bunkers = {atTee(232, 19, 12, 6), atGreen(-2, -21, 9, 5), atGreen(-2, 21, 9, 5)};
    h[5].ponds = {atGreen(-40, -26, 16, 10)};

    h[6] = hole(4, 372, 60);
    h[6].climb = 20;
    h[6].bunkers = {atTee(215, -18, 11, 6), atTee(228, 18, 11, 6), atGreen(-19, 0, 5, 7)};

    h[7] = hole(3, 212, 120);
    h[7].climb = -34;
    h[7].greenLength = 30;
    // The near side is 14 - 14 = 0 yards from the line of play, so the water covers the right half
    // and just touches the direct line, from 67 to 23 yards short of the green's centre.
    h[7].ponds = {atGreen(-45, 14, 22, 14)};
    h[7].bunkers = {atGreen(0, -22, 8, 5), atGreen(18, 6, 6, 5)};

    // The two 240s are unrelated: the first is the heading in degrees, the second the yards to the
    // corner.
    h[8] = hole(4, 415, 240, 240, -18);
    h[8].climb = 14;
    h[8].bunkers = {atTee(236, 19, 12, 6), atGreen(-20, -8, 6, 6), atGreen(-2, 21, 9, 5)};
    return course;
}

} // namespace

// Builds the designs anew on each call and hands them over by value, so a caller may change its
// copy freely. Names and seeds differ from course to course; a new course needs its own folder
// name.
std::vector<CourseDesign> allCourses() {
    return {willowPark(), northLinks(), pineRidge()};
}

} // namespace quillet::content
