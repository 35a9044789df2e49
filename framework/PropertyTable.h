#pragma once
// A property file held in memory: ordered "key=value" lines, with "#" comments and blank lines kept
// as entries of their own so that a file can be changed and saved back with its layout in place.
//
// Values may name other keys in braces ("Hello {name}!"); the first read through get resolves them
// and keeps the resolved text.

#include "framework/ScreenOrientation.h"
#include "framework/ValueList.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class PropertyLineReader;

// The shape of the screen, set once by the display setup.
void setScreenOrientation(ScreenOrientation orientation);
ScreenOrientation screenOrientation();
// "_P", "_S" or "_L".
std::u16string_view orientationSuffix(ScreenOrientation orientation);
// The suffix goes before the last "." of the file's own name: "gamePage.properties" becomes
// "gamePage_P.properties"; a name without "." is returned unchanged.
std::u16string variantFileName(std::u16string_view path, ScreenOrientation orientation);

class PropertyTable {
public:
    // Lines are read in pieces of at most this many characters, and a line with its continuations
    // holds at most this many.
    static constexpr size_t kLineCapacity = 2047;
    // Reference nesting deeper than this is left unresolved.
    static constexpr int kMaxNesting = 8;
    static constexpr size_t kInitialBuckets = 65;

    explicit PropertyTable(char16_t separator = u'=', char16_t itemSeparator = u',',
                           char16_t subSeparator = u':');

    // Joins folder and name, collapses "\..\", applies the screen-shape variant when asked, stores the
    // result as fileName (even when the file then cannot be opened) and adds the file's lines to the
    // table. False when the file could not be read; the table then keeps what it had.
    bool load(std::u16string_view folder, std::u16string_view fileName, bool useVariant = false,
              std::vector<std::u16string> *keyList = nullptr, bool skipBlankLines = false,
              bool keepFirst = false);
    // Why the latest load read nothing (None after a load that succeeded).
    platform::FileFailure loadFailure() const { return failure; }
    // Names the file save writes as load would name it, without reading anything.
    void setFileName(std::u16string_view folder, std::u16string_view fileName, bool useVariant = false);
    // Adds the lines of a text already in memory (line feeds as "\n").
    void loadText(std::u16string_view text, std::vector<std::u16string> *keyList = nullptr,
                  bool skipBlankLines = false, bool keepFirst = false);
    // Writes every entry in order to fileName, replacing the file whole; false when there is none or
    // it cannot be written, and then the file on disk is as it was. whyNot, when given, receives the
    // host's reason for a failed write (empty when there was no write to fail).
    bool save(std::u16string *whyNot = nullptr);
    // The text save writes.
    std::u16string toText();

    // Removes every entry, empties fileName and restarts the comment and blank-line numbering.
    void clear();

    // The resolved value, owned by the table (valid until the table next changes), or none.
    const std::u16string *get(std::u16string_view key);
    // The value as the file wrote it, braces and all; for texts such as messages that name no keys.
    const std::u16string *getUnresolved(std::u16string_view key) const;

    // A copy of the whole value when subKey is empty, else of that sub-key's value.
    std::optional<std::u16string> getValue(std::u16string_view key, std::u16string_view subKey = {});
    bool getBool(std::u16string_view key, std::u16string_view subKey, bool defaultValue);
    int32_t getInt(std::u16string_view key, std::u16string_view subKey, int32_t defaultValue);
    float getFloat(std::u16string_view key, std::u16string_view subKey, float defaultValue);
    uint32_t getColor(std::u16string_view key, std::u16string_view subKey, uint32_t defaultValue);
    // At most maxChars characters of getValue; none when it is absent or empty.
    std::optional<std::u16string> copyString(std::u16string_view key, std::u16string_view subKey,
                                             size_t maxChars);

    // An existing key keeps its position.
    void set(std::u16string_view key, std::u16string_view value);
    // Rewrites one sub-key of the key's value list, appending it when it is not there; nothing when
    // the key is missing.
    void setSubValue(std::u16string_view key, std::u16string_view subKey, std::u16string_view newValue);
    // True when the key was there.
    bool remove(std::u16string_view key);

    // The object keys in order, without comment and blank-line entries.
    std::vector<std::u16string> keys() const;
    size_t objectCount() const { return entries.size() - commentEntries - blankEntries; }
    size_t entryCount() const { return entries.size(); }
    bool contains(std::u16string_view key) const { return find(key) >= 0; }

    ValueList parseValueList(std::u16string_view text) const;

    const std::u16string &fileName() const { return path; }
    size_t bucketCount() const { return buckets.size(); }

    // h = h * 31 + c over every character of the key, in 32-bit arithmetic.
    static int32_t hashKey(std::u16string_view key);
    static bool isCommentKey(std::u16string_view key);
    static bool isBlankLineKey(std::u16string_view key);

private:
    enum class Kind : uint8_t { Object, Comment, Blank };
    struct Entry {
        std::u16string key;
        std::u16string value;
        int32_t hash;
        int32_t next; // next entry of the same bucket, -1 at the end of the chain
        Kind kind;
        bool settled = false; // resolved as far as it goes: references left in it are cycles or too deep
    };

    int32_t find(std::u16string_view key) const;
    int32_t find(std::u16string_view key, int32_t hash) const;
    void insert(std::u16string key, std::u16string value, Kind kind);
    void rehash(size_t bucketTotal);
    std::u16string resolve(const std::u16string &value, int depth, std::vector<int32_t> &chain, int &budget,
                           bool &cut);
    size_t bucketOf(int32_t hash) const;
    std::u16string numberedKey(std::u16string_view stem, int32_t &counter) const;
    void addLine(std::u16string &line, PropertyLineReader &reader, std::vector<std::u16string> *keyList,
                 bool keepFirst);

    std::vector<Entry> entries;   // in the order of first insertion
    std::vector<int32_t> buckets; // first entry of each chain, -1 when empty
    std::u16string path;
    platform::FileFailure failure = platform::FileFailure::None;
    int32_t commentCount = 0;
    int32_t blankCount = 0;
    size_t commentEntries = 0;
    size_t blankEntries = 0;
    char16_t separator;
    char16_t itemSeparator;
    char16_t subSeparator;
};

} // namespace quillet
