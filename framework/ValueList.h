#pragma once
// The parsed form of one value such as "GUIType:checkboxGroup, selected:0": an ordered map from
// sub-key to value. Sub-keys compare exactly; a sub-key keeps the position of its first occurrence.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillet {

class ValueList {
public:
    using Item = std::pair<std::u16string, std::u16string>;

    // Items are cut at itemSeparator; a piece without subSeparator belongs to the item before it,
    // so "text:Hello, world, x:3" holds text "Hello, world" and x "3".
    static ValueList parse(std::u16string_view text, char16_t itemSeparator = u',',
                           char16_t subSeparator = u':');

    // A later value of the same sub-key replaces the earlier one in its first position.
    void set(std::u16string_view subKey, std::u16string_view value);
    const std::u16string *get(std::u16string_view subKey) const;

    const std::vector<Item> &items() const { return entries; }
    std::vector<std::u16string> keys() const;
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

private:
    std::vector<Item> entries;
    std::unordered_map<std::u16string, size_t> index;
};

// Readings of a text shared by whole values and sub-values.
bool isBlankOrTab(char16_t c);
std::u16string_view stripBlanks(std::u16string_view text);
// Optional sign and decimal digits after leading white space; stops at the first other character;
// no digits give 0. Values beyond the 32-bit range saturate.
int32_t readInteger(std::u16string_view text);
// The decimal text of a number, the inverse of readInteger.
std::u16string writeInteger(int64_t value);
// The standard text-to-double reading narrowed to a 32-bit float (out of range gives infinity).
float readFloat(std::u16string_view text);
// "(r;g;b)" or "r;g;b" as r * 65536 + g * 256 + b; missing parts read as 0.
uint32_t readColor(std::u16string_view text);

} // namespace quillet
