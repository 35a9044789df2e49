// Value lists from arbitrary text: every item must come from the text and a rewrite must read back.
#include "framework/PropertyTable.h"
#include "framework/ValueList.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace quillet;
    const std::u16string text =
        platform::fromUtf8(std::string_view(reinterpret_cast<const char *>(data), size));
    const ValueList list = ValueList::parse(text);
    size_t total = 0;
    for (const auto &[subKey, value] : list.items()) {
        total += subKey.size() + value.size();
        readColor(value);
        readFloat(value);
        readInteger(value);
    }
    if (total > text.size())
        __builtin_trap();
    PropertyTable table;
    table.set(u"k", text);
    table.setSubValue(u"k", u"added", u"7");
    if (table.getInt(u"k", u"added", 0) != 7)
        __builtin_trap();
    return 0;
}
