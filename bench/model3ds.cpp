// Reading a 20,000-face model: our reader plus the normals and bounds of every mesh, against lib3ds
// only reading the same bytes. Both read from memory.
#include "scene/Model3ds.h"
#include "tests/scene/Model3dsWriter.h"

#include <benchmark/benchmark.h>
#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/mesh.h>

#include <cstring>

namespace {

using namespace quillet;

// Builds one model in memory on the first call and hands the same bytes to two benchmarks, both of
// which fetch it before their timed loops. Ours parses it and prepares the meshes; Peer lets
// lib3ds read it through callbacks over a MemoryFile. Each reports the faces it found, so the two
// counters should agree.
const std::vector<uint8_t> &model() {
    static const std::vector<uint8_t> bytes = [] {
        using namespace test3ds;
        std::vector<MaterialSpec> materials = {
            {"grass", std::array<uint8_t, 3>{20, 160, 40}, {}, {}, 0.25f, "", "", "", false, false},
            {"sand", std::array<uint8_t, 3>{230, 200, 120}, {}, int16_t(10), {}, "", "", "", false, false}};
        // 2 x 2 x 70 x 70 + 2 x 2 x 10 x 10 = 20,000 faces over four meshes.
        std::vector<MeshSpec> meshes = {
            gridMesh("fairway", 70, 2.0f, "grass"), gridMesh("rough", 70, 3.0f, "grass"),
            gridMesh("bunker", 10, 0.5f, "sand"), gridMesh("green", 10, 0.5f, "grass")};
        return write3ds(materials, meshes);
    }();
    return bytes;
}

void Ours(benchmark::State &state) {
    const auto &bytes = model();
    ModelTextures textures;
    // Any texture asked for comes back as null, so no image loading enters the time.
    textures.resolve = [](std::u16string_view) { return nullptr; };
    size_t faces = 0;
    for (auto _ : state) {
        auto node = parseModel3ds(bytes, textures);
        node->setDetailLevel(DetailLevel::Lit);
        node->prepareMeshes(true);
        // Cleared in each pass, so the counter holds the faces of one model and not a running sum.
        faces = 0;
        for (const auto &mesh : node->meshes)
            faces += mesh->faces.size();
        benchmark::DoNotOptimize(node.get());
    }
    state.counters["faces"] = double(faces);
}
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);

// A read position over bytes it does not own. It stays between 0 and the size: peerSeek refuses
// anything else and peerRead stops at the end.
struct MemoryFile {
    const std::vector<uint8_t> *bytes;
    long at = 0;
};

Lib3dsBool peerError(void *) {
    return LIB3DS_FALSE;
}
long peerSeek(void *self, long offset, Lib3dsIoSeek origin) {
    auto *f = static_cast<MemoryFile *>(self);
    const long size = long(f->bytes->size());
    long to = origin == LIB3DS_SEEK_SET ? offset : origin == LIB3DS_SEEK_CUR ? f->at + offset : size + offset;
    // The end itself is a valid position. A refused seek leaves the old one in place.
    if (to < 0 || to > size)
        return -1;
    f->at = to;
    return 0;
}
long peerTell(void *self) {
    return static_cast<MemoryFile *>(self)->at;
}
size_t peerRead(void *self, void *buffer, size_t size) {
    auto *f = static_cast<MemoryFile *>(self);
    // Since the position never passes the size, the unsigned subtraction cannot wrap. At 990 of
    // 1000 bytes a request for 64 yields 10, and at the end 0.
    const size_t n = std::min(size, f->bytes->size() - size_t(f->at));
    std::memcpy(buffer, f->bytes->data() + f->at, n);
    f->at += long(n);
    return n;
}
size_t peerWrite(void *, const void *, size_t) {
    return 0;
}

void Peer(benchmark::State &state) {
    const auto &bytes = model();
    size_t faces = 0;
    for (auto _ : state) {
        MemoryFile file{&bytes};
        Lib3dsIo *io = lib3ds_io_new(&file, peerError, peerSeek, peerTell, peerRead, peerWrite);
        Lib3dsFile *peer = lib3ds_file_new();
        if (!lib3ds_file_read(peer, io))
            state.SkipWithError("lib3ds could not read the model");
        faces = 0;
        for (Lib3dsMesh *m = peer->meshes; m != nullptr; m = m->next)
            faces += m->faces;
        benchmark::DoNotOptimize(peer);
        // Freeing counts in the time, as in Ours, where the node dies at the end of each pass.
        lib3ds_file_free(peer);
        lib3ds_io_free(io);
    }
    state.counters["faces"] = double(faces);
}
BENCHMARK(Peer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
