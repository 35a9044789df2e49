/*
 * Drives one ball over made-up ground in fixed steps and checks where it goes, how fast, and what
 * it asks of the page. Each rig joins a piece-built collision grid to a ball, a scene and a
 * recording owner. A test either sets the ball's state by hand with launchAt or goes through
 * placeBall and launchBall, then calls stepBall and reads the ball's fields and the owner's
 * counters. launchAt leaves heightAboveGround alone, so tests whose result depends on the previous
 * height set it themselves. Where chance plays a part, the generator is seeded first.
 */
#include "BallFixture.h"

#include "game/BallConstants.h"
#include "scene/Chip3D.h"
#include "scene/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quillet;
using namespace balltest;
using ballconst::kStep;

// Short name for the radius, since resting heights and cup distances below are given in radii. At
// 0.5 units, a height of 0.9 radii is 0.45 units.
constexpr float kR = kBallRadius;
// What one step of flight adds to a falling ball's speed.
constexpr float kFallStep = ballconst::kGravity * kStep;

// Widens the path one byte at a time, which gives the right text only while the build folder's
// path is plain ASCII.
std::u16string shadowFolder() {
    const std::string s = std::string(QUILLET_BINARY_DIR) + "/resources/scenes/golfball";
    return std::u16string(s.begin(), s.end());
}

// A ball over the given pieces of ground.
struct Rig : Ground, BallRig {
    // The order of the bases matters: Ground must have built its grid before BallRig takes a
    // reference to it, and it is destroyed after BallRig, so the owner's view of the grid stays
    // valid for the ball's whole life.
    explicit Rig(std::vector<Piece> pieces, Vec3 light = Vec3(0.0f, -1.0f, 0.0f))
        : Ground(std::move(pieces)), BallRig(Ground::grid, shadowFolder(), light) {}
};

// The ball's own forward axis is +z, so turning that axis by its orientation gives the aim in the
// world. On a slope the result tilts with the ground; callers that want the compass direction
// clear y and normalize again.
Vec3 headingOf(const Ball &ball) {
    return transformVector(ball.orientation(), Vec3(0.0f, 0.0f, 1.0f));
}

// A ball meeting the ground in one step: what it does depends on the ground, the stop factor and the
// speed it arrives with.
struct Landing {
    // Shown by SCOPED_TRACE, so a failure names its row.
    const char *what;
    // Becomes the mesh's name in the hole model, and that name decides which kind of ground the
    // ball meets.
    const char16_t *kind;
    // The owner's stopFactor: 1 for an ordinary stroke, 5 in the rows after a Flop. It multiplies
    // the rolling friction and also lowers the speed from which a landing bounces.
    float stopFactor;
    Vec3 velocity;     // at the start of the step
    float startHeight; // above the ground, at the start of the step
    // Expected count of the "bounce" sound, 1 or 0. A row that does not bounce must start rolling
    // instead.
    bool bounces;
    Vec3 after; // velocity after the step
};

// Runs each row through exactly one step on flat ground at height 0. With stop factor 1, 40 still
// rolls and 50 bounces; with factor 5, 7 rolls and 9 bounces, so the limit moves with the factor.
TEST(BallStep, LandingBouncesOrRollsByGroundStopFactorAndSpeed) {
    // Speed lost to friction in one step. With a step of 0.0625 s these are 0.75 for the fairway,
    // 3.125 for sand and 1.875 for the other ground used here.
    const float fairwayRoll = 12.0f * kStep, bunkerRoll = 50.0f * kStep, otherRoll = 30.0f * kStep;
    // Start heights are chosen so that one step reaches the ground: 50 units/s covers 3.125 units
    // from a height of 3.0, and 7 covers 0.4375 from 0.5. The bouncing rows include the step's
    // gravity in the speed they scale; the rolling rows expect the starting speed less friction,
    // without it.
    const Landing cases[] = {
        {"fast drop on the fairway keeps 15 per cent", u"fairway", 1.0f, Vec3(0, -50, 0), 3.0f, true,
         Vec3(0, 0.15f * (50 + kFallStep), 0)},
        {"fast drop in sand keeps 1 per cent", u"bunker", 1.0f, Vec3(0, -50, 0), 3.0f, true,
         Vec3(0, 0.01f * (50 + kFallStep), 0)},
        {"a drop at 40 does not bounce", u"fairway", 1.0f, Vec3(0, -40, 0), 2.4f, false,
         Vec3(0, 0, 40 - fairwayRoll)},
        {"after a Flop 9 bounces", u"fairway", 5.0f, Vec3(0, -9, 0), 0.6f, true,
         Vec3(0, 0.15f * (9 + kFallStep), 0)},
        {"after a Flop 7 rolls with five times the friction", u"fairway", 5.0f, Vec3(0, -7, 0), 0.5f, false,
         Vec3(0, 0, 7 - 5 * fairwayRoll)},
        {"without a Flop 7 rolls with the fairway's friction", u"fairway", 1.0f, Vec3(0, -7, 0), 0.5f, false,
         Vec3(0, 0, 7 - fairwayRoll)},
        {"a slow landing in sand rolls with sand's friction", u"bunker", 1.0f, Vec3(0, -20, 0), 1.3f, false,
         Vec3(0, 0, 20 - bunkerRoll)},
        {"water never bounces", u"water", 1.0f, Vec3(0, -60, 0), 3.8f, false, Vec3(0, 0, 60 - otherRoll)},
        // Moving up through the ground: the reversed velocity points away from the normal.
        {"rising through the ground is mirrored", u"fairway", 1.0f, Vec3(0, 50, 0), -3.5f, true,
         Vec3(0, -0.15f * (50 - kFallStep), 0)},
    };
    for (const Landing &c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig({{c.kind}});
        rig.owner.stop = c.stopFactor;
        rig.launchAt(Vec3(20.0f, c.startHeight, 30.0f), c.velocity, true);
        // launchAt does not set this, and the ball would otherwise start the step with a height
        // that belongs to no earlier position.
        rig.ball->heightAboveGround = c.startHeight;
        rig.ball->stepBall(kStep);
        const Vec3 v = rig.ball->velocity;
        // The velocity is purely vertical, so it has no horizontal direction to roll along.
        // Dividing by that zero length would show up here as NaN, apart from the plain mismatches
        // below.
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_EQ(rig.owner.counted(u"bounce"), c.bounces ? 1 : 0);
        // Holds for the bouncing rows too: the step that meets the ground clears the flag whatever
        // the outcome.
        EXPECT_FALSE(rig.ball->isInTheAir);
        // A vertical drop rolls along the ball's heading, +z for a ball never placed.
        EXPECT_NEAR(v.x, c.after.x, 1e-3f);
        EXPECT_NEAR(v.y, c.after.y, 1e-3f);
        EXPECT_NEAR(v.z, c.after.z, 1e-3f);
        // The water takes over once the ball lies on it, at the next step.
        EXPECT_EQ(rig.owner.counted(u"water"), 0);
        if (std::u16string(c.kind) == u"water") {
            rig.ball->stepBall(kStep);
            EXPECT_EQ(rig.owner.counted(u"water"), 1);
        }
    }
}

TEST(BallStep, RestsAtNineTenthsOfARadiusAndHalfARadiusLowerInSand) {
    for (const char16_t *kind : {u"fairway", u"bunker"}) {
        // Raising the ground to 2 keeps the world height apart from the height above ground: the
        // ball must end at y = 2.45 on the fairway and 2.2 in sand, with heights of 0.45 and 0.2.
        Rig rig({{kind, -kSpan, kSpan, 2.0f}});
        rig.launchAt(Vec3(0.0f, 2.0f + 0.6f, 50.0f), Vec3(0, 0, 10.0f), false);
        rig.ball->stepBall(kStep);
        const float expected = std::u16string(kind) == u"bunker" ? 0.4f * kR : 0.9f * kR;
        EXPECT_NEAR(rig.ball->location.y, 2.0f + expected, 1e-4f);
        EXPECT_NEAR(rig.ball->heightAboveGround, expected, 1e-4f);
    }
}

// A ball whose friction takes its whole speed in one step must still end the shot.
TEST(BallStep, ARollThatStopsOnFlatGroundEndsTheTurn) {
    struct Case {
        const char16_t *kind;
        float stopFactor;
        float speed;
    } cases[] = {
        {u"bunker", 1.0f, 3.0f},  // friction 3.125 a step
        {u"fairway", 5.0f, 3.5f}, // a Flop's 3.75
        {u"green", 1.0f, 1.5f},   // below the rest speed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed);
        Rig rig({{c.kind}});
        rig.owner.stop = c.stopFactor;
        rig.launchAt(Vec3(10.0f, 0.9f * kR, 10.0f), Vec3(0, 0, c.speed), false);
        // One step is enough to stop the ball. The further ones check that a resting ball does not
        // report its rest or its message again.
        for (int i = 0; i < 5; ++i)
            rig.ball->stepBall(kStep);
        EXPECT_TRUE(rig.ball->isStill);
        EXPECT_EQ(rig.owner.counted(u"rest"), 1);
        ASSERT_EQ(rig.owner.messages.size(), 1u);
        EXPECT_EQ(rig.owner.messages[0].tag, u"BALL_TRAVELLED");
        // The fake owner reports 100 units travelled whatever the real roll, and a unit counts as
        // 0.645 yards, hence 64.5.
        EXPECT_EQ(rig.owner.messages[0].text, u"Ball travelled 64.5 yards");
    }
}

// Calls ballStopped directly, with the distance supplied by the owner. The first row is picked for
// rounding: 387.59 units are 249.996 yards, printed as 250.0 but still not above 250, so the
// choice of message must use the unrounded value.
TEST(BallStep, BallStoppedSaysNiceShotAboveTwoHundredFiftyYardsAndNothingForAFinishedPlayer) {
    struct Case {
        float units;
        bool finished;
        const char16_t *text; // none: no message
        int cheers;
    } cases[] = {
        {387.59f, false, u"Ball travelled 250.0 yards", 0}, // 249.996 yards
        {400.0f, false, u"258.0 yards!!\nWow! Nice Shot!", 1},
        {400.0f, true, nullptr, 0},
    };
    for (const Case &c : cases) {
        Rig rig({{u"fairway"}});
        rig.owner.travelled = c.units;
        rig.owner.finished = c.finished;
        rig.ball->ballStopped();
        // The page hears that the ball is at rest even for a finished player; only the message,
        // the cheer and the expression are held back.
        EXPECT_EQ(rig.owner.counted(u"rest"), 1);
        EXPECT_EQ(rig.owner.counted(u"cheering"), c.cheers);
        EXPECT_EQ(rig.owner.expressions, c.cheers ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        if (!c.text) {
            EXPECT_TRUE(rig.owner.messages.empty());
            continue;
        }
        ASSERT_EQ(rig.owner.messages.size(), 1u);
        EXPECT_EQ(rig.owner.messages[0].text, c.text);
    }
}

// The reach of the cup grows with the ball's speed. The rows bracket the limit on both sides:
// between 1.11 and 1.13 radii at speed 1, 2.28 and 2.30 at speed 5, and 3.35 and 3.36 at speed 8.
TEST(BallCup, SlowBallsAreCapturedCloserThanFastOnes) {
    struct Case {
        float speed;
        float offset; // radii from the cup's centre, horizontally
        bool captured;
    } cases[] = {
        {1.0f, 1.11f, true},  {1.0f, 1.13f, false}, {8.0f, 3.35f, true},
        {8.0f, 3.36f, false}, {5.0f, 2.28f, true},  {5.0f, 2.30f, false}, // 2.5 radii less the height
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " at " << c.offset);
        Rig rig({{u"green"}});
        rig.owner.cup = Vec3(3.0f, 0.0f, 4.0f);
        // The offset runs along (0.6, 0.8), a direction of length 1, so the horizontal distance is
        // exactly offset times radius: 1.11 gives 0.333 in x and 0.444 in z, together 0.555 units.
        rig.launchAt(Vec3(3.0f + 0.6f * c.offset * kR, 0.45f, 4.0f + 0.8f * c.offset * kR), Vec3(), false);
        // The capture goes by this stored speed, not by the velocity, which is zero here. stepBall
        // is left out so that the ball stays at the chosen distance.
        rig.ball->speed = c.speed;
        rig.ball->updateLie(GroundKind::Green);
        EXPECT_EQ(rig.ball->isInTheCup, c.captured);
    }
}

// The ball is right over the cup at speed 1, well inside the limit for that speed, so only the
// flags can prevent the capture. They are tried one at a time: first in the air, then on the
// ground but still.
TEST(BallCup, AFlyingOrStillBallIsNeverCaptured) {
    Rig rig({{u"green"}});
    rig.launchAt(Vec3(0.0f, 0.45f, 0.0f), Vec3(), true);
    rig.ball->speed = 1.0f;
    rig.ball->updateLie(GroundKind::Green);
    EXPECT_FALSE(rig.ball->isInTheCup);
    rig.ball->isInTheAir = false;
    rig.ball->isStill = true;
    rig.ball->updateLie(GroundKind::Green);
    EXPECT_FALSE(rig.ball->isInTheCup);
}

TEST(BallCup, AFastPuttLipsOutAndASlowerOneDrops) {
    struct Case {
        float speed;
        int32_t club;
        bool holed;
    } cases[] = {
        {16.0f, 3, false}, // putter, above 15: out again
        {15.0f, 3, true},
        {16.0f, 2, true}, // the wedge's full stroke never lips out
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " club " << c.club);
        // Fixes the chance in how a ball lips out, so the checks on its new line and speed see the
        // same values on each run.
        seedRandom(5);
        Rig rig({{u"green"}});
        rig.owner.selectedClub = c.club;
        // One step brings it onto the cup's centre.
        rig.launchAt(Vec3(0.0f, 0.9f * kR, -c.speed * kStep), Vec3(0, 0, c.speed), false);
        rig.ball->stepBall(kStep);
        EXPECT_EQ(rig.ball->isInTheCup, c.holed);
        if (!c.holed) {
            // Out again, turned off its line and slowed to 30 to 60 per cent (or 1).
            const Vec3 v = rig.ball->velocity;
            EXPECT_FALSE(rig.owner.finished);
            // The ball came in with no x speed at all, so any x speed now shows that it was
            // turned.
            EXPECT_GT(std::fabs(v.x), 1e-3f);
            // For the putt at 16 the upper bound is 9.6. The lower bound below leaves room for the
            // floor of 1.
            EXPECT_LE(length(v), 0.6f * c.speed + 1e-3f);
            EXPECT_GT(length(v), 0.5f);
            continue;
        }
        // A captured ball loses its whole speed in the same step; what follows is a fall into the
        // cup, not a roll.
        EXPECT_EQ(rig.ball->velocity, Vec3());
        // 40 steps are 2.5 seconds, enough for the ball to sink, settle on the cup's floor and be
        // holed out.
        for (int i = 0; i < 40; ++i)
            rig.ball->stepBall(kStep);
        EXPECT_TRUE(rig.owner.finished);
        EXPECT_EQ(rig.owner.counted(u"cup"), 1);
        // It comes to rest on the cup's floor, then holes out there and rests again.
        EXPECT_GE(rig.owner.counted(u"rest"), 1);
        EXPECT_TRUE(rig.ball->isStill);
        // Compared exactly: the ball must go down on the cup's own axis, with no sideways
        // remainder from the putt.
        EXPECT_EQ(rig.ball->location.x, 0.0f);
        EXPECT_EQ(rig.ball->location.z, 0.0f);
        EXPECT_LT(rig.ball->location.y, -3.0f * kR);
        EXPECT_GE(rig.owner.counted(u"cupCamera"), 1);
        EXPECT_TRUE(rig.owner.messages.empty()); // the hole's result is announced instead
    }
}

// The expected drift is 0.12 times wind times height, with the height capped at 25: wind 4 at 20
// gives 9.6, and at both 25 and 60 gives 12. A ball on the ground gets none.
TEST(BallStep, WindDriftsAFlyingBallByItsHeightUpToTwentyFiveUnits) {
    struct Case {
        int32_t wind;
        float height; // above the ground at the previous step
        bool flying;
        float drift; // units per second
    } cases[] = {
        {0, 30.0f, true, 0.0f}, {4, 25.0f, true, 12.0f}, {4, 20.0f, true, 9.6f},
        {4, 10.0f, true, 4.8f}, {4, 60.0f, true, 12.0f}, {4, 0.5f, false, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wind << " mph at " << c.height);
        Rig rig({{u"fairway"}});
        rig.owner.windSpeed = c.wind;
        // A quarter turn points the wind along +x. The ball has no x speed of its own, so its x
        // position after the step is the drift alone: 12 units/s gives 0.75.
        rig.owner.windHeading = 0.5f * kPi;
        const float y = c.flying ? 80.0f : 0.9f * kR;
        rig.launchAt(Vec3(0.0f, y, 0.0f), c.flying ? Vec3(0, 30, 0) : Vec3(0, 0, 30), c.flying);
        // Differs on purpose from the real height of 80: the drift must come from the height
        // stored by the previous step, not from the new position.
        rig.ball->heightAboveGround = c.height;
        rig.ball->stepBall(kStep);
        EXPECT_NEAR(rig.ball->windDrift, c.drift, 1e-4f);
        EXPECT_NEAR(rig.ball->location.x, c.drift * kStep, 1e-4f);
    }
}

// The ball is raised only if the tee is shown and the spot lies within 0.01 units of it
// horizontally; the rows at 0.0099 and 0.0101 sit on either side of that limit.
TEST(BallPlace, OnTheTeeSpotTheBallSitsOnTheTee) {
    struct Case {
        float dx;
        bool shown;
        bool raised;
    } cases[] = {
        {0.0f, true, true},
        {0.0099f, true, true},
        {0.0101f, true, false},
        {0.0f, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx);
        Rig rig({{u"tground", -kSpan, kSpan, 1.5f}});
        rig.owner.teeVisible = c.shown;
        // The 7 units of extra height must not count: placeBall takes the height from the ground,
        // here 1.5 + 0.5, plus 0.3 on the tee, so 2.3. A placed ball sits a full radius up, a
        // rolling one only 0.9.
        rig.ball->placeBall(rig.owner.tee + Vec3(c.dx, 7.0f, 0.0f));
        EXPECT_FLOAT_EQ(rig.ball->location.y, 1.5f + kR + (c.raised ? rig.owner.teeRaise : 0.0f));
        EXPECT_EQ(rig.ball->previousPosition, rig.ball->location);
        EXPECT_TRUE(rig.ball->isInTGround);
        EXPECT_EQ(rig.owner.counted(u"placed"), 1);
        EXPECT_EQ(rig.owner.counted(u"aimCamera"), 1);
    }
}

TEST(BallPlace, AimsAtTheCupAlongTheSlopeAndKeepsItsHeadingOnTheCup) {
    const float slope = 0.25f;
    Rig rig({{u"green", -kSpan, kSpan, 0.0f, slope}});
    rig.owner.cup = Vec3(0.0f, 0.0f, 0.0f);
    // The cup is at the origin, 50 units away on the flat, so the aim must be (-30, -40) / 50 =
    // (-0.6, -0.8) in x and z. The ground here is at 0.25 * 40 = 10, and the ball's centre at
    // 10.5.
    rig.ball->placeBall(Vec3(30.0f, 0.0f, 40.0f));
    Vec3 up = transformVector(rig.ball->orientation(), Vec3(0, 1, 0));
    // The ground is y = slope * z, so its upward normal leans towards -z.
    const Vec3 normal = normalized(Vec3(0.0f, 1.0f, -slope));
    // Rotations take their sines from the table, good to about a thousandth.
    EXPECT_TRUE(nearlyEqual(up, normal, 3e-3f));
    EXPECT_TRUE(nearlyEqual(rig.ball->groundNormal, normal, 1e-4f));
    const Vec3 towardsCup(-0.6f, 0.0f, -0.8f);
    Vec3 flat = headingOf(*rig.ball);
    flat.y = 0.0f;
    EXPECT_GT(dot(normalized(flat), towardsCup), 0.999f);
    EXPECT_NEAR(rig.ball->location.y, slope * 40.0f + kR, 1e-3f);

    // Exactly on the cup there is no direction to aim in, so the ball must keep the heading from
    // the placement before.
    rig.ball->placeBall(Vec3(0.0f, 0.0f, 0.0f));
    Vec3 kept = headingOf(*rig.ball);
    kept.y = 0.0f;
    EXPECT_GT(dot(normalized(kept), towardsCup), 0.999f);
    // The drawn group has to move with the ball, or the picture and the physics would part.
    EXPECT_EQ(getTranslation(rig.group->matrix), rig.ball->location);
}

TEST(BallLaunch, StrikesAlongTheHeadingAndUpOnlyWhenStillAndOutOfTheCup) {
    Rig rig({{u"fairway"}});
    rig.ball->placeBall(Vec3(0.0f, 0.0f, -100.0f)); // the cup is straight ahead, along +z
    rig.ball->launchBall(100.0f, 0.3f);
    // Strength 100 at an elevation of 0.3 rad splits into about 29.6 upwards and 95.5 along the
    // heading, with nothing sideways.
    EXPECT_NEAR(rig.ball->velocity.x, 0.0f, 1e-3f);
    // Rotations take their sines from the table, good to about a thousandth.
    EXPECT_NEAR(rig.ball->velocity.y, 100.0f * std::sin(0.3f), 0.2f);
    EXPECT_NEAR(rig.ball->velocity.z, 100.0f * std::cos(0.3f), 0.2f);
    EXPECT_FALSE(rig.ball->isOnTee);
    EXPECT_FALSE(rig.ball->arrowObject()->visible);
    EXPECT_EQ(rig.owner.counted(u"launched"), 1);

    rig.ball->stepBall(kStep); // moving now: a second strike is refused
    const Vec3 moving = rig.ball->velocity;
    rig.ball->launchBall(10.0f, 0.0f);
    EXPECT_EQ(rig.ball->velocity, moving);
    EXPECT_EQ(rig.owner.counted(u"launched"), 1);
}

// A drive from the tee over flat fairway, with wind: the whole path, step by step.
std::vector<Vec3> drive(int *bounces, int *steps, bool *flew) {
    // Seeding inside the function, along with a fresh rig, is what lets two calls be compared step
    // by step.
    seedRandom(1234);
    Rig rig({{u"fairway"}}, Vec3(0.5f, -1.0f, 0.3f));
    rig.owner.windSpeed = 3;
    rig.owner.windHeading = 0.7f;
    rig.ball->placeBall(rig.owner.tee);
    rig.ball->launchBall(104.5f, 0.38f);
    std::vector<Vec3> path;
    *flew = false;
    // The strike leaves the ball still until its first step finds it moving.
    for (*steps = 0; *steps < 2000 && (*steps == 0 || !rig.ball->isStill); ++*steps) {
        rig.ball->stepBall(kStep);
        *flew = *flew || rig.ball->isInTheAir;
        // One entry per step, so the path's length is also the number of steps, and its last entry
        // is the resting place.
        path.push_back(rig.ball->location);
    }
    *bounces = rig.owner.counted(u"bounce");
    EXPECT_EQ(rig.owner.counted(u"rest"), 1);
    EXPECT_EQ(rig.owner.messages.size(), 1u);
    return path;
}

TEST(BallDrive, ASeededDriveFliesBouncesRollsAndStopsTheSameWayEveryRun) {
    int bounces = 0, steps = 0;
    bool flew = false;
    const std::vector<Vec3> first = drive(&bounces, &steps, &flew);
    EXPECT_TRUE(flew);
    EXPECT_GE(bounces, 1);
    EXPECT_LT(steps, 2000);
    const Vec3 tee(0.0f, 0.0f, -150.0f);
    // The path is never empty: the loop in drive runs its first step unconditionally.
    const Vec3 rest = first.back();
    EXPECT_GT(std::hypot(rest.x - tee.x, rest.z - tee.z), 150.0f);
    EXPECT_NEAR(rest.y, 0.9f * kR, 1e-4f);
    int againBounces = 0, againSteps = 0;
    bool againFlew = false;
    const std::vector<Vec3> second = drive(&againBounces, &againSteps, &againFlew);
    // Exact comparison of every position, without tolerance. Paths of different length fail as
    // well, which is why the step counts need no check of their own.
    EXPECT_EQ(first, second);
    EXPECT_EQ(bounces, againBounces);
}

// Flies level enough to stay high for seven steps, long enough to fill the trail's 36 elements and
// see the oldest ones expire.
TEST(BallShadowAndTrail, ShadowFadesInWithHeightAndTrailElementsFadeOutWithAge) {
    const Vec3 light = normalized(Vec3(0.6f, -0.8f, 0.0f));
    Rig rig({{u"fairway", -kSpan, kSpan, 1.0f}}, light);
    rig.launchAt(Vec3(0.0f, 30.0f, 0.0f), Vec3(0, 0, 100.0f), true);
    rig.ball->heightAboveGround = 29.0f;

    // A reference to the ball's own elements, so the checks after each step see their current
    // state.
    const auto &trail = rig.ball->trail().elements();
    std::vector<Vec3> previous;
    for (int step = 1; step <= 7; ++step) {
        const Vec3 before = rig.ball->location;
        rig.ball->stepBall(kStep);
        const float h = rig.ball->heightAboveGround;
        // Above 8.5 units, height times 30 passes 255, so this loop only sees the shadow at its
        // upper limit. The next test covers the range below it.
        ASSERT_GT(h, 8.5f);
        // The shadow lies on the ground, pushed along the light, darker as the ball comes down.
        const Chip3D &shadow = rig.ball->shadow().sprite();
        const Vec3 at = getTranslation(shadow.matrix);
        // The shift is the light's x part times the height: at 29 units it would be 17.4. It is
        // not stretched for the light's slant.
        EXPECT_NEAR(at.x, rig.ball->location.x + light.x * h, 1e-3f);
        EXPECT_NEAR(at.y, 1.0f, 1e-4f);
        EXPECT_TRUE(shadow.visible);
        EXPECT_EQ(rig.ball->shadow().material().transparency, std::min(int32_t(h * 30.0f), 255));
        // Six elements a step (speed 100), the first at the ball, the rest back along the step.
        if (step <= 6) {
            const size_t first = size_t(step - 1) * 6;
            EXPECT_EQ(getTranslation(trail[first].sprite->matrix), rig.ball->location);
            // Element 3 of 6 lies three sixths of the way back, halfway between this step's
            // position and the last one.
            const Vec3 back = getTranslation(trail[first + 3].sprite->matrix);
            EXPECT_NEAR(back.z, (rig.ball->location.z + before.z) * 0.5f, 1e-3f);
        }
    }
    // Seven steps: the first six elements have lived 0.4375 s and gone; all 36 were in use, so none
    // was dropped in the seventh step.
    for (size_t i = 0; i < trail.size(); ++i) {
        SCOPED_TRACE(i);
        const bool gone = i < 6;
        EXPECT_EQ(trail[i].sprite->visible, !gone);
        if (gone)
            continue;
        const int32_t batch = int32_t(i / 6); // dropped in step batch + 1
        // An element ages in the very step that drops it, so batch 0 is 7 steps old and past its
        // 0.4 s. Batch 1 is 0.375 s old with transparency 206, and batch 5 is 0.125 s old with 68.
        const float age = float(7 - batch) * kStep;
        EXPECT_FLOAT_EQ(trail[i].age, age);
        EXPECT_EQ(trail[i].material->transparency, int32_t(age / 0.4f * 220.0f));
    }
    // The first six elements were freed in the seventh step only after its own drop had found none
    // free, so the eighth step is the first that can use them again.
    rig.ball->stepBall(kStep);
    EXPECT_TRUE(trail[0].sprite->visible); // free again, so reused first
    EXPECT_FLOAT_EQ(trail[0].age, kStep);
}

// Starts 3 units above a slope that rises ahead of it, so the height shrinks during the step and
// height times 30 stays below 90, far from the limit of 255.
TEST(BallShadowAndTrail, TheShadowIsLowAndCloseForALowBallAndTiltsWithTheSlope) {
    const float slope = 0.5f;
    Rig rig({{u"rough", -kSpan, kSpan, 0.0f, slope}});
    rig.launchAt(Vec3(5.0f, 20.0f * slope + 3.0f, 20.0f), Vec3(0, -1, 8.0f), true);
    rig.ball->heightAboveGround = 3.0f;
    rig.ball->stepBall(kStep);
    const float h = rig.ball->heightAboveGround;
    EXPECT_EQ(rig.ball->shadow().material().transparency, int32_t(h * 30.0f));
    const Vec3 up = transformVector(rig.ball->shadow().sprite().matrix, Vec3(0, 1, 0));
    EXPECT_TRUE(nearlyEqual(up, normalized(Vec3(0.0f, 1.0f, -slope)), 1e-3f));
}

TEST(BallStep, ARollAcrossASlopeTurnsDownhillAndStaysOnTheSurface) {
    const float slope = 0.2f;
    Rig rig({{u"fairway", -kSpan, kSpan, 0.0f, slope}});
    // The cup is at the origin, so placing the ball here aims it straight downhill, towards -z;
    // the quarter turn that follows leaves it no downhill speed to start with.
    rig.ball->placeBall(Vec3(0.0f, 0.0f, 50.0f));
    rig.ball->turnAim(true, 0.5f * kPi); // now across the slope
    // Clears the still flag that placeBall left set. The velocity follows separately because it is
    // taken from the heading, which already lies along the slope.
    rig.launchAt(rig.ball->location, Vec3(), false);
    rig.ball->velocity = headingOf(*rig.ball) * 20.0f;
    for (int i = 0; i < 3; ++i)
        rig.ball->stepBall(kStep);
    const Vec3 v = rig.ball->velocity;
    const Vec3 n = normalized(Vec3(0.0f, 1.0f, -slope));
    EXPECT_LT(v.z, -0.05f);              // downhill
    EXPECT_NEAR(dot(v, n), 0.0f, 1e-3f); // along the ground
    // The 0.9 radii are measured straight up from the ground below the centre, not along the
    // slope's normal.
    EXPECT_NEAR(rig.ball->location.y, slope * rig.ball->location.z + 0.9f * kR, 1e-3f);
}

TEST(BallStep, AStillBallOnlyKeepsItsShadowTrailAndBoundsCurrent) {
    Rig rig({{u"fairway", -50.0f, 50.0f}});
    rig.ball->placeBall(Vec3(10.0f, 0.0f, 10.0f));
    const Vec3 rest = rig.ball->location;
    rig.ball->stepBall(kStep);
    EXPECT_EQ(rig.ball->location, rest);
    // A still ball keeps the full radius from its placement; it does not settle to the 0.9 radii
    // of a rolling one.
    EXPECT_EQ(rig.ball->heightAboveGround, kR);
    EXPECT_FALSE(rig.ball->isOutOfBoundary);
    // The only piece of ground ends at x = 50, so there is nothing below this point. Moving the
    // ball by hand shows that the bounds are looked up again even while it is still.
    rig.ball->location = Vec3(80.0f, 0.0f, 0.0f);
    rig.ball->stepBall(kStep);
    EXPECT_TRUE(rig.ball->isOutOfBoundary);
    EXPECT_EQ(rig.owner.counted(u"rest"), 0);
}

TEST(BallStep, AFlightOverWaterIsNotAHazardButRestingOnTheBankIs) {
    // The two pieces meet at x = 0: the flight stays over the water at x = -20, and the roll
    // starts on the bank at x = 20.
    Rig rig({{u"water", -kSpan, 0.0f}, {u"waterbank", 0.0f, kSpan}});
    rig.launchAt(Vec3(-20.0f, 30.0f, 0.0f), Vec3(0, 0, 10.0f), true);
    rig.ball->heightAboveGround = 30.0f;
    rig.ball->stepBall(kStep);
    EXPECT_FALSE(rig.ball->isInWater);
    EXPECT_EQ(rig.owner.counted(u"water"), 0);
    rig.launchAt(Vec3(20.0f, 0.9f * kR, 0.0f), Vec3(0, 0, 1.0f), false);
    rig.ball->stepBall(kStep);
    EXPECT_TRUE(rig.ball->isOnWaterBank);
    EXPECT_EQ(rig.owner.counted(u"water"), 1);
    EXPECT_TRUE(rig.owner.messages.empty()); // no distance message from the bank
}

TEST(BallCreate, BallNormalsPointInwardAndTheArrowIsSeeThrough) {
    Rig rig({{u"fairway"}});
    const Mesh &ball = *rig.ball->ballObject();
    for (const Vertex &v : ball.vertices) {
        // Each corner lies one radius from the centre, so its position divided by the radius is
        // the outward normal; the minus signs turn it inward.
        const float scale = 1.0f / kR;
        EXPECT_NEAR(float(v.nx), -float(v.x) * scale, 2.0f);
        EXPECT_NEAR(float(v.ny), -float(v.y) * scale, 2.0f);
        EXPECT_NEAR(float(v.nz), -float(v.z) * scale, 2.0f);
    }
    const Material &arrow = *rig.ball->arrowObject()->material;
    EXPECT_EQ(arrow.detailLevel, 2);
    EXPECT_EQ(arrow.transparency, 150);
    EXPECT_TRUE(rig.ball->isStill && rig.ball->isOnTee && !rig.ball->isInTheAir && !rig.ball->isInTheCup);
    EXPECT_EQ(rig.ball->gravity, 0.98f);
    EXPECT_EQ(rig.ball->radius, kR);
    size_t trails = 0;
    for (const auto &node : rig.scene->nodeList())
        trails += node->name == u"trail";
    // The trail's sprites join the scene when the ball is made, not as they are dropped: six for
    // each of six steps.
    EXPECT_EQ(trails, 36u);
    EXPECT_NE(rig.scene->findNode(u"shadow"), nullptr);
    EXPECT_NE(rig.ball->shadow().material().alpha(), nullptr); // the shadow picture was found
}

} // namespace
