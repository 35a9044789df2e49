/*
 * Looks textures up by file name alone and loads from the folder only on a miss; the map owns
 * them, and callers get plain pointers.
 */
#include "image/ImageCache.h"

namespace quillet {

Texture *ImageCache::get(std::u16string_view folder, std::u16string_view fileName, bool powerOfTwo,
                         bool roundUp) {
    if (fileName.empty())
        return nullptr;
    if (auto it = textures.find(fileName); it != textures.end()) {
        hit = true;
        return it->second.get();
    }
    std::u16string path(folder);
    if (!path.empty() && path.back() != u'\\')
        path += u'\\';
    path += fileName;
    auto texture = Texture::load(path, powerOfTwo, roundUp);
    // Taken before the move below, which leaves texture null.
    Texture *result = texture.get();
    textures.emplace(std::u16string(fileName), std::move(texture));
    hit = false;
    return result;
}

bool ImageCache::remove(const Texture *texture) {
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->second.get() == texture) {
            // Erasing the entry destroys the texture, so pointers handed out by get become
            // invalid.
            textures.erase(it);
            return true;
        }
    }
    return false;
}

void ImageCache::clear() {
    textures.clear();
}

} // namespace quillet
