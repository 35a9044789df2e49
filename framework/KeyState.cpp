#include "framework/KeyState.h"

namespace quillet {

std::uint32_t keyBit(int code, bool displayInputOpen) {
    switch (code) {
    case 38:
        return kKeyUp;
    case 40:
        return kKeyDown;
    case 37:
        return kKeyLeft;
    case 39:
        return kKeyRight;
    case 46:
        return 16; // Delete
    case 35:
        return 32; // End
    case 32:
        return 64; // Space
    case 13:
        return 128; // Enter
    case 134:
        return 128; // the Action key counts as Enter
    case 33:
        return 256; // Page Up
    case 34:
        return 512; // Page Down
    case 36:
        return 1024; // Home
    case 45:
        return 2048; // Insert
    default:
        break;
    }
    if (!displayInputOpen)
        return 0;
    switch (code) {
    case kCodeA:
        return kKeyA;
    case kCodeB:
        return kKeyB;
    case kCodeC:
        return kKeyC;
    case kCodeStart:
        return kKeyStart;
    default:
        return 0;
    }
}

void KeyState::onKey(platform::MessageType message, int code, bool displayInputOpen) {
    const bool up = message == platform::MessageType::KeyUp;
    if (up)
        lastReleased = code;
    const std::uint32_t bit = keyBit(code, displayInputOpen);
    if (up)
        state &= ~bit;
    else if (message == platform::MessageType::KeyDown)
        state |= bit;
}

int KeyState::takeLastReleasedKey() {
    const int code = lastReleased;
    lastReleased = 0;
    return code;
}

} // namespace quillet
