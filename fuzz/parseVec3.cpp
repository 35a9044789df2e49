// Vectors come from template text: whatever the text, the reader either gives three finite numbers
// or nothing, and the 16-bit and 8-bit forms agree on ASCII text.
#include "base/Vec3.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view narrow(reinterpret_cast<const char *>(data), size);
    const auto fromNarrow = quillet::parseVec3(narrow);
    if (fromNarrow &&
        !(std::isfinite(fromNarrow->x) && std::isfinite(fromNarrow->y) && std::isfinite(fromNarrow->z)))
        std::abort();

    bool ascii = true;
    std::u16string wide;
    for (char c : narrow) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    const auto fromWide = quillet::parseVec3(wide);
    if (ascii && fromWide != fromNarrow)
        std::abort();
    return 0;
}
