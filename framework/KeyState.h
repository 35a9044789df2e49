#pragma once
// The keys a page holds down, as a bit set the game polls every frame, and the last key released.

#include "platform/windows.h"

#include <cstdint>

namespace quillet {

constexpr std::uint32_t kKeyUp = 1, kKeyDown = 2, kKeyLeft = 4, kKeyRight = 8;
constexpr std::uint32_t kArrowBits = kKeyUp | kKeyDown | kKeyLeft | kKeyRight;
constexpr std::uint32_t kKeyA = 0x2000, kKeyB = 0x4000, kKeyC = 0x8000, kKeyStart = 0x10000;

// The bit of a key code (0 for keys without one); the application buttons count only while the
// display input is open.
std::uint32_t keyBit(int code, bool displayInputOpen);

class KeyState {
public:
    // A key message of the page: remembers a released key and sets or clears the key's bit.
    void onKey(platform::MessageType message, int code, bool displayInputOpen);
    std::uint32_t bits() const { return state; }
    // The code of the last key released, then 0.
    int takeLastReleasedKey();
    void reset() {
        state = 0;
        lastReleased = 0;
    }
    // The stylus pad drives the arrow bits.
    void setArrows(std::uint32_t arrows) { state = (state & ~kArrowBits) | (arrows & kArrowBits); }

private:
    std::uint32_t state = 0;
    int lastReleased = 0;
};

} // namespace quillet
