#include "platform/device.h"

#include "platform/Backend.h"

#include <algorithm>

namespace quillet::platform {

namespace {

std::vector<DeviceProfile> makeProfiles() {
    std::vector<DeviceProfile> list;
    DeviceProfile base;
    base.name = "pocketpc";
    base.oemText = u"Quillet PocketPC 240x320";
    base.description = "240 x 320 touch screen, no keyboard (the default)";
    list.push_back(base);

    DeviceProfile landscape = base;
    landscape.name = "landscape";
    landscape.screenWidth = landscape.frameBufferWidth = 320;
    landscape.screenHeight = landscape.frameBufferHeight = 240;
    landscape.oemText = u"Quillet PocketPC 320x240";
    landscape.description = "320 x 240 touch screen";
    list.push_back(landscape);

    DeviceProfile square = base;
    square.name = "square";
    square.screenWidth = square.frameBufferWidth = 240;
    square.screenHeight = square.frameBufferHeight = 240;
    square.oemText = u"Quillet PocketPC 240x240";
    square.description = "240 x 240 touch screen";
    list.push_back(square);

    DeviceProfile vga = base;
    vga.name = "vga";
    vga.frameBufferWidth = 480;
    vga.frameBufferHeight = 640;
    vga.oemText = u"Quillet PocketPC VGA 480x640";
    vga.description = "480 x 640 panel driven at 240 x 320 (every pixel doubled)";
    list.push_back(vga);

    DeviceProfile keyboard = base;
    keyboard.name = "keyboard";
    keyboard.keyboard = true;
    keyboard.oemText = u"Quillet PocketPC Keyboard";
    keyboard.description = "240 x 320 touch screen with a hardware keyboard";
    list.push_back(keyboard);

    DeviceProfile keypad = base;
    keypad.name = "keypad";
    keypad.touch = false;
    keypad.keypadInput = true;
    keypad.osMajor = 5;
    keypad.osMinor = 2;
    keypad.oemText = u"Quillet Smartphone Keypad";
    keypad.description = "240 x 320 without touch screen, keypad input method";
    list.push_back(keypad);
    return list;
}

} // namespace

const std::vector<DeviceProfile>& deviceProfiles() {
    static const std::vector<DeviceProfile> profiles = makeProfiles();
    return profiles;
}

std::optional<DeviceProfile> findDeviceProfile(const std::string& name) {
    for (const auto& p : deviceProfiles())
        if (p.name == name)
            return p;
    return std::nullopt;
}

const DeviceProfile& currentDevice() {
    static const DeviceProfile fallback = deviceProfiles().front();
    if (!platformStarted())
        return fallback;
    static DeviceProfile current;
    const auto found = findDeviceProfile(platformOptions().device);
    current = found ? *found : fallback;
    return current;
}

OsVersion osVersion() {
    const auto& d = currentDevice();
    return {d.osMajor, d.osMinor, d.osBuild};
}

std::u16string oemInfo(int maxCharacters) {
    std::u16string text = currentDevice().oemText;
    if (maxCharacters >= 0 && text.size() > static_cast<std::size_t>(maxCharacters))
        text.resize(static_cast<std::size_t>(maxCharacters));
    return text;
}

int currentScreenOrientation();          // windows.cpp
std::uint16_t* rawFrameMemory();         // windows.cpp
void applyScreenOrientation(int orientation); // windows.cpp

int displayOrientation() { return currentScreenOrientation(); }

bool setDisplayOrientation(int orientation) {
    if (orientation != 0 && orientation != 1 && orientation != 2 && orientation != 4)
        return false;
    applyScreenOrientation(orientation);
    return true;
}

std::optional<RawFrameBuffer> rawFrameBuffer() {
    const auto& d = currentDevice();
    RawFrameBuffer fb;
    fb.format = 0;
    fb.bitsPerPixel = 16;
    fb.width = d.frameBufferWidth;
    fb.height = d.frameBufferHeight;
    fb.frame = rawFrameMemory();
    fb.xStride = 2;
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

std::vector<Entry> registryOf(const DeviceProfile& d) {
    std::vector<Entry> entries;
    // HasKeyboard is always present; it reads 1 only on keyboard devices.
    entries.push_back({RegistryRoot::CurrentUser, u"Software\\Microsoft\\Shell", u"HasKeyboard",
                       {static_cast<std::uint8_t>(d.keyboard ? 1 : 0), 0, 0, 0}});
    if (d.touch)
        entries.push_back({RegistryRoot::LocalMachine, u"Hardware\\DeviceMap\\Touch", u"CalibrationData",
                           {'5', '0', '0', ',', '5', '0', '0', 0}});
    if (d.keypadInput)
        entries.push_back({RegistryRoot::LocalMachine, u"T9 Input Method", u"", {}});
    return entries;
}

} // namespace

std::optional<std::vector<std::uint8_t>> readRegistryValue(RegistryRoot root, const std::u16string& key,
                                                           const std::u16string& value, std::size_t maxBytes) {
    for (const auto& e : registryOf(currentDevice())) {
        if (e.root == root && e.key == key && !e.value.empty() && e.value == value) {
            if (e.data.size() > maxBytes)
                return std::nullopt; // does not fit the caller's buffer
            return e.data;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> readRegistryNumber(RegistryRoot root, const std::u16string& key,
                                                const std::u16string& value) {
    const auto data = readRegistryValue(root, key, value, 4);
    if (!data || data->size() != 4)
        return std::nullopt;
    const auto& b = *data;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

bool registryKeyExists(RegistryRoot root, const std::u16string& key) {
    const auto entries = registryOf(currentDevice());
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.root == root && e.key == key; });
}

} // namespace quillet::platform
