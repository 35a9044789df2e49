#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::content {

// A material as the game's model reader understands it. Colours are 0x00RRGGBB, percentages 0-100.
struct Material3ds {
    std::string name;
    uint32_t diffuse = 0x969696;
    uint32_t ambient = 0x000000;
    uint32_t selfIllumination = 0;
    bool writeSelfIllumination = false;
    int shininessStrength = 0;
    int transparency = 0;
    bool twoSided = false;
    bool flat = false;
    std::string texture;    // colour map file name, empty for none
    std::string opacityMap; // opacity map file name, empty for none
};

struct Vertex3ds {
    float x, y, z; // file axes: z is up
    float u, v;    // texture coordinates, v = 0 at the bottom of the picture
};

// One named triangle mesh; faces wind counter-clockwise seen from their front.
struct Object3ds {
    std::string name;
    std::string material;
    std::vector<Vertex3ds> vertices;
    std::vector<std::array<uint16_t, 3>> faces;
};

struct Model3ds {
    std::vector<Material3ds> materials;
    std::vector<Object3ds> objects;
};

// Longest object, material or file name the format's readers take whole.
constexpr size_t kMaxName3ds = 29;

// Serialises the model: main chunk, version, editor block with the material blocks first and then
// one object block per object. Fails (with a message on stderr) on names that are too long, on
// meshes beyond 32767 vertices or 65535 faces and on face indices beyond the vertex list.
std::optional<std::vector<uint8_t>> write3ds(const Model3ds &model);

} // namespace quillet::content
