/*
 * Lookup by name is a tree search without building a string; forgetting a node must scan the whole
 * map.
 */
#include "scene/ModelCache.h"

namespace quillet {

Group3D *ModelCache::find(std::u16string_view fileName) const {
    const auto found = models.find(fileName);
    return found == models.end() ? nullptr : found->second;
}

void ModelCache::forget(const Group3D *node) {
    std::erase_if(models, [node](const auto &entry) { return entry.second == node; });
}

} // namespace quillet
