#pragma once
// The process-wide language table: every text the game shows in its own pages is looked up here by a
// key, with the English default written at the call site. Replacing "LanguageTable.txt" translates the
// game; a missing file or key leaves the default.
//
// A translated text is only used when it keeps the printf-style placeholders of its default (same
// kinds, same order): the caller fills the default's placeholders, so a "%s" where it passes a number,
// or one placeholder too many, would otherwise read arguments that are not there. Such a text falls
// back to the default, and the developer is told once per key on stderr.

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillet {

// Clears the table (making it the first time) and loads folder + fileName into it, skipping blank lines
// and keeping the first definition of a key. False when the file could not be read; every lookup then
// gives its default.
bool loadLanguageTable(std::u16string_view folder, std::u16string_view fileName);
// Frees the table; lookups give their defaults from then on.
void releaseLanguageTable();

// The table's text for key, or defaultText when there is no table, the key is missing, its text is
// empty or its placeholders do not match the default's. References in braces are not resolved and
// "," and ":" are kept; the two characters "\n" in a table text stand for a line break, since a line of
// the file cannot hold one.
std::u16string translate(std::u16string_view key, std::u16string_view defaultText);

// The table's text for key as translate would show it, without the placeholder check; none when the
// key is missing. For tools and checks of translation files.
std::optional<std::u16string> languageText(std::u16string_view key);
// The keys of the table in file order.
std::vector<std::u16string> languageTableKeys();

// The placeholders of a printf-style pattern in order, each reduced to what it takes from the
// arguments: "d" (integer), "u" (unsigned), "f" (floating), "c" (character) or "s" (text), with the
// length modifier in front and "*" for each width or precision taken from the arguments. Anything
// else after a "%" (an unknown or dangerous conversion such as "%n", or a "%" at the end) is "?".
// "%%" is no placeholder.
std::vector<std::u16string> placeholdersOf(std::u16string_view pattern);
bool placeholdersMatch(std::u16string_view text, std::u16string_view reference);

// One value that a message's placeholder shows.
class MessageArgument {
public:
    template <std::integral T> MessageArgument(T number) : value(static_cast<long long>(number)) {}
    template <std::floating_point T> MessageArgument(T number) : value(static_cast<double>(number)) {}
    MessageArgument(std::u16string_view text) : value(text) {}
    MessageArgument(const char16_t *text) : value(std::u16string_view(text)) {}
    MessageArgument(const std::u16string &text) : value(std::u16string_view(text)) {}

    std::variant<long long, double, std::u16string_view> value;
};

// Fills the placeholders of pattern with the arguments in order. Never reads past the arguments: a
// placeholder without an argument, with one of the wrong kind (a text for "%d", a number for "%s"),
// taking its width from the arguments, or not understood is copied as it stands. Widths, and the
// precisions of numbers, above 64 are cut to 64.
std::u16string formatMessage(std::u16string_view pattern, std::initializer_list<MessageArgument> arguments);

// formatMessage of translate(key, defaultText).
std::u16string translateFormatted(std::u16string_view key, std::u16string_view defaultText,
                                  std::initializer_list<MessageArgument> arguments);

} // namespace quillet
