#pragma once
// The reader of 3D Studio files: the triangle objects with their mapping coordinates and one
// material each, and the part of the material data the renderer uses. Keyframes, lights, cameras,
// smoothing groups and local axes are skipped.

#include "scene/Group3D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillet {

class ImageCache;
class Texture;

// Where the map names of a file's materials become textures.
struct ModelTextures {
    // Asked first when set (tools and tests); none leaves the map empty.
    std::function<Texture *(std::u16string_view mapName)> resolve;
    // Otherwise the page's image cache, looking in folder; without a cache the texture is read from
    // folder + name and kept by the node.
    ImageCache *cache = nullptr;
    std::u16string folder;
};

// Reads folder + fileName (a leading "\" of the name dropped, a subfolder in the name moved to the
// folder) from disk or the resource archives and normalises the model to |radius| over the meshes
// the filters select. Textures come from textureFolder, or the model's folder without one. A missing
// file or one that is not a 3D Studio file shows a message and gives none.
std::unique_ptr<Group3D> loadModel3ds(std::u16string_view folder, std::u16string_view fileName, float radius,
                                      ImageCache *images, const NameFilters &filters,
                                      std::optional<std::u16string_view> textureFolder);

// The same from the bytes of a file, without normalising. None (and the message) when the bytes do
// not start with the main chunk. Damaged files give what could be read before the damage.
std::unique_ptr<Group3D> parseModel3ds(std::span<const uint8_t> bytes, const ModelTextures &textures);

} // namespace quillet
