#pragma once
// The drawing object of a scene: the sprite renderer of a 2D scene, the render pipeline of a 3D one.

namespace quillet {

class Renderer {
public:
    virtual ~Renderer() = default;
    // One frame; elapsed is the frame time in seconds.
    virtual void render(float elapsed) = 0;
};

} // namespace quillet
