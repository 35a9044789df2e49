#pragma once
// The values a course's template fragment and folder name give the game: the name shown to players,
// the nine pars and the file names of the tree pictures.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// "willow_park" shows as "Willow Park": the first letter and every letter after a "_" made upper case
// (only a to z change, so a digit after "_" stays a digit), every "_" a blank.
std::u16string courseDisplayName(std::u16string_view courseName);

// "pars": values separated by ","; the first nine are used, missing or unreadable ones are 0.
std::array<int32_t, 9> parsePars(std::u16string_view text);

// "treesName": file names separated by ","; blanks and tabs round each name go, empty names are left out.
std::vector<std::u16string> parseTreeNames(std::u16string_view text);

} // namespace quillet
