#include "scene/Mesh.h"

#include "base/FixedPoint.h"

#include <cmath>

namespace quillet {

bool Mesh::addVertex(float x, float y, float z, int32_t u, int32_t v) {
    if (vertices.size() >= kMaxVertices)
        return false;
    Vertex vertex;
    vertex.x = toFixed(x);
    vertex.y = toFixed(y);
    vertex.z = toFixed(z);
    vertex.u = u;
    vertex.v = v;
    vertices.push_back(vertex);
    return true;
}

bool Mesh::addFace(int32_t a, int32_t b, int32_t c) {
    const auto count = static_cast<uint32_t>(vertices.size());
    if (uint32_t(a) >= count || uint32_t(b) >= count || uint32_t(c) >= count)
        return false;
    Face face;
    face.a = static_cast<int16_t>(a);
    face.b = static_cast<int16_t>(b);
    face.c = static_cast<int16_t>(c);
    face.mesh = this;
    faces.push_back(face);
    return true;
}

std::unique_ptr<Mesh> Mesh::clone() const {
    auto copy = std::make_unique<Mesh>();
    copy->owner = owner;
    copy->vertices = vertices;
    copy->sortKey = sortKey;
    copy->faces = faces;
    for (Face &face : copy->faces)
        face.mesh = copy.get();
    copy->material = material;
    if (ownMaterial && material == ownMaterial.get()) {
        copy->ownMaterial = ownMaterial->clone();
        copy->material = copy->ownMaterial.get();
    }
    copy->matrix = matrix;
    copy->visible = visible;
    copy->radius = radius;
    copy->centre = centre;
    copy->size = size;
    copy->environmentEnabled = environmentEnabled;
    copy->subdivision = subdivision;
    copy->depthBias = depthBias;
    copy->firstFace = firstFace;
    copy->lastFace = lastFace;
    copy->name = name;
    copy->prepared = prepared;
    return copy;
}

namespace {

// The cross product of two edges with 8 fractional bits each, scaled to units. The products are
// formed in 64 bits: edges longer than about 181 units would overflow 32-bit products and give a wrong
// normal.
struct Direction {
    double x, y, z;
};

Direction crossProduct(const Vertex &p0, const Vertex &p1, const Vertex &p2) {
    const int64_t ax = (int64_t(p1.x) - p0.x) >> 8, ay = (int64_t(p1.y) - p0.y) >> 8,
                  az = (int64_t(p1.z) - p0.z) >> 8;
    const int64_t bx = (int64_t(p2.x) - p1.x) >> 8, by = (int64_t(p2.y) - p1.y) >> 8,
                  bz = (int64_t(p2.z) - p1.z) >> 8;
    return {fixedToDouble(ay * bz - az * by), fixedToDouble(az * bx - ax * bz),
            fixedToDouble(ax * by - ay * bx)};
}

// The unit normal of every valid face, in 16.16, from last to first; with |sums| (3 per vertex), each
// normal is also added to the sums of its three vertices.
void computeFaceNormals(Mesh &mesh, std::vector<int64_t> *sums) {
    std::vector<Vertex> &vertices = mesh.vertices;
    const auto count = static_cast<int32_t>(vertices.size());
    // Faces are checked when added, but code may have shrunk the vertex array since.
    auto valid = [count](const Face &f) {
        return f.a >= 0 && f.b >= 0 && f.c >= 0 && f.a < count && f.b < count && f.c < count;
    };
    auto addToSums = [sums](const Face &face) {
        for (const int16_t index : {face.a, face.b, face.c}) {
            int64_t *sum = &(*sums)[size_t(index) * 3];
            sum[0] += face.nx;
            sum[1] += face.ny;
            sum[2] += face.nz;
        }
    };
    // Face normals a block at a time, each step over the whole block: the root and the divisions are
    // slow to deliver their result, and a face at a time would wait on them, while a block of
    // independent ones keeps them all in flight.
    constexpr size_t kBlock = 64;
    Face *block[kBlock];
    double x[kBlock], y[kBlock], z[kBlock], length[kBlock];
    size_t filled = 0;
    auto finishBlock = [&] {
        for (size_t k = 0; k < filled; ++k)
            length[k] = std::sqrt(x[k] * x[k] + y[k] * y[k] + z[k] * z[k]);
        for (size_t k = 0; k < filled; ++k) {
            // A zero vector stays zero, divided by 1 rather than by its zero length.
            const double divisor = length[k] > 0.0 ? length[k] : 1.0;
            block[k]->nx = toFixedFromDouble(x[k] / divisor);
            block[k]->ny = toFixedFromDouble(y[k] / divisor);
            block[k]->nz = toFixedFromDouble(z[k] / divisor);
        }
        if (sums)
            for (size_t k = 0; k < filled; ++k)
                addToSums(*block[k]);
        filled = 0;
    };
    for (size_t i = mesh.faces.size(); i-- > 0;) {
        Face &face = mesh.faces[i];
        if (!valid(face))
            continue;
        const Direction n =
            crossProduct(vertices[size_t(face.a)], vertices[size_t(face.b)], vertices[size_t(face.c)]);
        block[filled] = &face;
        x[filled] = n.x, y[filled] = n.y, z[filled] = n.z;
        if (++filled == kBlock)
            finishBlock();
    }
    finishBlock();
}

// Each vertex normal from the sums of its faces' normals, shifted right by 5 bits and divided by the
// integer root of their squares; 0 where that root is 0.
void vertexNormalsFromSums(std::vector<Vertex> &vertices, const std::vector<int64_t> &sums) {
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex &vertex = vertices[i];
        const int64_t a = sums[i * 3] >> 5, b = sums[i * 3 + 1] >> 5, c = sums[i * 3 + 2] >> 5;
        vertex.nx = vertex.ny = vertex.nz = 0;
        const int64_t squared = a * a + b * b + c * c;
        // The floor of a correctly rounded double root is the integer root for every value
        // below 2^52, so this equals isqrt without its bit loop.
        const auto d = int64_t(std::sqrt(double(squared)));
        if (d == 0)
            continue;
        // Up to a few dozen faces meet at a vertex, so the shifted sums stay below 2^31 and the
        // root below 2^16. Then the quotient in doubles truncates to the integer one (an inexact
        // quotient is at least 1/d from an integer, far more than its rounding error), and the
        // floating-point divider is quicker than the integer one.
        constexpr int64_t kFits = 1 << 15;
        if (a > -kFits && a < kFits && b > -kFits && b < kFits && c > -kFits && c < kFits) {
            const double divisor = double(d);
            vertex.nx = int32_t(double(a * kFixedOne) / divisor);
            vertex.ny = int32_t(double(b * kFixedOne) / divisor);
            vertex.nz = int32_t(double(c * kFixedOne) / divisor);
        } else {
            vertex.nx = static_cast<int32_t>((a << 16) / d);
            vertex.ny = static_cast<int32_t>((b << 16) / d);
            vertex.nz = static_cast<int32_t>((c << 16) / d);
        }
    }
}

// The box of the vertices: its size, the radius of its largest side and its centre.
void measureBounds(Mesh &mesh) {
    const std::vector<Vertex> &vertices = mesh.vertices;
    int32_t lo[3] = {vertices[0].x, vertices[0].y, vertices[0].z};
    int32_t hi[3] = {lo[0], lo[1], lo[2]};
    for (const Vertex &vertex : vertices) {
        const int32_t p[3] = {vertex.x, vertex.y, vertex.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = p[k] > hi[k] ? p[k] : hi[k];
        }
    }
    const Vec3 min = fromFixed(lo[0], lo[1], lo[2]);
    const Vec3 max = fromFixed(hi[0], hi[1], hi[2]);
    mesh.size = max - min;
    const float largest = std::fmax(mesh.size.x, std::fmax(mesh.size.y, mesh.size.z));
    mesh.radius = 0.5f * largest;
    mesh.centre = (min + max) * 0.5f;
}

} // namespace

void prepareMesh(Mesh &mesh, bool computeBounds) {
    if (mesh.prepared)
        return;
    if (mesh.material == nullptr) {
        mesh.ownMaterial = std::make_unique<Material>();
        mesh.material = mesh.ownMaterial.get();
    }
    const bool smooth = mesh.material->isLit() && !mesh.material->flat;
    // Vertex normal sums in 64 bits, so that no number of faces at a vertex can overflow them; the
    // buffer is kept between meshes so that large models do not fault in fresh pages for each.
    static thread_local std::vector<int64_t> sums;
    if (smooth)
        sums.assign(mesh.vertices.size() * 3, 0);
    computeFaceNormals(mesh, smooth ? &sums : nullptr);
    if (smooth)
        vertexNormalsFromSums(mesh.vertices, sums);
    if (computeBounds && !mesh.vertices.empty())
        measureBounds(mesh);
    mesh.prepared = true;
}

void transformVertices(Mesh &mesh, const Matrix &M, bool resetPrepared) {
    int64_t r[3][3];
    int64_t t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i][j] = toFixed11(M.m[i][j]);
        t[i] = toFixed(M.m[i][3]);
    }
    for (Vertex &vertex : mesh.vertices) {
        const int64_t p[3] = {vertex.x >> 5, vertex.y >> 5, vertex.z >> 5};
        int32_t out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = static_cast<int32_t>(((r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2]) >> 6) + t[i]);
        vertex.x = out[0];
        vertex.y = out[1];
        vertex.z = out[2];
    }
    if (resetPrepared)
        mesh.prepared = false;
}

} // namespace quillet
