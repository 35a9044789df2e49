// Every generated model and GIF read once more by lib3ds and giflib: a second reader of each format must
// see what the check's strict reader and the game's own GIF decoder see, so that neither the writers nor
// one reader hide a fault. The small files become seeds of the fuzzers of our readers on the way.

#include "content/ContentFiles.h"

#include "image/GifDecoder.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <gif_lib.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

using namespace quillet::contentcheck;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> generated(const char *extension) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::recursive_directory_iterator(fs::path(QUILLET_BINARY_DIR) / "resources"))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A generated file small enough for the fuzzers' input limit joins the seeds of fuzz target |target| in
// the fuzzing build, which test.sh runs after the tests.
void addFuzzSeed(const fs::path &path, const std::vector<uint8_t> &bytes, const char *target) {
    if (bytes.size() > 16384)
        return;
    const fs::path folder = fs::path(QUILLET_SOURCE_DIR) / "build-fuzz" / "fuzz-seeds" / target;
    std::error_code ignored; // seeds are a bonus: a read-only tree must not fail the check
    fs::create_directories(folder, ignored);
    const std::string name =
        path.parent_path().filename().string() + "-" + path.filename().string(); // unique per course
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(Peers, ModelsReadTheSameWithLib3ds) {
    const std::vector<fs::path> models = generated(".3ds");
    ASSERT_GE(models.size(), 27u + 6u);
    for (const fs::path &path : models) {
        SCOPED_TRACE(path.string());
        const auto bytes = readBytes(path.string());
        ASSERT_TRUE(bytes);
        const auto ours = read3ds(*bytes);
        ASSERT_TRUE(ours);
        addFuzzSeed(path, *bytes, "model3ds");
        const std::unique_ptr<Lib3dsFile, void (*)(Lib3dsFile *)> file(lib3ds_file_load(path.c_str()),
                                                                       lib3ds_file_free);
        ASSERT_NE(file, nullptr);
        // lib3ds keeps its meshes in an order of its own: match them by name (unique within a model).
        size_t index = 0;
        for (Lib3dsMesh *mesh = file->meshes; mesh; mesh = mesh->next, ++index) {
            const MeshData *found = ours->find(mesh->name);
            ASSERT_NE(found, nullptr) << mesh->name;
            const MeshData &mine = *found;
            ASSERT_EQ(mine.vertices.size(), mesh->points);
            ASSERT_EQ(mine.faces.size(), mesh->faces);
            EXPECT_EQ(mine.mappingCount, mesh->texels);
            for (size_t i = 0; i < mine.vertices.size(); i += 97)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(mine.vertices[i][static_cast<size_t>(k)], mesh->pointL[i].pos[k]);
            for (size_t f = 0; f < mine.faces.size(); ++f) {
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(mine.faces[f][static_cast<size_t>(k)], mesh->faceL[f].points[k]);
                ASSERT_EQ(mine.material, mesh->faceL[f].material);
            }
        }
        EXPECT_EQ(index, ours->meshes.size());
        size_t materials = 0;
        for (Lib3dsMaterial *material = file->materials; material; material = material->next, ++materials) {
            const auto mine = std::find_if(ours->materials.begin(), ours->materials.end(),
                                           [&](const MaterialData &m) { return m.name == material->name; });
            ASSERT_NE(mine, ours->materials.end()) << material->name;
            EXPECT_EQ(mine->texture, material->texture1_map.name);
        }
        EXPECT_EQ(materials, ours->materials.size());
    }
}

TEST(Peers, GifsReadTheSameWithGiflib) {
    const std::vector<fs::path> gifs = generated(".gif");
    ASSERT_GE(gifs.size(), 3u * 5u + 1u); // per course three trees or more, woods and landscape; the splash
    for (const fs::path &path : gifs) {
        SCOPED_TRACE(path.string());
        const auto bytes = readBytes(path.string());
        ASSERT_TRUE(bytes);
        const auto ours = readGif(*bytes);
        ASSERT_TRUE(ours);
        addFuzzSeed(path, *bytes, "gif_decode");
        std::vector<quillet::Image> game;
        quillet::decodeGifFile(quillet::platform::fromUtf8(path.string()), game, false, false);
        ASSERT_EQ(static_cast<int>(game.size()), ours->frames);
        EXPECT_EQ(game[0].width(), ours->width);
        EXPECT_EQ(game[0].height(), ours->height);
        int error = 0;
        const std::unique_ptr<GifFileType, void (*)(GifFileType *)> gif(
            DGifOpenFileName(path.c_str(), &error), [](GifFileType *open) {
                int ignored = 0;
                DGifCloseFile(open, &ignored);
            });
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK);
        EXPECT_EQ(gif->SWidth, ours->width);
        EXPECT_EQ(gif->SHeight, ours->height);
        EXPECT_EQ(gif->ImageCount, ours->frames);
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), 0, &control), ours->transparent ? GIF_OK : GIF_ERROR);
        if (ours->transparent) {
            EXPECT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR);
            // Only pixels left out by the painter carry the transparent index.
            const GifColorType key = gif->SColorMap->Colors[control.TransparentColor];
            EXPECT_EQ((key.Red << 16) | (key.Green << 8) | key.Blue, 0xFF00FF);
            for (const quillet::Image &frame : game)
                EXPECT_EQ(frame.transparentColor, 0xFF00FF);
        }
    }
}
