/*
 * Keeps the nodes in list order and sends drawing to one of two images, chosen by surface(): an
 * own one made on demand, or the page's back buffer. Drawing the nodes is left to the renderer, if
 * one is set, and the background is a separate call.
 */
#include "scene/Scene.h"

#include <algorithm>

namespace quillet {

Scene::~Scene() {
    // The renderer goes first, while the image and the nodes it may refer to still exist.
    renderer.reset();
    ownImage.reset();
    for (auto &node : nodes)
        node.reset();
}

Node &Scene::addNode(std::u16string_view nodeName, std::unique_ptr<Node> node) {
    node->setName(nodeName);
    nodes.push_back(std::move(node));
    return *nodes.back();
}

std::unique_ptr<Node> Scene::removeNode(const Node *node) {
    const auto found =
        std::find_if(nodes.begin(), nodes.end(), [node](const auto &held) { return held.get() == node; });
    if (found == nodes.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the node with its slot.
    std::unique_ptr<Node> taken = std::move(*found);
    nodes.erase(found);
    return taken;
}

Node *Scene::findNode(std::u16string_view nodeName) const {
    for (const auto &node : nodes)
        if (node->name == nodeName)
            return node.get();
    return nullptr;
}

Image *Scene::surface() {
    if (!buffered) {
        ownImage.reset();
        return target;
    }
    if (!ownImage) {
        // Kept local until create() succeeds, so a failure leaves ownImage empty and the next call
        // tries again.
        auto image = std::make_unique<Image>();
        if (!image->create(width, height, true))
            return nullptr;
        image->transparentColor = int32_t(transparentColor);
        // Without a background drawBackground() paints nothing, so the new image has to start as
        // the colour key.
        if (bkgTexture == nullptr && bkgColor == -1)
            Image::clear(*image, transparentColor);
        ownImage = std::move(image);
    }
    return ownImage.get();
}

void Scene::drawBackground() {
    Image *into = surface();
    if (into == nullptr || into->empty())
        return;
    // The own image covers just the scene and starts at 0, 0; the back buffer needs the scene's
    // screen position.
    const int32_t left = buffered ? 0 : x, top = buffered ? 0 : y;
    if (bkgTexture != nullptr && !bkgTexture->image().empty()) {
        const Image &picture = bkgTexture->image();
        if (picture.width() == width && picture.height() == height && picture.sameFormat(*into))
            Image::copy(picture, *into, left, top, 0, 0, width, height, true);
        else
            Image::stretch(picture, *into, left, top, width, height, 0, 0, picture.width(), picture.height(),
                           true);
    } else if (bkgColor != -1) {
        Image::fill(*into, uint32_t(bkgColor), left, top, width, height, true);
    }
}

void Scene::render(float elapsed) {
    if (renderer)
        renderer->render(elapsed);
}

void Scene::renderBuffered(bool clear, float elapsed) {
    if (!buffered)
        return;
    // Done before the visible test, so a hidden scene is still wiped.
    if (clear && bkgTexture == nullptr && bkgColor == -1) {
        if (Image *own = surface())
            Image::clear(*own, transparentColor);
    }
    if (visible)
        render(elapsed);
}

} // namespace quillet
