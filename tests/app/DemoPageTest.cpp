#include "app/DemoPage.h"
#include "app/LaunchArgument.h"

#include <gtest/gtest.h>

using namespace quillet;

TEST(DemoPage, GenerationTravelsInTheLaunchArgument) {
    struct Case {
        const char16_t* commandLine;
        int generation;
    };
    for (const Case c : {Case{u"ARG:demo:3", 3}, Case{u"", 1}, Case{u"ARG:cover", 1}, Case{u"ARG:demo:", 1},
                         Case{u"ARG:demo:0", 1}, Case{u"ARG:demo:x", 1}, Case{u"ARG:demo:99999999999", 1},
                         Case{u"--headless ARG:demo:12", 12}}) {
        SCOPED_TRACE(c.generation);
        EXPECT_EQ(DemoPage::generationOf(findLaunchArgument(c.commandLine)), c.generation);
    }
    // The next process reads back one more than this one.
    EXPECT_EQ(DemoPage::generationOf(findLaunchArgument(DemoPage::nextArgument(41))), 42);
}
