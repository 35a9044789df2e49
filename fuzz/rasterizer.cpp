// Arbitrary triangles, attributes and shading states through the rasterizer into a small surface:
// whatever the screen positions (clamped as the pipeline clamps them), depths, texture and light
// coordinates, every write must stay inside the surface and the depth buffer.
#include "render/Rasterizer.h"
#include "image/Texture.h"
#include "scene/Material.h"
#include "scene/Scene3D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace quillet;

namespace {

// Serves the input as big-endian 32-bit words and pads with zero bytes once it runs out, so a
// short input still fills every setting and the last triangle. With only the bytes 01 02 left,
// next gives 0x01020000.
struct Reader {
    const uint8_t *data;
    size_t size, at = 0;
    int32_t next() {
        int32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = int32_t(uint32_t(v) << 8 | (at < size ? data[at++] : 0));
        return v;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader in{data, size};
    const int32_t flags = in.next();
    const int32_t bits = flags & 1 ? 16 : 32;
    constexpr int32_t kWidth = 37, kHeight = 29;
    std::vector<uint32_t> pixels(kWidth * kHeight, 0), depth(kWidth * kHeight, 0xFFFFFFFFu);
    RasterTarget target;
    target.origin = reinterpret_cast<uint8_t *>(pixels.data());
    target.pitch = kWidth * 4; // wide enough for either format
    target.width = kWidth;
    target.height = kHeight;
    target.bitsPerPixel = bits;
    target.depth = depth.data();
    target.depthStride = kWidth;

    LightTables tables(bits);
    tables.rebuild(0x404040, {});
    Image::setDisplayDepth(bits);
    auto texture = Texture::createBlank(8, 4, 0x123456, true);
    auto alpha = Texture::createBlank(8, 4, 0x808080, true);
    auto environment = Texture::createBlank(256, 4, 0x00FF00, true);
    Material material;
    // Bits 1 to 3 give 0 to 7, which the remainder folds to 0 to 4, so the level stays within 1 to
    // 5. For example, 7 becomes 2 and then level 3.
    material.detailLevel = DetailLevel(1 + ((flags >> 1) & 7) % 5);
    material.flat = flags & 16;
    // Wire needs both bit 5 and bit 6. Bit 5 also attaches the texture below, so a wire material
    // here is a textured one too.
    material.wire = (flags & 0x60) == 0x60;
    material.transparency = (flags >> 8) & 255;
    material.specularLevel = (flags >> 16) & 255;
    material.emissive = uint32_t(flags) & 0x0F0F0F;
    material.edgeMask = (flags >> 24) & 7;
    if (flags & 32)
        material.setTexture(texture.get());
    if (flags & 128)
        material.setAlpha(alpha.get());
    material.setEnvironment(environment.get());
    material.keyOn = flags & (1 << 27);
    material.uOffset = in.next();
    material.vOffset = in.next();
    Mesh mesh;
    // Keeping the low 16 bits as a signed number and dividing by 16 limits the bias to -2048 up to
    // just under 2048, in steps of a sixteenth.
    mesh.depthBias = float(int16_t(in.next())) / 16.0f;
    const Fog fog{int16_t(in.next()), int16_t(in.next()), 0x8080FF};

    Rasterizer rasterizer(target, tables);
    rasterizer.setFog(flags & (1 << 28) ? &fog : nullptr);
    rasterizer.setMaterial(material);
    rasterizer.setMesh(mesh);
    rasterizer.depthWrite = !(flags & (1 << 29));
    rasterizer.setFaceNormal(in.next(), in.next(), in.next(), LightAxes{{2048, 0, 0}, {0, 2048, 0}});
    // The settings above take nine words, so an input of 36 bytes or fewer draws nothing. Each
    // triangle takes 24 words, or 96 bytes, which moves the reader on and ends the loop.
    while (in.at < in.size) {
        Vertex corners[3];
        for (Vertex &v : corners) {
            // The remainder gives -4999 to 4999 and the clamp cuts that to -4096 to 4095, so both
            // limits come up often: 4500 and 4999 both end as 4095. Most positions lie far outside
            // the 37 by 29 surface.
            v.sx = std::clamp(in.next() % 5000, -4096, 4095);
            v.sy = std::clamp(in.next() % 5000, -4096, 4095);
            v.cz = in.next();
            v.u = in.next();
            v.v = in.next();
            v.s = in.next() & 255;
            v.t = in.next() & 255;
            v.clipFlags = in.next() & 63;
        }
        rasterizer.drawTriangle(corners[0], corners[1], corners[2]);
    }
    return 0;
}
