#pragma once
// The models of one page by file name: loading a file a second time clones the node read first
// instead of reading the file again. The cache only names the nodes; their scenes own them, so the
// page clears the cache together with its scenes.

#include <map>
#include <string>
#include <string_view>

namespace quillet {

class Group3D;

class ModelCache {
public:
    Group3D *find(std::u16string_view fileName) const;
    void store(std::u16string_view fileName, Group3D *node) { models[std::u16string(fileName)] = node; }
    // Drops every name that refers to |node|, for a node destroyed before the page clears the cache.
    void forget(const Group3D *node);
    void clear() { models.clear(); }
    size_t size() const { return models.size(); }

    void markServed(bool fromCache) { hit = fromCache; }
    // Whether the last request was served from the cache.
    bool lastWasHit() const { return hit; }

private:
    std::map<std::u16string, Group3D *, std::less<>> models;
    bool hit = false;
};

} // namespace quillet
