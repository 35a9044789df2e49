// The game's own holes, each drawn from its tee on the 240 x 320 screen (the 3D view of the page): by our
// renderer, and by Mesa through OSMesa with the same meshes, textures, lights and fog (the driver comes from
// the environment: GALLIUM_DRIVER=llvmpipe with LP_NUM_THREADS=0 renders in the calling thread). Every hole
// of every generated course is loaded as the game loads it; both sides draw the same frame again and again,
// interleaved, and one line per hole gives the median milliseconds of a frame of each:
//   hole COURSE N ours=MS peer=MS meshes=M faces=F drawn=D
// (meshes and faces: what the peer is given; drawn: the triangles our pipeline drew). With
// --pictures FOLDER both pictures of every hole are written there, to see that they show one scene.
// The peer is given what a GL program would hand its driver: every visible mesh of every node whose
// bounding sphere meets the view (the same test our pipeline makes), the level list far nodes draw,
// billboards turned to the eye, textures with their colour key as an alpha test, transparency as
// blending, light per vertex (per face for flat materials), linear fog, back faces culled.
#include "app/GameResources.h"
#include "framework/Application.h"
#include "game/GameCanvas.h"
#include "game/HoleLoader.h"
#include "game/ScreenTemplate.h"
#include "platform/Backend.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/system.h"
#include "render/RenderPipeline.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/Scene3D.h"
#include "scene/ScreenScale.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// Compares two renderers on the same loaded scenes. For each hole a fresh page loads the scene,
// the peer copies what is visible into OpenGL arrays once, and then both sides draw in turn while
// each frame is timed. The peer keeps pointers into the scene, so it has to be gone before the
// page is removed. The platform must be started and the pipeline installed before the application
// exists, and the application must be destroyed before the platform stops.
constexpr int kWarmUp = 3;
constexpr int kRounds = 15; // frames of each side, interleaved

// Values are 16.16 fixed point: 65536 gives 1.0 and 98304 gives 1.5. A float keeps 24 significant
// bits, so large values lose some of their lowest ones.
float fromFixed(int32_t v) {
    return float(v) / 65536.0f;
}

// Column-major for glLoadMatrixf.
void toGl(const Matrix &M, float out[16]) {
    // The element at row 0, column 3 goes to out[12], where OpenGL keeps the x translation.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            out[col * 4 + row] = M.m[row][col];
}

// A mesh in the form OpenGL reads, with the view already in its matrix. The source mesh is
// borrowed from the scene, because frame still looks up its material and fog flag there. Texture 0
// means that it has none.
struct GlMesh {
    const Mesh *mesh = nullptr;
    float modelView[16] = {};
    std::vector<float> positions, normals, uvs;
    std::vector<GLuint> indices;
    GLuint texture = 0;
};

// View times the node's placement, as the pipeline turns it this frame (billboards face the eye).
Matrix viewPlacement(const Group3D &node, const Matrix &view) {
    Matrix viewModel = view * node.matrix;
    if (node.billboard == BillboardMode::Facing) {
        resetRotation(viewModel);
    } else if (node.billboard == BillboardMode::Upright) {
        // The turn is worked out from the unturned product and applied before the node's own
        // matrix, so the node turns about its own origin and keeps its place.
        viewModel = view * (node.matrix * uprightBillboardRotation(viewModel));
    }
    return viewModel;
}

// Holds an OpenGL copy of one scene as it stood at construction: view, lights, fog and the choice
// of meshes are not taken again. If `ok` is false, setUp has not run and frame must not be called.
// Copying is forbidden because the destructor destroys the context.
class GlHole {
public:
    GlHole(Scene3D &scene)
        : scene(scene), width(scene.camera->getViewport().width), height(scene.camera->getViewport().height) {
        context = OSMesaCreateContextExt(OSMESA_RGB_565, 24, 0, 0, nullptr);
        // Mesa renders straight into this memory, so it must have its full size before the context
        // is made current and must not be resized later.
        buffer.assign(size_t(width) * height, 0);
        ok = context != nullptr &&
             OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_SHORT_5_6_5, width, height);
        if (ok)
            setUp();
    }
    // The textures belong to the context and go with it, so they are not deleted one by one.
    ~GlHole() {
        if (context != nullptr)
            OSMesaDestroyContext(context);
    }
    GlHole(const GlHole &) = delete;
    GlHole &operator=(const GlHole &) = delete;

    bool ok = false;
    // OpenGL's rows run bottom to top.
    bool writePicture(const std::string &path) const {
        std::vector<uint16_t> flipped(buffer.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(buffer.begin() + ptrdiff_t(height - 1 - y) * width, width,
                        flipped.begin() + ptrdiff_t(y) * width);
        return platform::writePngFile(
            path, {flipped.data(), width, height, width * 2, platform::PixelFormat::Rgb565});
    }
    size_t meshCount() const { return meshes.size(); }
    // Counts the triangles handed to OpenGL, after the face range has been applied but before back
    // faces are culled.
    size_t faceCount() const {
        size_t n = 0;
        for (const GlMesh &m : meshes)
            n += m.indices.size() / 3;
        return n;
    }

    void frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // State changes only when the material differs from that of the mesh before; null makes
        // the first mesh set everything.
        const Material *current = nullptr;
        for (const GlMesh &m : meshes) {
            const Material &material = *m.mesh->material;
            if (&material != current) {
                applyMaterial(material, m.texture);
                current = &material;
            }
            glLoadMatrixf(m.modelView);
            // Fog depends on the mesh and not only on its material, so it is set outside the
            // material check.
            if (m.mesh->environmentEnabled && scene.fog)
                glEnable(GL_FOG);
            else
                glDisable(GL_FOG);
            // OpenGL gets plain addresses here and reads through them during glDrawElements, so
            // the arrays must stay unchanged until then.
            glVertexPointer(3, GL_FLOAT, 0, m.positions.data());
            glNormalPointer(GL_FLOAT, 0, m.normals.data());
            glTexCoordPointer(2, GL_FLOAT, 0, m.uvs.data());
            glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size()), GL_UNSIGNED_INT, m.indices.data());
        }
        // Waits until the picture is finished; otherwise the timing could end with work still
        // queued.
        glFinish();
    }

private:
    void setUp() {
        Camera &camera = *scene.camera;
        view = camera.viewMatrix();
        flipZ.m[2][2] = -1.0f; // our camera looks along +Z, OpenGL's along -Z
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Triangles that run clockwise on the screen are the front ones; applyMaterial decides
        // whether the others are culled.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glAlphaFunc(GL_GREATER, 0.0f); // only the key's texels have alpha 0
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        if (scene.fog) {
            // Colours are packed as 0xRRGGBB: 0x80C0FF unpacks to 128, 192 and 255, or about 0.50,
            // 0.75 and 1.0.
            const float colour[4] = {float((scene.fog->colour >> 16) & 255) / 255.0f,
                                     float((scene.fog->colour >> 8) & 255) / 255.0f,
                                     float(scene.fog->colour & 255) / 255.0f, 1.0f};
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, float(scene.fog->front));
            glFogf(GL_FOG_END, float(scene.fog->back));
            glFogfv(GL_FOG_COLOR, colour);
        }
        const float ambient[4] = {float((scene.ambient >> 16) & 255) / 255.0f,
                                  float((scene.ambient >> 8) & 255) / 255.0f,
                                  float(scene.ambient & 255) / 255.0f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const Projection projection = camera.getProjection();
        // The field of view is in degrees and glFrustum wants its limits at the near plane, hence
        // the half angle and the factor near. With 90 degrees, near 1 and a 240 x 320 view, right
        // is 1 and top is 1.33.
        const float tangent = std::tan(projection.fov * 0.5f * 3.14159265f / 180.0f) * projection.near;
        // The field of view spans the smaller side.
        const float right = width <= height ? tangent : tangent * float(width) / float(height);
        const float top = width <= height ? tangent * float(height) / float(width) : tangent;
        glFrustum(-right, right, -top, top, projection.near, projection.far);
        glMatrixMode(GL_MODELVIEW);
        float V[16];
        toGl(flipZ * view, V);
        glLoadMatrixf(V);
        // The lights are fixed in the world: given with the view in place.
        for (size_t i = 0; i < scene.lights.size() && i < 8; ++i) {
            const Light &light = *scene.lights[i];
            const GLenum id = GLenum(GL_LIGHT0 + i);
            // The fourth component 0 makes the light directional. OpenGL wants the vector pointing
            // to the light, so the direction is negated.
            const float toward[4] = {-light.direction.x, -light.direction.y, -light.direction.z, 0.0f};
            const float diffuse[4] = {float((light.diffuse >> 16) & 255) / 255.0f,
                                      float((light.diffuse >> 8) & 255) / 255.0f,
                                      float(light.diffuse & 255) / 255.0f, 1.0f};
            // Ambient light is already given once through the light model. Specular has to be set
            // as well, since light 0 starts with white.
            const float black[4] = {0, 0, 0, 1};
            glLightfv(id, GL_POSITION, toward);
            glLightfv(id, GL_DIFFUSE, diffuse);
            glLightfv(id, GL_AMBIENT, black);
            glLightfv(id, GL_SPECULAR, black);
            glEnable(id);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Comes last because it needs the view and the Z flip, and uploads textures into the
        // current context.
        gatherMeshes();
    }

    // Whether a sphere in camera space lies wholly outside the view, as the pipeline tests it.
    bool outside(const Vec3 &c, float radius) const {
        const Projection projection = scene.camera->getProjection();
        // A sphere that merely crosses the near or far plane is not outside.
        if (c.z + radius < projection.near || c.z - radius > projection.far)
            return true;
        const float t = std::tan(projection.fov * 0.5f * 3.14159265f / 180.0f);
        // The side planes slant, so the radius counts for more when measured along x. With t = 1,
        // depth 10 and radius 2 the limit is 12.83: a centre at x = 12.5 is past the plane at 10
        // but only 1.77 from it, so the sphere still shows.
        const float halfW = t * c.z + radius * std::sqrt(1 + t * t);
        const float th = t * float(height) / float(width);
        const float halfH = th * c.z + radius * std::sqrt(1 + th * th);
        return std::fabs(c.x) > halfW || std::fabs(c.y) > halfH;
    }

    void gatherMeshes() {
        for (const auto &held : scene.nodeList()) {
            const auto *node = dynamic_cast<const Group3D *>(held.get());
            if (node == nullptr || !node->visible)
                continue;
            const Matrix viewModel = viewPlacement(*node, view);
            const Vec3 p = getTranslation(viewModel);
            // Only this policy drops a node as a whole. EachMesh tests the meshes one by one
            // further down, and under any other policy nothing is dropped by its sphere.
            if (node->cullingPolicy == CullingPolicy::WholeNode && outside(p, node->radius))
                continue;
            std::vector<const Mesh *> chosen;
            // The level depends on the depth in camera space. A negative index means that no level
            // list applies and the node's own meshes are drawn.
            const int32_t level = node->levelIndexForDepth(p.z);
            if (level >= 0)
                chosen.assign(node->detailLevels()->lists[size_t(level)].begin(),
                              node->detailLevels()->lists[size_t(level)].end());
            else
                for (const auto &mesh : node->meshes)
                    chosen.push_back(mesh.get());
            for (const Mesh *mesh : chosen) {
                // Later steps follow the material pointer without checking it, so a mesh without
                // one must stop here.
                if (mesh == nullptr || !mesh->visible || mesh->material == nullptr || mesh->faces.empty())
                    continue;
                if (node->cullingPolicy == CullingPolicy::EachMesh &&
                    outside(transformPoint(viewModel * mesh->matrix, mesh->centre), mesh->radius))
                    continue;
                // The rightmost matrix acts first: the mesh's placement, then node and view, then
                // the flip to OpenGL's axis. The sphere test above leaves out the flip because it
                // expects depth along +Z.
                meshes.push_back(copyMesh(*mesh, flipZ * viewModel * mesh->matrix));
            }
        }
        // Opaque meshes first, then the transparent ones, as the pipeline draws them.
        std::stable_partition(meshes.begin(), meshes.end(),
                              [](const GlMesh &m) { return m.mesh->material->isOpaque(); });
    }

    GlMesh copyMesh(const Mesh &mesh, const Matrix &modelView) {
        GlMesh m;
        m.mesh = &mesh;
        toGl(modelView, m.modelView);
        const Material &material = *mesh.material;
        // All three arrays grow by one vertex per turn, so an index means the same vertex in each
        // and the faces' indices can be used unchanged.
        for (const Vertex &v : mesh.vertices) {
            m.positions.insert(m.positions.end(), {fromFixed(v.x), fromFixed(v.y), fromFixed(v.z)});
            m.normals.insert(m.normals.end(), {fromFixed(v.nx), fromFixed(v.ny), fromFixed(v.nz)});
            // The material's offset is added in fixed point and stored with the copy, so a later
            // change to it does not reach the peer.
            m.uvs.insert(m.uvs.end(), {fromFixed(v.u + material.uOffset), fromFixed(v.v + material.vOffset)});
        }
        const int32_t count = int32_t(mesh.faces.size());
        auto add = [&](const Face &f) {
            m.indices.insert(m.indices.end(), {GLuint(f.a), GLuint(f.b), GLuint(f.c)});
        };
        // A range is used only if both ends are set; a negative one means all faces. The last face
        // is not included, so equal ends give nothing.
        if (mesh.firstFace >= 0 && mesh.lastFace >= 0) {
            // A range may wrap past the end of the list: with 10 faces, first 8 and last 3, last
            // becomes 13 and the loop adds faces 8, 9, 0, 1, 2.
            int32_t last = mesh.lastFace < mesh.firstFace ? mesh.lastFace + count : mesh.lastFace;
            // Allows at most one full round, so no face is added twice: with 10 faces, first 2 and
            // last 15, last is cut to 12.
            last = std::min(last, mesh.firstFace + count);
            for (int32_t i = mesh.firstFace; i < last; ++i)
                add(mesh.faces[size_t(i % count)]);
        } else {
            for (const Face &f : mesh.faces)
                add(f);
        }
        if (const Texture *texture = material.texture())
            m.texture = textureOf(*texture, material);
        return m;
    }

    // Uploads a texture on first use and afterwards finds it by its address, so meshes that share
    // it share one OpenGL name. The image current at that moment is the one that stays.
    GLuint textureOf(const Texture &texture, const Material &material) {
        for (const auto &[known, name] : textures)
            if (known == &texture)
                return name;
        const Image &image = texture.currentImage();
        std::vector<uint8_t> rgba;
        rgba.reserve(size_t(image.width()) * size_t(image.height()) * 4);
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x) {
                const uint32_t c = image.pixelRgb(x, y);
                const bool keyed = material.keyOn && c == material.key;
                rgba.insert(rgba.end(),
                            {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(keyed ? 0 : 255)});
            }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        // Nearest sampling keeps alpha at exactly 0 or 255, so the key's colour cannot bleed into
        // its neighbours. The default minifying filter would also need mipmaps, which are not
        // supplied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures.emplace_back(&texture, name);
        return name;
    }

    // OpenGL keeps its state from mesh to mesh, so every switch here is set one way or the other
    // and nothing lingers from the previous material.
    void applyMaterial(const Material &material, GLuint texture) {
        if (texture != 0) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        if (material.keyOn)
            glEnable(GL_ALPHA_TEST);
        else
            glDisable(GL_ALPHA_TEST);
        // Transparency runs opposite to alpha: 0 gives 1.0, 51 gives 0.8 and 255 gives 0.
        const float alpha = 1.0f - float(material.transparency) / 255.0f;
        if (material.transparency > 0)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (material.twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // The texture is multiplied by this colour, so white leaves the texels as they are and
        // only light and alpha act on them.
        const uint32_t c = texture != 0 ? 0xFFFFFF : material.colour;
        const float colour[4] = {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f,
                                 float(c & 255) / 255.0f, alpha};
        if (material.isLit()) {
            glEnable(GL_LIGHTING);
            glShadeModel(material.flat ? GL_FLAT : GL_SMOOTH);
            // With lighting on, the colour comes from the material and glColor is ignored, which
            // is why the unlit branch sets it the other way.
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
        } else {
            glDisable(GL_LIGHTING);
            glColor4fv(colour);
        }
    }

    Scene3D &scene;
    const int width, height; // the camera's viewport
    OSMesaContext context = nullptr;
    std::vector<uint16_t> buffer;
    Matrix view, flipZ;
    std::vector<GlMesh> meshes;
    std::vector<std::pair<const Texture *, GLuint>> textures;
};

// Takes a copy, so sorting leaves the caller's order alone. Fifteen values give the one at index
// 7; an even count gives the upper of the two middle ones.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

template <typename Draw> double timeFrame(Draw &&draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Loads hole N of the course on a fresh page, draws it both ways and prints its line; false when
// the hole cannot be played.
bool measureHole(Application &application, const std::u16string &course, int hole,
                 const std::string &pictures) {
    auto *page =
        static_cast<GameCanvas *>(Canvas::addToApplication(application, std::make_unique<GameCanvas>()));
    if (!page)
        return false;
    const std::u16string gui = guiFolder(programFolder());
    // loadHole receives nothing but the page, so course, hole and player have to be set on it
    // first.
    page->courseName = course;
    page->holeNo = hole;
    page->players.resize(1);
    // The order matters: the template is loaded before the hole, and the scene is checked before
    // its renderer is looked at.
    bool ok = page->loadTemplate(gui, templateForScreen(gui, GameCanvas::kTemplate), false, true) &&
              loadHole(*page) == HoleLoadResult::Loaded && page->parts.mainScene &&
              page->parts.mainScene->renderer;
    if (ok) {
        Scene3D &scene = *page->parts.mainScene;
        // The cast is unchecked and relies on main having installed this pipeline before the page
        // was made.
        auto &pipeline = static_cast<RenderPipeline &>(*scene.renderer);
        // Lives only inside this block, so its pointers into the scene are gone before
        // removeChild.
        GlHole peer(scene);
        ok = peer.ok;
        if (ok) {
            std::vector<double> ours, theirs;
            // Untimed frames first, so that one-time costs of the first drawing do not enter the
            // median.
            for (int i = 0; i < kWarmUp; ++i) {
                pipeline.render(0.0f);
                peer.frame();
            }
            // Taking turns spreads any slowing of the machine over both sides alike.
            for (int i = 0; i < kRounds; ++i) {
                ours.push_back(timeFrame([&] { pipeline.render(0.0f); }));
                theirs.push_back(timeFrame([&] { peer.frame(); }));
            }
            const std::string name = platform::toUtf8(course);
            std::printf("hole %s %d ours=%.3f peer=%.3f meshes=%zu faces=%zu drawn=%d\n", name.c_str(), hole,
                        median(ours), median(theirs), peer.meshCount(), peer.faceCount(),
                        pipeline.trianglesDrawn);
            if (!pictures.empty()) {
                const std::string stem = pictures + "/" + name + "_" + std::to_string(hole);
                const Image &image = pipeline.surface();
                // If this write fails, the peer's picture is skipped and the hole counts as
                // failed, although its line is already printed.
                ok = platform::writePngFile(stem + "_ours.png",
                                            {image.pixels(), image.width(), image.height(), image.pitch(),
                                             image.bitsPerPixel() == 16 ? platform::PixelFormat::Rgb565
                                                                        : platform::PixelFormat::Xrgb8888}) &&
                     peer.writePicture(stem + "_peer.png");
            }
            std::fflush(stdout);
        }
    }
    // Reached on failure too, so a hole that did not load leaves no page behind for the next one.
    application.removeChild(*page);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    // Pictures are written only with exactly these two arguments; an empty folder name means none.
    const std::string pictures = argc == 3 && std::string(argv[1]) == "--pictures" ? argv[2] : "";
    platform::PlatformOptions options;
    std::string error;
    if (!platform::parsePlatformOptions({"--headless"}, options, error) ||
        !platform::startPlatform(options, error)) {
        std::fprintf(stderr, "bench_holes: %s\n", error.c_str());
        return 1;
    }
    int result = 0;
    {
        // The enclosing block ends the application's life before stopPlatform is called.
        RenderPipeline::install();
        Application application(u"Quillet", 0);
        const GameResources resources = prepareGameApplication(application);
        if (!application.initialise()) {
            result = 1;
        } else {
            // A hole that fails is reported and the loop goes on; the exit code changes only if
            // the application cannot start.
            for (const std::u16string &course : resources.courses)
                for (int hole = 1; hole <= 9; ++hole)
                    if (!measureHole(application, course, hole, pictures))
                        std::fprintf(stderr, "bench_holes: %s hole %d cannot be drawn\n",
                                     platform::toUtf8(course).c_str(), hole);
        }
    }
    platform::stopPlatform();
    return result;
}
