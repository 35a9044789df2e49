// The one ground query of a hole: the kind of ground by the object's exact name, and nothing below a
// point reads as height 0 facing up.
#include "game/HoleGround.h"
#include "scene/CollisionGrid.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(HoleGround, KindsOfGroundGoByTheObjectsExactName) {
    const struct {
        const char16_t *name;
        GroundKind kind;
    } cases[] = {
        {u"rough", GroundKind::Rough},         {u"fairway", GroundKind::Fairway},
        {u"green", GroundKind::Green},         {u"tground", GroundKind::TeeingGround},
        {u"bunker", GroundKind::Bunker},       {u"water", GroundKind::Water},
        {u"waterbank", GroundKind::WaterBank}, {u"Water", GroundKind::Other},
        {u"green ", GroundKind::Other},        {u"", GroundKind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groundKindOf(c.name), c.kind);
}

TEST(HoleGround, NothingBelowReadsAsFlatGroundAtZero) {
    const HoleGround ground(CollisionGrid{});
    const GroundHit hit = ground.at(Vec3(12.0f, 40.0f, -7.0f));
    EXPECT_FALSE(hit.found());
    EXPECT_EQ(hit.kind, GroundKind::None);
    EXPECT_EQ(hit.height, 0.0f);
    EXPECT_EQ(hit.normal, Vec3(0.0f, 1.0f, 0.0f));
}

} // namespace
} // namespace quillet
