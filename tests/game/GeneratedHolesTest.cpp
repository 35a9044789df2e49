// Every hole the content generator builds, loaded as the game loads it: nothing to tell the user, the
// tee and the cup on their own ground, the ball on the tee, and the boundary where the woods are.
#include "HoleFixture.h"

#include "game/GameCanvas.h"
#include "scene/Group3D.h"
#include "scene/Mesh.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillet::testing {
namespace {

// The platform's message boxes of a load, each "[Caption] text" on a line of its own.
std::vector<std::string> boxLines(const std::string &captured) {
    std::vector<std::string> lines;
    std::istringstream in(captured);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("["))
            lines.push_back(line);
    return lines;
}

std::string groundName(GameCanvas &page, const Vec3 &point) {
    const GroundHit hit = page.hole.ground.at(point);
    return hit.object ? platform::toUtf8(hit.object->name) : "none";
}

class GeneratedHoles : public HoleTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GeneratedHoles, EveryHoleLoadsPlayable) {
    const std::string course = GetParam();
    addCourse(course);
    // The ambient sounds are content of their own; until they are built, a missing one is the only
    // box a hole may show.
    const std::string sound = course == "north_links"  ? "ambient_links.wav"
                              : course == "pine_ridge" ? "ambient_mountain.wav"
                                                       : "ambient_park.wav";
    const bool soundBuilt = fs::exists(builtResources() / "sounds" / sound);
    for (int hole = 1; hole <= 9; ++hole) {
        SCOPED_TRACE(course + " hole " + std::to_string(hole));
        messages.clear();
        ASSERT_EQ(load(course, hole), HoleLoadResult::Loaded);
        EXPECT_EQ(told(), std::vector<std::string>{});
        for (const std::string &box : boxLines(boxes))
            EXPECT_TRUE(!soundBuilt && box.find(sound) != std::string::npos) << box;
        HoleState &h = page->hole;
        EXPECT_TRUE(page->holeLoaded);
        EXPECT_EQ(groundName(*page, h.tee), "tground");
        EXPECT_EQ(groundName(*page, h.cup), "green");
        EXPECT_EQ(getTranslation(page->parts.ball->matrix), h.tee);
        for (const Player &player : page->players)
            EXPECT_EQ(player.location, h.tee);
        ASSERT_TRUE(h.boundary);
        EXPECT_TRUE(h.boundary->inBounds(h.tee));
        EXPECT_TRUE(h.boundary->inBounds(h.cup));
        EXPECT_GT(h.trees.size(), 10u);
        for (const PlantedTree &tree : h.trees)
            EXPECT_FALSE(h.boundary->beyondWoods(getTranslation(tree.node->matrix)))
                << "tree " << tree.ringPoint;
        // Straight out from each stretch of the wall, away from the inner ring.
        ASSERT_GE(h.woods.line.size(), 3u);
        for (size_t i = 1; i + 1 < h.woods.line.size(); ++i) {
            Vec3 inwards = h.woods.inner[i] - h.woods.line[i];
            inwards.y = 0.0f;
            ASSERT_GT(length(inwards), 1.0f) << "ring point " << i;
            const Vec3 outside = h.woods.line[i] - normalized(inwards) * 30.0f;
            EXPECT_FALSE(h.boundary->inBounds(outside)) << "ring point " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, GeneratedHoles, ::testing::ValuesIn(kCourses));

} // namespace
} // namespace quillet::testing
