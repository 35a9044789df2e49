/*
 * Draws one 3D scene into a pixel surface by software, frame after frame. render() paints the
 * background, resets the depth buffer, reads the camera into fixed-point members and fills
 * renderList through chooseMeshes; drawMesh then takes one sorted entry at a time, transforms its
 * vertices in place and sends its faces through faceStage, near clipping and optional splitting to
 * the rasterizer. The steps pass their results through members (mv, lightAxes, perVertexLight,
 * currentMesh) and through scratch fields in nodes, meshes and vertices, so they work only in this
 * order.
 */
#include "render/RenderPipeline.h"

#include "base/FixedPoint.h"
#include "render/SubdivisionPolicy.h"
#include "scene/Camera.h"
#include "scene/Group3D.h"
#include "scene/Material.h"
#include "scene/Scene3D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillet {

namespace {

// Clip flags of a vertex: outside which edge of the view it lies.
constexpr int32_t kLeftOfView = 1, kRightOfView = 2, kAboveView = 4, kBelowView = 8;
constexpr int32_t kBehind = 16;
constexpr int32_t kBeyondFar = 32;
constexpr int32_t kMadeByClipping = SubdivisionPolicy::kMadeVertex;

// Screen positions are kept within this many pixels either side of the origin, far beyond any screen,
// so that the rasterizer's 16.16 edge positions never overflow.
constexpr int64_t kScreenLimit = 4096;
// The world's light axes carry 11 fractional bits: 16.16 shifted right by this.
constexpr int kLightAxisShift = 5;
// Opaque meshes sort by this minus ten times their depth, so they come nearest first and ahead of the
// transparent ones (farthest first) that lie further than about kOpaqueSortBase / 20 units.
constexpr int32_t kOpaqueSortBase = 65536;
// The sphere test widens every radius by 10 %, in 16.16 (the float 0x478CCCCD, 1.1 * 65536).
constexpr float kCullRadiusScale = 72089.6f;
// Clipping drops an edge whose two ends lie within 1/16 unit of each other in depth (16.16).
constexpr int32_t kShortestClippedDepth = kFixedOne / 16;

// A vertex between two others: camera position, texture coordinates and, when lit per vertex, the
// normal, each from the pair's values by |mix|.
template <typename Mix> Vertex combine(const Vertex &a, const Vertex &b, bool withNormal, Mix mix) {
    // The result is unfinished: clip flags, screen position, depth and light coordinates are left
    // to finishMadeVertex, which needs the final camera position first.
    Vertex out;
    out.cx = mix(a.cx, b.cx);
    out.cy = mix(a.cy, b.cy);
    out.cz = mix(a.cz, b.cz);
    out.u = mix(a.u, b.u);
    out.v = mix(a.v, b.v);
    if (withNormal) {
        out.nx = mix(a.nx, b.nx);
        out.ny = mix(a.ny, b.ny);
        out.nz = mix(a.nz, b.nz);
    }
    return out;
}

int32_t clampScreen(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, -kScreenLimit, kScreenLimit - 1));
}

} // namespace

// Draws into the scene's own surface when that has pixels, and otherwise into an image the
// pipeline makes and keeps. The plain pointer taken from own stays valid after the move, because
// moving a unique_ptr does not move the image it holds.
std::unique_ptr<RenderPipeline> RenderPipeline::create(Scene3D &scene) {
    Image *surface = scene.surface();
    std::unique_ptr<Image> own;
    if (surface == nullptr || surface->empty()) {
        own = std::make_unique<Image>();
        if (!own->create(scene.width, scene.height, true))
            return nullptr;
        surface = own.get();
    }
    return std::unique_ptr<RenderPipeline>(new RenderPipeline(scene, surface, std::move(own)));
}

void RenderPipeline::install() {
    Scene3D::setPipelineFactory([](Scene3D &scene) -> std::unique_ptr<Renderer> { return create(scene); });
}

// A scene that already has a renderer is left untouched, camera and meshes included, and counts as
// success.
bool RenderPipeline::attachWithoutPage(Scene3D &scene, bool withBounds) {
    if (scene.renderer)
        return true;
    scene.renderer = create(scene);
    if (!scene.renderer)
        return false;
    scene.camera = Camera::create(0, &scene, scene.width, scene.height, 0, 45.0f, 1.0f, 10000.0f);
    const auto &nodes = scene.nodeList();
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        if (auto *group = dynamic_cast<Group3D *>(node->get()))
            group->prepareMeshes(withBounds);
    return true;
}

// Takes the node's z axis in camera space, flattens it to the horizontal and writes the resulting
// axes as rows, which gives the inverse of the node's turn about the vertical. Example: a quarter
// turn that puts the z axis on (1, 0, 0) gives the rows (0,0,-1), (0,1,0), (1,0,0); they send z to
// (-1, 0, 0), which the view-model matrix turns back to (0, 0, 1).
Matrix uprightBillboardRotation(const Matrix &viewModel) {
    Vec3 a = transformVector(viewModel, Vec3(0, 0, 1));
    const Vec3 b(0, 1, 0);
    const Vec3 c = normalized(cross(b, a));
    a = normalized(cross(c, b));
    Matrix R;
    R.m[0][0] = c.x, R.m[0][1] = c.y, R.m[0][2] = c.z;
    R.m[1][0] = b.x, R.m[1][1] = b.y, R.m[1][2] = b.z;
    R.m[2][0] = a.x, R.m[2][1] = a.y, R.m[2][2] = a.z;
    return R;
}

// The initializers rely on the order of the members in the class: bits must be set before tables
// is built from it.
RenderPipeline::RenderPipeline(Scene3D &scene, Image *surface, std::unique_ptr<Image> own)
    : scene(scene), surfaceImage(surface), ownImage(std::move(own)), bits(surface->is16Bit() ? 16 : 32),
      width(scene.width), height(scene.height),
      depth(size_t(scene.width) * size_t(scene.height), 0xFFFFFFFFu), tables(bits) {
    renderList.reserve(256);
    rebuildLightTables();
    // The scene's top-left pixel: the surface's own corner when the surface is the scene's image,
    // the scene's position on the page's back buffer otherwise.
    const bool ownSurface = ownImage != nullptr || surface == scene.ownImage.get();
    const int32_t ox = ownSurface ? 0 : std::max(scene.x, 0), oy = ownSurface ? 0 : std::max(scene.y, 0);
    RasterTarget target;
    target.bitsPerPixel = bits;
    target.pitch = surface->pitch();
    // The part of the scene past the right or bottom edge of the surface is cut off: at x = 700 on
    // a surface 800 wide, a scene 200 wide gets a target width of 100. A scene wholly past the
    // edge gets 0 rather than a negative size.
    target.width = std::max(0, std::min(scene.width, surface->width() - ox));
    target.height = std::max(0, std::min(scene.height, surface->height() - oy));
    target.origin =
        surface->pixels() + ptrdiff_t(oy) * surface->pitch() + ptrdiff_t(ox) * surface->bytesPerPixel();
    // The rasterizer target holds a bare pointer into the vector, so depth must keep its size for
    // as long as the rasterizer lives. Its rows are as long as the scene is wide, even when the
    // target is narrower.
    target.depth = depth.data();
    target.depthStride = width;
    rasterizer = std::make_unique<Rasterizer>(target, tables);
}

// Works on copies of the lights, then writes the directions back as the rebuild left them. Each
// light adds one source in order, so index i means the same light in both lists.
void RenderPipeline::rebuildLightTables() {
    std::vector<LightSource> sources;
    for (const auto &light : scene.lights) {
        LightSource source;
        source.diffuse = light->diffuse;
        source.specular = light->specular;
        source.specularLevel = light->specularLevel;
        source.shininess = light->shininess;
        source.direction = light->direction;
        sources.push_back(source);
    }
    tables.rebuild(scene.ambient, sources);
    for (size_t i = 0; i < sources.size(); ++i)
        scene.lights[i]->direction = sources[i].direction;
}

int32_t RenderPipeline::depthAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    // The upper 16 bits hold the whole units. A pixel still at the cleared value 0xFFFFFFFF gives
    // 0xFFFF, which reads as -1, so an undrawn pixel answers like one outside the scene.
    return int16_t(depth[size_t(y) * size_t(width) + size_t(x)] >> 16);
}

void RenderPipeline::render(float elapsed) {
    // Forgetting the last material makes the first mesh of the frame set its material again, so
    // changes made to it between frames take effect.
    currentMaterial = nullptr;
    if (elapsed > 0)
        ++frameCounter;
    trianglesDrawn = 0;
    if (ownImage) {
        if (scene.bkgTexture != nullptr && !scene.bkgTexture->image().empty()) {
            const Image &picture = scene.bkgTexture->image();
            Image::stretch(picture, *ownImage, 0, 0, width, height, 0, 0, picture.width(), picture.height(),
                           true);
        } else if (scene.bkgColor != -1) {
            // With no background picture and the colour -1, the own image is not cleared and keeps
            // the previous frame's pixels.
            Image::fill(*ownImage, uint32_t(scene.bkgColor), 0, 0, width, height, true);
        }
    } else {
        scene.drawBackground();
    }

    // The scene may start from the depth that another scene's last frame left behind, so that its
    // meshes are hidden by what was drawn there. The cast gives null when that scene has another
    // kind of renderer, and the buffer then just starts empty.
    auto *source = scene.depthSource != nullptr
                       ? dynamic_cast<RenderPipeline *>(scene.depthSource->renderer.get())
                       : nullptr;
    // The whole buffer is cleared before the copy, because the other scene's buffer may be shorter
    // and the rest must still read as farthest.
    std::fill(depth.begin(), depth.end(), 0xFFFFFFFFu);
    if (source != nullptr)
        std::memcpy(depth.data(), source->depth.data(), std::min(depth.size(), source->depth.size()) * 4);

    rasterizer->setFog(scene.fog.get());
    // Without a camera the frame ends here, before meshes are chosen and before the own image is
    // copied to the target.
    if (!scene.camera)
        return;
    Camera &camera = *scene.camera;
    const Viewport viewport = camera.getViewport();
    viewportW = viewport.width;
    viewportH = viewport.height;
    centreX = viewportW >> 1;
    centreY = viewportH >> 1;
    focal = camera.focalLength();
    view = camera.viewMatrix();
    const Projection projection = camera.getProjection();
    nearFixed = toFixed(projection.near);
    farFixed = toFixed(projection.far);
    tanHalfFov = camera.tanHalfFov();
    aspect1024 = camera.aspect1024();

    chooseMeshes(elapsed);
    // Largest key first. Opaque meshes at depths 100 and 200 have the keys 64536 and 63536,
    // transparent ones there 1000 and 2000, so the order is opaque 100, opaque 200, transparent
    // 200, transparent 100. chooseMeshes must have set the keys already.
    std::sort(renderList.begin(), renderList.end(),
              [](const Entry &a, const Entry &b) { return a.mesh->sortKey > b.mesh->sortKey; });
    rasterizer->depthWrite = true;
    bool firstTransparentSeen = false;
    for (const Entry &entry : renderList)
        drawMesh(entry, firstTransparentSeen);
    rasterizer->depthWrite = true;
    // The entries are bare pointers into the scene, so none are kept between frames; the reserved
    // memory stays.
    renderList.clear();

    if (ownImage && scene.target != nullptr && !scene.target->empty())
        Image::copy(*ownImage, *scene.target, scene.x, scene.y, 0, 0, width, height, true);
}

// Tests a camera-space sphere against the depth range and then against the view's half width and
// half height. A radius of 10 counts as 11 units.
bool RenderPipeline::sphereOutside(const Vec3 &c, float radius) const {
    const int64_t R = truncToInt(double(radius * kCullRadiusScale));
    const int64_t Z = toFixed(c.z);
    if (Z > farFixed + R || Z < nearFixed - R)
        return true;
    const int64_t X = toFixed(c.x), Y = toFixed(c.y);
    // The view is measured at the sphere's far end, where it is widest, so a sphere that reaches
    // in only there is kept. tanHalfFov and aspect1024 carry 10 fractional bits: with Z + R = 100
    // units and a tangent of 424 (0.414), e is 2713600, about 41.4 units.
    const int64_t e = (std::llabs(Z + R) >> 10) * tanHalfFov;
    int64_t halfWidth, halfHeight;
    // The angle spans the shorter side of the view, and the longer side is scaled up from it. At
    // an aspect of 1365 (4:3) the 41.4 units of half height give about 55.2 of half width.
    if (aspect1024 > 1023) {
        halfWidth = aspect1024 * (e >> 10);
        halfHeight = e;
    } else {
        halfWidth = e;
        halfHeight = aspect1024 > 0 ? (e / aspect1024) << 10 : e;
    }
    return !(std::llabs(X) - R <= halfWidth && std::llabs(Y) - R <= halfHeight);
}

void RenderPipeline::chooseMeshes(float elapsed) {
    for (const auto &held : scene.nodeList()) {
        auto *node = dynamic_cast<Group3D *>(held.get());
        if (node == nullptr || !node->visible)
            continue;
        // Textures advance before the culling tests, so the animation of a visible node goes on
        // while it is out of view. Nodes switched invisible stand still.
        node->advanceTextures(elapsed, uint32_t(frameCounter));
        // Billboards turn these scratch copies and leave the node's own matrix alone. drawMesh
        // reads both copies later, so they must stay unchanged until the frame is drawn.
        node->modelScratch = node->matrix;
        node->viewModelScratch = view * node->modelScratch;
        if (node->billboard == BillboardMode::Facing) {
            // Only the view-model copy loses its rotation. modelScratch keeps it, and drawMesh
            // takes the light axes from there.
            resetRotation(node->viewModelScratch);
        } else if (node->billboard == BillboardMode::Upright) {
            node->modelScratch = node->modelScratch * uprightBillboardRotation(node->viewModelScratch);
            node->viewModelScratch = view * node->modelScratch;
        }
        // The whole-node test centres its sphere on the node's origin, whereas the test for each
        // mesh uses the mesh's own centre.
        const Vec3 p = getTranslation(node->viewModelScratch);
        if (node->cullingPolicy == CullingPolicy::WholeNode && sphereOutside(p, node->radius))
            continue;
        auto consider = [&](Mesh *mesh) {
            if (mesh == nullptr || !mesh->visible || mesh->material == nullptr)
                return;
            const bool opaque = mesh->material->isOpaque();
            const Matrix M = node->viewModelScratch * mesh->matrix;
            const Vec3 c = transformPoint(M, mesh->centre);
            // Keys count tenths of a unit, cut to whole numbers: a depth of 12.34 gives 123.
            // Meshes closer together than that may tie, and std::sort then promises no order
            // between them.
            int32_t key = truncToInt(double(c.z * 10.0f));
            if (opaque)
                key = kOpaqueSortBase - key;
            mesh->sortKey = key;
            if (node->cullingPolicy == CullingPolicy::EachMesh && sphereOutside(c, mesh->radius))
                return;
            renderList.push_back({mesh, node});
        };
        // Far away a node with detail levels draws one of its level lists instead of its meshes.
        const int32_t level = node->levelIndexForDepth(p.z);
        if (level >= 0) {
            for (Mesh *mesh : node->detailLevels()->lists[size_t(level)])
                consider(mesh);
        } else {
            for (const auto &mesh : node->meshes)
                consider(mesh.get());
        }
    }
}

void RenderPipeline::drawMesh(const Entry &entry, bool &firstTransparentSeen) {
    Mesh &mesh = *entry.mesh;
    const Material &material = *mesh.material;
    // The first mesh that is not opaque settles depth writing for the rest of the frame. Unless
    // its detail level is Plain or Lit, it and all entries after it leave the depth buffer
    // unchanged.
    if (!material.isOpaque() && !firstTransparentSeen) {
        firstTransparentSeen = true;
        if (material.detailLevel != DetailLevel::Plain && material.detailLevel != DetailLevel::Lit)
            rasterizer->depthWrite = false;
    }
    const bool lit = material.isLit();
    perVertexLight = lit && !material.flat;
    perFaceLight = lit && material.flat;
    // Two matrices are needed: world for the light axes, which do not follow the camera, and M for
    // the positions in front of the eye.
    const Matrix world = entry.node->modelScratch * mesh.matrix;
    const Matrix M = entry.node->viewModelScratch * mesh.matrix;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            mv.r[row][col] = toFixed3_13(M.m[row][col]);
        mv.t[row] = toFixed(M.m[row][3]);
    }
    if (lit)
        for (int col = 0; col < 3; ++col) {
            // Stores the first two rows of the world matrix, whose products with a normal give its
            // world x and y. An entry of 1.0 becomes 2048.
            lightAxes.x[size_t(col)] = toFixed(world.m[0][col]) >> kLightAxisShift;
            lightAxes.y[size_t(col)] = toFixed(world.m[1][col]) >> kLightAxisShift;
        }
    if (&material != currentMaterial) {
        currentMaterial = &material;
        rasterizer->setMaterial(material);
    }
    rasterizer->setMesh(mesh);
    currentMesh = &mesh;
    // All vertices are done before the first face, so corners shared by several faces are computed
    // once. The results live in the mesh itself and are overwritten by its next draw.
    for (Vertex &vertex : mesh.vertices)
        transformVertex(vertex);

    const int32_t count = int32_t(mesh.faces.size());
    // The range runs from firstFace up to but not including lastFace and may wrap round the end:
    // with 10 faces, first 8 and last 3, last becomes 13 and the faces 8, 9, 0, 1, 2 are drawn.
    // Equal ends draw nothing; a negative end draws all faces.
    if (mesh.firstFace >= 0 && mesh.lastFace >= 0 && count > 0) {
        const int32_t first = mesh.firstFace % count;
        int32_t last = mesh.lastFace < mesh.firstFace ? mesh.lastFace + count : mesh.lastFace;
        last = std::min(last, mesh.firstFace + count); // never more than one pass over the faces
        for (int32_t i = mesh.firstFace; i < last; ++i)
            faceStage(mesh.faces[size_t((first + (i - mesh.firstFace)) % count)], material);
    } else {
        for (const Face &face : mesh.faces)
            faceStage(face, material);
    }
}

void RenderPipeline::transformVertex(Vertex &v) const {
    // Coordinates keep 7 fractional bits and the rotation has 13, so a product has 20 and the
    // shift by 4 returns to 16.16. For 2.0 and a factor of 1.0: 256 * 8192 >> 4 = 131072. The sum
    // is held in 32 bits, so the rotated offset must stay within 2048 units.
    const int32_t x = v.x >> 9, y = v.y >> 9, z = v.z >> 9;
    v.cx = mv.t[0] + ((mv.r[0][0] * x + mv.r[0][1] * y + mv.r[0][2] * z) >> 4);
    v.cy = mv.t[1] + ((mv.r[1][0] * x + mv.r[1][1] * y + mv.r[1][2] * z) >> 4);
    v.cz = mv.t[2] + ((mv.r[2][0] * x + mv.r[2][1] * y + mv.r[2][2] * z) >> 4);
    // A vertex before the near plane gets this flag alone and no projection. Its screen position
    // and light coordinates remain from an earlier draw, so later steps may use only its camera
    // position, texture coordinates and normal.
    if (v.cz < nearFixed) {
        v.clipFlags = kBehind;
        return;
    }
    project(v);
    int32_t flags = 0;
    if (v.sx < 0)
        flags |= kLeftOfView;
    else if (v.sx > viewportW)
        flags |= kRightOfView;
    if (v.sy < 0)
        flags |= kAboveView;
    else if (v.sy > viewportH)
        flags |= kBelowView;
    if (v.cz < nearFixed)
        flags |= kBehind;
    else if (v.cz > farFixed)
        flags |= kBeyondFar;
    v.clipFlags = flags;
    if (perVertexLight)
        setVertexLightCoordinates(v, lightAxes);
}

void RenderPipeline::project(Vertex &v) const {
    // One division per vertex; in 32 bits whenever the focal length allows (it always does on
    // screens below 2^18 pixels across).
    const int32_t depth = std::max(v.cz >> 8, 1);
    // b is focal length over depth with 5 fractional bits; times a coordinate with 7 it has 12,
    // which the last shift removes. With focal 500, depth 100 and cx 20: b = 4096000 / 25600 =
    // 160, and 2560 * 160 >> 12 = 100 pixels right of the centre. The depth is held at 1 or more
    // so that the division cannot be by zero.
    const int64_t b =
        focal < (1 << 18) && focal >= 0 ? int64_t((focal << 13) / depth) : (int64_t(focal) << 13) / depth;
    v.sx = clampScreen(centreX + (((int64_t(v.cx >> 9)) * b) >> 12));
    // Subtracted, since camera y points up while screen rows count downwards.
    v.sy = clampScreen(centreY - (((int64_t(v.cy >> 9)) * b) >> 12));
    v.depth = v.cz >> 16;
}

void RenderPipeline::faceStage(const Face &face, const Material &material) {
    std::vector<Vertex> &vertices = currentMesh->vertices;
    const size_t count = vertices.size();
    // The cast turns a negative index into a huge one, so a single comparison rejects both kinds
    // of bad index.
    if (size_t(face.a) >= count || size_t(face.b) >= count || size_t(face.c) >= count)
        return;
    Vertex *corners[3] = {&vertices[size_t(face.a)], &vertices[size_t(face.b)], &vertices[size_t(face.c)]};
    // The face is dropped when all corners lie outside the same edge: flags 1, 5, 1 share bit 1.
    // Flags 1, 2, 4 share none, and the face goes on because it may still cross the view.
    if ((corners[0]->clipFlags & corners[1]->clipFlags & corners[2]->clipFlags) != 0)
        return;
    if (!material.twoSided) {
        const int64_t nx = face.nx >> 5, ny = face.ny >> 5, nz = face.nz >> 5;
        int64_t n[3];
        for (int row = 0; row < 3; ++row)
            n[row] = (mv.r[row][0] * nx + mv.r[row][1] * ny + mv.r[row][2] * nz) >> 16;
        // The eye is at the origin, so the corner's position is also the line of sight to it. A
        // face is kept when its stored normal points away from the eye along that line; edge-on
        // faces, with 0, are dropped. Camera positions are used because a corner behind the near
        // plane has no valid screen position.
        const int64_t dot =
            n[0] * (corners[0]->cx >> 5) + n[1] * (corners[0]->cy >> 5) + n[2] * (corners[0]->cz >> 5);
        if (!(dot > 0))
            return;
    }
    if (perFaceLight)
        rasterizer->setFaceNormal(face.nx, face.ny, face.nz, lightAxes);
    if (SubdivisionPolicy *policy = currentMesh->subdivision)
        policy->face = &face;
    const int32_t mask = (corners[0]->clipFlags == kBehind ? 1 : 0) |
                         (corners[1]->clipFlags == kBehind ? 2 : 0) |
                         (corners[2]->clipFlags == kBehind ? 4 : 0);
    if (mask == 0)
        drawTriangle(*corners[0], *corners[1], *corners[2]);
    else
        drawClippedCorner(mask, corners);
}

Vertex RenderPipeline::between(const Vertex &f, const Vertex &b, int32_t t) const {
    Vertex out = combine(f, b, perVertexLight, [t](int32_t from, int32_t to) {
        return int32_t(from + (((int64_t(to) - from) * t) >> 5));
    });
    // t moves in steps of 1/32, so the blended depth can miss the near plane slightly. It is set
    // exactly before the projection divides by it.
    out.cz = nearFixed;
    finishMadeVertex(out);
    return out;
}

void RenderPipeline::finishMadeVertex(Vertex &out) const {
    out.clipFlags = kMadeByClipping;
    project(out);
    if (perVertexLight)
        setVertexLightCoordinates(out, lightAxes);
}

void RenderPipeline::drawClippedCorner(int32_t mask, Vertex *c[3]) {
    // For each case: the edges (front corner, behind corner) of the new vertices A and B.
    struct Case {
        int32_t aFront, aBehind, bFront, bBehind;
    };
    // Indexed by the mask, where bit k means that corner k is behind. Mask 1 puts A on the edge
    // from 1 to 0 and B on the edge from 2 to 0.
    static constexpr Case kCases[8] = {
        {0, 0, 0, 0}, {1, 0, 2, 0}, {2, 1, 0, 1}, {2, 1, 2, 0},
        {0, 2, 1, 2}, {1, 0, 1, 2}, {0, 2, 0, 1}, {0, 0, 0, 0},
    };
    if (mask == 7)
        return;
    const Case &k = kCases[mask];
    auto make = [&](int32_t front, int32_t behind, Vertex &out) {
        const int32_t dz = c[behind]->cz - c[front]->cz;
        // Too short an edge in depth gives up the whole face, and this also keeps the division
        // below from dividing by zero.
        if (std::abs(dz) < kShortestClippedDepth)
            return false;
        // The front corner lies at or beyond the near plane and the other before it, so both
        // differences are zero or negative and t falls in 0 to 32. Front depth 3, behind depth -1
        // and near 1 give t = 16, halfway.
        const int32_t t = int32_t((int64_t(nearFixed - c[front]->cz) << 5) / dz);
        out = between(*c[front], *c[behind], t);
        return true;
    };
    Vertex A, B;
    if (!make(k.aFront, k.aBehind, A) || !make(k.bFront, k.bBehind, B))
        return;
    // One corner behind leaves a four-sided piece, drawn as two triangles; two behind leave one
    // triangle. Each list keeps the winding of the original corners.
    switch (mask) {
    case 1:
        drawTriangle(A, *c[1], *c[2]);
        drawTriangle(B, A, *c[2]);
        break;
    case 2:
        drawTriangle(A, *c[2], *c[0]);
        drawTriangle(B, A, *c[0]);
        break;
    case 4:
        drawTriangle(A, *c[0], *c[1]);
        drawTriangle(B, A, *c[1]);
        break;
    case 3:
        drawTriangle(*c[2], B, A);
        break;
    case 5:
        drawTriangle(*c[1], B, A);
        break;
    case 6:
        drawTriangle(*c[0], B, A);
        break;
    default:
        break;
    }
}

void RenderPipeline::drawTriangle(const Vertex &a, const Vertex &b, const Vertex &c) {
    SubdivisionPolicy *policy = currentMesh->subdivision;
    if (policy == nullptr) {
        ++trianglesDrawn;
        rasterizer->drawTriangle(a, b, c);
        return;
    }
    // The policy's fields are filled before maxDepth is called, so it can look at the triangle. A
    // clipped face that yields two triangles passes here twice and is asked twice.
    policy->depth = 0;
    policy->corners[0] = &a;
    policy->corners[1] = &b;
    policy->corners[2] = &c;
    subdivisionMaxDepth = policy->maxDepth();
    if (policy->splitsByEdge())
        splitByEdges(a, b, c, 0);
    else
        split(a, b, c);
}

// Averages in camera space and projects afterwards, so texture coordinates are right for the new
// point in perspective. The sum is the same for either order of the ends, so two triangles sharing
// an edge get the same midpoint.
Vertex RenderPipeline::midpoint(const Vertex &a, const Vertex &b) const {
    Vertex out =
        combine(a, b, perVertexLight, [](int32_t p, int32_t q) { return int32_t((int64_t(p) + q) >> 1); });
    finishMadeVertex(out);
    return out;
}

void RenderPipeline::split(const Vertex &p0, const Vertex &p1, const Vertex &p2) {
    SubdivisionPolicy &policy = *currentMesh->subdivision;
    // Set again on each call, because the calls for sibling pieces leave their own corners in the
    // policy.
    policy.corners[0] = &p0;
    policy.corners[1] = &p1;
    policy.corners[2] = &p2;
    if (policy.depth >= subdivisionMaxDepth || !policy.shouldSplit()) {
        ++trianglesDrawn;
        rasterizer->drawTriangle(p0, p1, p2);
        return;
    }
    // Raised around the four calls and lowered after them, so that siblings see the same depth. A
    // limit of 2 allows at most 16 triangles.
    policy.depth += 1;
    const Vertex m01 = midpoint(p0, p1), m12 = midpoint(p1, p2), m20 = midpoint(p2, p0);
    split(p0, m01, m20);
    split(m01, p1, m12);
    split(m20, m12, p2);
    split(m01, m12, m20);
    policy.depth -= 1;
}

// Keeps its depth in the parameter: the policy's depth and corners stay as drawTriangle set them,
// and splitEdge gets its two ends as arguments.
void RenderPipeline::splitByEdges(const Vertex &p0, const Vertex &p1, const Vertex &p2, int32_t depth) {
    SubdivisionPolicy &policy = *currentMesh->subdivision;
    const Vertex *corner[3] = {&p0, &p1, &p2};
    bool halved[3] = {false, false, false}; // edge k runs from corner k to corner k + 1
    int32_t count = 0;
    if (depth < subdivisionMaxDepth)
        for (int32_t k = 0; k < 3; ++k) {
            halved[k] = policy.splitEdge(*corner[k], *corner[(k + 1) % 3]);
            count += halved[k] ? 1 : 0;
        }
    if (count == 0) {
        ++trianglesDrawn;
        rasterizer->drawTriangle(p0, p1, p2);
        return;
    }
    if (count == 3) {
        const Vertex m01 = midpoint(p0, p1), m12 = midpoint(p1, p2), m20 = midpoint(p2, p0);
        splitByEdges(p0, m01, m20, depth + 1);
        splitByEdges(m01, p1, m12, depth + 1);
        splitByEdges(m20, m12, p2, depth + 1);
        splitByEdges(m01, m12, m20, depth + 1);
        return;
    }
    // One or two halved edges: turn the triangle so that edge 0 is halved and, with two, edge 1 too.
    int32_t first = 0;
    // Ends by index 2, since two halved edges of a triangle are neighbours. With edges 0 and 2
    // halved it stops at 2, so a, b, c are corners 2, 0, 1 and the halved edges become a-b and
    // b-c.
    while (!halved[first] || (count == 2 && !halved[(first + 1) % 3]))
        ++first;
    const Vertex &a = *corner[first], &b = *corner[(first + 1) % 3], &c = *corner[(first + 2) % 3];
    const Vertex mab = midpoint(a, b);
    if (count == 1) {
        splitByEdges(a, mab, c, depth + 1);
        splitByEdges(mab, b, c, depth + 1);
        return;
    }
    // Cuts off the corner b and divides the remaining four-sided piece a, mab, mbc, c along the
    // line from a to mbc. That new inner edge is put to the policy at the next depth from both
    // sides.
    const Vertex mbc = midpoint(b, c);
    splitByEdges(mab, b, mbc, depth + 1);
    splitByEdges(a, mab, mbc, depth + 1);
    splitByEdges(a, mbc, c, depth + 1);
}

} // namespace quillet
