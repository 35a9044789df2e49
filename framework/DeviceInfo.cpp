/*
 * Probes the system, keeps the result in one process-wide record and passes what it found on to
 * the control labels and the display. detectDevice fills a local record and copies it over the
 * shared one near its end; deviceInfo returns that same shared object, so a reference taken
 * earlier shows the new values. Until detection has run, the record holds its defaults with a
 * major version of 0, so queryOrientation answers 0 and setOrientation does nothing.
 */
#include "framework/DeviceInfo.h"

#include "devices/Display.h"
#include "platform/device.h"
#include "platform/windows.h"
#include "scene/SceneSprite.h"

namespace quillet {

namespace {

DeviceInfo gInfo;

// Folds only A to Z and passes every other character through, so the result does not depend on a
// locale.
std::u16string lowered(std::u16string text) {
    for (auto &c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

} // namespace

ScreenOrientation orientationOf(int w, int h) {
    if (w < h)
        return ScreenOrientation::Portrait;
    return w == h ? ScreenOrientation::Square : ScreenOrientation::Landscape;
}

void designSizeOf(ScreenOrientation orientation, int &w, int &h) {
    switch (orientation) {
    case ScreenOrientation::Portrait:
        w = 240;
        h = 320;
        break;
    case ScreenOrientation::Square:
        w = 240;
        h = 240;
        break;
    case ScreenOrientation::Landscape:
        w = 320;
        h = 240;
        break;
    }
}

int queryOrientation() {
    return gInfo.osMajor < 4 ? 0 : platform::displayOrientation();
}

void setOrientation(int orientation) {
    if (gInfo.osMajor >= 4)
        platform::setDisplayOrientation(orientation);
}

const DeviceInfo &detectDevice() {
    DeviceInfo d;
    const auto version = platform::osVersion();
    d.osMajor = version.major;
    d.osMinor = version.minor;
    d.osBuild = version.build;
    d.oemInfo = lowered(platform::oemInfo(63));
    gInfo.osMajor = d.osMajor; // queryOrientation looks at the version
    d.savedOrientation = queryOrientation();
    d.screenWidth = platform::screenWidth();
    d.screenHeight = platform::screenHeight();
    if (const auto fb = platform::rawFrameBuffer()) {
        d.frameBufferWidth = fb->width;
        d.frameBufferHeight = fb->height;
    }
    // Widened before multiplying, so the product cannot overflow 32 bits. Without a raw frame
    // buffer the sizes stay 0 and no mismatch is reported; a 480 by 640 buffer behind a 240 by 320
    // screen gives 307200 against 76800, a mismatch.
    const long long fbPixels = static_cast<long long>(d.frameBufferWidth) * d.frameBufferHeight;
    d.frameBufferMismatch =
        fbPixels != 0 && fbPixels != static_cast<long long>(d.screenWidth) * d.screenHeight;
    const auto keyboard = platform::readRegistryNumber(platform::RegistryRoot::CurrentUser,
                                                       u"Software\\Microsoft\\Shell", u"HasKeyboard");
    // A missing registry value counts as no keyboard, as does a number other than 1.
    d.hasKeyboard = keyboard && *keyboard == 1;
    d.hasTouch = platform::readRegistryValue(platform::RegistryRoot::LocalMachine,
                                             u"Hardware\\DeviceMap\\Touch", u"CalibrationData", 128)
                     .has_value();
    d.hasKeypadInput = platform::registryKeyExists(platform::RegistryRoot::LocalMachine, u"T9 Input Method");
    // Keypad devices type digits first; a device whose keys are letters labels its controls with them.
    // Character labels are worth drawing only where there are keys to press them with.
    IndexHintState &controls = indexHintState();
    controls.letterLabels = !d.hasKeypadInput;
    // False only for a device with a touch screen and no keyboard.
    controls.characterHints = d.hasKeyboard || !d.hasTouch;
    d.orientation = orientationOf(d.screenWidth, d.screenHeight);
    designSizeOf(d.orientation, d.designWidth, d.designHeight);
    gInfo = d;
    // The display turns and doubles its picture by what was found here.
    DisplayEnvironment display;
    display.deviceName = d.oemInfo;
    display.osMajor = d.osMajor;
    display.hasTouch = d.hasTouch;
    display.pixelDoubling = d.frameBufferMismatch;
    setDetectedDisplayEnvironment(display);
    return gInfo;
}

const DeviceInfo &deviceInfo() {
    return gInfo;
}

} // namespace quillet
