#pragma once
// One calm palette for every control and panel: deep course greens, cream like a scorecard, a little gold.

#include <cstdint>

namespace quillet::content::palette {

constexpr uint32_t kInk = 0x12261A;        // outermost edges
constexpr uint32_t kGold = 0xC8A24A;       // rims
constexpr uint32_t kGoldHi = 0xE6CA7A;     // light on a rim
constexpr uint32_t kFeltTop = 0x2F6446;    // a felt panel, lit from above
constexpr uint32_t kFeltLow = 0x234C35;    // ... and where its buttons sit
constexpr uint32_t kPadBody = 0x285840;    // the input pad
constexpr uint32_t kWell = 0x1C4030;       // a recess: the pad's keys, the gauge's channel
constexpr uint32_t kLip = 0x3E7458;        // the light lower edge of a recess
constexpr uint32_t kStrip = 0xE9E1C6;      // behind the pad's prompt
constexpr uint32_t kField = 0xEBEBEB;      // the text field, as the pad fills it
constexpr uint32_t kCreamHi = 0xFBF7EA;    // gloss on a key
constexpr uint32_t kCream = 0xF1E9CF;      // a key's face, a card
constexpr uint32_t kCreamShade = 0xC9BD98; // a key's lower edge
constexpr uint32_t kTan = 0xB4A682;        // a pressed key's face
constexpr uint32_t kTanShadow = 0x7F7558;  // the shadow inside a pressed key
constexpr uint32_t kKeyDark = 0x1E4430;    // dark keys
constexpr uint32_t kKeyDarkHi = 0x2C5D43;  // ... and their gloss
constexpr uint32_t kBadge = 0x1F4A33;      // key-label icons
constexpr uint32_t kInkText = 0x1E402C;    // dark lettering on cream

} // namespace quillet::content::palette
