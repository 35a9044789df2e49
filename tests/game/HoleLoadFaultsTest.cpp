// Holes and courses with something missing or broken: the user is told, and the hole either plays on
// without the missing part or is given up so the game can go back to the intro.
#include "HoleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillet::testing {
namespace {

// Compared with the whole list of messages told, so the text must match the loader's exactly and
// be told just once.
constexpr const char *kBroken = "The 3D model of golf course is not correct!";

// willow_park's second hole has a pond with its bank.
constexpr const char *kCourse = "willow_park";
// A replacement must have both objects, because patchFile fails the test when it finds nothing to
// rename.
constexpr int kWaterHole = 2;

std::string hole(int n) {
    return "hole" + std::to_string(n) + ".3ds";
}

// The fragment with one key's whole line replaced.
void replaceLine(const fs::path &file, const std::string &key, const std::string &line) {
    std::string text = readText(file);
    // The leading newline ties the key to the start of a line, so a longer key that ends the same
    // way is not hit. A key on the file's very first line is not found.
    const size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const size_t end = text.find('\n', at + 1);
    // Both surrounding newlines stay. If the last line has none, end is npos and the count is cut
    // to the rest of the text.
    text.replace(at + 1, end - at - 1, line);
    ASSERT_TRUE(writeText(file, text));
}

TEST_F(HoleTest, WaterWithoutItsBankOrTheReverseIsToldAndPlaysOn) {
    const struct { const char *object, *renamed; } cases[] = {{"waterbank", "wetarbank"}, {"water", "wetar"}};
    // Copied, not linked: patching through a link would change the built course itself.
    addCourse(kCourse, true);
    const fs::path model = fs::path(scenes()) / kCourse / hole(kWaterHole);
    const std::string original = readText(model);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object);
        // Each pass starts from the unpatched model, so just one of the two objects is missing at
        // a time.
        ASSERT_TRUE(writeText(model, original));
        // The zero byte that ends the name keeps "water" from matching the start of "waterbank".
        // It is added as a char because a zero inside a literal would end the string early.
        patchFile(model, std::string(c.object) + '\0', std::string(c.renamed) + '\0');
        messages.clear();
        EXPECT_EQ(load(kCourse, kWaterHole), HoleLoadResult::Loaded);
        EXPECT_EQ(told(), std::vector<std::string>{kBroken});
        EXPECT_TRUE(page->holeLoaded);
        // Water is kept when only its bank is missing; with the water itself renamed the pointer
        // is null.
        EXPECT_EQ(page->hole.water != nullptr, std::string(c.object) == "waterbank");
    }
}

TEST_F(HoleTest, AMissingRequiredObjectGivesTheHoleUp) {
    addCourse(kCourse, true);
    for (const char *object : {"bunker", "tground", "woods"}) {
        SCOPED_TRACE(object);
        const fs::path model = fs::path(scenes()) / kCourse / hole(1);
        const std::string original = readText(model);
        std::string renamed = object;
        // Changing just the last letter keeps the length, as patchFile demands: "bunker" becomes
        // "bunkeX".
        renamed.back() = 'X';
        patchFile(model, std::string(object) + '\0', renamed + '\0');
        messages.clear();
        EXPECT_EQ(load(kCourse, 1), HoleLoadResult::Broken);
        EXPECT_EQ(told(), std::vector<std::string>{kBroken});
        EXPECT_FALSE(page->holeLoaded);
        ASSERT_TRUE(writeText(model, original));
    }
}

TEST_F(HoleTest, AMissingCourseFragmentOrGroupGivesTheHoleUp) {
    // No such folder at all: the template loader's own message.
    EXPECT_EQ(load("no_such_course", 1), HoleLoadResult::Broken);
    const std::vector<std::string> missing = told();
    // Other messages may come along with this one, so a single match within the list is enough.
    EXPECT_TRUE(std::any_of(missing.begin(), missing.end(), [](const std::string &text) {
        return text.find("Can not find the template file") != std::string::npos;
    })) << ::testing::PrintToString(missing);
    // A fragment without the flag group.
    addCourse(kCourse, true);
    const fs::path fragment = fs::path(scenes()) / kCourse / "courseGrps.properties";
    patchFile(fragment, "grpFlag=", "grpFlog=");
    messages.clear();
    EXPECT_EQ(load(kCourse, 1), HoleLoadResult::Broken);
    EXPECT_EQ(told(), std::vector<std::string>{kBroken});
    // A missing model file.
    fs::remove(fs::path(scenes()) / kCourse / hole(3));
    EXPECT_EQ(load(kCourse, 3), HoleLoadResult::Broken);
}

// An empty list and a list of files that do not exist end the same way: the hole loads with no
// trees.
TEST_F(HoleTest, NoTreeNamesOrNoLoadableTreePlantsNoTrees) {
    addCourse(kCourse, true);
    const fs::path fragment = fs::path(scenes()) / kCourse / "courseGrps.properties";
    for (const char *line : {"treesName=", "treesName= missing1.gif, missing2.gif"}) {
        SCOPED_TRACE(line);
        replaceLine(fragment, "treesName", line);
        EXPECT_EQ(load(kCourse, 1), HoleLoadResult::Loaded);
        EXPECT_TRUE(page->hole.trees.empty());
        EXPECT_TRUE(page->holeLoaded);
    }
}

TEST_F(HoleTest, TheParsAndTheNameComeFromTheCourse) {
    addCourse(kCourse, true);
    const fs::path fragment = fs::path(scenes()) / kCourse / "courseGrps.properties";
    // Eleven values are given for nine holes; the first nine are kept and the two sixes fall away.
    replaceLine(fragment, "pars", "pars=3,4,5,3,4,5,3,4,5,6,6");
    ASSERT_EQ(load(kCourse, 9), HoleLoadResult::Loaded);
    EXPECT_EQ(page->hole.pars, (std::array<int32_t, 9>{3, 4, 5, 3, 4, 5, 3, 4, 5}));
    EXPECT_EQ(page->courseDisplayName, u"Willow Park");
}

} // namespace
} // namespace quillet::testing
