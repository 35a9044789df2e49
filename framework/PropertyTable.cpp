#include "framework/PropertyTable.h"

#include "platform/files.h"
#include "resources/ResourceFiles.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {

// --- screen-shape variants --------------------------------------------------------------------------

namespace {
ScreenOrientation currentOrientation = ScreenOrientation::Portrait;
} // namespace

void setScreenOrientation(ScreenOrientation orientation) {
    currentOrientation = orientation;
}
ScreenOrientation screenOrientation() {
    return currentOrientation;
}

std::u16string_view orientationSuffix(ScreenOrientation orientation) {
    switch (orientation) {
    case ScreenOrientation::Square:
        return u"_S";
    case ScreenOrientation::Landscape:
        return u"_L";
    case ScreenOrientation::Portrait:
        break;
    }
    return u"_P";
}

std::u16string variantFileName(std::u16string_view path, ScreenOrientation orientation) {
    std::u16string result(path);
    // Only a dot of the file's own name counts: a dot in a folder name is no extension.
    const size_t nameStart =
        result.find_last_of(u"\\/") == std::u16string::npos ? 0 : result.find_last_of(u"\\/") + 1;
    const size_t dot = result.rfind(u'.');
    if (dot != std::u16string::npos && dot >= nameStart)
        result.insert(dot, orientationSuffix(orientation));
    return result;
}

// --- reading lines ------------------------------------------------------------------------------------

// Hands out the lines of a text the way a reader with a fixed line buffer sees them: a line longer
// than the buffer comes in several pieces. A line feed right after a full piece still belongs to it,
// so a line that just fits is not followed by a phantom blank line.
class PropertyLineReader {
public:
    explicit PropertyLineReader(std::u16string_view text) : text(text) {}

    bool atEnd() const { return at >= text.size(); }

    // Appends at most maxUnits characters (plus the line feed that ends them) to line.
    bool read(std::u16string &line, size_t maxUnits) {
        if (atEnd() || maxUnits == 0)
            return false;
        const size_t limit = std::min(text.size(), at + maxUnits);
        size_t end = at;
        while (end < limit && text[end] != u'\n')
            ++end;
        if (end < text.size() && text[end] == u'\n')
            ++end;
        line.append(text.substr(at, end - at));
        at = end;
        return true;
    }

private:
    std::u16string_view text;
    size_t at = 0;
};

namespace {

constexpr std::u16string_view kCommentStem = u"_COMMENT_LINE_";
constexpr std::u16string_view kBlankStem = u"_EMPTY_LINE_";
// Resolving references is bounded however the values refer to each other: a value never grows past
// this length, and one read does at most this many replacements.
constexpr size_t kMaxResolvedLength = 32768;
constexpr int kMaxReplacements = 4096;

void stripInPlace(std::u16string &text) {
    size_t end = text.size();
    while (end > 0 && isBlankOrTab(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && isBlankOrTab(text[begin]))
        ++begin;
    text.erase(end);
    text.erase(0, begin);
}

void removeLineFeed(std::u16string &text) {
    if (!text.empty() && text.back() == u'\n')
        text.pop_back();
}

// A line feed inside an object's key or value would split it into two lines on disk, the second of
// which would be read back as an entry of its own.
void appendSingleLine(std::u16string &out, std::u16string_view text) {
    for (char16_t c : text)
        out.push_back(c == u'\n' || c == u'\r' ? u' ' : c);
}

} // namespace

// --- the table --------------------------------------------------------------------------------------

PropertyTable::PropertyTable(char16_t separator, char16_t itemSeparator, char16_t subSeparator)
    : buckets(kInitialBuckets, -1), separator(separator), itemSeparator(itemSeparator),
      subSeparator(subSeparator) {}

int32_t PropertyTable::hashKey(std::u16string_view key) {
    // Every character counts: a hash that looked at only some of them would let a file of keys that
    // differ elsewhere fill one chain, and its load would take the square of its length.
    uint32_t h = 0;
    for (const char16_t c : key)
        h = h * 31u + c;
    return static_cast<int32_t>(h);
}

bool PropertyTable::isCommentKey(std::u16string_view key) {
    return key.find(kCommentStem) != key.npos;
}
bool PropertyTable::isBlankLineKey(std::u16string_view key) {
    return key.find(kBlankStem) != key.npos;
}

size_t PropertyTable::bucketOf(int32_t hash) const {
    // |h| taken without overflow: the magnitude of the most negative value is representable unsigned.
    const uint32_t magnitude = hash < 0 ? 0u - static_cast<uint32_t>(hash) : static_cast<uint32_t>(hash);
    return magnitude % buckets.size();
}

int32_t PropertyTable::find(std::u16string_view key) const {
    return find(key, hashKey(key));
}

int32_t PropertyTable::find(std::u16string_view key, int32_t hash) const {
    for (int32_t i = buckets[bucketOf(hash)]; i >= 0; i = entries[i].next) {
        if (entries[i].hash == hash && entries[i].key == key)
            return i;
    }
    return -1;
}

void PropertyTable::rehash(size_t bucketTotal) {
    buckets.assign(bucketTotal, -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        int32_t &head = buckets[bucketOf(entries[i].hash)];
        entries[i].next = head;
        head = static_cast<int32_t>(i);
    }
}

void PropertyTable::insert(std::u16string key, std::u16string value, Kind kind) {
    const int32_t hash = hashKey(key);
    const int32_t existing = find(key, hash);
    if (existing >= 0) {
        Entry &entry = entries[existing];
        commentEntries -= entry.kind == Kind::Comment;
        blankEntries -= entry.kind == Kind::Blank;
        entry.value = std::move(value);
        entry.kind = kind;
        entry.settled = false;
    } else {
        int32_t &head = buckets[bucketOf(hash)];
        entries.push_back({std::move(key), std::move(value), hash, head, kind, false});
        head = static_cast<int32_t>(entries.size() - 1);
        if (entries.size() * 4 >= buckets.size() * 3)
            rehash(buckets.size() * 2 + 1);
    }
    commentEntries += kind == Kind::Comment;
    blankEntries += kind == Kind::Blank;
}

bool PropertyTable::remove(std::u16string_view key) {
    const int32_t at = find(key);
    if (at < 0)
        return false;
    commentEntries -= entries[at].kind == Kind::Comment;
    blankEntries -= entries[at].kind == Kind::Blank;
    entries.erase(entries.begin() + at);
    const size_t half = (buckets.size() - 1) / 2;
    const size_t n = entries.size();
    rehash(n > 24 && n * 4 < half * 3 ? half : buckets.size());
    return true;
}

void PropertyTable::clear() {
    entries.clear();
    buckets.assign(kInitialBuckets, -1);
    path.clear();
    commentCount = 0;
    blankCount = 0;
    commentEntries = 0;
    blankEntries = 0;
}

std::u16string PropertyTable::numberedKey(std::u16string_view stem, int32_t &counter) const {
    // An object line may already use the generated name; the next free number is taken instead of
    // overwriting it.
    for (;;) {
        std::u16string key(stem);
        key += writeInteger(counter++);
        if (find(key) < 0)
            return key;
    }
}

// --- loading ----------------------------------------------------------------------------------------

void PropertyTable::setFileName(std::u16string_view folder, std::u16string_view fileName, bool useVariant) {
    path = collapseParentFolders(joinPath(folder, fileName));
    if (useVariant)
        path = variantFileName(path, screenOrientation());
}

bool PropertyTable::load(std::u16string_view folder, std::u16string_view fileName, bool useVariant,
                         std::vector<std::u16string> *keyList, bool skipBlankLines, bool keepFirst) {
    setFileName(folder, fileName, useVariant);
    std::optional<std::string> bytes = readWholeFile(path, &failure);
    if (!bytes)
        return false;
    std::u16string text = platform::fromUtf8(*bytes);
    releaseFile(bytes);
    // Files written on the device end their lines with a carriage return and a line feed.
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            text[kept++] = text[i];
    }
    text.resize(kept);
    loadText(text, keyList, skipBlankLines, keepFirst);
    return true;
}

void PropertyTable::loadText(std::u16string_view text, std::vector<std::u16string> *keyList,
                             bool skipBlankLines, bool keepFirst) {
    PropertyLineReader reader(text);
    std::u16string line;
    line.reserve(kLineCapacity + 1);
    for (;;) {
        line.clear();
        if (!reader.read(line, kLineCapacity))
            break;
        stripInPlace(line);
        if (line.empty())
            continue; // only blanks at the very end of the text
        if (line[0] == u'\n') {
            if (!skipBlankLines)
                insert(numberedKey(kBlankStem, blankCount), u"\n", Kind::Blank);
        } else if (line[0] == u'#') {
            // Saving writes a comment as it stands, so it must carry its line feed even when it was
            // the last line of a file without one.
            if (line.back() != u'\n')
                line.push_back(u'\n');
            insert(numberedKey(kCommentStem, commentCount), line, Kind::Comment);
        } else {
            addLine(line, reader, keyList, keepFirst);
        }
    }
}

void PropertyTable::addLine(std::u16string &line, PropertyLineReader &reader,
                            std::vector<std::u16string> *keyList, bool keepFirst) {
    removeLineFeed(line);
    while (!line.empty() && line.back() == u'\\' && !reader.atEnd() && line.size() <= kLineCapacity) {
        line.pop_back();
        std::u16string part;
        if (!reader.read(part, kLineCapacity - line.size()))
            break;
        stripInPlace(part);
        removeLineFeed(part);
        line += part;
    }

    // The cut is at the last "//"; a plain backward scan is several times faster than rfind here.
    for (size_t end = line.size(); end >= 2; --end) {
        if (line[end - 1] == u'/' && line[end - 2] == u'/') {
            line.erase(end - 2);
            break;
        }
    }
    stripInPlace(line);
    const size_t equals = line.find(separator);
    if (equals == std::u16string::npos)
        return;
    std::u16string key = line.substr(0, equals);
    stripInPlace(key);
    std::u16string value(stripBlanks(std::u16string_view(line).substr(equals + 1)));

    // "{prefix}Ok" names its key after an earlier entry; only the first reference counts.
    const size_t open = key.find(u'{');
    if (open != std::u16string::npos) {
        const size_t close = key.find(u'}', open + 1);
        if (close != std::u16string::npos) {
            if (const std::u16string *named =
                    get(std::u16string_view(key).substr(open + 1, close - open - 1)))
                key.replace(open, close - open + 1, *named);
        }
    }

    if (keyList)
        keyList->push_back(key);
    if (keepFirst && find(key) >= 0)
        return;
    insert(std::move(key), std::move(value), Kind::Object);
}

// --- reading ----------------------------------------------------------------------------------------

std::u16string PropertyTable::resolve(const std::u16string &value, int depth, std::vector<int32_t> &chain,
                                      int &budget, bool &cut) {
    std::u16string text = value;
    for (;;) {
        const size_t open = text.find(u'{');
        if (open == std::u16string::npos)
            break;
        const size_t close = text.find(u'}', open + 1);
        if (close == std::u16string::npos)
            break;
        const int32_t named = find(std::u16string_view(text).substr(open + 1, close - open - 1));
        if (named < 0)
            break;
        // A key that refers back to one being resolved would never end: it stays as written.
        if (std::find(chain.begin(), chain.end(), named) != chain.end() || budget <= 0) {
            cut = true;
            break;
        }
        --budget;
        std::u16string replacement;
        bool innerCut = false;
        if (depth + 1 > kMaxNesting) {
            replacement = entries[named].value;
            innerCut = replacement.find(u'{') != std::u16string::npos;
        } else {
            chain.push_back(named);
            replacement = resolve(entries[named].value, depth + 1, chain, budget, innerCut);
            chain.pop_back();
        }
        if (text.size() - (close - open + 1) + replacement.size() > kMaxResolvedLength) {
            cut = true;
            break;
        }
        text.replace(open, close - open + 1, replacement);
        // Text that was left unresolved below would be found again at once and grow on every pass.
        if (innerCut) {
            cut = true;
            break;
        }
    }
    return text;
}

const std::u16string *PropertyTable::get(std::u16string_view key) {
    const int32_t at = find(key);
    if (at < 0)
        return nullptr;
    if (entries[at].kind == Kind::Object && !entries[at].settled &&
        entries[at].value.find(u'{') != std::u16string::npos) {
        std::vector<int32_t> chain{at};
        int budget = kMaxReplacements;
        bool cut = false;
        std::u16string resolved = resolve(entries[at].value, 0, chain, budget, cut);
        if (resolved != entries[at].value)
            entries[at].value = std::move(resolved);
        // What a cycle left would be expanded once more on every later read.
        entries[at].settled = cut;
    }
    return &entries[at].value;
}

const std::u16string *PropertyTable::getUnresolved(std::u16string_view key) const {
    const int32_t at = find(key);
    return at < 0 ? nullptr : &entries[at].value;
}

std::optional<std::u16string> PropertyTable::getValue(std::u16string_view key, std::u16string_view subKey) {
    const std::u16string *value = get(key);
    if (!value)
        return std::nullopt;
    if (subKey.empty())
        return *value;
    const ValueList list = parseValueList(*value);
    if (const std::u16string *sub = list.get(subKey))
        return *sub;
    return std::nullopt;
}

bool PropertyTable::getBool(std::u16string_view key, std::u16string_view subKey, bool defaultValue) {
    const auto text = getValue(key, subKey);
    return text && !text->empty() ? readInteger(*text) != 0 : defaultValue;
}

int32_t PropertyTable::getInt(std::u16string_view key, std::u16string_view subKey, int32_t defaultValue) {
    const auto text = getValue(key, subKey);
    return text && !text->empty() ? readInteger(*text) : defaultValue;
}

float PropertyTable::getFloat(std::u16string_view key, std::u16string_view subKey, float defaultValue) {
    const auto text = getValue(key, subKey);
    return text && !text->empty() ? readFloat(*text) : defaultValue;
}

uint32_t PropertyTable::getColor(std::u16string_view key, std::u16string_view subKey, uint32_t defaultValue) {
    const auto text = getValue(key, subKey);
    return text && !text->empty() ? readColor(*text) : defaultValue;
}

std::optional<std::u16string> PropertyTable::copyString(std::u16string_view key, std::u16string_view subKey,
                                                        size_t maxChars) {
    auto text = getValue(key, subKey);
    if (!text || text->empty())
        return std::nullopt;
    if (text->size() > maxChars)
        text->resize(maxChars);
    return text;
}

ValueList PropertyTable::parseValueList(std::u16string_view text) const {
    return ValueList::parse(text, itemSeparator, subSeparator);
}

std::vector<std::u16string> PropertyTable::keys() const {
    std::vector<std::u16string> result;
    result.reserve(objectCount());
    for (const Entry &entry : entries) {
        if (entry.kind == Kind::Object)
            result.push_back(entry.key);
    }
    return result;
}

// --- changing and saving ----------------------------------------------------------------------------

void PropertyTable::set(std::u16string_view key, std::u16string_view value) {
    insert(std::u16string(key), std::u16string(value), Kind::Object);
}

void PropertyTable::setSubValue(std::u16string_view key, std::u16string_view subKey,
                                std::u16string_view newValue) {
    const std::u16string *value = get(key);
    if (!value)
        return;
    const ValueList list = parseValueList(*value);
    // The rebuilt text is not cut to any buffer size: a cut list would lose its last items.
    std::u16string text;
    bool found = false;
    for (size_t i = 0; i < list.items().size(); ++i) {
        const auto &[sub, old] = list.items()[i];
        text += u' ';
        text += sub;
        text += subSeparator;
        if (sub == subKey) {
            text += newValue;
            found = true;
        } else {
            text += old;
        }
        if (i + 1 < list.items().size())
            text += itemSeparator;
    }
    if (!found) {
        // Into an empty list the item goes without a separator before it: a leading one would be read
        // back as part of the sub-key.
        if (!list.empty())
            text += itemSeparator;
        text += u' ';
        text += subKey;
        text += subSeparator;
        text += newValue;
    }
    set(key, text);
}

std::u16string PropertyTable::toText() {
    std::u16string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        get(entries[i].key);
        const Entry &entry = entries[i];
        if (entry.kind != Kind::Object) {
            text += entry.value;
            continue;
        }
        appendSingleLine(text, entry.key);
        text += separator;
        appendSingleLine(text, entry.value);
        text += u'\n';
    }
    return text;
}

bool PropertyTable::save(std::u16string *whyNot) {
    if (path.empty())
        return false;
    // A file served from an archive is read-only: writing it would leave a disk copy that hides the
    // archive's version from then on.
    if (!platform::pathExists(path) && fileExists(path))
        return false;
    // Replaced whole: a save that fails half-way (a full disk) must not leave half a template.
    const platform::ReplaceResult result = platform::replaceFile(path, platform::toUtf8(toText()));
    if (!result && whyNot != nullptr)
        *whyNot = result.reason;
    return result.replaced;
}

} // namespace quillet
