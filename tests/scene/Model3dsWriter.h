/*
 * Builds a complete 3D Studio file in memory as nested chunks, each a two-byte id and a four-byte
 * length followed by its content. write3ds walks the specs in order and appends to one
 * ChunkWriter, whose growing byte vector is the only state. A length is known only once the
 * content is there, so a chunk is opened with begin and patched by end, inner chunks before the
 * outer ones. gridMesh makes a MeshSpec that can be handed straight to write3ds. Specs are written
 * as given: indices and material names are not checked against each other, and counts are cut to
 * 16 bits.
 */
#pragma once
// A small writer of 3D Studio files for tests, fuzz seeds and benchmarks: objects with vertices,
// faces, mapping and one material, material blocks with colours, percentages and maps, and some of
// the chunks a reader must skip (version, scale, local axes, smoothing, a light).

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace quillet::test3ds {

// Tests fill this by position as an aggregate, so moving or inserting a field changes what their
// initialisers mean. An unset optional leaves its chunk out.
struct MaterialSpec {
    std::string name;
    std::optional<std::array<uint8_t, 3>> diffuse;    // byte form
    // Written only when the byte form is unset.
    std::optional<std::array<float, 3>> diffuseFloat; // 0-1 float form
    std::optional<int16_t> transparencyPercent;       // whole percent form
    std::optional<float> shininessStrength;           // fraction form
    std::string texture, opacity, reflection;         // map names, empty for none
    bool twoSided = false;
    bool flat = false;
};

// Faces index into points, and mapping is meant to run parallel to points, one pair per vertex;
// its count is written from its own size.
struct MeshSpec {
    std::string name;
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<float, 2>> mapping; // empty: no mapping chunk
    std::vector<std::array<uint16_t, 3>> faces;
    std::string material; // empty: no face-material chunk
};

class ChunkWriter {
public:
    // Returns the offset of the id rather than a pointer, because the vector may reallocate while
    // the content is appended.
    size_t begin(uint16_t id) {
        u16(id);
        const size_t at = bytes.size() - 2;
        // Holds the place of the length until end() fills it in.
        u32(0);
        return at;
    }
    void end(size_t at) {
        // The length includes the six header bytes: a chunk holding one u32 has length 10.
        const auto length = uint32_t(bytes.size() - at);
        // Copied bytewise because at + 2 need not be aligned for a 32-bit write.
        std::memcpy(&bytes[at + 2], &length, 4); // the test machines are little-endian
    }
    void u16(uint16_t v) { put(&v, 2); }
    void u32(uint32_t v) { put(&v, 4); }
    void f32(float v) { put(&v, 4); }
    // The extra byte is the terminating zero, by which a reader finds the end of the name.
    void name(const std::string &text) { put(text.c_str(), text.size() + 1); }
    void put(const void *data, size_t size) {
        const auto *p = static_cast<const uint8_t *>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<uint8_t> bytes;
};

// The value sits in a chunk of its own inside the one named by id: 8 bytes inside, 14 in all.
inline void percentInt(ChunkWriter &w, uint16_t id, int16_t percent) {
    const size_t c = w.begin(id);
    const size_t p = w.begin(0x0030);
    // The cast keeps the bits of a negative percentage, so -1 goes out as 0xFFFF.
    w.u16(uint16_t(percent));
    w.end(p);
    w.end(c);
}

inline void mapChunk(ChunkWriter &w, uint16_t id, const std::string &mapName) {
    if (mapName.empty())
        return;
    const size_t c = w.begin(id);
    const size_t p = w.begin(0x0030);
    // The amount has the same inner chunk as in percentInt, but the outer chunk stays open for the
    // file name.
    w.u16(100);
    w.end(p);
    const size_t n = w.begin(0xA300);
    w.name(mapName);
    w.end(n);
    w.end(c);
}

inline std::vector<uint8_t> write3ds(const std::vector<MaterialSpec> &materials,
                                     const std::vector<MeshSpec> &meshes) {
    ChunkWriter w;
    // Starts at offset 0, so its final length is the size of the whole file.
    const size_t main = w.begin(0x4D4D);
    const size_t version = w.begin(0x0002);
    w.u32(3);
    w.end(version);
    const size_t editor = w.begin(0x3D3D);
    const size_t meshVersion = w.begin(0x3D3E);
    w.u32(3);
    w.end(meshVersion);
    for (const MaterialSpec &m : materials) {
        const size_t block = w.begin(0xAFFF);
        const size_t name = w.begin(0xA000);
        w.name(m.name);
        w.end(name);
        const size_t ambient = w.begin(0xA010);
        const size_t ac = w.begin(0x0011);
        // The size of 3 leaves out the literal's terminating zero.
        w.put("\x10\x20\x30", 3);
        w.end(ac);
        w.end(ambient);
        if (m.diffuse || m.diffuseFloat) {
            const size_t diffuse = w.begin(0xA020);
            if (m.diffuse) {
                const size_t c = w.begin(0x0011);
                w.put(m.diffuse->data(), 3);
                w.end(c);
                const size_t gamma = w.begin(0x0012); // the gamma-corrected copy, here the same
                w.put(m.diffuse->data(), 3);
                w.end(gamma);
            } else {
                const size_t c = w.begin(0x0010);
                for (float f : *m.diffuseFloat)
                    w.f32(f);
                w.end(c);
            }
            w.end(diffuse);
        }
        percentInt(w, 0xA040, 30);
        if (m.shininessStrength) {
            const size_t c = w.begin(0xA041);
            const size_t p = w.begin(0x0031);
            w.f32(*m.shininessStrength);
            w.end(p);
            w.end(c);
        }
        if (m.transparencyPercent)
            percentInt(w, 0xA050, *m.transparencyPercent);
        // A chunk without content, six bytes long: its presence is the flag.
        if (m.twoSided)
            w.end(w.begin(0xA081));
        const size_t shading = w.begin(0xA100);
        w.u16(m.flat ? 1 : 3);
        w.end(shading);
        mapChunk(w, 0xA200, m.texture);
        mapChunk(w, 0xA210, m.opacity);
        mapChunk(w, 0xA220, m.reflection);
        w.end(block);
    }
    const size_t scale = w.begin(0x0100);
    w.f32(1.0f);
    w.end(scale);
    for (const MeshSpec &m : meshes) {
        const size_t object = w.begin(0x4000);
        w.name(m.name);
        const size_t tri = w.begin(0x4100);
        const size_t points = w.begin(0x4110);
        // The count has 16 bits while the loop writes all points, so a mesh must stay at or below
        // 65535 of them.
        w.u16(uint16_t(m.points.size()));
        for (const auto &p : m.points)
            w.f32(p[0]), w.f32(p[1]), w.f32(p[2]);
        w.end(points);
        if (!m.mapping.empty()) {
            const size_t mapping = w.begin(0x4140);
            w.u16(uint16_t(m.mapping.size()));
            for (const auto &t : m.mapping)
                w.f32(t[0]), w.f32(t[1]);
            w.end(mapping);
        }
        const size_t axes = w.begin(0x4160);
        // Ones fall on i = 0, 4 and 8, the diagonal of three rows of three; the last three values,
        // the origin, are zero.
        for (int i = 0; i < 12; ++i)
            w.f32(i % 4 == 0 ? 1.0f : 0.0f);
        w.end(axes);
        const size_t faces = w.begin(0x4120);
        w.u16(uint16_t(m.faces.size()));
        for (const auto &f : m.faces)
            w.u16(f[0]), w.u16(f[1]), w.u16(f[2]), w.u16(7);
        // This chunk and the smoothing one are nested in the face chunk, after its array, so a
        // reader must step over the counted faces to reach them.
        if (!m.material.empty()) {
            const size_t fm = w.begin(0x4130);
            w.name(m.material);
            w.u16(uint16_t(m.faces.size()));
            for (size_t i = 0; i < m.faces.size(); ++i)
                w.u16(uint16_t(i));
            w.end(fm);
        }
        // Carries no count: a reader has to take the number of entries from the faces before it.
        const size_t smoothing = w.begin(0x4150);
        for (size_t i = 0; i < m.faces.size(); ++i)
            w.u32(1);
        w.end(smoothing);
        w.end(faces);
        w.end(tri);
        w.end(object);
    }
    // Shares the object id with the meshes; only the inner chunk tells a reader that this is no
    // mesh.
    const size_t light = w.begin(0x4000);
    w.name("Sun");
    const size_t l = w.begin(0x4600);
    w.f32(0), w.f32(0), w.f32(100);
    w.end(l);
    w.end(light);
    w.end(editor);
    w.end(main);
    return w.bytes;
}

// A grid of quads in the XY plane, n x n cells, with mapping: 2 n^2 faces.
inline MeshSpec gridMesh(const std::string &name, int n, float cell, const std::string &material) {
    // n must be at least 1, since mapping divides by it, and at most 254, which gives 255 x 255 =
    // 65025 points and keeps the 16-bit count valid.
    MeshSpec m;
    m.name = name;
    m.material = material;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // The height varies from 0 to 4 so that the grid is not flat: (1, 0) gets 2 and (0, 1)
            // gets 3.
            m.points.push_back({float(i) * cell, float(j) * cell, float((i * 7 + j * 3) % 5)});
            m.mapping.push_back({float(i) / float(n), float(j) / float(n)});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Points lie row by row, n + 1 to a row. With n = 2 the first cell has a = 0, b = 1, c
            // = 3, d = 4.
            const auto a = uint16_t(j * (n + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                       d = uint16_t(c + 1);
            // Both triangles share the diagonal a-d and turn the same way.
            m.faces.push_back({a, b, d});
            m.faces.push_back({a, d, c});
        }
    return m;
}

} // namespace quillet::test3ds
