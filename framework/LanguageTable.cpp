/*
 * Looks up texts by key in one process-wide table and fills their printf-style placeholders from
 * typed arguments. translate takes the stored text through languageText, compares its placeholder
 * signatures with the default's and falls back to the default when they differ; formatMessage
 * fills the chosen pattern piece by piece. Both rest on parsePlaceholder, so the check and the
 * filling agree on where a placeholder ends. The table and the set of keys already warned about
 * live in state() and are cleared together by loading and releasing.
 */
#include "framework/LanguageTable.h"

#include "framework/PropertyTable.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_set>

namespace quillet {

namespace {

constexpr int kMaxFieldSize = 64;

struct LanguageState {
    // Null until the first load and again after a release; languageText then finds nothing and
    // translate gives the default.
    std::unique_ptr<PropertyTable> table;
    std::unordered_set<std::u16string> warnedKeys;
};

LanguageState &state() {
    static LanguageState languageState;
    return languageState;
}

// Turns a backslash followed by n into one line break, skipping both characters; any other
// backslash, also one at the very end, is kept as it is.
std::u16string shownText(std::u16string_view stored) {
    std::u16string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == u'\\' && i + 1 < stored.size() && stored[i + 1] == u'n') {
            text += u'\n';
            ++i;
        } else {
            text += stored[i];
        }
    }
    return text;
}

// One "%..." of a pattern, from its "%" up to and including its conversion letter.
struct Placeholder {
    size_t end = 0; // one past the last character
    std::string flags;
    int width = -1;
    int precision = -1;
    bool widthFromArguments = false;
    bool precisionFromArguments = false;
    std::u16string length;
    char16_t conversion = 0;
    char16_t kind = u'?'; // d, u, f, c, s, or ? when not understood
    bool literalPercent = false;
};

int readCount(std::u16string_view pattern, size_t &at) {
    int count = 0;
    while (at < pattern.size() && pattern[at] >= u'0' && pattern[at] <= u'9') {
        // Capped on every digit, so the sum never exceeds 1000009 and a long run of digits cannot
        // overflow; the remaining digits are still consumed.
        count = std::min(count * 10 + (pattern[at] - u'0'), 100000);
        ++at;
    }
    return count;
}

// "%n" writes through a pointer and "%p" reads one: neither is ever taken from a message.
char16_t kindOf(char16_t conversion) {
    constexpr std::pair<std::u16string_view, char16_t> kinds[] = {
        {u"di", u'd'}, {u"uxXo", u'u'}, {u"fFeEgGaA", u'f'}, {u"c", u'c'}, {u"s", u's'}};
    for (const auto &[letters, kind] : kinds)
        if (letters.find(conversion) != std::u16string_view::npos)
            return kind;
    return u'?';
}

// pattern[begin] is "%".
Placeholder parsePlaceholder(std::u16string_view pattern, size_t begin) {
    Placeholder p;
    size_t at = begin + 1;
    if (at < pattern.size() && pattern[at] == u'%') {
        p.literalPercent = true;
        p.end = at + 1;
        return p;
    }
    // Leading zeros are flags, so "%05d" gives flags "0" and width 5. A space is a flag too, which
    // makes the "% o" in "50% off" an unsigned placeholder; a plain percent sign has to be written
    // "%%".
    while (at < pattern.size() &&
           std::u16string_view(u"-+ #0").find(pattern[at]) != std::u16string_view::npos)
        p.flags += static_cast<char>(pattern[at++]);
    if (at < pattern.size() && pattern[at] == u'*') {
        p.widthFromArguments = true;
        ++at;
    } else if (at < pattern.size() && pattern[at] >= u'0' && pattern[at] <= u'9') {
        p.width = readCount(pattern, at);
    }
    if (at < pattern.size() && pattern[at] == u'.') {
        ++at;
        if (at < pattern.size() && pattern[at] == u'*') {
            p.precisionFromArguments = true;
            ++at;
        } else {
            // A dot without digits reads as precision 0, as in printf, while no dot at all leaves
            // it at -1.
            p.precision = readCount(pattern, at);
        }
    }
    while (at < pattern.size() && p.length.size() < 2 &&
           std::u16string_view(u"hlLzjt").find(pattern[at]) != std::u16string_view::npos)
        p.length += pattern[at++];
    // A pattern that ends here leaves conversion 0 and kind '?', so the cut-off placeholder is
    // copied, not filled.
    if (at < pattern.size()) {
        p.conversion = pattern[at++];
        p.kind = kindOf(p.conversion);
    }
    p.end = at;
    return p;
}

// Flags and the digits of width and precision are left out, so a translation may change them:
// "%-5d" and "%i" both give "d", but "%ld" gives "ld" and does not match them.
std::u16string signature(const Placeholder &p) {
    if (p.kind == u'?')
        return u"?";
    std::u16string text;
    if (p.widthFromArguments)
        text += u'*';
    if (p.precisionFromArguments)
        text += u'*';
    return text + p.length + p.kind;
}

// A number through the C library, with a conversion built here for the argument's own type.
std::u16string formatNumber(const Placeholder &p, const MessageArgument &argument) {
    // Flags the C library leaves undefined for a conversion are dropped: "#" on signed integers, "+"
    // and " " on unsigned ones.
    std::string spec = "%";
    const std::string_view dropped = p.kind == u'd' ? "#" : p.kind == u'u' ? "+ " : "";
    for (const char flag : p.flags)
        if (dropped.find(flag) == std::string_view::npos)
            spec += flag;
    if (p.width >= 0)
        spec += std::to_string(std::min(p.width, kMaxFieldSize));
    if (p.precision >= 0)
        spec += "." + std::to_string(std::min(p.precision, kMaxFieldSize));
    const auto *integer = std::get_if<long long>(&argument.value);
    const auto *floating = std::get_if<double>(&argument.value);
    std::string out;
    // Measures first, then prints into a buffer with room for the terminator and cuts that off
    // again. It is generic because the number's type must be the one spec names. An empty result,
    // such as 0 under "%.0d", leaves out empty.
    const auto print = [&out, &spec](auto number) {
        const int needed = std::snprintf(nullptr, 0, spec.c_str(), number);
        if (needed <= 0)
            return;
        out.resize(static_cast<size_t>(needed) + 1);
        std::snprintf(out.data(), out.size(), spec.c_str(), number);
        out.resize(static_cast<size_t>(needed));
    };
    if (p.kind == u'f') {
        spec += static_cast<char>(p.conversion);
        // fill has refused texts for this kind, so when floating is null the integer is there.
        print(floating ? *floating : static_cast<double>(*integer));
    } else if (p.kind == u'd') {
        // The pattern's own length modifier is ignored: the stored value is a long long, so even
        // "%hd" is printed with "lld".
        spec += "lld";
        print(*integer);
    } else {
        spec += "ll";
        spec += static_cast<char>(p.conversion);
        print(static_cast<unsigned long long>(*integer));
    }
    return platform::fromUtf8(out);
}

std::u16string padded(std::u16string text, const Placeholder &p) {
    // A missing width is -1 and becomes 0, so nothing is added.
    const size_t width = static_cast<size_t>(std::clamp(p.width, 0, kMaxFieldSize));
    if (text.size() < width) {
        const bool left = p.flags.find('-') != std::string::npos;
        text.insert(left ? text.size() : 0, width - text.size(), u' ');
    }
    return text;
}

// The text for one placeholder, or none when the argument does not fit it.
std::optional<std::u16string> fill(const Placeholder &p, const MessageArgument *argument) {
    if (!argument || p.kind == u'?' || p.widthFromArguments || p.precisionFromArguments)
        return std::nullopt;
    const auto *text = std::get_if<std::u16string_view>(&argument->value);
    const bool integer = std::holds_alternative<long long>(argument->value);
    switch (p.kind) {
    case u's':
        if (!text)
            return std::nullopt;
        // Precision cuts before the width pads: "%5.2s" of "abc" gives three spaces and "ab".
        return padded(std::u16string(text->substr(0, p.precision >= 0 ? size_t(p.precision) : text->size())),
                      p);
    case u'c':
        if (!integer)
            return std::nullopt;
        return padded(std::u16string(1, static_cast<char16_t>(std::get<long long>(argument->value))), p);
    case u'f':
        if (text)
            return std::nullopt;
        return formatNumber(p, *argument);
    default:
        if (!integer)
            return std::nullopt;
        return formatNumber(p, *argument);
    }
}

void warnOnce(std::u16string_view key, std::u16string_view text, std::u16string_view defaultText) {
    // emplace reports false for a key already in the set, which keeps a text that is looked up
    // repeatedly from raising the message again.
    if (!state().warnedKeys.emplace(key).second)
        return;
    showUserMessage(u"The text of " + std::u16string(key) + u" (\"" + std::u16string(text) +
                        u"\") does not keep the placeholders of its default (\"" +
                        std::u16string(defaultText) + u"\"); the default is shown.",
                    u"Language table", MessageIcon::Warning);
}

} // namespace

bool loadLanguageTable(std::u16string_view folder, std::u16string_view fileName) {
    LanguageState &language = state();
    if (language.table)
        language.table->clear();
    else
        language.table = std::make_unique<PropertyTable>(u'=', u',', u':');
    // Forgotten with the old contents, so a mismatch in the newly loaded file is reported even if
    // its key was reported before.
    language.warnedKeys.clear();

    // A message shows braces as written, so its text is read unresolved (getUnresolved).
    if (!language.table->load(folder, fileName, false, nullptr, true, true)) {
        // Without a table the templates' own texts show, so a missing one is no news; one that is
        // there but refused (too large, not a regular file) is.
        const platform::FileFailure failure = language.table->loadFailure();
        if (failure != platform::FileFailure::NotFound)
            showUserMessage(fileMessage({}, u"language table", language.table->fileName(), failure), u"Error",
                            MessageIcon::Warning);
        return false;
    }
    return true;
}

void releaseLanguageTable() {
    state().table.reset();
    state().warnedKeys.clear();
}

std::optional<std::u16string> languageText(std::u16string_view key) {
    PropertyTable *table = state().table.get();
    if (!table)
        return std::nullopt;
    const std::u16string *stored = table->getUnresolved(key);
    if (!stored)
        return std::nullopt;
    return shownText(*stored);
}

std::vector<std::u16string> languageTableKeys() {
    const PropertyTable *table = state().table.get();
    return table ? table->keys() : std::vector<std::u16string>{};
}

std::u16string translate(std::u16string_view key, std::u16string_view defaultText) {
    std::optional<std::u16string> text = languageText(key);
    if (!text || text->empty())
        return std::u16string(defaultText);
    if (!placeholdersMatch(*text, defaultText)) {
        warnOnce(key, *text, defaultText);
        return std::u16string(defaultText);
    }
    return std::move(*text);
}

std::vector<std::u16string> placeholdersOf(std::u16string_view pattern) {
    std::vector<std::u16string> found;
    for (size_t at = pattern.find(u'%'); at != std::u16string_view::npos; at = pattern.find(u'%', at)) {
        const Placeholder p = parsePlaceholder(pattern, at);
        if (!p.literalPercent)
            found.push_back(signature(p));
        // The end lies at least one past the "%", so the search advances, and the second sign of
        // "%%" is not taken for a new placeholder.
        at = p.end;
    }
    return found;
}

bool placeholdersMatch(std::u16string_view text, std::u16string_view reference) {
    return placeholdersOf(text) == placeholdersOf(reference);
}

std::u16string formatMessage(std::u16string_view pattern, std::initializer_list<MessageArgument> arguments) {
    std::u16string out;
    out.reserve(pattern.size());
    auto next = arguments.begin();
    size_t copied = 0;
    // copied marks how much of the pattern has been dealt with: given 3, "Level %d, 100%%" appends
    // "Level ", "3", ", 100" and "%" in turn.
    for (size_t at = pattern.find(u'%'); at != std::u16string_view::npos; at = pattern.find(u'%', copied)) {
        out.append(pattern.substr(copied, at - copied));
        const Placeholder p = parsePlaceholder(pattern, at);
        copied = p.end;
        if (p.literalPercent) {
            out += u'%';
            continue;
        }
        // An argument is used up even if fill then refuses it, so those after it stay with their
        // own placeholders: "%d %d" given a text and 5 shows "%d 5".
        const MessageArgument *argument = next != arguments.end() ? next++ : nullptr;
        if (std::optional<std::u16string> filled = fill(p, argument))
            out += *filled;
        else
            out.append(pattern.substr(at, p.end - at));
    }
    out.append(pattern.substr(copied));
    return out;
}

std::u16string translateFormatted(std::u16string_view key, std::u16string_view defaultText,
                                  std::initializer_list<MessageArgument> arguments) {
    // translate lets through only texts with the default's signatures, so arguments written for
    // the default fit the translation too.
    return formatMessage(translate(key, defaultText), arguments);
}

} // namespace quillet
