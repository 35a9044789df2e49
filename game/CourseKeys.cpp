/*
 * Turns a course's text values into plain data, giving zeros or leaving entries out where the
 * input is bad rather than failing. The two list parsers share one splitter, which hands back
 * views into the caller's text, so that text must outlive the pieces. Characters are copied only
 * when a name is stored in the result.
 */
#include "game/CourseKeys.h"

namespace quillet {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view trimBlanks(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Each piece between the separators, in order.
std::vector<std::u16string_view> splitAt(std::u16string_view text, char16_t separator) {
    // Empty pieces are kept: "4,,5" gives three, so the 5 stays the third hole's par.
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos)
            return pieces;
        start = end + 1;
    }
}

int32_t readWholeNumber(std::u16string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Reading stops at the first character that is no digit, so "4x" gives 4 and "x" gives 0. The
    // limit is checked after each digit, so a long run of digits leaves with 0 long before the sum
    // could overflow.
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        if (value > 1000000)
            return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

std::u16string courseDisplayName(std::u16string_view courseName) {
    std::u16string shown(courseName);
    bool wordStart = true;
    for (char16_t &c : shown) {
        if (c == u'_') {
            c = u' ';
            wordStart = true;
            continue;
        }
        if (wordStart && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        // A digit ends the word start too, so "9th" keeps its small t.
        wordStart = false;
    }
    return shown;
}

std::array<int32_t, 9> parsePars(std::u16string_view text) {
    std::array<int32_t, 9> pars{};
    if (trimBlanks(text).empty())
        return pars;
    const std::vector<std::u16string_view> values = splitAt(text, u',');
    for (size_t i = 0; i < pars.size() && i < values.size(); ++i)
        pars[i] = readWholeNumber(values[i]);
    return pars;
}

std::vector<std::u16string> parseTreeNames(std::u16string_view text) {
    std::vector<std::u16string> names;
    for (std::u16string_view piece : splitAt(text, u',')) {
        piece = trimBlanks(piece);
        if (!piece.empty())
            names.emplace_back(piece);
    }
    return names;
}

} // namespace quillet
