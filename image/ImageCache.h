#pragma once
// The textures of one canvas, loaded once each and kept by file name.

#include "image/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class ImageCache {
public:
    // The texture of |fileName| (which may hold subfolders) below |folder|: the one already held under
    // that name, whatever folder and rounding it was loaded with, or a newly loaded one. None without
    // a file name.
    Texture *get(std::u16string_view folder, std::u16string_view fileName, bool powerOfTwo, bool roundUp);
    // Whether the last get was served from the cache.
    bool lastWasHit() const { return hit; }
    // Destroys the texture if the cache holds it.
    bool remove(const Texture *texture);
    void clear();
    size_t size() const { return textures.size(); }

private:
    std::map<std::u16string, std::unique_ptr<Texture>, std::less<>> textures;
    bool hit = false;
};

} // namespace quillet
