// The gallery's controls driven by a script of taps and keys on the headless pocket screen. The page
// writes what each control did to its standard output as "gallery: TEXT"; the test reads those lines
// rather than the pixels of the report, so that a font or a layout change cannot break it.
#include "platform/png.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> reports(const std::string &output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("gallery: ", 0) == 0)
            out.push_back(line.substr(9));
    return out;
}

// Where things are on the 240 x 320 screen: each block's place plus the control's centre.
struct Point {
    int x, y;
};
constexpr Point kButton{160 + 2 + 22, 136 + 2 + 7};
constexpr Point kCheckBox{160 + 3 + 5, 136 + 19 + 5};
constexpr Point kGroupSecond{160 + 16 + 5, 136 + 33 + 5};
constexpr Point kGroupThird{160 + 29 + 5, 136 + 33 + 5};
constexpr Point kLink{160 + 2 + 30, 182 + 1 + 7};
constexpr Point kTip{160 + 2 + 12, 182 + 16 + 7};
constexpr Point kEditBox{160 + 3 + 37, 182 + 31 + 7};
constexpr Point kInfo{160 + 2 + 18, 228 + 2 + 7};
constexpr Point kAsk{160 + 42 + 18, 228 + 2 + 7};
constexpr Point kPad{160 + 2 + 18, 228 + 30 + 7};
constexpr Point kTipSprite{160 + 28 + 3, 182 + 15 + 7}; // left of its text
constexpr Point kBackLink{0 + 4 + 70, 24 + 76 + 7};     // on the second page
// The message box (200 x 110) and the input pad (230 x 160) stand in the middle of the screen.
constexpr Point kYes{20 + 30 + 30, 105 + 80 + 11};
// Pad keys: column c and row r at 11 + 21c, 45 + 21r in the pad, 18 pixels square.
constexpr Point padKey(int column, int row) {
    return {5 + 11 + 21 * column + 9, 80 + 45 + 21 * row + 9};
}
constexpr Point kPadOk{5 + 140 + 20, 80 + 130 + 10};
constexpr Point kPadCancel{5 + 181 + 20, 80 + 130 + 10};

constexpr int kEnter = 13, kRight = 39, kLetterB = 0x42, kBackspace = 8, kSlashKey = 0xBF;
// The top-left corners of the five key icons of the keys block (160, 86).
constexpr Point kKeyIcons[] = {
    {160 + 33, 86 + 2}, {160 + 17, 86 + 17}, {160 + 33, 86 + 17}, {160 + 49, 86 + 17}, {160 + 33, 86 + 32}};

// Timed events 200 ms apart; points are given on the 240 x 320 design screen and written at the
// screen's scale.
class Script {
public:
    explicit Script(int scale) : scale(scale) {}
    Script &tap(Point p) { return line("tap " + at(p)); }
    Script &down(Point p) { return line("down " + at(p)); }
    Script &up(Point p) { return line("up " + at(p)); }
    Script &key(int code) {
        line("key down " + std::to_string(code));
        return line("key up " + std::to_string(code));
    }
    Script &shot(const std::string &file) { return line("shot " + file); }
    std::string text() { return out + "at " + std::to_string(time + 200) + " quit\n"; }

private:
    std::string at(Point p) const {
        return std::to_string(p.x * scale + scale / 2) + " " + std::to_string(p.y * scale + scale / 2);
    }
    Script &line(const std::string &event) {
        time += 200;
        out += "at " + std::to_string(time) + " " + event + "\n";
        return *this;
    }
    int scale;
    std::string out;
    int time = 200;
};

int channel(std::uint32_t c, int shift) {
    return int((c >> shift) & 0xFF);
}

// The lines "gallery: TEXT" of a headless run of the gallery on the device with the script.
std::vector<std::string> runGallery(const std::string &folder, const std::string &device, Script &script) {
    quillet::testing::writeText(folder + "/script.txt", script.text());
    const int pid = quillet::testing::spawnLogged({quillet::testing::quilletPath(), "--headless", "--device",
                                                   device, "--script", folder + "/script.txt", "ARG:gallery"},
                                                  folder + "/errors.txt", folder + "/out.txt");
    EXPECT_GT(pid, 0);
    if (pid <= 0)
        return {};
    EXPECT_EQ(quillet::testing::waitExit(pid, 60000), 0);
    EXPECT_EQ(quillet::testing::readText(folder + "/errors.txt"), "");
    return reports(quillet::testing::readText(folder + "/out.txt"));
}

void runScript(const std::string &device, int scale) {
    const std::string folder = quillet::testing::freshFolder("gallery-controls-" + device);
    ASSERT_FALSE(folder.empty());
    quillet::testing::useOwnFolders(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    Script script(scale);
    script.tap(kButton)
        .tap(kCheckBox)
        .tap(kCheckBox)
        .tap(kGroupThird)
        .tap(kGroupSecond)
        .down(kTip)
        .shot(folder + "/tip.png")
        .up(kTip)
        .shot(folder + "/untipped.png")
        // The edit box opens the pad on its "abc"; x, y and z are typed and accepted.
        .tap(kEditBox)
        .tap(padKey(1, 3))
        .tap(padKey(5, 1))
        .tap(padKey(0, 3))
        .tap(kPadOk)
        // The pad button opens it too; Cancel keeps the text as it was.
        .tap(kPad)
        .tap(padKey(0, 3))
        .tap(kPadCancel)
        // The information box answers Enter, the question a tap on Yes and the right arrow for No.
        .tap(kInfo)
        .key(kEnter)
        .tap(kAsk)
        .tap(kYes)
        .tap(kAsk)
        .key(kRight)
        // A key label: B presses the button.
        .key(kLetterB)
        .tap(kLink)
        .tap(kBackLink);
    const std::vector<std::string> heard = runGallery(folder, device, script);

    const std::vector<std::string> expected = {
        "button pressed",
        "check box on",
        "check box off",
        "group: 2",
        "group: 1",
        "tip shown",
        "tip hidden",
        "editing",
        "text: abcxyz",
        "pad opened",
        "text kept: abcxyz",
        "information shown",
        "answer: ok (context GALLERY_I)",
        "question asked",
        "answer: yes (context GALLERY_Q)",
        "question asked",
        "answer: no (context GALLERY_Q)",
        "button pressed",
        "link followed",
        "opened gallery2.properties",
        "link followed",
        "opened gallery.properties",
    };
    EXPECT_EQ(heard, expected);

    // The tip is on the screen only while its link is held.
    auto tipColoured = [](std::uint32_t c) {
        return channel(c, 16) > 230 && channel(c, 8) > 220 && channel(c, 0) > 130 && channel(c, 0) < 190;
    };
    const auto held = quillet::platform::readPngFile(folder + "/tip.png");
    const auto released = quillet::platform::readPngFile(folder + "/untipped.png");
    ASSERT_TRUE(held && released);
    const int x = kTipSprite.x * scale, y = kTipSprite.y * scale;
    EXPECT_TRUE(tipColoured(held->at(x, y))) << std::hex << held->at(x, y);
    EXPECT_FALSE(tipColoured(released->at(x, y)));
    // Holding the tip leaves the five key icons of the keys block in sight.
    for (const Point icon : kKeyIcons) {
        int light = 0;
        for (int dy = 0; dy < 14 * scale; ++dy)
            for (int dx = 0; dx < 14 * scale; ++dx) {
                const std::uint32_t c = held->at(icon.x * scale + dx, icon.y * scale + dy);
                light += channel(c, 16) + channel(c, 8) + channel(c, 0) > 450 ? 1 : 0;
            }
        EXPECT_GT(light, 8 * scale * scale) << "no key icon at " << icon.x << "," << icon.y;
    }
}

} // namespace

// The same script on the pocket screen and on one of twice its pixels, where every control is found
// at twice its design place.
TEST(GalleryControls, AScriptOfTapsAndKeysIsAnsweredByEveryControl) {
    for (const auto &[device, scale] : {std::pair{"pocketpc", 1}, std::pair{"vga-hires", 2}}) {
        SCOPED_TRACE(device);
        runScript(device, scale);
    }
}

// On a device with a keyboard the open pad is typed into: letters and digits go in where the pad has
// them, Backspace deletes and Enter accepts; the pad's own keys and the direction pad still work.
TEST(GalleryControls, ThePadIsTypedIntoOnADeviceWithAKeyboard) {
    const std::string folder = quillet::testing::freshFolder("gallery-typing");
    ASSERT_FALSE(folder.empty());
    quillet::testing::useOwnFolders(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    Script script(1);
    script.tap(kEditBox)
        .key('Q')
        .key('W')
        .key(kBackspace)
        .key('1')
        .key(kSlashKey)
        .key(kEnter)
        // The pad button opens it on the new text; a tap on a pad key and a typed key mix.
        .tap(kPad)
        .tap(padKey(0, 3))
        .key('Z')
        .key(kEnter);
    EXPECT_EQ(runGallery(folder, "keyboard", script),
              (std::vector<std::string>{"editing", "text: abcq1/", "pad opened", "text: abcq1/zz"}));
}
