// The run's event log: lines of key=value words, appended by every process of a run, and the options
// that make a later process of the run log to the same file and keep the program's own options.
#include "platform/EventLog.h"
#include "platform/Backend.h"
#include "platform/system.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillet::testing {
namespace {

using platform::EventLine;

TEST(EventLog, LinesAreWordsWithoutBlanksInsideValues) {
    const struct {
        EventLine line;
        const char *text;
    } cases[] = {
        {EventLine("finished").add("hole", 3), "finished hole=3"},
        {EventLine("rest").add("x", 1.5f).add("y", -0.0004f).add("z", 123.4567f),
         "rest x=1.500 y=-0.000 z=123.457"},
        {EventLine("hole").add("course", "willow_park").add("players", 2),
         "hole course=willow_park players=2"},
        {EventLine("page").add("name", u"two words\there"), "page name=two_words_here"},
        {EventLine("big").add("n", std::int64_t{1} << 40), "big n=1099511627776"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.line.str(), c.text);
}

TEST(EventLog, AppendsToTheFileOfTheRunAndOnlyWhenOneIsGiven) {
    const std::string folder = freshFolder("event-log");
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(startHeadless());
    EXPECT_FALSE(platform::eventLogEnabled());
    platform::logEvent(EventLine("ignored")); // no log: nothing is written anywhere

    const std::string log = folder + "/events.txt";
    ASSERT_TRUE(writeText(log, "earlier process\n"));
    ASSERT_TRUE(startHeadless({"--events", log}));
    EXPECT_TRUE(platform::eventLogEnabled());
    platform::logEvent(EventLine("turn").add("player", 0));
    platform::logEvent(EventLine("turn").add("player", 1));
    EXPECT_EQ(readText(log), "earlier process\nturn player=0\nturn player=1\n");
    platform::stopPlatform();
}

TEST(EventLog, TheNextProcessOfARunGetsTheLogAndTheCarriedArguments) {
    const std::string folder = freshFolder("event-log-carried");
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    // A log named relative to the working folder is found again by a process started elsewhere.
    ASSERT_TRUE(startHeadless({"--events", "events.txt", "--frames", "7"}));
    platform::setCarriedArguments({"--autoplay", "--autoplay-holes", "2"});
    const std::vector<std::string> next = platform::ownProcessArguments({"ARG:intro"});
    platform::setCarriedArguments({});
    platform::stopPlatform();
    std::filesystem::current_path(before);
    const auto at = [&](const std::string &word) { return std::find(next.begin(), next.end(), word); };
    ASSERT_NE(at("--events"), next.end());
    EXPECT_EQ(*(at("--events") + 1), folder + "/events.txt");
    ASSERT_NE(at("--frames"), next.end());
    EXPECT_EQ(*(at("--frames") + 1), "7");
    ASSERT_NE(at("--autoplay-holes"), next.end());
    EXPECT_EQ(*(at("--autoplay-holes") + 1), "2");
    // The launch argument stays last: everything after "ARG:" belongs to it.
    EXPECT_EQ(next.back(), "ARG:intro");
}

} // namespace
} // namespace quillet::testing
