// The renderer drawing a textured, lit and fogged terrain of 20,000 triangles from a player's eye
// point, single thread, at 240 x 320 and 480 x 640 in 16 and 32 bits: frames and pixels per second.
// With --picture FILE.png it writes one frame of the scene instead.

#include "bench/BenchTerrain.h"
#include "platform/png.h"
#include "render/RenderPipeline.h"
#include "scene/Group3D.h"
#include "scene/Scene3D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

using namespace quillet;

namespace {

// Turns the shared terrain into a scene of one textured mesh with a sun, fog and a camera, and
// attaches a render pipeline that needs no page. The benchmark builds such a scene per size and
// depth, warms it up, times the render calls, then measures on the last picture how much of it is
// ground. The main function either saves one frame of the same scene or hands over to the
// benchmark library.
struct BenchScene {
    std::unique_ptr<Scene3D> scene;
    std::unique_ptr<Texture> texture;
    // Borrowed from the scene's renderer, so it is valid only as long as the scene keeps that
    // renderer.
    RenderPipeline *pipeline = nullptr;

    BenchScene(int32_t width, int32_t height, int32_t bits) {
        const benchterrain::Terrain terrain = benchterrain::make();
        // Set before the texture is created, because the loop below writes 2 or 4 bytes per texel
        // according to the same bits.
        Image::setDisplayDepth(bits);
        texture = Texture::createBlank(benchterrain::kTextureSize, benchterrain::kTextureSize, 0, true);
        Image &image = texture->image();
        for (int32_t y = 0; y < image.height(); ++y)
            for (int32_t x = 0; x < image.width(); ++x) {
                const uint32_t c = terrain.texels[size_t(y * image.width() + x)];
                if (bits == 16) {
                    const uint16_t p = toRgb565(c);
                    // Offsets within a row are in bytes: x = 5 lands at 10 here and at 20 in the
                    // 32-bit branch.
                    std::memcpy(image.row(y) + 2 * x, &p, 2);
                } else {
                    std::memcpy(image.row(y) + 4 * x, &c, 4);
                }
            }
        scene = Scene3D::create(0, 0, width, height, int32_t(benchterrain::kSky), nullptr);
        scene->buffered = true;
        scene->ambient = benchterrain::kAmbient;
        scene->addLight(
            u"sun",
            Light::make(Vec3(benchterrain::kSun[0], benchterrain::kSun[1], benchterrain::kSun[2]), 0xFFFFFF));
        scene->setFog(Fog{benchterrain::kFogFront, benchterrain::kFogBack, benchterrain::kSky});
        auto node = std::make_unique<Group3D>();
        node->cullingPolicy = CullingPolicy::Never;
        Mesh &mesh = node->addMesh(u"ground", std::make_unique<Mesh>());
        Material &material = node->addMaterial(u"grass", std::make_unique<Material>());
        material.setTexture(texture.get());
        material.detailLevel = DetailLevel::Lit;
        // The mesh keeps only the material's address. Moving the node into the scene hands over
        // its pointer, so the address stays good.
        mesh.material = &material;
        // Three floats make a position and two a texture coordinate, which goes in as 16.16 fixed
        // point: 0.25 becomes 16384 and 1.0 becomes 65536.
        for (size_t i = 0; i < terrain.positions.size() / 3; ++i)
            mesh.addVertex(terrain.positions[3 * i], terrain.positions[3 * i + 1],
                           terrain.positions[3 * i + 2], int32_t(terrain.uvs[2 * i] * 65536.0f),
                           int32_t(terrain.uvs[2 * i + 1] * 65536.0f));
        for (size_t i = 0; i < terrain.triangles.size(); i += 3)
            mesh.addFace(terrain.triangles[i], terrain.triangles[i + 1], terrain.triangles[i + 2]);
        scene->addNode(u"terrain", std::move(node));
        RenderPipeline::attachWithoutPage(*scene, true);
        // The cast checks nothing. It relies on the attach call just above having put a
        // RenderPipeline there.
        pipeline = static_cast<RenderPipeline *>(scene->renderer.get());
        scene->camera->setProjection(benchterrain::kFov, benchterrain::kNear, benchterrain::kFar);
        scene->camera->setEye(Vec3(terrain.eye[0], terrain.eye[1], terrain.eye[2]));
        scene->camera->setTarget(Vec3(terrain.target[0], terrain.target[1], terrain.target[2]));
    }
};

void Terrain(benchmark::State &state) {
    const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1)),
                  bits = int32_t(state.range(2));
    BenchScene bench(width, height, bits);
    // Frames drawn before the timing starts, so work done only on first use is not counted.
    for (int i = 0; i < 3; ++i)
        bench.pipeline->render(0.04f);
    for (auto _ : state) {
        bench.pipeline->render(0.04f);
        benchmark::DoNotOptimize(bench.pipeline->surface().pixels()[0]);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels_per_s"] =
        benchmark::Counter(double(state.iterations()) * width * height, benchmark::Counter::kIsRate);
    state.counters["triangles"] = bench.pipeline->trianglesDrawn;
    const Image &image = bench.pipeline->surface();
    // Pixel (0, 0) is taken for sky and whatever differs from it for ground, so the view must
    // leave that corner free. At 240 x 320, 38,400 differing pixels of 76,800 give 0.5.
    size_t ground = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ground += image.pixel(x, y) != image.pixel(0, 0);
    state.counters["ground"] = double(ground) / double(width * height);
}
BENCHMARK(Terrain)
    ->Apply(benchterrain::addSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--picture") {
        BenchScene bench(240, 320, 32);
        bench.pipeline->render(0.04f);
        Image &image = bench.pipeline->surface();
        // The view points into the pipeline's surface without copying it, so the scene must live
        // until the file is written. The format fits because the scene was built with 32 bits.
        const platform::PixelView view{image.pixels(), image.width(), image.height(), image.pitch(),
                                       platform::PixelFormat::Xrgb8888};
        return platform::writePngFile(argv[2], view) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
