// The course's name as players see it, its pars and its tree pictures, read from the fragment's text.
#include "game/CourseKeys.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(CourseDisplayName, CapitalisesEachWordAndOnlyLetters) {
    const struct {
        std::u16string_view folder, shown;
    } cases[] = {
        {u"x", u"X"},
        {u"willow_park", u"Willow Park"},
        {u"old_pine_ridge", u"Old Pine Ridge"},
        {u"hole_9_links", u"Hole 9 Links"}, // a digit after "_" stays a digit
        {u"_links", u" Links"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(courseDisplayName(c.folder), c.shown) << std::string(c.folder.begin(), c.folder.end());
}

TEST(CoursePars, TakesTheFirstNineAndZeroForMissingOnes) {
    using Pars = std::array<int32_t, 9>;
    const struct {
        std::u16string_view text;
        Pars pars;
    } cases[] = {
        {u"4,3,5,4,4,3,4,5,4,3,5", {4, 3, 5, 4, 4, 3, 4, 5, 4}},
        {u"4, 3,5", {4, 3, 5, 0, 0, 0, 0, 0, 0}},
        {u"", {}},
        {u"x,4", {0, 4, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsePars(c.text), c.pars);
}

TEST(CourseTrees, NamesLoseTheirBlanksAndEmptyOnesGo) {
    EXPECT_EQ(parseTreeNames(u" oak.gif,\tbirch.gif , ,pine.gif\t"),
              (std::vector<std::u16string>{u"oak.gif", u"birch.gif", u"pine.gif"}));
    EXPECT_TRUE(parseTreeNames(u"").empty());
    EXPECT_TRUE(parseTreeNames(u" , ").empty());
}

} // namespace
} // namespace quillet
