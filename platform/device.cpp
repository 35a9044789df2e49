/*
 * Answers what the emulated handheld reports about itself from a fixed table of device profiles.
 * The table becomes a list on first use, and currentDevice picks one profile from it by the name
 * in the platform options. The version, maker text, frame-buffer description and registry entries
 * are worked out from that profile on each call, with no store of their own. The display
 * orientation is the exception: it is read from and handed to the window system code, so a
 * profile's orientation field need not match it later.
 */
#include "platform/device.h"

#include "platform/Backend.h"
#include "platform/WindowSystem.h"

#include <algorithm>

namespace quillet::platform {

namespace {

std::vector<DeviceProfile> makeProfiles() {
    // Filled by position, so the order of the fields is the order of the columns below. The last
    // three have defaults and may be left out; a row that needs an orientation must therefore
    // spell out osMajor too, as in "5, 1".
    struct Row {
        const char *name;
        int width, height, frameBufferWidth, frameBufferHeight;
        bool touch, keyboard, keypad;
        int osMinor;
        const char16_t *oem;
        const char *description;
        int osMajor = 5;
        int orientation = 0;
        int panelMounting = 0;
    };
    // The first row doubles as the fallback profile, so moving it changes the default device. The
    // two version columns stand apart: "ppc2003" has osMinor 20 before its texts and osMajor 4
    // after them, giving 4.20. No column sets osBuild, which keeps the default of DeviceProfile.
    static const Row rows[] = {
        {"pocketpc", 240, 320, 240, 320, true, false, false, 1, u"Quillet PocketPC 240x320",
         "240 x 320 touch screen, no keyboard (the default)"},
        {"landscape", 320, 240, 320, 240, true, false, false, 1, u"Quillet PocketPC 320x240",
         "320 x 240 touch screen"},
        {"square", 240, 240, 240, 240, true, false, false, 1, u"Quillet PocketPC 240x240",
         "240 x 240 touch screen"},
        {"vga", 240, 320, 480, 640, true, false, false, 1, u"Quillet PocketPC VGA 480x640",
         "480 x 640 panel driven at 240 x 320 (every pixel doubled)"},
        {"vga-hires", 480, 640, 480, 640, true, false, false, 1, u"Quillet PocketPC VGA 480x640",
         "480 x 640 touch screen seen whole (pages drawn at twice the design size)"},
        {"wvga", 480, 800, 480, 800, true, false, false, 1, u"Quillet PocketPC WVGA 480x800",
         "480 x 800 touch screen, taller than the page (bars above and below it)"},
        {"keyboard", 240, 320, 240, 320, true, true, false, 1, u"Quillet PocketPC Keyboard",
         "240 x 320 touch screen with a hardware keyboard"},
        {"keypad", 240, 320, 240, 320, false, false, true, 2, u"Quillet Smartphone Keypad",
         "240 x 320 without touch screen, keypad input method"},
        // Direct video paths: each start orientation, a landscape-addressed panel, the one maker whose
        // game interface reports wrong values, and a system old enough to draw through that interface.
        {"rotated90", 240, 320, 240, 320, true, false, false, 1, u"Quillet PocketPC 240x320",
         "240 x 320 touch screen turned 90 degrees at start", 5, 1},
        {"rotated180", 240, 320, 240, 320, true, false, false, 1, u"Quillet PocketPC 240x320",
         "240 x 320 touch screen turned 180 degrees at start", 5, 2},
        {"rotated270", 240, 320, 240, 320, true, false, false, 1, u"Quillet PocketPC 240x320",
         "240 x 320 touch screen turned 270 degrees at start", 5, 4},
        {"landscape-panel", 240, 320, 320, 240, true, false, false, 1, u"Quillet PocketPC Landscape Panel",
         "240 x 320 screen on a landscape-addressed 320 x 240 panel", 5, 0, 4},
        {"h38", 240, 320, 320, 240, true, false, false, 0, u"Quillet iPAQ H3870",
         "240 x 320 screen whose game interface reports wrong values (frame at a fixed place)", 3, 0, 1},
        {"ppc2003", 240, 320, 240, 320, true, false, false, 20, u"Quillet PocketPC 2003",
         "240 x 320 touch screen on a system that draws through the game interface", 4},
    };
    std::vector<DeviceProfile> list;
    for (const Row &r : rows) {
        DeviceProfile p;
        p.name = r.name;
        p.screenWidth = r.width;
        p.screenHeight = r.height;
        p.frameBufferWidth = r.frameBufferWidth;
        p.frameBufferHeight = r.frameBufferHeight;
        p.touch = r.touch;
        p.keyboard = r.keyboard;
        p.keypadInput = r.keypad;
        p.osMinor = r.osMinor;
        p.oemText = r.oem;
        p.description = r.description;
        p.osMajor = r.osMajor;
        p.orientation = r.orientation;
        p.panelMounting = r.panelMounting;
        list.push_back(p);
    }
    return list;
}

} // namespace

const std::vector<DeviceProfile> &deviceProfiles() {
    // Built once and never changed afterwards, so references into the list stay valid.
    static const std::vector<DeviceProfile> profiles = makeProfiles();
    return profiles;
}

// The name must match exactly, including case. The caller gets a copy, or nothing for an unknown
// name.
std::optional<DeviceProfile> findDeviceProfile(const std::string &name) {
    for (const auto &p : deviceProfiles())
        if (p.name == name)
            return p;
    return std::nullopt;
}

// Before the platform starts this refers to the fallback; afterwards to a second object, which is
// assigned again on each call. A reference taken before the start therefore never turns into the
// chosen profile. An unknown device name silently gives the fallback.
const DeviceProfile &currentDevice() {
    static const DeviceProfile fallback = deviceProfiles().front();
    if (!platformStarted())
        return fallback;
    static DeviceProfile current;
    const auto found = findDeviceProfile(platformOptions().device);
    current = found ? *found : fallback;
    return current;
}

OsVersion osVersion() {
    const auto &d = currentDevice();
    return {d.osMajor, d.osMinor, d.osBuild};
}

// The limit counts UTF-16 units without a terminator: 7 turns "Quillet PocketPC 240x320" into
// "Quillet", 0 gives an empty text, and a negative limit leaves the text whole.
std::u16string oemInfo(int maxCharacters) {
    std::u16string text = currentDevice().oemText;
    if (maxCharacters >= 0 && text.size() > static_cast<std::size_t>(maxCharacters))
        text.resize(static_cast<std::size_t>(maxCharacters));
    return text;
}

int displayOrientation() {
    return currentScreenOrientation();
}

// The codes are not consecutive, so 3 is refused and nothing changes. True means only that the
// code was valid and has been passed on.
bool setDisplayOrientation(int orientation) {
    if (orientation != 0 && orientation != 1 && orientation != 2 && orientation != 4)
        return false;
    applyScreenOrientation(orientation);
    return true;
}

std::optional<RawFrameBuffer> rawFrameBuffer() {
    const auto &d = currentDevice();
    RawFrameBuffer fb;
    fb.format = 0;
    fb.bitsPerPixel = 16;
    fb.width = d.frameBufferWidth;
    fb.height = d.frameBufferHeight;
    fb.frame = rawFrameMemory();
    fb.xStride = 2;
    // Bytes per row follow the panel, not the screen: 16 bits are 2 bytes per pixel, so
    // "landscape-panel" has 2 * 320 = 640 although its screen is 240 wide. Turning the display
    // does not alter these numbers.
    fb.yStride = 2 * d.frameBufferWidth;
    return fb;
}

namespace {

// The three entries the program reads, as the profile fills them.
struct Entry {
    RegistryRoot root;
    std::u16string key;
    std::u16string value; // empty: the key alone
    std::vector<std::uint8_t> data;
};

std::vector<Entry> registryOf(const DeviceProfile &d) {
    std::vector<Entry> entries;
    // HasKeyboard is always present; it reads 1 only on keyboard devices.
    entries.push_back({RegistryRoot::CurrentUser,
                       u"Software\\Microsoft\\Shell",
                       u"HasKeyboard",
                       {static_cast<std::uint8_t>(d.keyboard ? 1 : 0), 0, 0, 0}});
    // Without touch the whole key is missing, not just its value, so registryKeyExists is false
    // for it as well.
    if (d.touch)
        entries.push_back({RegistryRoot::LocalMachine,
                           u"Hardware\\DeviceMap\\Touch",
                           u"CalibrationData",
                           {'5', '0', '0', ',', '5', '0', '0', 0}});
    if (d.keypadInput)
        entries.push_back({RegistryRoot::LocalMachine, u"T9 Input Method", u"", {}});
    return entries;
}

} // namespace

std::optional<std::vector<std::uint8_t>> readRegistryValue(RegistryRoot root, const std::u16string &key,
                                                           const std::u16string &value,
                                                           std::size_t maxBytes) {
    for (const auto &e : registryOf(currentDevice())) {
        // Key and value are compared exactly, including case. An entry that stands for a key alone
        // never matches, so asking for an empty value name yields nothing rather than zero bytes.
        if (e.root == root && e.key == key && !e.value.empty() && e.value == value) {
            // Data is never cut: the calibration text takes 8 bytes with its final zero, so a
            // limit of 7 returns nothing.
            if (e.data.size() > maxBytes)
                return std::nullopt; // does not fit the caller's buffer
            return e.data;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> readRegistryNumber(RegistryRoot root, const std::u16string &key,
                                                const std::u16string &value) {
    const auto data = readRegistryValue(root, key, value, 4);
    // The limit of 4 already turns away longer data; this test also refuses shorter data, so the
    // four reads below stay in range.
    if (!data || data->size() != 4)
        return std::nullopt;
    const auto &b = *data;
    // Lowest byte first: 1, 0, 0, 0 reads as 1. Each byte is widened before its shift, since a top
    // byte of 128 or more would not fit a signed int.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// Finds keys that have no value, which readRegistryValue cannot report. Only full paths count:
// "Software\\Microsoft" is not found although a longer key begins with it.
bool registryKeyExists(RegistryRoot root, const std::u16string &key) {
    const auto entries = registryOf(currentDevice());
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry &e) { return e.root == root && e.key == key; });
}

} // namespace quillet::platform
