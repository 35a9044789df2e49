#pragma once
// The emulated handheld: its screen, its input and what its system reports about itself (version,
// maker text, the registry entries the program reads, the raw frame-buffer description). A profile is
// chosen with --device NAME.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::platform {

struct DeviceProfile {
    std::string name;
    int screenWidth = 240;
    int screenHeight = 320;
    int frameBufferWidth = 240; // raw frame buffer in pixels; twice the screen on doubling panels
    int frameBufferHeight = 320;
    bool touch = true;
    bool keyboard = false;
    bool keypadInput = false;
    int osMajor = 5, osMinor = 1, osBuild = 1700;
    std::u16string oemText;
    const char *description = "";
    int orientation = 0; // the display orientation the system reports at start (0, 1, 2 or 4)
    // How the panel's memory lies under the upright glass, as a turn code: a landscape-addressed
    // panel in a portrait device is mounted a quarter turn one way or the other.
    int panelMounting = 0;
};

const std::vector<DeviceProfile> &deviceProfiles();
std::optional<DeviceProfile> findDeviceProfile(const std::string &name);
// The profile of the running platform (pocketpc before the platform starts).
const DeviceProfile &currentDevice();

// --- what the system reports ---------------------------------------------------------------------
struct OsVersion {
    int major = 0, minor = 0, build = 0;
};
OsVersion osVersion();
// The maker-and-model text, cut to maxCharacters.
std::u16string oemInfo(int maxCharacters);
// Display orientation: 0 normal, 1 = 90°, 2 = 180°, 4 = 270° (the system's codes). A quarter turn
// swaps the screen's width and height; top-level windows then get a size message and a settings
// change (0x3002), as after the user turned the screen.
int displayOrientation();
bool setDisplayOrientation(int orientation);

// The display driver's raw frame-buffer description.
struct RawFrameBuffer {
    int format = 0;
    int bitsPerPixel = 0;
    void *frame = nullptr;
    int xStride = 0; // bytes
    int yStride = 0; // bytes
    int width = 0;
    int height = 0;
};
// The frame memory is the panel's own: what is written there reaches the glass with presentFrameBuffer.
std::optional<RawFrameBuffer> rawFrameBuffer();
// Shows the raw frame buffer on the glass as the user sees it: through the panel's mounting and the
// screen's orientation, so that a picture drawn for the current orientation appears upright.
void presentFrameBuffer();

// --- the registry ------------------------------------------------------------------------------------
enum class RegistryRoot { CurrentUser, LocalMachine };
// The bytes of a value, at most maxBytes of them; none when the key or value is missing.
std::optional<std::vector<std::uint8_t>> readRegistryValue(RegistryRoot root, const std::u16string &key,
                                                           const std::u16string &value, std::size_t maxBytes);
std::optional<std::uint32_t> readRegistryNumber(RegistryRoot root, const std::u16string &key,
                                                const std::u16string &value);
bool registryKeyExists(RegistryRoot root, const std::u16string &key);

} // namespace quillet::platform
