// The renderer's yardstick: the same terrain, texture, sun, fog and view drawn by Mesa through
// OSMesa with the fixed-function pipeline (nearest texels, per-vertex light, linear fog, depth
// test, back faces culled), glFinish after every frame. The driver comes from the environment:
// GALLIUM_DRIVER=llvmpipe with LP_NUM_THREADS=0 renders in the calling thread, softpipe is the
// plain C rasterizer.

#include "bench/BenchTerrain.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The constructor makes an OSMesa context that draws into the scene's own buffer and sets the
// whole GL state once: texture, fog, light, projection, view and vertex arrays. After that a frame
// only clears, draws and waits. GL reads the vertex arrays from the scene's vectors at each draw,
// so these must not be resized or freed while frames are drawn. The benchmark checks ok first,
// warms up, times the frames and finally reads the ground share from the buffer.
struct GlScene {
    OSMesaContext context = nullptr;
    std::vector<uint32_t> buffer;
    std::vector<float> positions, normals, uvs;
    std::vector<GLuint> indices;
    GLuint texture = 0;
    int width, height, bits;
    // Stays false when there is no context or it cannot be made current. The constructor then
    // returns before its first GL call, and frame() must not be called.
    bool ok = false;

    GlScene(int width, int height, int bits) : width(width), height(height), bits(bits) {
        const benchterrain::Terrain t = benchterrain::make();
        context = OSMesaCreateContextExt(bits == 16 ? OSMESA_RGB_565 : OSMESA_BGRA, 24, 0, 0, nullptr);
        // One 32-bit word per pixel at either depth. At 16 bits two pixels share a word, so the
        // picture fills only the first half.
        buffer.assign(size_t(width) * size_t(height), 0);
        if (context == nullptr ||
            !OSMesaMakeCurrent(context, buffer.data(),
                               bits == 16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, width, height))
            return;
        ok = true;
        positions = t.positions;
        uvs = t.uvs;
        const int n = benchterrain::kCells + 1;
        const float step = 2.0f * benchterrain::kHalfExtent / float(benchterrain::kCells);
        for (size_t i = 0; i < positions.size(); i += 3) {
            const float x = positions[i], z = positions[i + 2];
            // The normal comes from the height differences across two steps in x and z. On a slope
            // rising 1 per unit in x, a step of 2 gives (-4, 4, 0), or about (-0.71, 0.71, 0) at
            // unit length. Asking the height function instead of neighbouring vertices makes the
            // border work too.
            float nx = benchterrain::height(x - step, z) - benchterrain::height(x + step, z),
                  ny = 2.0f * step,
                  nz = benchterrain::height(x, z - step) - benchterrain::height(x, z + step);
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            normals.insert(normals.end(), {nx / length, ny / length, nz / length});
        }
        (void)n;
        indices.assign(t.triangles.begin(), t.triangles.end());

        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW); // the terrain is wound clockwise seen from above
        glCullFace(GL_BACK);
        glShadeModel(GL_SMOOTH);

        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<uint8_t> rgba;
        // Spreads each 0xRRGGBB texel into bytes in the order GL_RGBA expects: 0x14A028 becomes
        // 20, 160, 40, 255.
        for (uint32_t c : t.texels)
            rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, benchterrain::kTextureSize, benchterrain::kTextureSize, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The default minifying filter needs mipmaps. With only level 0 uploaded the texture would
        // be incomplete and the ground drawn without it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);

        // Clear colour and fog colour are the same, so ground beyond the fog's end melts into the
        // sky and groundShare() counts it as sky.
        const float sky[4] = {float((benchterrain::kSky >> 16) & 255) / 255.0f,
                              float((benchterrain::kSky >> 8) & 255) / 255.0f,
                              float(benchterrain::kSky & 255) / 255.0f, 1.0f};
        glClearColor(sky[0], sky[1], sky[2], 1.0f);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, float(benchterrain::kFogFront));
        glFogf(GL_FOG_END, float(benchterrain::kFogBack));
        glFogfv(GL_FOG_COLOR, sky);

        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // The low byte serves all three channels, which is right for a grey ambient: 0x404040
        // gives about 0.25.
        const float ambient = float(benchterrain::kAmbient & 255) / 255.0f;
        const float globalAmbient[4] = {ambient, ambient, ambient, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
        // GL wants the direction toward the light, hence the signs. The last component 0 makes it
        // a direction instead of a position.
        const float towardSun[4] = {-benchterrain::kSun[0], -benchterrain::kSun[1], -benchterrain::kSun[2],
                                    0.0f};
        const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        // The light adds no ambient of its own, so the global ambient set above is not counted
        // twice.
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The field of view spans the shorter side. With 90 degrees and a near plane at 1 the
        // tangent is 1, so 240 x 320 gets right = 1 and top = 1.33.
        const float tangent =
            std::tan(benchterrain::kFov * 0.5f * 3.14159265f / 180.0f) * benchterrain::kNear;
        const float right = width <= height ? tangent : tangent * float(width) / float(height);
        const float top = width <= height ? tangent * float(height) / float(width) : tangent;
        glFrustum(-right, right, -top, top, benchterrain::kNear, benchterrain::kFar);

        glMatrixMode(GL_MODELVIEW);
        float f[3] = {t.target[0] - t.eye[0], t.target[1] - t.eye[1], t.target[2] - t.eye[2]};
        const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        for (float &c : f)
            c /= fl;
        // Its length is zero when the view points straight up or down, so the target must not lie
        // directly above or below the eye.
        float s[3] = {-f[2], 0.0f, f[0]}; // f x (0, 1, 0)
        const float sl = std::sqrt(s[0] * s[0] + s[2] * s[2]);
        s[0] /= sl, s[2] /= sl;
        const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
        // GL reads matrices column by column, so side, up and reversed forward end up as the rows.
        // Forward is negated because the GL camera looks along -z.
        const float m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
        glLoadMatrixf(m);
        // Multiplied in after the rotation, so it acts on a point first: the eye moves to the
        // origin, then the axes turn.
        glTranslatef(-t.eye[0], -t.eye[1], -t.eye[2]);
        // The light direction is fixed in the world: give it with the view in place.
        glLightfv(GL_LIGHT0, GL_POSITION, towardSun);

        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    }
    ~GlScene() {
        if (context != nullptr)
            OSMesaDestroyContext(context);
    }
    void frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
        // GL may queue its work; without this wait the loop would time little more than handing
        // over the commands.
        glFinish();
    }
    // Share of the picture that is ground, to check that both renderers draw the same scene.
    double groundShare() const {
        // OpenGL's row 0 is the bottom one; the top row is sky.
        const uint16_t *p16 = reinterpret_cast<const uint16_t *>(buffer.data());
        // At 240 x 320 this is 319 * 240 = 76,560.
        const size_t topLeft = size_t(height - 1) * size_t(width);
        // The mask drops the alpha byte, so only colour is compared. 565 pixels have none.
        const uint32_t sky = bits == 16 ? p16[topLeft] : buffer[topLeft] & 0xFFFFFF;
        size_t ground = 0;
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
            ground += bits == 16 ? p16[i] != sky : (buffer[i] & 0xFFFFFF) != sky;
        return double(ground) / double(width * height);
    }
};

void Terrain(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1)), bits = int(state.range(2));
    GlScene scene(width, height, bits);
    if (!scene.ok) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    // The first frames carry one-time driver work, such as llvmpipe compiling its shaders.
    for (int i = 0; i < 3; ++i)
        scene.frame();
    for (auto _ : state)
        scene.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels_per_s"] =
        benchmark::Counter(double(state.iterations()) * width * height, benchmark::Counter::kIsRate);
    state.counters["ground"] = scene.groundShare();
}
BENCHMARK(Terrain)
    ->Apply(benchterrain::addSizes<benchmark::internal::Benchmark>)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
