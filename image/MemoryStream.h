#pragma once
// A read cursor over a file that was read whole into memory. The decoders of pictures, models and
// sounds read through it; it never owns the bytes.

#include <cstdint>

namespace quillet {

class MemoryStream {
public:
    MemoryStream() = default;
    MemoryStream(const uint8_t *data, int32_t size) { open(data, size); }

    void open(const uint8_t *data, int32_t size);

    // Copies up to count elements of elementSize bytes; near the end only the whole elements that are
    // left. Returns the number of elements copied and advances by as many.
    int32_t read(void *destination, int32_t elementSize, int32_t count);
    // The next byte (0..255), or -1 at the end.
    int readByte();
    void seek(int32_t position) { cursor = position; }
    int32_t tell() const { return cursor; }
    bool atEnd() const { return cursor >= length; }

    const uint8_t *data() const { return bytes; }
    int32_t size() const { return length; }
    // Bytes from the cursor to the end (0 when the cursor is outside the data).
    int32_t remaining() const { return cursor >= 0 && cursor < length ? length - cursor : 0; }

private:
    const uint8_t *bytes = nullptr;
    int32_t length = 0;
    int32_t cursor = 0;
};

} // namespace quillet
