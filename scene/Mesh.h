#pragma once
// One named triangle object of a model: its vertices in 16.16 fixed point, its faces, its material
// and the bounds the renderer culls by. The reader of model files and the code-built shapes fill
// meshes through the same few operations.

#include "base/Matrix.h"
#include "base/Vec3.h"
#include "scene/Material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Group3D;
class Mesh;
class SubdivisionPolicy; // the renderer's per-face split rule; the user of a mesh owns it

// The renderer reads and writes every field; keep them in this order.
struct Vertex {
    int32_t x = 0, y = 0, z = 0;    // 16.16, model space
    int32_t u = 0, v = 0;           // 16.16, 1.0 = one texture width or height
    int32_t nx = 0, ny = 0, nz = 0; // 16.16 unit normal, set by prepareMesh
    int32_t cx = 0, cy = 0, cz = 0; // 16.16 camera space, written each frame
    int32_t sx = 0, sy = 0;         // screen pixels, written each frame
    int32_t depth = 0;              // cz >> 16, written each frame
    int32_t clipFlags = 0;          // outcode, written each frame
    int32_t s = 0, t = 0;           // light-table coordinates 0-254, written each frame
};

static_assert(sizeof(Vertex) == 17 * sizeof(int32_t), "seventeen 32-bit fields");

struct Face {
    int16_t a = 0, b = 0, c = 0;    // vertex indices
    int32_t nx = 0, ny = 0, nz = 0; // 16.16 unit normal, set by prepareMesh
    Mesh *mesh = nullptr;           // the owning mesh
};

class Mesh {
public:
    // Indices are signed 16-bit, so this many vertices at most.
    static constexpr size_t kMaxVertices = 32768;
    static constexpr size_t kMaxNameLength = 63;

    Mesh() = default;
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;

    // Position converted to 16.16 by truncation; u and v already in 16.16. False when the mesh is full.
    bool addVertex(float x, float y, float z, int32_t u = 0, int32_t v = 0);
    // False (and nothing added) when an index is outside the vertices added so far: such a face would
    // make every later pass read beyond the array.
    bool addFace(int32_t a, int32_t b, int32_t c);
    void setName(std::u16string_view text) { name = std::u16string(text.substr(0, kMaxNameLength)); }

    // A deep copy: own vertices and faces, the same material pointer (the caller re-points it at its
    // own copy of the material), bounds, name and flags.
    std::unique_ptr<Mesh> clone() const;

    Group3D *owner = nullptr;
    std::vector<Vertex> vertices;
    int32_t sortKey = 0;          // written by the renderer each frame
    std::vector<Face> faces;      // drawing order is list order
    Material *material = nullptr; // not owned: the node owns its materials
    Matrix matrix;                // placement inside the node
    bool visible = true;
    float radius = 0.0f;                      // world units: half the largest extent of the vertex bounds
    Vec3 centre;                              // centre of the vertex bounds
    Vec3 size;                                // max - min of the vertex bounds per axis
    bool environmentEnabled = true;           // fog applies only when set
    SubdivisionPolicy *subdivision = nullptr; // not owned
    float depthBias = 0.0f;                   // subtracted from every pixel's depth
    // When both are 0 or more only faces firstFace .. lastFace - 1 are drawn, wrapping past the end.
    int32_t firstFace = -1;
    int32_t lastFace = -1;
    std::u16string name; // at most 63 units
    bool prepared = false;
    // The default material prepareMesh makes for a mesh that has none; material then points at it.
    std::unique_ptr<Material> ownMaterial;
};

// Face normals, vertex normals when the material is lit and smooth, and with computeBounds the
// mesh's size, centre and radius. Does nothing for a prepared mesh; a mesh without a material gets a
// default one, which it then owns.
void prepareMesh(Mesh &mesh, bool computeBounds);

// Bakes M into the positions with the renderer's integer arithmetic (positions >> 5 times the 3x3
// entries with 11 fractional bits, >> 6, plus the translation); with resetPrepared the normals and
// bounds are computed again by the next prepareMesh.
void transformVertices(Mesh &mesh, const Matrix &M, bool resetPrepared);

} // namespace quillet
