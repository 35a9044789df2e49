/*
 * Changes a material's state within its limits: textures with unsuitable sides are refused and
 * transparency is clamped.
 */
#include "scene/Material.h"

#include "base/FixedPoint.h"

#include <algorithm>

namespace quillet {

void Material::setColourKeyFromTexture() {
    if (!textureMap)
        return;
    const Image &image = textureMap->currentImage();
    // Without a colour key in the image, an earlier key and alpha texture stay in force.
    if (image.transparentColor == kNoColour)
        return;
    keyOn = true;
    key = uint32_t(image.transparentColor);
    alphaMap = textureMap;
}

void Material::setTextureOffsets(float u, float v) {
    uOffset = toFixed(u);
    vOffset = toFixed(v);
}

bool Material::alphaMatchesTexture() const {
    // With either texture absent there is nothing to compare, so that counts as a match.
    return !alphaMap || !textureMap ||
           (alphaMap->width() == textureMap->width() && alphaMap->height() == textureMap->height());
}

void Material::setTransparency(int32_t value) {
    transparency = std::clamp(value, 0, 255);
}

bool Material::assign(Texture *&slot, Texture *texture) {
    if (texture && !texture->isPowerOfTwo())
        return false;
    slot = texture;
    return true;
}

} // namespace quillet
