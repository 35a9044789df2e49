/*
 * Checks the property table, which reads key=value text, keeps its comments and blank lines, and
 * writes it back. Most tests load a short text or set values directly, then compare the keys in
 * order, the values or the rewritten text. References in braces are resolved as values are read,
 * so some tests depend on when a key is set and when it is read. The file tests work in scratch
 * folders, and two of them change process-wide state, the screen orientation or the open archives,
 * which they put back at the end.
 */
#include "framework/PropertyTable.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Lists the pairs in table order, so comparing the result also checks the order of the keys.
// Comments and blank lines are not among the keys and do not show up.
Pairs objects(PropertyTable &table) {
    Pairs result;
    for (const auto &key : table.keys())
        result.emplace_back(key, *table.get(key));
    return result;
}

// Uses the default load options, under which the last of several equal keys wins.
Pairs parse(std::u16string_view text) {
    PropertyTable table;
    table.loadText(text);
    return objects(table);
}

// A scratch folder with small files written into it.
class TempFolder : public testing::ScratchFolder {
public:
    // Creates the parent folders first, so a name may contain subfolders, as in
    // GUI/cover.properties. A failed assertion leaves only this helper; the calling test goes on.
    void write(const std::string &name, const std::string &bytes) const {
        fs::create_directories((path() / name).parent_path());
        ASSERT_TRUE(testing::writeText(path() / name, bytes));
    }
    std::string read(const std::string &name) const { return testing::readText(path() / name); }
};

TEST(PropertyTableSyntax, LinesGiveTheirKeysAndValues) {
    const std::u16string longKeyLine = u"k=" + std::u16string(2045, u'v'); // exactly one full line
    // The first = splits a line, but the last // starts the remark, so a//b//c keeps a//b. A
    // continued line loses its leading blanks while those before the backslash stay: 1, then "2
    // ", then 3 gives "12  3". A reference in a key needs its target defined earlier and otherwise
    // stays as written.
    struct Case {
        std::u16string text;
        Pairs expected;
    } cases[] = {
        {u"  key  =  value  // remark", {{u"key", u"value"}}},
        {u"\tk\t=\tv\t\n", {{u"k", u"v"}}},
        {u"path=a//b//c", {{u"path", u"a//b"}}},
        {u"b=x=y", {{u"b", u"x=y"}}},
        {u"text=line one \\\n   two\n", {{u"text", u"line one two"}}},
        {u"a=1\\\n2  \\\n  3\n", {{u"a", u"12  3"}}},
        {u"a=x\\", {{u"a", u"x\\"}}}, // nothing left to continue with
        {u"noequals\n// a remark\n//k=v\n", {}},
        {u"=v\n", {{u"", u"v"}}},
        {u"prefix=btn\n{prefix}Ok=yes\n", {{u"prefix", u"btn"}, {u"btnOk", u"yes"}}},
        {u"{missing}Ok=1\n", {{u"{missing}Ok", u"1"}}},
        {u"a=1\na=2\n", {{u"a", u"2"}}},
        {u"my_COMMENT_LINE_x=1\n", {{u"my_COMMENT_LINE_x", u"1"}}},
        {longKeyLine + u"\nnext=1\n", {{u"k", longKeyLine.substr(2)}, {u"next", u"1"}}},
    };
    for (const auto &c : cases) {
        // Cut to 60 characters because one case is more than 2000 long.
        SCOPED_TRACE(platform::toUtf8(c.text.substr(0, 60)));
        EXPECT_EQ(parse(c.text), c.expected);
    }
}

TEST(PropertyTableSyntax, CommentsAndBlankLinesSurviveARewrite) {
    PropertyTable table;
    table.loadText(u"a=1\n  # note  \n\n   \nb=x=y\n// gone\nc = 3 // gone too\n# last");
    EXPECT_EQ(table.keys(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(table.objectCount(), 3u);
    // Three objects, two # comments and two blank lines, one of which held only spaces. The //
    // line leaves no entry, so a rewrite drops it.
    EXPECT_EQ(table.entryCount(), 7u);
    // Comments and blank lines are stored under generated names, each kind numbered from 0.
    // Leading blanks of a comment are removed, trailing ones are kept, and the line feed is part
    // of the stored text.
    EXPECT_EQ(*table.get(u"_COMMENT_LINE_0"), u"# note  \n");
    EXPECT_EQ(*table.get(u"_EMPTY_LINE_1"), u"\n");
    // The last comment gets its line feed so that anything added later starts on a line of its own.
    table.set(u"d", u"4");
    EXPECT_EQ(table.toText(), u"a=1\n# note  \n\n\nb=x=y\nc=3\n# last\nd=4\n");

    // A first rewrite may tidy spacing and drop remarks, but reading and writing the result once
    // more must change nothing.
    PropertyTable reread;
    reread.loadText(table.toText());
    EXPECT_EQ(reread.toText(), table.toText());
}

TEST(PropertyTableSyntax, LoadOptions) {
    const std::u16string text = u"a=1\n\na=2\n# c\nb=3\n";
    // The text has two different keys, one blank line and one comment, which makes 4 entries, or 3
    // when blank lines are skipped. Keeping the first definition changes only the value of a, not
    // the number of entries.
    struct Case {
        bool skipBlankLines, keepFirst;
        std::u16string a;
        size_t entries;
    } cases[] = {
        {false, false, u"2", 4}, {false, true, u"1", 4}, {true, false, u"2", 3}, {true, true, u"1", 3}};
    for (const auto &c : cases) {
        PropertyTable table;
        // Starts with an entry to show that loading appends to the list instead of replacing it.
        // The repeated key is listed twice, whichever definition wins.
        std::vector<std::u16string> keyList{u"earlier"};
        table.loadText(text, &keyList, c.skipBlankLines, c.keepFirst);
        EXPECT_EQ(*table.get(u"a"), c.a);
        EXPECT_EQ(table.entryCount(), c.entries);
        EXPECT_EQ(keyList, (std::vector<std::u16string>{u"earlier", u"a", u"a", u"b"}));
    }
    // A later load adds to the table and continues the numbering.
    PropertyTable twice;
    twice.loadText(u"# one\n\n");
    twice.loadText(u"# two\n\n");
    EXPECT_TRUE(twice.get(u"_COMMENT_LINE_1") && twice.get(u"_EMPTY_LINE_1"));
    // If the numbering began again at 0, the second comment and blank line would take the names of
    // the first ones and leave only 2 entries.
    EXPECT_EQ(twice.entryCount(), 4u);
}

TEST(PropertyTableSyntax, GeneratedNamesNeverOverwriteAnObject) {
    PropertyTable table;
    // The first line takes the very name that the comment would be given, so the comment has to
    // get another one.
    table.loadText(u"_COMMENT_LINE_0=mine\n# a comment\n");
    EXPECT_EQ(*table.get(u"_COMMENT_LINE_0"), u"mine");
    // A key from the file counts as an object even if its name looks generated, so the name alone
    // does not decide what an entry is.
    EXPECT_EQ(table.keys(), std::vector<std::u16string>{u"_COMMENT_LINE_0"});
    EXPECT_EQ(table.toText(), u"_COMMENT_LINE_0=mine\n# a comment\n");
}

TEST(PropertyTableSyntax, OverlongAndBinaryLinesAreBounded) {
    // A physical line longer than the line buffer is read in pieces: the rest becomes a line of its own.
    const std::u16string filler(3000, u'x');
    // "k=" and 2045 characters make 2047, which fills one piece. What follows starts the next
    // piece and is parsed as a line with its own key y.
    EXPECT_EQ(parse(u"k=" + filler.substr(0, 2045) + u"y=2\n"),
              (Pairs{{u"k", filler.substr(0, 2045)}, {u"y", u"2"}}));

    // A continued line stops growing at the buffer's size.
    std::u16string continued;
    // 500 continued lines of 22 characters would join to 11000 characters if nothing stopped them.
    for (int i = 0; i < 500; ++i)
        continued += u"a=" + std::u16string(20, u'z') + u"\\\n";
    const Pairs joined = parse(continued);
    ASSERT_FALSE(joined.empty());
    EXPECT_LE(joined[0].second.size(), PropertyTable::kLineCapacity);

    // 100 KB lines, NUL and control bytes, unterminated braces and lines of separators parse without
    // harm.
    std::u16string binary;
    // The multiplier spreads the values over the 16-bit range, starting with NUL, and gives the
    // same text on every run, so a failure can be repeated.
    for (int i = 0; i < 4096; ++i)
        binary.push_back(static_cast<char16_t>((i * 7919) & 0xFFFF));
    PropertyTable table;
    table.loadText(std::u16string(100 * 1024, u'{') + u"\n" + std::u16string(100 * 1024, u'=') + u"\n" +
                   binary + u"\n,,,:::===\nv={a\n");
    // The last line must still be read as a normal entry, which shows that the unclosed braces and
    // odd characters before it did not swallow it.
    EXPECT_EQ(*table.get(u"v"), u"{a");
    for (const auto &key : table.keys())
        EXPECT_LE(table.get(key)->size(), PropertyTable::kLineCapacity);
}

TEST(PropertyTableReferences, ResolveOnFirstRead) {
    // The innermost reference is resolved first: b becomes 11, then c becomes [11]. Where a is {b}
    // and b is {a}, following b leads back to a, so the text stops at {a}. An unclosed brace, an
    // empty name and an unknown name stay as written.
    struct Case {
        std::u16string text, key, expected;
    } cases[] = {
        {u"name=Bob\ngreeting=Hello {name}!", u"greeting", u"Hello Bob!"},
        {u"a=1\nb={a}{a}\nc=[{b}]", u"c", u"[11]"},
        {u"later={early}\nearly=x", u"later", u"x"}, // values resolve when read, not when loaded
        {u"n=Bob\nv=Hello {n", u"v", u"Hello {n"},
        {u"n=Bob\nv={missing} {n}", u"v", u"{missing} {n}"}, // the first missing name ends the search
        {u"v={}", u"v", u"{}"},
        {u"a={b}\nb={a}", u"a", u"{a}"},
        {u"a=x{a}", u"a", u"x{a}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.text));
        PropertyTable table;
        table.loadText(c.text);
        ASSERT_NE(table.get(c.key), nullptr);
        EXPECT_EQ(*table.get(c.key), c.expected);
    }

    // The resolved text is what a save writes.
    PropertyTable table;
    table.loadText(u"name=Bob\ngreeting=Hello {name}!\n");
    // Nothing was read beforehand, so writing the table resolves the references by itself.
    EXPECT_EQ(table.toText(), u"name=Bob\ngreeting=Hello Bob!\n");
}

TEST(PropertyTableReferences, LongChainsResolveAndFanOutIsBounded) {
    // Keys each naming the next: resolved down to the nesting limit, left as a reference beyond it.
    for (const auto &[length, expected] : {std::pair<int, std::u16string>{9, u"end"}, {20, u"{k10}"}}) {
        // k0 names k1, k1 names k2 and so on, and the key at the given length holds "end". With 9
        // the chain ends at k9 and resolves fully. With 20 it also gets as far as k9, whose own
        // value {k10} is then left unresolved.
        PropertyTable chain;
        for (int i = 0; i < length; ++i)
            chain.set(u"k" + platform::fromUtf8(std::to_string(i)),
                      u"{k" + platform::fromUtf8(std::to_string(i + 1)) + u"}");
        chain.set(u"k" + platform::fromUtf8(std::to_string(length)), u"end");
        EXPECT_EQ(*chain.get(u"k0"), expected) << length;
    }

    // A cycle read from either end stays put on every read.
    PropertyTable cycle;
    cycle.loadText(u"a={b}1\nb={a}\n");
    // Reading a follows b back to a and stops there, leaving {a} with the 1 after it. Reading b
    // then gives the same text, and the repeated read shows that no further 1 is added each time.
    EXPECT_EQ(*cycle.get(u"a"), u"{a}1");
    EXPECT_EQ(*cycle.get(u"b"), u"{a}1");
    EXPECT_EQ(*cycle.get(u"b"), u"{a}1");
    // A reference to a key that is not there yet resolves once the key comes.
    PropertyTable later;
    later.loadText(u"v=[{x}]\n");
    // An unresolved reference must stay in the stored value, or the read after x is set could not
    // find it.
    EXPECT_EQ(*later.get(u"v"), u"[{x}]");
    later.set(u"x", u"1");
    EXPECT_EQ(*later.get(u"v"), u"[1]");

    // Each level doubles the text eight times over and more: the result is cut, not grown without end.
    PropertyTable fan;
    std::u16string text;
    // Each of the 12 levels names the next one 16 times, so full expansion would need 16^12 copies
    // of "leaf", about 2.8 * 10^14.
    for (int level = 0; level < 12; ++level) {
        const std::u16string next = u"{l" + platform::fromUtf8(std::to_string(level + 1)) + u"}";
        std::u16string value;
        for (int i = 0; i < 16; ++i)
            value += next;
        fan.set(u"l" + platform::fromUtf8(std::to_string(level)), value);
    }
    fan.set(u"l12", u"leaf");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(fan.get(u"l0"), nullptr);
    EXPECT_LE(fan.get(u"l0")->size(), 40000u);
    // The limit is very generous: it is there to catch a runaway expansion, not to measure speed.
    // A steady clock is not moved by changes to the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(PropertyTableGetters, TypedReadings) {
    PropertyTable table;
    table.loadText(u"xy=x:, y:3\nxa=x:12abc, y:1\nneg=-42\nword=abc\nbig=99999999999\n"
                   u"col=(0;128;255)\nyellow=255;255;0\nshort=(1;2)\nf=2.5\nhuge=1e400\nzero=0\nempty=\n");
    // The default 7 is returned for a missing key or sub-key and for an empty value. Text that is
    // there is read from its leading digits: 12abc gives 12, abc gives 0 and not the default, and
    // a number too large for 32 bits becomes the largest one.
    struct IntCase {
        std::u16string key, sub;
        int32_t expected;
    } ints[] = {{u"xy", u"x", 7},  {u"xy", u"y", 3},   {u"xa", u"x", 12},
                {u"xa", u"z", 7},  {u"none", u"", 7},  {u"neg", u"", -42},
                {u"word", u"", 0}, {u"empty", u"", 7}, {u"big", u"", std::numeric_limits<int32_t>::max()}};
    for (const auto &c : ints)
        EXPECT_EQ(table.getInt(c.key, c.sub, 7), c.expected) << platform::toUtf8(c.key + u"/" + c.sub);

    // The parts are red, green and blue from the highest byte down: 0, 128 and 255 give 128 * 256
    // + 255 = 33023. Brackets are optional, and in (1;2) the missing third part counts as 0.
    EXPECT_EQ(table.getColor(u"col", u"", 1), 128u * 256 + 255);
    EXPECT_EQ(table.getColor(u"yellow", u"", 1), 0xFFFF00u);
    EXPECT_EQ(table.getColor(u"short", u"", 1), 0x010200u);
    EXPECT_EQ(table.getColor(u"none", u"", 1), 1u);
    EXPECT_FLOAT_EQ(table.getFloat(u"f", u"", 0), 2.5f);
    // A number beyond the float range reads as infinity, unlike an integer, which stops at its
    // largest value.
    EXPECT_TRUE(std::isinf(table.getFloat(u"huge", u"", 0)));
    EXPECT_FLOAT_EQ(table.getFloat(u"empty", u"", 9.5f), 9.5f);
    // The default is the opposite of the expected result here and in the next line, so a getter
    // that just returned it would fail.
    EXPECT_FALSE(table.getBool(u"zero", u"", true));
    EXPECT_TRUE(table.getBool(u"neg", u"", false));
    EXPECT_TRUE(table.getBool(u"empty", u"", true));

    EXPECT_EQ(table.getValue(u"xa"), u"x:12abc, y:1");
    EXPECT_EQ(table.getValue(u"xa", u"y"), u"1");
    EXPECT_EQ(table.getValue(u"xa", u"q"), std::nullopt);
    // The last argument limits the length, so abc is cut to ab. An empty value gives no string at
    // all, just like a missing key.
    EXPECT_EQ(table.copyString(u"word", u"", 2), u"ab");
    EXPECT_EQ(table.copyString(u"empty", u"", 2), std::nullopt);
    EXPECT_EQ(table.copyString(u"none", u"", 2), std::nullopt);
}

TEST(PropertyTableSetters, SetSubValueRewritesTheList) {
    // The list is rebuilt with a space before each pair, which is why the results start with one.
    // A part without a colon belongs to the value before it, so "Hello, world" stays whole. A
    // sub-key not yet in the list is added at the end.
    struct Case {
        std::u16string value, sub, newValue, expected;
    } cases[] = {
        {u"GUIType:checkboxGroup, selected:0", u"selected", u"2", u" GUIType:checkboxGroup, selected:2"},
        {u"a:1", u"b", u"2", u" a:1, b:2"},
        {u"", u"a", u"1", u" a:1"}, // no leading "," that would become part of the sub-key
        {u"text:Hello, world, x:3", u"x", u"4", u" text:Hello, world, x:4"},
    };
    for (const auto &c : cases) {
        PropertyTable table;
        table.set(u"k", c.value);
        table.setSubValue(u"k", c.sub, c.newValue);
        EXPECT_EQ(*table.get(u"k"), c.expected);
        // The space at the front of the rebuilt value must not become part of the first sub-key,
        // or this lookup would fail.
        EXPECT_EQ(table.getValue(u"k", c.sub), c.newValue);
    }
    PropertyTable table;
    table.loadText(u"first=1\ngrpName=GUIType:checkboxGroup, selected:0\n");
    table.setSubValue(u"grpName", u"selected", u"2");
    // A key that does not exist is not created, so the text below has no entry for it.
    table.setSubValue(u"missing", u"selected", u"2");
    // Setting an existing key keeps its place, so it is still written first.
    table.set(u"first", u"one");
    EXPECT_EQ(table.toText(), u"first=one\ngrpName= GUIType:checkboxGroup, selected:2\n");
    // A line feed in a value cannot break the file into two entries.
    table.set(u"first", u"one\nevil=1");
    PropertyTable reread;
    reread.loadText(table.toText());
    // Only the keys are compared: the text after the line feed must not come back as a key of its
    // own.
    EXPECT_EQ(reread.keys(), (std::vector<std::u16string>{u"first", u"grpName"}));
}

TEST(PropertyTableHash, LooksAtEveryCharacter) {
    // The expected values fit h = 31 * h + c, starting from 0. For btnOk the steps are 98, 3154,
    // 97884, 3034483 and 94069080.
    EXPECT_EQ(PropertyTable::hashKey(u""), 0);
    EXPECT_EQ(PropertyTable::hashKey(u"a"), 97);
    EXPECT_EQ(PropertyTable::hashKey(u"btnOk"), 94069080);
    // Long keys that differ in one character only, which a hash of a sample of 32 characters would
    // not see, hash apart and stay apart.
    PropertyTable table;
    std::u16string a(1000, u'a'), b = a;
    // Changes a single character near the front of a long key, where a hash that skips characters
    // could miss it.
    b[1] = u'b';
    EXPECT_NE(PropertyTable::hashKey(a), PropertyTable::hashKey(b));
    table.set(a, u"A");
    table.set(b, u"B");
    EXPECT_EQ(*table.get(a), u"A");
    EXPECT_EQ(*table.get(b), u"B");
    // "A" is a value in this table, and values are not found as keys.
    EXPECT_EQ(table.get(u"A"), nullptr);
}

TEST(PropertyTableHash, BucketsGrowAndShrink) {
    PropertyTable table;
    auto key = [](int i) { return u"key" + platform::fromUtf8(std::to_string(i)); };
    EXPECT_EQ(table.bucketCount(), 65u);
    // The table grows once more than 0.75 of the bucket count is in use, to twice the count plus
    // one. 0.75 * 65 is 48.75, so 48 entries still fit and the 49th makes it 131. In the same way
    // 98 fit in 131 and 197 in 263.
    const struct {
        int entries;
        size_t buckets;
    } growth[] = {{48, 65}, {49, 131}, {98, 131}, {99, 263}, {197, 263}, {198, 527}};
    // Runs on through both loops: the growing steps add up to 198 entries, and the shrinking steps
    // start from there.
    int count = 0;
    for (const auto &step : growth) {
        for (; count < step.entries; ++count)
            table.set(key(count), u"v");
        EXPECT_EQ(table.bucketCount(), step.buckets) << step.entries;
    }
    // Removing: 527 -> 263 once fewer than 0.75 * 263 remain, and never below 65 once 24 or fewer.
    const struct {
        int entries;
        size_t buckets;
    } shrink[] = {{198, 527}, {197, 263}, {97, 131}, {48, 65}, {10, 65}};
    // The newest keys go first, so the ones left are always key(0) to key(count - 1), which the
    // checks below rely on.
    for (const auto &step : shrink) {
        for (; count > step.entries; --count)
            ASSERT_TRUE(table.remove(key(count - 1)));
        EXPECT_EQ(table.bucketCount(), step.buckets) << step.entries;
    }
    EXPECT_FALSE(table.remove(u"missing"));
    // Every remaining key must still be found after its entry has moved through several bucket
    // arrays.
    for (int i = 0; i < count; ++i)
        EXPECT_NE(table.get(key(i)), nullptr);
    // The order of insertion has to survive growing and shrinking, because the table is written
    // back in that order.
    EXPECT_EQ(table.keys().front(), key(0));
    table.clear();
    EXPECT_EQ(table.entryCount(), 0u);
    EXPECT_EQ(table.bucketCount(), 65u);
}

TEST(PropertyTableFiles, VariantFileNames) {
    // The letter for the shape goes before the last dot of the file name, so a.b.c becomes
    // a.b_S.c. A name without an extension is left alone, and a dot in a folder name does not
    // count as one.
    struct Case {
        std::u16string path;
        ScreenOrientation shape;
        std::u16string expected;
    } cases[] = {
        {u"\\g\\gamePage.properties", ScreenOrientation::Portrait, u"\\g\\gamePage_P.properties"},
        {u"cover.properties", ScreenOrientation::Landscape, u"cover_L.properties"},
        {u"a.b.c", ScreenOrientation::Square, u"a.b_S.c"},
        {u"\\g\\noext", ScreenOrientation::Square, u"\\g\\noext"},
        {u"\\g.d\\noext", ScreenOrientation::Square, u"\\g.d\\noext"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(variantFileName(c.path, c.shape), c.expected);
}

TEST(PropertyTableFiles, LoadAndSaveOnDisk) {
    TempFolder dir;
    dir.write("GUI/cover.properties", "a=1\r\n# note\r\n\r\nb=x=y\r\n");
    dir.write("GUI/cover_L.properties", "shape=landscape\n");
    const std::u16string gui = dir.device() + u"\\GUI";

    PropertyTable table;
    // The folder called other does not exist and the path ends in a separator; the stored file
    // name below must still come out in its plain form.
    ASSERT_TRUE(table.load(dir.device() + u"\\other\\..\\GUI\\", u"cover.properties"));
    EXPECT_EQ(table.fileName(), gui + u"\\cover.properties");
    EXPECT_EQ(objects(table), (Pairs{{u"a", u"1"}, {u"b", u"x=y"}}));
    // Two objects, the comment and the blank line.
    EXPECT_EQ(table.entryCount(), 4u);
    ASSERT_TRUE(table.save());
    // The file came in with CR LF line ends and is written back with plain line feeds.
    EXPECT_EQ(dir.read("GUI/cover.properties"), "a=1\n# note\n\nb=x=y\n");

    // A failed load keeps what the table had but points it at the file it tried.
    EXPECT_FALSE(table.load(gui, u"missing.properties"));
    EXPECT_EQ(table.fileName(), gui + u"\\missing.properties");
    EXPECT_EQ(table.objectCount(), 2u);

    // The orientation is shared by the whole process, so it is remembered and put back below. Only
    // non-fatal checks stand in between, so a failing one cannot skip the restore.
    const ScreenOrientation before = screenOrientation();
    setScreenOrientation(ScreenOrientation::Landscape);
    PropertyTable variant;
    EXPECT_TRUE(variant.load(gui, u"cover.properties", true));
    EXPECT_EQ(objects(variant), (Pairs{{u"shape", u"landscape"}}));
    setScreenOrientation(ScreenOrientation::Square);
    PropertyTable noFallBack;
    // Only the portrait of no shape but landscape exists beside the plain file, and the load must
    // fail instead of quietly taking the plain one.
    EXPECT_FALSE(noFallBack.load(gui, u"cover.properties", true));
    EXPECT_EQ(noFallBack.fileName(), gui + u"\\cover_S.properties");
    setScreenOrientation(before);

    // A table that was never loaded has no file name, so there is nowhere to save it.
    PropertyTable unnamed;
    unnamed.set(u"a", u"1");
    EXPECT_FALSE(unnamed.save());
}

TEST(PropertyTableFiles, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
    TempFolder dir;
    const std::string old = "a=1\n# note\nb=2\n";
    dir.write("GUI/cover.properties", old);
    PropertyTable table;
    ASSERT_TRUE(table.load(dir.device() + u"\\GUI", u"cover.properties"));
    // Makes the table far larger than the 4096 bytes that the child may write.
    table.set(u"b", std::u16string(100000, u'x'));
    // In a child that may not grow any file past 4 KiB, as on a disk with that much room left.
    const pid_t child = fork();
    // The limit includes the hard one, which an ordinary process cannot raise again, so it is set
    // only in the child and the test process stays unlimited.
    if (child == 0) {
        // By default this signal ends the process. When it is ignored, the write fails with an
        // error that save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::u16string why;
        // Leaves without the exit handlers or the output buffers inherited from the parent. The
        // code is 0 for a save that failed with the expected reason, 1 for one that succeeded and
        // 2 for another reason.
        _exit(table.save(&why) ? 1 : why == u"File too large" ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code has a meaning only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("GUI/cover.properties"), old);
    // The folder must hold just the one file, so a failed save may not leave a partly written one
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "GUI"), {}), 1);
    // With room, the whole table goes in.
    ASSERT_TRUE(table.save());
    EXPECT_EQ(dir.read("GUI/cover.properties"), "a=1\n# note\nb=" + std::string(100000, 'x') + "\n");
}

TEST(PropertyTableFiles, AFileOnlyInAnArchiveLoadsButDoesNotSave) {
    TempFolder dir;
    // Writing this empty file creates the folder that the archive is placed in.
    dir.write("Packed/keep.txt", "");
    ASSERT_TRUE(testing::writeZip(dir.path() / "Packed" / "Packed.zip",
                                  {{"menu.properties", "title=from the archive\n"}}));

    ResourceFiles &files = ResourceFiles::instance();
    files.setTemporaryFolder(dir.device());
    const std::u16string packed = dir.device() + u"\\Packed";
    ASSERT_TRUE(files.addArchive(u"Packed.zip", packed));

    PropertyTable table;
    ASSERT_TRUE(table.load(packed, u"menu.properties"));
    EXPECT_EQ(objects(table), (Pairs{{u"title", u"from the archive"}}));
    table.set(u"title", u"changed");
    // The file was found only inside the archive, so saving is refused, and the next check makes
    // sure that no loose copy appears beside the archive.
    EXPECT_FALSE(table.save());
    EXPECT_FALSE(fs::exists(dir.path() / "Packed" / "menu.properties"));

    // A file that is nowhere yet is created.
    PropertyTable fresh;
    // The load fails, but it still gives the table its file name, and that is where the save below
    // writes.
    EXPECT_FALSE(fresh.load(packed, u"new.properties"));
    fresh.set(u"a", u"1");
    EXPECT_TRUE(fresh.save());
    EXPECT_EQ(dir.read("Packed/new.properties"), "a=1\n");
    // The instance is shared beyond this test, so the archive is closed before the scratch folder
    // holding it goes away.
    files.closeArchives();
}

} // namespace
} // namespace quillet
