#pragma once

// Small strict readers of the generated files, private to the content check. The check loads every file
// through the game's own readers; these are a second opinion that refuses what the game's readers would
// quietly get over: a chunk that does not fit its parent exactly, an LZW stream of the wrong length.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::contentcheck {

std::optional<std::vector<uint8_t>> readBytes(const std::string &path);

struct MeshData {
    std::string name;
    std::string material;
    std::vector<std::array<float, 3>> vertices; // file axes, z up
    size_t mappingCount = 0;
    std::vector<std::array<uint16_t, 3>> faces;
};

struct MaterialData {
    std::string name;
    std::string texture;
    std::string opacity;
};

struct ModelData {
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    const MeshData *find(const std::string &name) const;
};

// Walks the whole chunk tree, checking that every chunk's length fits its parent exactly and that every
// record fits its chunk. Nothing when the structure is broken.
std::optional<ModelData> read3ds(const std::vector<uint8_t> &bytes);

struct GifData {
    int width = 0;
    int height = 0;
    int frames = 0;
    bool transparent = false;     // a graphic control extension names a transparent index
    bool transparentUsed = false; // some pixel of some frame has that index
    std::vector<uint32_t> palette;
};

// Decodes the LZW code stream of one GIF image into exactly `count` indices; false when the stream is
// malformed, ends before its end code or holds another number of indices.
bool decodeLzw(const std::vector<uint8_t> &data, int minCodeSize, size_t count, std::vector<uint8_t> &out);

// Decodes every frame, LZW included. Nothing when the file is malformed or a frame's data is short.
std::optional<GifData> readGif(const std::vector<uint8_t> &bytes);

struct JpegData {
    int width = 0;
    int height = 0;
};

std::optional<JpegData> readJpeg(const std::vector<uint8_t> &bytes);

} // namespace quillet::contentcheck
