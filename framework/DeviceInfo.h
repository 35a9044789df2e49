#pragma once
// What the device offers, detected once at start: system version, maker text, screen and frame buffer,
// keyboard, touch screen, keypad input, and the design size the screen's orientation calls for.

#include "framework/ScreenOrientation.h"

#include <cstdint>
#include <string>

namespace quillet {

struct DeviceInfo {
    std::int32_t osMajor = 0, osMinor = 0, osBuild = 0;
    std::u16string oemInfo; // lower case, at most 63 characters
    std::int32_t savedOrientation = 0;
    std::int32_t screenWidth = 0, screenHeight = 0;
    std::int32_t frameBufferWidth = 0, frameBufferHeight = 0;
    bool frameBufferMismatch = false; // a high-resolution panel driven at a lower resolution
    bool hasKeyboard = false;
    bool hasTouch = false;
    bool hasKeypadInput = false;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    std::int32_t designWidth = 240, designHeight = 320;
};

// Fills the process's DeviceInfo from the system and returns it.
const DeviceInfo &detectDevice();
const DeviceInfo &deviceInfo();

ScreenOrientation orientationOf(int screenWidth, int screenHeight);
void designSizeOf(ScreenOrientation orientation, int &width, int &height);

// The display orientation; nothing (and 0) on systems below version 4.
int queryOrientation();
void setOrientation(int orientation);

} // namespace quillet
