/*
 * Builds a 3D scene in stages and answers questions about it. create makes an empty scene, lights
 * and nodes are added next, and createPipeline makes the renderer and camera once the scene has an
 * owner. The renderer comes from a factory held in one process-wide slot, which has to be filled
 * before a scene of kind 0 asks for it.
 */
#include "scene/Scene3D.h"

#include "base/FixedPoint.h"
#include "base/Matrix.h"
#include "resources/UserMessages.h"

namespace quillet {

namespace {

// A function-local static is initialised on first use, so a factory can be installed even while
// another source file's statics are being set up.
Scene3D::PipelineFactory &pipelineFactory() {
    static Scene3D::PipelineFactory factory = nullptr;
    return factory;
}

} // namespace

Light Light::make(const Vec3 &direction, uint32_t colour) {
    Light light;
    // The mask drops the top byte, so 0xFF102030 is stored as 0x102030.
    light.diffuse = light.specular = colour & 0xFFFFFF;
    light.direction = normalized(direction);
    return light;
}

Scene3D::PipelineFactory Scene3D::installedPipelineFactory() {
    return pipelineFactory();
}

void Scene3D::setPipelineFactory(PipelineFactory factory) {
    pipelineFactory() = factory;
}

std::unique_ptr<Scene3D> Scene3D::create(int32_t x, int32_t y, int32_t width, int32_t height,
                                         int32_t bkgColor, Texture *bkgTexture) {
    std::unique_ptr<Scene3D> scene(new Scene3D());
    scene->x = x;
    scene->y = y;
    scene->width = width < 8 ? 8 : width;
    scene->height = height < 8 ? 8 : height;
    scene->bkgColor = bkgColor;
    scene->bkgTexture = bkgTexture;
    return scene;
}

// renderer is inherited, and a base class is destroyed after the members of this one, so without
// the explicit reset the camera and lights would be gone first.
Scene3D::~Scene3D() {
    // The renderer reads the camera, lights and nodes while it goes.
    renderer.reset();
    camera.reset();
}

void Scene3D::createPipeline(int32_t kind, bool withBounds) {
    if (renderer || owner == nullptr)
        return;
    if (kind == 0 && pipelineFactory() != nullptr)
        renderer = pipelineFactory()(*this);
    if (!renderer)
        showUserMessage(u"Can not create the 3D rendering pipeline.", u"Error", MessageIcon::Error);
    // The camera is made even when no renderer could be, which is why projectNode tests for both.
    camera = Camera::create(kind, this, width, height, 0, 45.0f, 1.0f, 10000.0f);
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        if (auto *group = dynamic_cast<Group3D *>(node->get()))
            group->prepareMeshes(withBounds);
}

Light &Scene3D::addLight(std::u16string_view lightName, Light light) {
    light.name = std::u16string(lightName.substr(0, Light::kMaxNameLength));
    // Each light has its own allocation, so the returned reference stays valid when the vector
    // grows.
    lights.push_back(std::make_unique<Light>(std::move(light)));
    return *lights.back();
}

Light *Scene3D::findLight(std::u16string_view lightName) const {
    for (const auto &light : lights)
        if (light->name == lightName)
            return light.get();
    return nullptr;
}

Group3D *Scene3D::findGroup(std::u16string_view nodeName) const {
    return dynamic_cast<Group3D *>(findNode(nodeName));
}

std::optional<ProjectedPoint> Scene3D::projectNode(const Group3D &node) const {
    if (!renderer || !camera)
        return std::nullopt;
    const Vec3 p = transformPoint(camera->viewMatrix(), getTranslation(node.matrix));
    const Viewport viewport = camera->getViewport();
    ProjectedPoint out;
    // With a focal length of 200 and a depth of 400 the scale is 0.5, so a point 30 units to the
    // right lands 15 pixels right of the centre. Screen y grows downwards, hence the subtraction
    // for y.
    out.scale = float(camera->focalLength()) / p.z;
    out.x = (viewport.width >> 1) + truncToInt(double(out.scale * p.x));
    out.y = (viewport.height >> 1) - truncToInt(double(out.scale * p.y));
    out.depth = truncToInt(double(p.z));
    return out;
}

} // namespace quillet
