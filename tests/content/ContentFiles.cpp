/*
 * Turns the bytes of 3DS models, GIFs and JPEGs into small summaries, with an empty optional for
 * input that is refused. A model is walked recursively: chunks() frames each child and chunk()
 * acts on its id, while the current object name, the last mesh and the last material carry context
 * from one chunk to the next, so the order in the file matters. A GIF is read front to back, and
 * each image's sub-blocks are joined before decodeLzw() unpacks them. JPEGs go through libjpeg,
 * whose fatal errors come back by longjmp.
 */
#include "content/ContentFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace quillet::contentcheck {

// A file that cannot be opened gives nothing; an empty one gives an empty vector.
std::optional<std::vector<uint8_t>> readBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The first mesh of that name wins. The pointer leads into meshes, so it lasts only until that
// vector changes or the model goes away.
const MeshData *ModelData::find(const std::string &name) const {
    for (const MeshData &mesh : meshes)
        if (mesh.name == name)
            return &mesh;
    return nullptr;
}

namespace {

// Reads little-endian values from a window of a byte vector that must outlive it. The number
// readers do not check the window themselves: callers ask has() or compare sizes first.
class Cursor {
public:
    Cursor(const std::vector<uint8_t> &bytes, size_t at, size_t end) : bytes(bytes), at(at), end(end) {}
    bool has(size_t count) const { return at + count <= end; }
    uint16_t u16() {
        const uint16_t value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return value;
    }
    uint32_t u32() {
        uint32_t value = 0;
        // Starts at the highest byte, so 78 56 34 12 in the file becomes 0x12345678.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | bytes[at + static_cast<size_t>(i)];
        at += 4;
        return value;
    }
    float f32() {
        const uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Text up to a zero byte, which is consumed but not returned. Nothing if the window ends
    // before the zero.
    std::optional<std::string> name() {
        std::string text;
        while (at < end && bytes[at] != 0)
            text.push_back(static_cast<char>(bytes[at++]));
        if (at >= end)
            return std::nullopt;
        ++at;
        return text;
    }
    const std::vector<uint8_t> &bytes;
    size_t at, end;
};

class Reader3ds {
public:
    explicit Reader3ds(const std::vector<uint8_t> &bytes) : bytes(bytes) {}

    // Reads the chunks between at and end; every chunk must fit exactly.
    bool chunks(size_t at, size_t end) {
        while (at < end) {
            if (end - at < 6)
                return false;
            Cursor header(bytes, at, end);
            const uint16_t id = header.u16();
            const uint32_t length = header.u32();
            // The length counts the 6-byte header too, and a length of zero would keep the loop on
            // the same chunk for ever. Comparing with end - at avoids a sum that could wrap.
            if (length < 6 || length > end - at)
                return false;
            if (!chunk(id, Cursor(bytes, at + 6, at + length)))
                return false;
            at += length;
        }
        return true;
    }

    // Takes the cursor by value: however much of the body a case reads, chunks() moves on by the
    // stated length.
    bool chunk(uint16_t id, Cursor body) {
        switch (id) {
        case 0x3D3D:
        case 0x4100:
        case 0xAFFF:
            // The material must exist before its children are read, since 0xA000 and 0xA300 fill
            // in the last one.
            if (id == 0xAFFF)
                model.materials.emplace_back();
            return chunks(body.at, body.end);
        case 0x4000: {
            const auto name = body.name();
            if (!name)
                return false;
            // Kept for the 0x4110 chunk nested below, which names its mesh after it.
            objectName = *name;
            return chunks(body.at, body.end);
        }
        case 0x4110: {
            model.meshes.push_back({objectName, {}, {}, 0, {}});
            if (!body.has(2))
                return false;
            const uint16_t count = body.u16();
            if (!body.has(static_cast<size_t>(count) * 12))
                return false;
            for (uint16_t i = 0; i < count; ++i) {
                // Separate declarators are evaluated left to right, which keeps the file's order
                // of x, y, z.
                const float x = body.f32(), y = body.f32(), z = body.f32();
                model.meshes.back().vertices.push_back({x, y, z});
            }
            return body.at == body.end;
        }
        case 0x4140: {
            if (model.meshes.empty() || !body.has(2))
                return false;
            const uint16_t count = body.u16();
            model.meshes.back().mappingCount = count;
            // Only the count is kept, but the size must agree: 4 entries need exactly 32 bytes
            // after the count.
            return body.at + static_cast<size_t>(count) * 8 == body.end;
        }
        case 0x4120: {
            if (model.meshes.empty() || !body.has(2))
                return false;
            const uint16_t count = body.u16();
            if (!body.has(static_cast<size_t>(count) * 8))
                return false;
            for (uint16_t i = 0; i < count; ++i) {
                const uint16_t a = body.u16(), b = body.u16(), c = body.u16();
                // A face record is four words, and the fourth is dropped. The indices are not
                // compared with the vertex count here; the tests do that.
                body.u16();
                model.meshes.back().faces.push_back({a, b, c});
            }
            return chunks(body.at, body.end);
        }
        case 0x4130: {
            const auto name = body.name();
            if (!name || model.meshes.empty() || !body.has(2))
                return false;
            model.meshes.back().material = *name;
            const uint16_t count = body.u16();
            return body.at + static_cast<size_t>(count) * 2 == body.end;
        }
        case 0xA000: {
            const auto name = body.name();
            if (!name || model.materials.empty())
                return false;
            model.materials.back().name = *name;
            return body.at == body.end;
        }
        case 0xA200:
        case 0xA210:
            // Remembers which kind of map is open, so that the 0xA300 name inside goes to texture
            // or to opacity.
            mapTarget = id;
            return chunks(body.at, body.end);
        case 0xA300: {
            const auto name = body.name();
            if (!name || model.materials.empty())
                return false;
            (mapTarget == 0xA200 ? model.materials.back().texture : model.materials.back().opacity) = *name;
            return true;
        }
        default:
            return true; // other chunks are skipped whole
        }
    }

    const std::vector<uint8_t> &bytes;
    ModelData model;
    std::string objectName;
    uint16_t mapTarget = 0;
};

} // namespace

// Codes are packed from the lowest bit up and may straddle bytes. Each table entry is an earlier
// code (prefix) plus one byte (suffix). With minCodeSize 2, clear is 4, end is 5, and new entries
// start at 6 with 3-bit codes.
bool decodeLzw(const std::vector<uint8_t> &data, int minCodeSize, size_t count, std::vector<uint8_t> &out) {
    if (minCodeSize < 2 || minCodeSize > 8)
        return false;
    const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
    std::vector<int> prefix(4096, -1);
    std::vector<uint8_t> suffix(4096), first(4096);
    for (int i = 0; i < clearCode; ++i)
        suffix[static_cast<size_t>(i)] = first[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    int codeSize = minCodeSize + 1, next = endCode + 1, previous = -1;
    size_t bit = 0;
    std::vector<uint8_t> string;
    out.clear();
    while (true) {
        if (bit + static_cast<size_t>(codeSize) > data.size() * 8)
            return false; // ran out before the end code
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            next = endCode + 1;
            previous = -1;
            continue;
        }
        if (code == endCode)
            return out.size() == count;
        // The code equal to next is the one entry the decoder has yet to build, and it can only be
        // built from a previous code.
        if (code > next || (code == next && previous < 0))
            return false;
        int walk = code == next ? previous : code;
        string.clear();
        // Follows prefixes down to a literal, collecting the bytes last to first. A prefix is
        // always a lower code than its entry, so the walk ends.
        while (walk >= 0) {
            string.push_back(suffix[static_cast<size_t>(walk)]);
            walk = walk >= clearCode ? prefix[static_cast<size_t>(walk)] : -1;
        }
        std::reverse(string.begin(), string.end());
        // The pending entry is the previous string plus its own first byte: codes 4, 1, 6, 5 give
        // 1, then 1 1, three indices in all.
        if (code == next)
            string.push_back(string.front());
        out.insert(out.end(), string.begin(), string.end());
        if (previous >= 0 && next < 4096) {
            prefix[static_cast<size_t>(next)] = previous;
            suffix[static_cast<size_t>(next)] = string.front();
            ++next;
            // Codes widen as soon as next no longer fits: when entry 7 is stored, next becomes 8
            // and 4-bit codes follow. At 4096 entries the table stays as it is until a clear code.
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
}

namespace {

// The manager must stay the first member: libjpeg hands back only a pointer to it, which
// jpegFailed() casts to the whole trap.
struct JpegTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Must not return, as libjpeg expects of error_exit; its default handler would end the process.
void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegTrap *>(info->err)->jump, 1);
}

} // namespace

std::optional<ModelData> read3ds(const std::vector<uint8_t> &bytes) {
    if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D)
        return std::nullopt;
    Reader3ds reader(bytes);
    Cursor header(bytes, 2, 6);
    // The root chunk is checked here because chunk() would skip its id as unknown. Its length must
    // be the whole file, so trailing bytes are refused.
    if (header.u32() != bytes.size() || !reader.chunks(6, bytes.size()))
        return std::nullopt;
    return reader.model;
}

std::optional<GifData> readGif(const std::vector<uint8_t> &bytes) {
    if (bytes.size() < 13 || std::memcmp(bytes.data(), "GIF89a", 6) != 0)
        return std::nullopt;
    GifData gif;
    size_t at = 6;
    // Gives -1 past the end, and goes on doing so, which lets the code below test once after
    // several reads.
    auto byte = [&]() -> int { return at < bytes.size() ? bytes[at++] : -1; };
    auto word = [&]() {
        const int low = byte(), high = byte();
        return low < 0 || high < 0 ? -1 : low | (high << 8);
    };
    gif.width = word();
    gif.height = word();
    const int flags = byte();
    byte();
    byte();
    if (flags & 0x80) {
        // The low three bits give the size: 2 means 1 << 3, or 8 colours.
        const int size = 1 << ((flags & 7) + 1);
        for (int i = 0; i < size; ++i) {
            const int r = byte(), g = byte(), b = byte();
            if (b < 0)
                return std::nullopt;
            gif.palette.push_back(static_cast<uint32_t>((r << 16) | (g << 8) | b));
        }
    }
    int transparentIndex = -1;
    while (true) {
        // At the end of the data this is -1, which is refused below, so a file without its 0x3B
        // trailer never succeeds.
        const int kind = byte();
        if (kind == 0x3B)
            return gif.frames > 0 ? std::optional<GifData>(gif) : std::nullopt;
        if (kind == 0x21) {
            const int label = byte();
            std::vector<uint8_t> block;
            for (int length = byte(); length > 0; length = byte()) {
                for (int i = 0; i < length; ++i) {
                    const int value = byte();
                    if (value < 0)
                        return std::nullopt;
                    block.push_back(static_cast<uint8_t>(value));
                }
            }
            if (label == 0xF9 && block.size() >= 4 && (block[0] & 1)) {
                gif.transparent = true;
                transparentIndex = block[3];
            }
            continue;
        }
        if (kind != 0x2C)
            return std::nullopt;
        word();
        word();
        const int w = word(), h = word(), imageFlags = byte();
        // An image with its own palette is refused, since indices are checked against the global
        // one only. A missing flags byte, -1, has this bit set and is refused too.
        if (w <= 0 || h <= 0 || (imageFlags & 0x80))
            return std::nullopt;
        const int minCodeSize = byte();
        std::vector<uint8_t> data;
        for (int length = byte(); length > 0; length = byte())
            for (int i = 0; i < length; ++i) {
                const int value = byte();
                if (value < 0)
                    return std::nullopt;
                data.push_back(static_cast<uint8_t>(value));
            }
        std::vector<uint8_t> indices;
        if (!decodeLzw(data, minCodeSize, static_cast<size_t>(w) * h, indices))
            return std::nullopt;
        for (uint8_t index : indices) {
            // Without a global palette this refuses every index.
            if (index >= gif.palette.size())
                return std::nullopt;
            if (index == transparentIndex)
                gif.transparentUsed = true;
        }
        ++gif.frames;
    }
}

std::optional<JpegData> readJpeg(const std::vector<uint8_t> &bytes) {
    jpeg_decompress_struct info{};
    JpegTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jpegFailed;
    // Has to be set before the first libjpeg call that can fail. A failure in any later call lands
    // here and frees the decoder.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header() fills in the defaults, so the colour space is set after it and before
    // decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(static_cast<size_t>(info.output_width) * info.output_components);
    // The pixels are thrown away, but decoding every row brings out fatal errors in the image
    // data, and jpeg_finish_decompress() requires all rows to have been read.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    JpegData data{static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return data;
}

} // namespace quillet::contentcheck
