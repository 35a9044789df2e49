#pragma once
// The software renderer of a 3D scene. Once per frame it draws the background, starts the depth
// buffer, chooses the visible meshes of the scene's nodes and sorts them (opaque near to far, then
// the rest far to near), transforms and projects their vertices with fixed-point arithmetic, culls
// and near-clips their faces and hands the triangles to the rasterizer.

#include "base/Matrix.h"
#include "image/Image.h"
#include "render/LightTables.h"
#include "render/Rasterizer.h"
#include "scene/Mesh.h"
#include "scene/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class Group3D;
class Material;
class Scene3D;

// The rotation that turns a node standing upright (a tree) about its vertical axis to face the eye,
// given the node's view-model matrix; it is applied after the node's own matrix.
Matrix uprightBillboardRotation(const Matrix &viewModel);

class RenderPipeline : public Renderer {
public:
    // None when the scene has no surface and no own image can be made.
    static std::unique_ptr<RenderPipeline> create(Scene3D &scene);
    // Makes this the renderer every Scene3D creates for kind 0.
    static void install();
    // What a page does when it takes a scene, for a scene that no page holds (tools, tests): the
    // renderer, the camera and the prepared meshes. False when the renderer cannot be made.
    static bool attachWithoutPage(Scene3D &scene, bool withBounds);

    void render(float elapsed) override;
    // Recomputes the light tables from the scene's ambient colour and lights.
    void rebuildLightTables();
    // The integer part of the depth drawn at (x, y); -1 outside the scene.
    int32_t depthAt(int32_t x, int32_t y) const;
    std::u16string identificationText() const { return u"Quillet software renderer"; }

    const LightTables &lightTables() const { return tables; }
    const std::vector<uint32_t> &depthBuffer() const { return depth; }
    Image &surface() { return *surfaceImage; }
    int32_t bitsPerPixel() const { return bits; }

    int32_t frameCounter = 0;
    // Triangles handed to the rasterizer in the last frame (after culling, clipping and splitting).
    int32_t trianglesDrawn = 0;

private:
    struct Entry {
        Mesh *mesh;
        Group3D *node;
    };
    struct FixedMatrix {
        int32_t r[3][3];
        int32_t t[3];
    };

    explicit RenderPipeline(Scene3D &scene, Image *surface, std::unique_ptr<Image> own);
    void chooseMeshes(float elapsed);
    bool sphereOutside(const Vec3 &centre, float radius) const;
    void drawMesh(const Entry &entry, bool &firstTransparentSeen);
    void transformVertex(Vertex &vertex) const;
    void project(Vertex &vertex) const;
    void faceStage(const Face &face, const Material &material);
    void drawClippedCorner(int32_t mask, Vertex *corners[3]);
    void drawTriangle(const Vertex &a, const Vertex &b, const Vertex &c);
    void split(const Vertex &a, const Vertex &b, const Vertex &c);
    void splitByEdges(const Vertex &a, const Vertex &b, const Vertex &c, int32_t depth);
    Vertex between(const Vertex &front, const Vertex &behind, int32_t t) const;
    Vertex midpoint(const Vertex &a, const Vertex &b) const;
    // A vertex made by clipping or splitting: flagged as such, projected and, when lit, given light
    // coordinates.
    void finishMadeVertex(Vertex &out) const;

    Scene3D &scene;
    Image *surfaceImage = nullptr;
    std::unique_ptr<Image> ownImage;
    int32_t bits = 32;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> depth;
    LightTables tables;
    std::unique_ptr<Rasterizer> rasterizer;
    std::vector<Entry> renderList;
    const Material *currentMaterial = nullptr;
    Mesh *currentMesh = nullptr;
    int32_t nearFixed = 0, farFixed = 0;
    bool perVertexLight = false, perFaceLight = false;
    int32_t subdivisionMaxDepth = 0;
    LightAxes lightAxes;
    // Per frame from the camera.
    int32_t viewportW = 0, viewportH = 0, centreX = 0, centreY = 0, focal = 0;
    int32_t tanHalfFov = 0, aspect1024 = 0;
    Matrix view;
    FixedMatrix mv{};
};

} // namespace quillet
