#pragma once
// Fills the triangles the render pipeline hands it, one at a time, into a 16-bit (RGB565) or 32-bit
// (0x00RRGGBB) surface and a 32-bit depth buffer. Integers only: screen positions in whole pixels,
// depth and texture coordinates in 16.16, light coordinates 0-254, every attribute interpolated
// linearly in screen space. Each pixel is depth tested and shaded by the material's detail level
// (1 plain, 2 blended, 3 lit, 4 lit with transparency and specular, 5 lit with emissive colour and
// an environment picture); fog and the alpha texture come last.

#include "render/LightTables.h"
#include "scene/DetailLevel.h"
#include "scene/Mesh.h"

#include <cstdint>
#include <vector>

namespace quillet {

class Material;
struct Fog;

// Where the rasterizer draws: the pixel of the scene's top-left corner, the drawable size and the
// depth buffer.
struct RasterTarget {
    uint8_t *origin = nullptr;
    int32_t pitch = 0; // bytes per surface row
    int32_t width = 0, height = 0;
    int32_t bitsPerPixel = 32; // 16 or 32
    uint32_t *depth = nullptr;
    int32_t depthStride = 0; // entries per depth row
};

class Rasterizer {
public:
    Rasterizer(const RasterTarget &target, const LightTables &tables);

    // Per frame: the scene's fog, or none.
    void setFog(const Fog *fog);
    void setMaterial(const Material &material);
    void setMesh(const Mesh &mesh);
    // For flat-lit faces: the face normal (16.16) and the mesh's light axes.
    void setFaceNormal(int32_t nx, int32_t ny, int32_t nz, const LightAxes &axes);
    void drawTriangle(const Vertex &corner0, const Vertex &corner1, const Vertex &corner2);
    // Wireframe edge from P to Q inclusive, without depth bias.
    void drawLine(const Vertex &p, const Vertex &q, uint32_t colour);

    bool depthWrite = true;

    // A texture image in the surface format, as the inner loops read it.
    struct Texels {
        const void *data = nullptr;
        int32_t width = 0, height = 0;
        std::vector<uint8_t> converted; // used when the image's format or row length differs
    };

    // Everything the pixel loops read; loaded by setFog, setMaterial, setMesh and the triangle.
    struct Shading {
        DetailLevel mode = DetailLevel::Plain;
        bool wire = false;
        uint32_t colour = 0;
        int32_t edgeMask = 7;
        const void *texels = nullptr; // the texture, or else the alpha image, in the surface format
        const void *alphaTexels = nullptr;
        bool hasTexture = false;
        bool alphaOn = false;
        int32_t key = -1;
        bool textured = false;
        bool lit = false;
        int32_t uOffset = 0, vOffset = 0;
        bool flat = false;
        int32_t transparency = 0;
        int32_t specularLevel = 0;
        uint32_t emissive = 0;
        const void *env = nullptr;
        int32_t envMask = 0;
        int32_t texWidthMask = 0, texHeightMask = 0, uShift = 0, vShift = 0;
        int32_t depthBias = 0;
        bool fogOnForScene = false, fogOn = false;
        uint32_t fogColour = 0;
        int32_t fogFront = 0, fogBack = 0, fogScale = 0;
        bool fastPath = false;
        // Per face, for flat lighting.
        int32_t faceIndex = 0;
        uint32_t faceColour = 0;
        int32_t faceEnvU = 0, faceEnvV = 0;
    };
    const Shading &shading() const { return state; }

private:
    template <typename P> void fill(const Vertex &c0, const Vertex &c1, const Vertex &c2);
    template <typename P>
    void row(int32_t y, int32_t xl, int32_t xr, const int32_t *start, const int32_t *grad);

    RasterTarget target;
    const LightTables &tables;
    Shading state;
    Texels texture, alpha, environment;
    int32_t faceNormal[3] = {0, 0, 0};
    LightAxes faceAxes;
};

} // namespace quillet
