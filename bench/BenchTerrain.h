#pragma once
// The scene both renderer benchmarks draw: a rolling textured heightfield of 20,000 triangles, one
// sun, linear fog, seen from a player's eye point near one end. Plain data, so that our renderer and
// the OpenGL peer draw exactly the same thing.

#include <cmath>
#include <cstdint>
#include <vector>

namespace benchterrain {

constexpr int kCells = 100;           // 100 x 100 quads, two triangles each
constexpr float kHalfExtent = 300.0f; // world units
constexpr int kTextureSize = 64;
constexpr float kTextureRepeat = 4.0f; // quads per texture repeat
constexpr float kFov = 45.0f;          // degrees, across the smaller side
constexpr float kNear = 1.0f, kFar = 1000.0f;
constexpr int kFogFront = 150, kFogBack = 600;
constexpr uint32_t kSky = 0x8CB4E6;
constexpr uint32_t kAmbient = 0x404040;
constexpr float kSun[3] = {-0.4f, -1.0f, 0.5f}; // direction the light travels

// The picture sizes and formats both benchmarks run: width, height, bits per pixel.
template <typename Benchmark> void addSizes(Benchmark *b) {
    b->Args({240, 320, 16})->Args({240, 320, 32})->Args({480, 640, 16})->Args({480, 640, 32});
}

inline float height(float x, float z) {
    return 6.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 3.0f * std::sin((x + z) * 0.05f);
}

struct Terrain {
    std::vector<float> positions; // x, y, z per vertex
    std::vector<float> uvs;       // u, v per vertex, in texture repeats
    std::vector<int> triangles;   // three vertex indices each
    std::vector<uint32_t> texels; // 0x00RRGGBB, kTextureSize squared
    float eye[3], target[3];
};

inline Terrain make() {
    Terrain t;
    const int n = kCells + 1;
    const float step = 2.0f * kHalfExtent / float(kCells);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = -kHalfExtent + float(i) * step, z = -kHalfExtent + float(j) * step;
            t.positions.insert(t.positions.end(), {x, height(x, z), z});
            t.uvs.insert(t.uvs.end(), {float(i) / kTextureRepeat, float(j) / kTextureRepeat});
        }
    // Wound so that, seen from above, the renderer's back-face test keeps them.
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            t.triangles.insert(t.triangles.end(), {a, b, c, b, d, c});
        }
    uint32_t seed = 12345;
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 31);
            const int stripe = ((x / 8 + y / 8) & 1) * 18;
            t.texels.push_back(uint32_t(60 + noise + stripe) << 16 | uint32_t(150 + noise + stripe) << 8 |
                               uint32_t(50 + noise));
        }
    const float ex = 20.0f, ez = -kHalfExtent + 25.0f;
    t.eye[0] = ex, t.eye[1] = height(ex, ez) + 5.0f, t.eye[2] = ez;
    t.target[0] = 0.0f, t.target[1] = height(0.0f, 0.0f), t.target[2] = 60.0f;
    return t;
}

} // namespace benchterrain
