// Templates of a hundred thousand keys, the size at which a load that searches lists of what it has
// seen for every key takes minutes: every key is still read and built once, in file order, with the
// duplicate the rules pick.
#include "framework/Canvas.h"
#include "framework/PropertyTable.h"
#include "framework/TemplateLoader.h"
#include "scene/SceneSprite.h"
#include "support/ResourceFilesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillet;
using quillet::testing::ScratchFolder;

namespace {

constexpr int kKeys = 100000;

class RecordingPage : public Canvas {
public:
    RecordingPage() : Canvas(u"many", false) {}
    void createCustomObject(PropertyTable &table, const std::u16string &key) override {
        built.push_back(key + u"=" + table.getValue(key, u"v").value_or(u"?"));
    }
    std::vector<std::u16string> built;
};

std::u16string number(int i) {
    return platform::fromUtf8(std::to_string(i));
}

} // namespace

TEST(TemplateManyKeys, AHundredThousandKeysAreBuiltOnceEachInFileOrder) {
    ScratchFolder dir;
    // Every tenth key a sprite in one scene, every hundredth a scene of its own, the others objects of
    // the page; "k7" comes twice, and the later line wins.
    std::string first = "scene=type:SceneSprite\n";
    for (int i = 0; i < kKeys; ++i) {
        const std::string n = std::to_string(i);
        if (i % 100 == 0)
            first += "scene" + n + "=type:SceneSprite, width:1, height:1\n";
        else if (i % 10 == 0)
            first += "btn" + n + "=type:Sprite, container:scene" + std::to_string(i / 100 * 100) +
                     ", width:1, height:1\n";
        else
            first += "k" + n + "=type:Thing, v:" + n + "\n";
    }
    first += "k7=type:Thing, v:last\n";
    // Merged over it: keys it names again are built again, with its values; keys it only shares
    // through the table are not.
    std::string second;
    for (int i = kKeys; i < 2 * kKeys; ++i)
        second += "k" + std::to_string(i) + "=type:Thing, v:new\n";
    second += "k1=type:Thing, v:again\n";
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "first.properties", first));
    ASSERT_TRUE(quillet::testing::writeText(dir.path() / "second.properties", second));

    RecordingPage page;
    const std::u16string folder = dir.device() + u"\\";
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"first.properties", false, true, 240, 320));
    ASSERT_EQ(page.built.size(), size_t(kKeys - kKeys / 10));
    EXPECT_EQ(page.built[0], u"k1=1");
    EXPECT_EQ(page.built[6], u"k7=last");
    EXPECT_EQ(page.built.back(), u"k" + number(kKeys - 1) + u"=" + number(kKeys - 1));
    EXPECT_EQ(page.sceneList().size(), size_t(1 + kKeys / 100));
    const Scene *last = page.findScene(u"scene" + number(kKeys - 100));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nodeList().size(), 9u);
    EXPECT_NE(last->findNode(u"btn" + number(kKeys - 10)), nullptr);

    page.built.clear();
    ASSERT_TRUE(loadTemplateObjects(page, folder, u"second.properties", false, false, 240, 320));
    ASSERT_EQ(page.built.size(), size_t(kKeys + 1));
    // k1 keeps the place the first file gave it, before every key the second one added.
    EXPECT_EQ(page.built[0], u"k1=again");
    EXPECT_EQ(page.built[1], u"k" + number(kKeys) + u"=new");
    EXPECT_EQ(page.built.back(), u"k" + number(2 * kKeys - 1) + u"=new");
}

TEST(TemplateManyKeys, DuplicatesKeepTheirFirstPlaceAndTheRuleSaysWhichValue) {
    // Each key twice, the second time with another value; long keys that differ only in every other
    // character, so that a hash looking at a sample of them would chain them all together.
    std::u16string text;
    const auto key = [](int i) {
        std::u16string k(64, u'k');
        for (int n = i, at = 1; n > 0; n /= 10, at += 2)
            k[size_t(at)] = char16_t(u'0' + n % 10);
        return k;
    };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < kKeys; ++i)
            text += key(i) + (round == 0 ? u"=first\n" : u"=second\n");
    for (const bool keepFirst : {false, true}) {
        SCOPED_TRACE(keepFirst ? "keep first" : "keep last");
        PropertyTable table;
        std::vector<std::u16string> seen;
        table.loadText(text, &seen, false, keepFirst);
        ASSERT_EQ(table.objectCount(), size_t(kKeys));
        EXPECT_EQ(seen.size(), size_t(2 * kKeys));
        const std::vector<std::u16string> keys = table.keys();
        for (const int i : {0, 1, 12345, kKeys - 1}) {
            EXPECT_EQ(keys[size_t(i)], key(i));
            EXPECT_EQ(*table.get(key(i)), keepFirst ? u"first" : u"second");
        }
    }
}
