// Feeds arbitrary bytes to the PNG reader: it must refuse or decode, never crash or over-allocate.
#include "platform/png.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto picture = quillet::platform::decodePng({data, size});
    if (picture && picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height)
        __builtin_trap();
    return 0;
}
