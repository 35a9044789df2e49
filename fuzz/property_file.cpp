// Property-file loading from arbitrary bytes, then every reading and a rewrite of what was loaded.
#include "framework/PropertyTable.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace quillet;
    const std::u16string text =
        platform::fromUtf8(std::string_view(reinterpret_cast<const char *>(data), size));
    // Bit 0 skips blank lines, bit 1 keeps the first of duplicate keys.
    const uint8_t flags = size > 0 ? data[0] : 0;
    PropertyTable table;
    table.loadText(text, nullptr, flags & 1, flags & 2);
    for (const auto &key : table.keys()) {
        table.getInt(key, u"x", 0);
        table.getColor(key, {}, 0);
        table.getFloat(key, {}, 0);
        const ValueList list = table.parseValueList(*table.get(key));
        if (!list.empty())
            table.setSubValue(key, list.items().front().first, u"1");
    }
    PropertyTable reread;
    reread.loadText(table.toText());
    if (reread.objectCount() > table.objectCount() + table.entryCount())
        __builtin_trap();
    return 0;
}
