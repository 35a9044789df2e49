/*
 * Turns a Model3ds into the bytes of a 3DS file, a tree of chunks that carry an id, a length and
 * their content. write3ds walks the materials and then the objects, while ChunkBuffer appends to
 * one growing buffer and keeps a stack of where the open chunks start. A length is known only once
 * the content is written, so begin() and end() must pair up like brackets before take() hands the
 * bytes over. An unfit name, an oversized mesh or a stray face index ends the walk with nullopt,
 * and the half-built buffer is dropped.
 */
#include "content/generator/Writer3ds.h"

#include <cstdio>
#include <cstring>

namespace quillet::content {

namespace {

// Builds nested chunks in one buffer: begin() leaves room for the header, end() fills in the length.
class ChunkBuffer {
public:
    void begin(uint16_t id) {
        open.push_back(bytes.size());
        u16(id);
        u32(0);
    }
    // Closes the innermost open chunk, so a begin() must still be waiting for it. The length
    // counts the six header bytes too: the file version chunk with its one u32 comes to 10.
    void end() {
        const size_t start = open.back();
        open.pop_back();
        const uint32_t length = static_cast<uint32_t>(bytes.size() - start);
        // The length sits right after the two-byte id, hence the 2, and goes in low byte first
        // like the other integers.
        for (int i = 0; i < 4; ++i)
            bytes[start + 2 + static_cast<size_t>(i)] = static_cast<uint8_t>((length >> (8 * i)) & 0xFF);
    }
    void u8(uint8_t value) { bytes.push_back(value); }
    void u16(uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
    }
    // Copies the bit pattern instead of converting the value, so 1.0f (0x3F800000) lands as 00 00
    // 80 3F.
    void f32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    void name(const std::string &text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    // Wraps the colour in an inner chunk of 9 bytes, which makes the outer one 15. Red goes first,
    // so the value cannot simply be passed to u32(), which would put blue first.
    void colour(uint16_t id, uint32_t value) {
        begin(id);
        begin(0x0011); // 24-bit colour
        u8(static_cast<uint8_t>((value >> 16) & 0xFF));
        u8(static_cast<uint8_t>((value >> 8) & 0xFF));
        u8(static_cast<uint8_t>(value & 0xFF));
        end();
        end();
    }
    // The value is cut to 16 bits without a range check, so callers keep it within 0-100.
    void percentage(uint16_t id, int value) {
        begin(id);
        begin(0x0030); // integer percentage
        u16(static_cast<uint16_t>(value));
        end();
        end();
    }
    void map(uint16_t id, const std::string &file) {
        begin(id);
        begin(0x0030);
        u16(100);
        end();
        begin(0xA300);
        name(file);
        end();
        end();
    }
    // Empties the buffer by moving it out; call it last, with no chunk still open.
    std::vector<uint8_t> take() { return std::move(bytes); }

private:
    std::vector<uint8_t> bytes;
    std::vector<size_t> open;
};

// The limit leaves out the closing zero that name() adds: 29 bytes pass, 30 do not.
bool nameFits(const std::string &text, const char *what) {
    if (!text.empty() && text.size() <= kMaxName3ds)
        return true;
    std::fprintf(stderr, "3ds: %s name '%s' is empty or longer than %zu bytes\n", what, text.c_str(),
                 kMaxName3ds);
    return false;
}

} // namespace

std::optional<std::vector<uint8_t>> write3ds(const Model3ds &model) {
    ChunkBuffer out;
    out.begin(0x4D4D);
    out.begin(0x0002); // file version
    out.u32(3);
    out.end();
    out.begin(0x3D3D);
    out.begin(0x3D3E); // mesh version
    out.u32(3);
    out.end();
    for (const Material3ds &material : model.materials) {
        // An empty map name means no map and skips the check, while the material's own name must
        // not be empty.
        if (!nameFits(material.name, "material") ||
            (!material.texture.empty() && !nameFits(material.texture, "map")) ||
            (!material.opacityMap.empty() && !nameFits(material.opacityMap, "map")))
            return std::nullopt;
        out.begin(0xAFFF);
        out.begin(0xA000);
        out.name(material.name);
        out.end();
        out.colour(0xA010, material.ambient);
        out.colour(0xA020, material.diffuse);
        out.colour(0xA030, 0xFFFFFF);
        out.percentage(0xA040, 10);
        out.percentage(0xA041, material.shininessStrength);
        out.percentage(0xA050, material.transparency);
        if (material.writeSelfIllumination)
            out.colour(0xA080, material.selfIllumination);
        // The chunk has no content; its presence alone is the flag, and its length is 6.
        if (material.twoSided) {
            out.begin(0xA081);
            out.end();
        }
        out.begin(0xA100);
        out.u16(material.flat ? 1 : 3);
        out.end();
        if (!material.texture.empty())
            out.map(0xA200, material.texture);
        if (!material.opacityMap.empty())
            out.map(0xA210, material.opacityMap);
        out.end();
    }
    for (const Object3ds &object : model.objects) {
        if (!nameFits(object.name, "object") || !nameFits(object.material, "material"))
            return std::nullopt;
        // Both counts, and the vertex indices in the faces, are written as 16-bit numbers, so
        // larger meshes must be stopped before the casts below.
        if (object.vertices.size() > 32767 || object.faces.size() > 65535) {
            std::fprintf(stderr, "3ds: object '%s' has %zu vertices and %zu faces, too many\n",
                         object.name.c_str(), object.vertices.size(), object.faces.size());
            return std::nullopt;
        }
        out.begin(0x4000);
        out.name(object.name);
        out.begin(0x4100);
        out.begin(0x4110);
        out.u16(static_cast<uint16_t>(object.vertices.size()));
        for (const Vertex3ds &vertex : object.vertices) {
            out.f32(vertex.x);
            out.f32(vertex.y);
            out.f32(vertex.z);
        }
        out.end();
        // Texture coordinates form a list of their own, matched to the positions by order, so both
        // loops must run over the same vertices.
        out.begin(0x4140);
        out.u16(static_cast<uint16_t>(object.vertices.size()));
        for (const Vertex3ds &vertex : object.vertices) {
            out.f32(vertex.u);
            out.f32(vertex.v);
        }
        out.end();
        out.begin(0x4120);
        out.u16(static_cast<uint16_t>(object.faces.size()));
        for (const auto &face : object.faces) {
            for (uint16_t index : face) {
                // Checked while the faces are being written; returning here is harmless to the
                // caller because the bytes so far live only in the local buffer.
                if (index >= object.vertices.size()) {
                    std::fprintf(stderr, "3ds: object '%s' has a face index %u beyond its vertices\n",
                                 object.name.c_str(), index);
                    return std::nullopt;
                }
                out.u16(index);
            }
            out.u16(7); // all three edges visible
        }
        // Nested inside the still open face chunk. It lists the faces that use the material, here
        // the whole mesh: for two faces the count 2, then 0 and 1.
        out.begin(0x4130);
        out.name(object.material);
        out.u16(static_cast<uint16_t>(object.faces.size()));
        for (size_t i = 0; i < object.faces.size(); ++i)
            out.u16(static_cast<uint16_t>(i));
        out.end();
        out.end(); // faces
        out.end(); // triangle mesh
        out.end(); // object
    }
    out.end(); // editor
    out.end(); // main
    return out.take();
}

} // namespace quillet::content
