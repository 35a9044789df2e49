#pragma once
// A layer of a page: a screen rectangle with a background and an ordered list of named nodes, drawn
// by its renderer. The page keeps its scenes bottom to top; a 2D scene of sprites and a 3D scene both
// derive from this.

#include "image/Image.h"
#include "image/Texture.h"
#include "scene/Node.h"
#include "scene/Renderer.h"
#include "scene/SceneOwner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Scene;

// Draws a buffered scene onto the page in place of the plain copy of its own image.
class SceneBlitter {
public:
    virtual ~SceneBlitter() = default;
    virtual void blit(Scene &scene) = 0;
};

class Scene {
public:
    static constexpr size_t kMaxNameLength = 63;

    virtual ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // Stores the name (cut to 63 units) in the node and appends it; duplicates are not checked.
    Node &addNode(std::u16string_view nodeName, std::unique_ptr<Node> node);
    // Takes the node out of the list without destroying it; none when it is not here.
    std::unique_ptr<Node> removeNode(const Node *node);
    // First node in list order whose name equals |nodeName| exactly.
    Node *findNode(std::u16string_view nodeName) const;
    const std::vector<std::unique_ptr<Node>> &nodeList() const { return nodes; }

    // Buffered: the own image, made on first use; unbuffered: the page's back buffer (any own image
    // is released).
    Image *surface();
    // The background picture (copied or stretched to the scene's size) or colour, into surface().
    void drawBackground();
    void render(float elapsed);
    void renderBuffered(bool clear, float elapsed);

    void setName(std::u16string_view text) { name = std::u16string(text.substr(0, kMaxNameLength)); }

    bool visible = true;
    bool buffered = false;                       // draws into an own image that the page copies
    uint32_t transparentColor = 0;               // 0x00RRGGBB, colour key of the own image
    SceneBlitter *blitter = nullptr;             // not owned
    int32_t x = 0, y = 0, width = 0, height = 0; // screen pixels
    int32_t bkgColor = -1;                       // 0x00RRGGBB, or -1 for no background fill
    Texture *bkgTexture = nullptr;               // owned by the image cache
    SceneOwner *owner = nullptr;                 // set when the page takes the scene
    std::unique_ptr<Renderer> renderer;
    std::u16string name;     // at most 63 units
    Image *target = nullptr; // the page's back buffer
    std::unique_ptr<Image> ownImage;

protected:
    Scene() = default;

    std::vector<std::unique_ptr<Node>> nodes; // drawing and search order
};

} // namespace quillet
