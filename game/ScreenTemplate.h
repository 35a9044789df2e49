#pragma once
// The one rule for screen shapes: a page loads its template's variant for the screen's shape
// ("GameCanvas_L.properties" on a landscape screen) when the folder holds one, else the plain file.

#include <string>
#include <string_view>

namespace quillet {

std::u16string templateForScreen(std::u16string_view folder, std::u16string_view fileName);

} // namespace quillet
