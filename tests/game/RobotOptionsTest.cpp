// The robot's options: read from the command line up to the launch argument, refused when malformed,
// and written out again for the next process of the run.
#include "game/RobotOptions.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(RobotOptions, ReadRefusedAndCarried) {
    const struct {
        std::vector<std::string> arguments;
        bool ok;
        bool enabled;
        int holes, players;
        const char *course;
    } cases[] = {
        {{}, true, false, -1, 2, ""},
        {{"--headless", "--autoplay"}, true, true, -1, 2, ""},
        {{"--autoplay", "--autoplay-holes", "0", "--autoplay-players", "4", "--autoplay-course",
          "pine_ridge"},
         true,
         true,
         0,
         4,
         "pine_ridge"},
        // After ARG: every word is the launch argument's, options or not.
        {{"--autoplay", "ARG:intro", "--autoplay-holes", "x"}, true, true, -1, 2, ""},
        {{"--autoplay-holes", "10"}, false, false, 0, 0, ""},
        {{"--autoplay-players", "0"}, false, false, 0, 0, ""},
        {{"--autoplay-players", "2x"}, false, false, 0, 0, ""},
        {{"--autoplay-course"}, false, false, 0, 0, ""},
    };
    for (const auto &c : cases) {
        std::string error;
        const auto options = parseRobotOptions(c.arguments, error);
        ASSERT_EQ(options.has_value(), c.ok) << (c.arguments.empty() ? "" : c.arguments.back());
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->enabled, c.enabled);
        EXPECT_EQ(options->holes, c.holes);
        EXPECT_EQ(options->players, c.players);
        EXPECT_EQ(options->course, c.course);
        // What the next process is given reads back as the same options.
        const auto again = parseRobotOptions(robotArguments(*options), error);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->enabled, options->enabled);
        if (options->enabled) {
            EXPECT_EQ(again->holes, options->holes);
            EXPECT_EQ(again->players, options->players);
            EXPECT_EQ(again->course, options->course);
        }
    }
}

} // namespace
} // namespace quillet
