#pragma once
// How the triangles of a mesh are coloured: a flat colour or a texture, an alpha texture or a colour
// key for cut-out shapes, transparency, lighting strength and the detail level that picks one of the
// rasterizer's pixel pipelines. A material refers to its textures; it never owns them.

#include "image/Texture.h"
#include "scene/DetailLevel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class Material {
public:
    static constexpr uint32_t kDefaultColour = 0x969696;
    static constexpr size_t kMaxNameLength = 63;

    // Same field values and name; the textures are shared.
    std::unique_ptr<Material> clone() const { return std::make_unique<Material>(*this); }

    // When the texture's current image has a colour key: the key is on, and the texture doubles as
    // the alpha texture (so the material counts as textured, but nothing is blended).
    void setColourKeyFromTexture();
    // u and v in whole texture widths and heights, kept as 16.16 (truncated).
    void setTextureOffsets(float u, float v);

    // The rasterizer addresses texels with shifts and masks, so only textures whose sides are powers
    // of two are taken; anything else is refused and the slot left as it was. Null clears the slot.
    bool setTexture(Texture *texture) { return assign(textureMap, texture); }
    bool setAlpha(Texture *texture) { return assign(alphaMap, texture); }
    bool setEnvironment(Texture *texture) { return assign(environmentMap, texture); }
    Texture *texture() const { return textureMap; }
    Texture *alpha() const { return alphaMap; }
    Texture *environment() const { return environmentMap; }
    // An alpha texture is read texel for texel with its texture, so both must have the same size.
    bool alphaMatchesTexture() const;

    void setName(std::u16string_view text) { label = text.substr(0, kMaxNameLength); }
    const std::u16string &name() const { return label; }
    void setDetailLevel(DetailLevel level) { detailLevel = level; }
    // Clamped to 0..255.
    void setTransparency(int32_t value);

    // Drawn with the opaque meshes: no transparency, and no alpha texture unless the key replaces it.
    bool isOpaque() const { return transparency == 0 && (alphaMap == nullptr || keyOn); }
    // The lit levels go through the light tables.
    bool isLit() const { return quillet::isLit(detailLevel); }

    uint32_t colour = kDefaultColour; // 0x00RRGGBB, untextured colour and base of lit colours
    uint32_t emissive = 0;            // 0x00RRGGBB, added at level 5
    int32_t transparency = 0;         // 0 opaque .. 255 only what is behind shows
    bool keyOn = false;
    uint32_t key = 0;    // 0x00RRGGBB, the texture's transparent colour when keyOn
    int32_t uOffset = 0; // 16.16, added to every texture coordinate
    int32_t vOffset = 0; // 16.16
    DetailLevel detailLevel = DetailLevel::Plain;
    bool twoSided = false;
    int32_t specularLevel = 255; // 0..255
    bool flat = false;           // one light value per face
    bool wire = false;
    int32_t edgeMask = 7; // bit 0 corner1-corner2, bit 1 corner2-corner0, bit 2 corner0-corner1

private:
    bool assign(Texture *&slot, Texture *texture);

    std::u16string label;
    Texture *textureMap = nullptr;
    Texture *alphaMap = nullptr;
    Texture *environmentMap = nullptr;
};

} // namespace quillet
