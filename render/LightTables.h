#pragma once
// The two colour tables that make lighting one table read per pixel: ambient plus diffuse, and
// specular, for a 64 x 64 grid of surface orientations, in the drawing surface's pixel format.
// Built once from the scene's lights; moving the camera does not change them.

#include "base/Vec3.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quillet {

struct Vertex;

// What the tables need to know of one directional light.
struct LightSource {
    uint32_t diffuse = 0;      // 0x00RRGGBB
    uint32_t specular = 0;     // 0x00RRGGBB
    int32_t specularLevel = 0; // 1/255 units
    int32_t shininess = 0;     // 1/4096 units
    Vec3 direction;            // normalised in place when the tables are built
};

class LightTables {
public:
    static constexpr int32_t kGridSize = 64;
    static constexpr int32_t kFilledEntries = kGridSize * kGridSize;
    // Room for every index a face light lookup can produce, so a lookup never leaves the table.
    static constexpr int32_t kCapacity = 16384;
    static constexpr int32_t kCentreIndex = 32 * 64 + 32;

    explicit LightTables(int32_t bitsPerPixel = 32);

    // Entries 0-4095 for the ambient colour and the lights; each light's direction is left normalised.
    void rebuild(uint32_t ambient, std::span<LightSource> lights);

    int32_t bitsPerPixel() const { return bits; }
    // In the surface format: RGB565 in the low 16 bits for 16-bit surfaces, else 0x00RRGGBB.
    const uint32_t *diffuse() const { return diffuseEntries.data(); }
    const uint32_t *specular() const { return specularEntries.data(); }
    uint32_t diffuseAt(int32_t row, int32_t column) const {
        return diffuseEntries[size_t(row * 64 + column)];
    }
    uint32_t specularAt(int32_t row, int32_t column) const {
        return specularEntries[size_t(row * 64 + column)];
    }

private:
    int32_t bits;
    std::vector<uint32_t> diffuseEntries;
    std::vector<uint32_t> specularEntries;
};

// The first two rows of a mesh's world rotation, each entry with 11 fractional bits.
struct LightAxes {
    std::array<int32_t, 3> x{};
    std::array<int32_t, 3> y{};
};

// The normal (16.16) dotted with one axis: 16 fractional bits.
int32_t lightDot(int32_t nx, int32_t ny, int32_t nz, const std::array<int32_t, 3> &axis);
// s and t (0-254) of a vertex from its normal.
void setVertexLightCoordinates(Vertex &vertex, const LightAxes &axes);
// The table entry a flat face reads, 0-16383.
int32_t faceLightIndex(int32_t nx, int32_t ny, int32_t nz, const LightAxes &axes);

} // namespace quillet
