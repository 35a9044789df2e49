/*
 * Turns key messages into a bit set the game can poll, plus a one-shot record of the last release.
 * KeyState::onKey asks keyBit for the code's bit, then sets it on a press and clears it on a
 * release, so a held key stays visible from one poll to the next; takeLastReleasedKey hands out
 * the stored code and forgets it.
 */
#include "framework/KeyState.h"

#include "platform/KeyCode.h"

namespace quillet {

std::uint32_t keyBit(int code, bool displayInputOpen) {
    switch (code) {
    case keycode::kUp:
        return kKeyUp;
    case keycode::kDown:
        return kKeyDown;
    case keycode::kLeft:
        return kKeyLeft;
    case keycode::kRight:
        return kKeyRight;
    case keycode::kDelete:
        return 16; // Delete
    case keycode::kEnd:
        return 32; // End
    case keycode::kSpace:
        return 64; // Space
    case keycode::kEnter:
        return 128; // Enter
    case keycode::kAction:
        return 128; // the Action key counts as Enter
    case keycode::kPageUp:
        return 256; // Page Up
    case keycode::kPageDown:
        return 512; // Page Down
    case keycode::kHome:
        return 1024; // Home
    case keycode::kInsert:
        return 2048; // Insert
    default:
        break;
    }
    if (!displayInputOpen)
        return 0;
    switch (code) {
    case keycode::kButtonA:
        return kKeyA;
    case keycode::kButtonB:
        return kKeyB;
    case keycode::kButtonC:
        return kKeyC;
    case keycode::kButtonStart:
        return kKeyStart;
    default:
        return 0;
    }
}

void KeyState::onKey(platform::MessageType message, int code, bool displayInputOpen) {
    const bool up = message == platform::MessageType::KeyUp;
    // The release is remembered by its code, before the bit is looked up, so keys without a bit
    // are reported too; for them the mask is 0 and state stays as it was.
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
