#include "BallFixture.h"
#include "GeneratedHole.h"

#include "game/BallConstants.h"
#include "scene/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace quillet;

std::filesystem::path scenes() {
    return std::filesystem::path(QUILLET_BINARY_DIR) / "resources" / "scenes";
}

std::u16string shadowFolder() {
    const std::string s = (scenes() / "golfball").string();
    return std::u16string(s.begin(), s.end());
}

// Steps until the shot is over: the ball rests, or lies in water for the page to deal with. A few
// more steps follow, as frames do: a ball resting on the cup's floor holes out at the next one.
int playOut(balltest::BallRig &rig) {
    int steps = 0;
    while (steps < 3000 && rig.owner.counted(u"rest") == 0 && rig.owner.counted(u"water") == 0) {
        rig.ball->stepBall(ballconst::kStep);
        ++steps;
    }
    for (int i = 0; i < 5; ++i)
        rig.ball->stepBall(ballconst::kStep);
    return steps;
}

float flatDistance(const Vec3 &a, const Vec3 &b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class GeneratedCourse : public ::testing::TestWithParam<const char *> {};

// Every hole of the course: a full drive from the tee comes to an end on whatever ground it meets,
// and a putt from 6 units holes out.
TEST_P(GeneratedCourse, DrivesAndPuttsOnEveryHoleEnd) {
    for (int number = 1; number <= 9; ++number) {
        SCOPED_TRACE(::testing::Message() << GetParam() << " hole " << number);
        generatedhole::Hole hole =
            generatedhole::load(scenes() / GetParam() / ("hole" + std::to_string(number) + ".3ds"));
        ASSERT_TRUE(hole.loaded);
        seedRandom(uint32_t(number));
        {
            balltest::BallRig rig(hole.grid, shadowFolder(), normalized(Vec3(0.3f, -1.0f, 0.2f)));
            rig.owner.tee = hole.tee;
            rig.owner.cup = hole.cup;
            rig.owner.windSpeed = 4;
            rig.owner.windHeading = 0.3f * float(number);
            rig.ball->placeBall(hole.tee);
            EXPECT_TRUE(rig.ball->isInTGround);
            rig.ball->launchBall(104.5f, 0.38f);
            EXPECT_LT(playOut(rig), 3000);
            // Only water takes a landing ball without a bounce.
            EXPECT_TRUE(rig.owner.counted(u"bounce") >= 1 || rig.owner.counted(u"water") >= 1);
            EXPECT_GT(flatDistance(rig.ball->location, hole.tee), 100.0f);
        }
        balltest::BallRig rig(hole.grid, shadowFolder(), Vec3(0.0f, -1.0f, 0.0f));
        rig.owner.cup = hole.cup;
        rig.owner.selectedClub = 3;
        rig.owner.selectedStroke = 4;
        // A spot on the green 6 units from the cup.
        Vec3 spot = hole.cup;
        for (int k = 0; k < 16; ++k) {
            const float a = float(k) * 0.3927f;
            spot = hole.cup + Vec3(6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a));
            if (rig.owner.groundAt(spot).kind == GroundKind::Green)
                break;
        }
        rig.ball->placeBall(spot);
        EXPECT_TRUE(rig.ball->isInGreen);
        rig.ball->launchBall(9.5f, 0.0f);
        rig.ball->stepBall(ballconst::kStep);
        EXPECT_LT(playOut(rig), 3000);
        // Straight at the cup at a speed that takes it a little past: it drops.
        EXPECT_TRUE(rig.owner.finished);
        EXPECT_EQ(rig.owner.counted(u"cup"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, GeneratedCourse,
                         ::testing::Values("willow_park", "pine_ridge", "north_links"));

} // namespace
