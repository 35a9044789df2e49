/*
 * Parses a text of "key:value" items into an ordered list and reads numbers and colours out of
 * such values. Parsing first counts the pieces between item separators that can start an item,
 * then joins the remaining pieces to the item before them and hands each item to set. The list
 * keeps its items in a vector for order and a map from sub-key to vector position for lookup; the
 * two must change together. The readers do not report errors: text without a number reads as 0.
 */
#include "framework/ValueList.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quillet {

bool isBlankOrTab(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The result is a view into the caller's text, which must outlive it. A text of blanks only gives
// an empty view.
std::u16string_view stripBlanks(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlankOrTab(text[begin]))
        ++begin;
    while (end > begin && isBlankOrTab(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

namespace {

// Wider than isBlankOrTab: line breaks, vertical tab and form feed count too, but only in front of
// an integer.
bool isSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

int32_t readInteger(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    int64_t magnitude = 0;
    // This is 2147483648, the magnitude of the lowest 32-bit value; the positive limit is one
    // less.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // Once the limit is reached, further digits are skipped without being added, so the 64-bit
        // product cannot overflow. "99999999999" stops growing at 9999999999 and is returned as
        // 2147483647.
        if (magnitude < kLimit)
            magnitude = magnitude * 10 + (text[at] - u'0');
    }
    if (negative)
        return static_cast<int32_t>(-std::min(magnitude, kLimit));
    return static_cast<int32_t>(std::min(magnitude, kLimit - 1));
}

std::u16string writeInteger(int64_t value) {
    // The digits and the minus sign are ASCII, so widening them one by one gives valid UTF-16.
    // Values outside 32 bits are written in full, though readInteger would saturate them.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

float readFloat(std::u16string_view text) {
    // strtod wants narrow text; anything outside ASCII cannot be part of a number, so the copy ends
    // there. The copy is bounded: no number needs more than a few hundred characters.
    std::string narrow;
    for (char16_t c : text.substr(0, 512)) {
        if (c == 0 || c > 0x7F)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    const double value = std::strtod(narrow.c_str(), nullptr);
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Tested before the cast because converting a double outside the range of float is undefined.
    // "1e40" ends here and gives infinity.
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

uint32_t readColor(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    auto trimmed = [](char16_t c) { return isBlankOrTab(c) || c == u'(' || c == u')'; };
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    uint32_t part[3] = {0, 0, 0};
    size_t at = 0;
    // A separator at the very end leaves one empty part, which reads as 0. After the last part, at
    // is one past the end and the loop must stop, since substr would throw there.
    for (int i = 0; i < 3 && at <= text.size(); ++i) {
        const size_t next = std::min(text.find(u';', at), text.size());
        part[i] = static_cast<uint32_t>(readInteger(text.substr(at, next - at)));
        at = next + 1;
    }
    // "(255;128;0)" gives 16711680 + 32768 + 0 = 16744448. Parts are not held to 0..255: a green
    // of 256 counts the same as a red of 1.
    return part[0] * 65536u + part[1] * 256u + part[2];
}

ValueList ValueList::parse(std::u16string_view text, char16_t itemSeparator, char16_t subSeparator) {
    ValueList list;
    if (text.empty())
        return list;

    // Splits at the first sub-separator only, so "a:b:c" stores "b:c" under "a". An item without
    // one is dropped.
    auto addItem = [&](std::u16string_view item) {
        item = stripBlanks(item);
        const size_t colon = item.find(subSeparator);
        if (colon == std::u16string_view::npos)
            return;
        list.set(stripBlanks(item.substr(0, colon)), stripBlanks(item.substr(colon + 1)));
    };

    // Pieces that hold a sub-separator start items; the last piece always counts. With one such
    // piece the whole text is a single item and its item separators belong to it.
    size_t starters = 0;
    for (size_t at = 0;;) {
        const size_t next = text.find(itemSeparator, at);
        const size_t end = next == std::u16string_view::npos ? text.size() : next;
        if (next == std::u16string_view::npos ||
            text.substr(at, end - at).find(subSeparator) != std::u16string_view::npos)
            ++starters;
        if (next == std::u16string_view::npos)
            break;
        at = next + 1;
    }
    // "a, b:c" has one starter, its last piece, and so becomes the key "a, b" with the value "c".
    // In "a, b:c, d:e" there are two, and the loop below drops "a" instead.
    if (starters == 1) {
        addItem(text);
        return list;
    }

    // An item runs from a piece with a sub-separator up to the next such piece. Pieces before the
    // first item have nothing to join and are dropped.
    size_t itemBegin = std::u16string_view::npos;
    for (size_t at = 0;;) {
        const size_t next = text.find(itemSeparator, at);
        const size_t end = next == std::u16string_view::npos ? text.size() : next;
        if (text.substr(at, end - at).find(subSeparator) != std::u16string_view::npos) {
            // The item ends before the separator at position at - 1. Separators inside the item
            // stay in its value.
            if (itemBegin != std::u16string_view::npos)
                addItem(text.substr(itemBegin, at - 1 - itemBegin));
            itemBegin = at;
        }
        if (next == std::u16string_view::npos)
            break;
        at = next + 1;
    }
    if (itemBegin != std::u16string_view::npos)
        addItem(text.substr(itemBegin));
    return list;
}

void ValueList::set(std::u16string_view subKey, std::u16string_view value) {
    std::u16string key(subKey);
    const auto found = index.find(key);
    if (found != index.end()) {
        entries[found->second].second = value;
        return;
    }
    // The position is taken before the entry is appended, and the key is copied here before the
    // next line moves it. Entries are not removed or reordered, so stored positions stay valid.
    index.emplace(key, entries.size());
    entries.emplace_back(std::move(key), std::u16string(value));
}

// The pointer leads into entries: setting a new sub-key may move the vector's storage and leave it
// dangling, and setting the same sub-key changes the text behind it.
const std::u16string *ValueList::get(std::u16string_view subKey) const {
    const auto found = index.find(std::u16string(subKey));
    return found == index.end() ? nullptr : &entries[found->second].second;
}

std::vector<std::u16string> ValueList::keys() const {
    std::vector<std::u16string> result;
    result.reserve(entries.size());
    for (const auto &item : entries)
        result.push_back(item.first);
    return result;
}

} // namespace quillet
