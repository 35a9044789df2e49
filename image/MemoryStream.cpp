#include "image/MemoryStream.h"

#include <cstring>

namespace quillet {

void MemoryStream::open(const uint8_t *data, int32_t size) {
    bytes = data;
    length = data && size > 0 ? size : 0;
    cursor = 0;
}

int32_t MemoryStream::read(void *destination, int32_t elementSize, int32_t count) {
    if (elementSize <= 0 || count <= 0)
        return 0;
    // A seek may have put the cursor anywhere; nothing outside the data is ever read.
    const int64_t left = remaining();
    if (int64_t(elementSize) * count >= left)
        count = int32_t(left / elementSize);
    const int32_t n = elementSize * count;
    if (n > 0) {
        std::memcpy(destination, bytes + cursor, size_t(n));
        cursor += n;
    }
    return count;
}

int MemoryStream::readByte() {
    if (cursor < 0 || cursor >= length)
        return -1;
    return bytes[cursor++];
}

} // namespace quillet
