#include "app/DemoPage.h"
#include "app/LaunchArgument.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

using namespace quillet;

TEST(DemoPage, GenerationTravelsInTheLaunchArgument) {
    struct Case {
        const char16_t *commandLine;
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

// The demo is heard on a fresh build with no settings; a settings file still decides when there is one.
TEST(DemoPage, SoundIsOnWithoutASettingsFileElseAsTheSettingsSay) {
    quillet::testing::ScratchFolder scratch;
    EXPECT_TRUE(DemoPage::soundWanted(scratch.device()));
    const std::pair<const char *, bool> cases[] = {
        {"soundEffect=selected:1\n", false}, {"soundEffect=selected:0\n", true}, {"", false}};
    for (const auto &[text, on] : cases) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(quillet::testing::writeText(scratch.path() / "gsetting.properties", text));
        EXPECT_EQ(DemoPage::soundWanted(scratch.device()), on);
    }
}
