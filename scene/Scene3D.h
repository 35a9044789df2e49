#pragma once
// The 3D world of a page: a camera, directional lights, an ambient colour, an optional fog and the
// ordered 3D nodes, drawn by the render pipeline that createPipeline makes.

#include "base/Vec3.h"
#include "scene/Camera.h"
#include "scene/Group3D.h"
#include "scene/Scene.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct Light {
    static constexpr size_t kMaxNameLength = 63;

    // Both colours from |colour|; the direction normalised (the default points straight down).
    static Light make(const Vec3 &direction, uint32_t colour);

    uint32_t diffuse = 0xFFFFFF;     // 0x00RRGGBB
    uint32_t specular = 0xFFFFFF;    // 0x00RRGGBB
    int32_t specularLevel = 320;     // 1/255 units
    int32_t shininess = 120;         // 1/4096 units
    Vec3 direction = Vec3(0, -1, 0); // unit length
    std::u16string name;             // at most 63 units
};

// Blends towards the colour between the two camera-space distances (world units).
struct Fog {
    int32_t front = 100;
    int32_t back = 200;
    uint32_t colour = 0xFFFFFF; // 0x00RRGGBB
};

// Where a node's origin lands on the screen.
struct ProjectedPoint {
    int32_t x = 0, y = 0; // screen pixels
    int32_t depth = 0;    // camera-space z, world units, truncated
    float scale = 0.0f;   // pixels per world unit at that depth
};

class Scene3D : public Scene {
public:
    // The renderer of kind 0 is made through this hook, which the render pipeline installs.
    using PipelineFactory = std::unique_ptr<Renderer> (*)(Scene3D &scene);
    static void setPipelineFactory(PipelineFactory factory);
    static PipelineFactory installedPipelineFactory();

    // Width and height below 8 become 8. No lights, camera or renderer yet.
    static std::unique_ptr<Scene3D> create(int32_t x, int32_t y, int32_t width, int32_t height,
                                           int32_t bkgColor, Texture *bkgTexture);
    ~Scene3D() override;

    // Once, after every node is in place, and only for a scene a page has taken: the renderer (kind
    // 0; any other kind shows a message and leaves the scene without one), the camera, and every
    // node's meshes prepared from the last node to the first.
    void createPipeline(int32_t kind, bool withBounds);

    Light &addLight(std::u16string_view lightName, Light light);
    Light *findLight(std::u16string_view lightName) const;
    // A later fog replaces the earlier one.
    void setFog(const Fog &value) { fog = std::make_unique<Fog>(value); }
    // A 3D node of this scene by name (2D nodes are not looked at).
    Group3D *findGroup(std::u16string_view nodeName) const;

    // The node's origin through the camera; none while the scene has no renderer.
    std::optional<ProjectedPoint> projectNode(const Group3D &node) const;

    std::unique_ptr<Camera> camera; // made with the renderer
    std::vector<std::unique_ptr<Light>> lights;
    uint32_t ambient = 0; // 0x00RRGGBB
    std::unique_ptr<Fog> fog;
    Scene3D *depthSource = nullptr; // the scene whose depth buffer each frame starts from

private:
    Scene3D() = default;
};

} // namespace quillet
