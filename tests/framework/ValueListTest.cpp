/*
 * Checks how a text of comma-separated key:value pieces becomes an ordered list, and how single
 * values are read as integers, colours and floats. Tables of literal inputs and expected results
 * run in loops, followed by a few single checks. The tests share no state, and malformed text must
 * give a defined result, not an error.
 */
#include "framework/ValueList.h"
#include "platform/files.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Items = std::vector<ValueList::Item>;

TEST(ValueList, ParsesByTheJoiningRules) {
    // With one colon the whole text is a single pair, so "a, b:1" has the key "a, b". With more, a
    // piece without a colon joins the value before it: "a:1,b,c:2" gives a the value "1,b".
    struct Case {
        std::u16string text;
        Items expected;
    } cases[] = {
        {u"GUIType:checkboxGroup, selected:0", {{u"GUIType", u"checkboxGroup"}, {u"selected", u"0"}}},
        {u"text:Hello, world, x:3", {{u"text", u"Hello, world"}, {u"x", u"3"}}},
        {u"text:Hello, world", {{u"text", u"Hello, world"}}},
        {u"x:3", {{u"x", u"3"}}},
        {u"a, b:1", {{u"a, b", u"1"}}},
        {u"a:1,b,c:2", {{u"a", u"1,b"}, {u"c", u"2"}}},
        {u"a,b:1,c:2", {{u"b", u"1"}, {u"c", u"2"}}}, // nothing before the first piece to join it to
        {u"a:1,a:2,b:3", {{u"a", u"2"}, {u"b", u"3"}}},
        {u"b:1,a:2,b:3", {{u"b", u"3"}, {u"a", u"2"}}},
        {u"  k \t:  v:w  ", {{u"k", u"v:w"}}},
        {u"a:1,,b:2", {{u"a", u"1,"}, {u"b", u"2"}}},
        {u":::", {{u"", u"::"}}},
        {u"", {}},
        {u"plain", {}},
        {u",,,", {}},
        {u"a:1,", {{u"a", u"1,"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.text));
        // Order counts here: in "b:1,a:2,b:3" b takes the later value 3 but stays ahead of a.
        EXPECT_EQ(ValueList::parse(c.text).items(), c.expected);
    }
    const ValueList list = ValueList::parse(u"a:1,b:2");
    EXPECT_EQ(*list.get(u"b"), u"2");
    // Keys are case-sensitive, and an absent one gives null, so a result must be checked before it
    // is dereferenced.
    EXPECT_EQ(list.get(u"B"), nullptr);
    EXPECT_EQ(list.keys(), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(ValueList, TypedReadings) {
    struct IntCase {
        std::u16string text;
        int32_t expected;
    } ints[] = {{u"12abc", 12},
                {u" -7", -7},
                {u"+3", 3},
                {u"abc", 0},
                {u"", 0},
                {u"-", 0},
                {u"2147483647", 2147483647},
                {u"2147483648", 2147483647},
                {u"-2147483648", -2147483647 - 1},
                {u"-99999999999999999999", -2147483647 - 1}};
    // Out-of-range numbers stop at the nearest int32_t limit instead of wrapping.
    for (const auto &c : ints)
        EXPECT_EQ(readInteger(c.text), c.expected) << platform::toUtf8(c.text);

    struct ColorCase {
        std::u16string text;
        // Packed as red, green, blue, a byte each: 0;128;255 gives 0x0080FF. Absent parts count as
        // 0 and a fourth is ignored.
        uint32_t expected;
    } colors[] = {{u"(255;255;0)", 0xFFFF00},
                  {u" ( 0;128;255 ) ", 0x0080FF},
                  {u"1;2;3;4", 0x010203},
                  {u"(7)", 0x070000},
                  {u"", 0},
                  {u";;", 0}};
    for (const auto &c : colors)
        EXPECT_EQ(readColor(c.text), c.expected) << platform::toUtf8(c.text);

    EXPECT_FLOAT_EQ(readFloat(u"0.25xyz"), 0.25f);
    EXPECT_FLOAT_EQ(readFloat(u"-1e3"), -1000.0f);
    EXPECT_FLOAT_EQ(readFloat(u"x"), 0.0f);
    EXPECT_EQ(readFloat(u"-1e999"), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(readFloat(u"2\u00e9"), 2.0f);
}

} // namespace
} // namespace quillet
