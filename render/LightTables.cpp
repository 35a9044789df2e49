/*
 * Precomputes lighting: for each cell of a 64 x 64 grid of directions, rebuild sums the ambient
 * colour and the lights into a diffuse and a specular colour. setVertexLightCoordinates and
 * faceLightIndex turn normals into positions on that grid, both through lightDot, so their scaling
 * has to keep matching the grid rebuild lays out. Until rebuild has run, the tables are all zero.
 */
#include "render/LightTables.h"

#include "base/Colour.h"
#include "base/FixedPoint.h"
#include "scene/Mesh.h"

#include <algorithm>
#include <cmath>

namespace quillet {

// Both tables get kCapacity entries although rebuild writes the first 4096; the rest stay zero, so
// a larger index reads black.
LightTables::LightTables(int32_t bitsPerPixel)
    : bits(bitsPerPixel == 16 ? 16 : 32), diffuseEntries(kCapacity, 0), specularEntries(kCapacity, 0) {}

void LightTables::rebuild(uint32_t ambient, std::span<LightSource> lights) {
    struct Prepared {
        Rgb diffuse, specular;
        float k = 0.0f;
        float exponent = 0.0f;
    };
    std::vector<Prepared> prepared;
    prepared.reserve(lights.size());
    for (const LightSource &light : lights) {
        Prepared p;
        p.diffuse = unpackRgb(light.diffuse);
        p.specular = unpackRgb(light.specular);
        p.k = float(light.specularLevel) * (1.0f / 255.0f);
        // The 0.01 floor avoids a division by zero and caps the exponent at 100. A shininess of
        // 1024 is 0.25 and gives exponent 4.
        p.exponent = 1.0f / std::max(float(light.shininess) * (1.0f / 4096.0f), 0.01f);
        prepared.push_back(p);
    }
    const Rgb base = unpackRgb(ambient);
    for (int32_t row = 0; row < kGridSize; ++row) {
        for (int32_t column = 0; column < kGridSize; ++column) {
            const float x = float(column - 32) * (1.0f / 32.0f);
            const float y = float(row - 32) * (1.0f / 32.0f);
            // z is one minus the distance from the centre, not the height of a sphere; cells
            // outside the unit circle get 0.
            const float c = 1.0f - fixedSqrt(x * x + y * y);
            Vec3 orientation(x, y, c > 0.0f ? c : 0.0f);
            int32_t dr = base.r, dg = base.g, db = base.b;
            int32_t sr = 0, sg = 0, sb = 0;
            for (size_t i = 0; i < lights.size(); ++i) {
                const Prepared &p = prepared[i];
                int32_t a = truncToInt(double(dotNormalized(lights[i].direction, orientation) * 255.0f));
                // Directions facing away add nothing, and pow never sees a negative base.
                if (a < 1)
                    a = 0;
                dr += (p.diffuse.r * a) >> 8;
                dg += (p.diffuse.g * a) >> 8;
                db += (p.diffuse.b * a) >> 8;
                const float f = p.k * float(std::pow(double(float(a) / 255.0f), double(p.exponent)));
                sr += truncToInt(double(float(p.specular.r) * f));
                sg += truncToInt(double(float(p.specular.g) * f));
                sb += truncToInt(double(float(p.specular.b) * f));
            }
            const uint32_t d = packRgb(uint32_t(std::min(dr, 255)), uint32_t(std::min(dg, 255)),
                                       uint32_t(std::min(db, 255)));
            const uint32_t s = packRgb(uint32_t(std::min(sr, 255)), uint32_t(std::min(sg, 255)),
                                       uint32_t(std::min(sb, 255)));
            const size_t index = size_t(row * kGridSize + column);
            diffuseEntries[index] = bits == 16 ? toRgb565(d) : d;
            specularEntries[index] = bits == 16 ? toRgb565(s) : s;
        }
    }
}

// Dropping 5 bits leaves the normal with 11 fractional bits, so a product has 22 and the final
// shift leaves 16: 2048 * 2048 >> 6 = 65536, which is 1.0.
int32_t lightDot(int32_t nx, int32_t ny, int32_t nz, const std::array<int32_t, 3> &axis) {
    // Products of unit normals and rotation rows fit 32 bits; 64 bits keep longer ones defined.
    return int32_t((int64_t(nx >> 5) * axis[0] + int64_t(ny >> 5) * axis[1] + int64_t(nz >> 5) * axis[2]) >>
                   6);
}

// A dot of -1.0 maps to 0, 0 to 127 and 1.0 to 254.
void setVertexLightCoordinates(Vertex &vertex, const LightAxes &axes) {
    vertex.s = 127 + int32_t((int64_t(lightDot(vertex.nx, vertex.ny, vertex.nz, axes.x)) * 127) >> 16);
    vertex.t = 127 + int32_t((int64_t(lightDot(vertex.nx, vertex.ny, vertex.nz, axes.y)) * 127) >> 16);
}

// Row and column are each offset by -31 to 31 from the centre: u = 1.0 and v = 0 give 31 + 2080 =
// 2111, row 32, column 63.
int32_t faceLightIndex(int32_t nx, int32_t ny, int32_t nz, const LightAxes &axes) {
    const int32_t u = lightDot(nx, ny, nz, axes.x);
    const int32_t v = lightDot(nx, ny, nz, axes.y);
    const int32_t index =
        int16_t(((int64_t(v) * 31) >> 16) * 64 + ((int64_t(u) * 31) >> 16) + LightTables::kCentreIndex);
    // A normal longer than one could reach below the table; keep every lookup inside it.
    return std::clamp(index, 0, LightTables::kCapacity - 1);
}

} // namespace quillet
