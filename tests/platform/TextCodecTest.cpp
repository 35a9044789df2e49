#include "platform/files.h"

#include <gtest/gtest.h>

using quillet::platform::fromUtf8;
using quillet::platform::toUtf8;

TEST(TextCodec, DecodesUtf8AndFallsBackToLatin1) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x8F\x8C", u"\U0001F3CC"},     // surrogate pair
        {"caf\xE9", u"caf\u00E9"},               // Latin-1 byte
        {"\xC0\xAF", u"\u00C0\u00AF"},           // overlong form is not UTF-8
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"}, // encoded surrogate is not UTF-8
        {"\xE2\x82", u"\u00E2\u0082"},           // truncated sequence at the end
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromUtf8(c.bytes), c.text) << c.bytes;
}

TEST(TextCodec, EncodesAndRoundTrips) {
    const std::u16string text = u"Gr\u00FCn \u20AC \U0001F3CC";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(u"\xD800x"), "\xEF\xBF\xBDx"); // lone surrogate
}
