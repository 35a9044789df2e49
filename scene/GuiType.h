#pragma once

#include <cstdint>

namespace quillet {

// What a sprite is to the stylus and the keys. Templates name the kinds ("button", "checkbox", ...);
// the values are the numbers the page's controls have always used.
enum class GuiType : int32_t {
    Plain = 0, // drawn only; never catches the stylus
    Button = 1,
    CheckBox = 2,
    Hyperlink = 3,
    TipLink = 4,
    EditBox = 5,
};

} // namespace quillet
