// What a headless start loads: the display and sound libraries that come with SDL are many and slow
// to load, and a run without a display has no use for them.
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(HeadlessStart, ShowsItsFirstFrameWithoutLoadingTheDisplayLibrary) {
    const std::string folder = quillet::testing::freshFolder("headless-start");
    ASSERT_FALSE(folder.empty());
    quillet::testing::useOwnFolders(folder);
    // The loader names every library it opens, at start and later, on the error output.
    ::setenv("LD_DEBUG", "files", 1);
    const int pid = quillet::testing::spawnLogged({quillet::testing::quilletPath(), "--headless", "--frames",
                                                   "1", "--shot-at", "0", folder + "/first.png"},
                                                  folder + "/loaded.txt");
    ::unsetenv("LD_DEBUG");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(quillet::testing::waitExit(pid), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/first.png"));
    const std::string loaded = quillet::testing::readText(folder + "/loaded.txt");
    EXPECT_NE(loaded.find("libpango"), std::string::npos); // the loader's report is there
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos);
}
