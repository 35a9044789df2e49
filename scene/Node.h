#pragma once
// The base of everything a scene holds: a sprite, a 3D group or a chip. Callers always know the
// concrete kind, so the destructor is the only virtual operation.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

class Node {
public:
    static constexpr size_t kMaxNameLength = 63;

    virtual ~Node() = default;

    void setName(std::u16string_view text) { name = std::u16string(text.substr(0, kMaxNameLength)); }

    bool visible = true;
    int32_t x = 0, y = 0, width = 0, height = 0; // 2D placement of a sprite; unused by 3D nodes
    int32_t disabled = 0;                        // nonzero: controls ignore the stylus; 3D nodes start with 2
    int32_t status = 0;                          // sprite state; 0 for 3D nodes
    std::u16string name;                         // at most 63 units
    int32_t cloneMarker = 0;                     // 1 in a node made by cloning
    bool persistent = false;                     // template flag kept for the page's control handling

protected:
    Node() = default;
    Node(const Node &) = default;
    Node &operator=(const Node &) = default;
};

} // namespace quillet
