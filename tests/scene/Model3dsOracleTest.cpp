// Our reader and lib3ds read the same written files and must agree on what they contain.
#include "base/FixedPoint.h"
#include "scene/Model3ds.h"
#include "tests/scene/Model3dsWriter.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace quillet {
namespace {

using namespace test3ds;

// Writes models from specs, reads the bytes with parseModel3ds and, through a temporary file, with
// lib3ds, and compares the two results. The test parameter picks one entry of oracleFiles. The
// comparison walks the lib3ds lists, looks up each mesh and material by name in our result, and
// then compares the counts, so that extra entries on our side show too. Names from lib3ds are
// bytes, widened here one by one to UTF-16 units so that they can be matched with ours.
std::u16string widen(const char *text) {
    std::u16string out;
    for (; *text != 0; ++text)
        out.push_back(char16_t(uint8_t(*text)));
    return out;
}

struct OracleFile {
    std::vector<MaterialSpec> materials;
    std::vector<MeshSpec> meshes;
};

std::vector<OracleFile> oracleFiles() {
    std::vector<OracleFile> files;
    // Several meshes, textured and plain materials, a mesh without mapping and one without material.
    OracleFile course;
    // Colours are given as bytes and as floats, and amounts as int16_t and as float, so both
    // written forms are compared.
    course.materials = {
        {"grass", std::array<uint8_t, 3>{20, 160, 40}, std::nullopt, std::nullopt, 0.25f, "grass.gif", "", "",
         false, false},
        {"sand", std::array<uint8_t, 3>{230, 200, 120}, std::nullopt, int16_t(50), std::nullopt, "", "", "",
         true, true},
        {"glass", std::nullopt, std::array<float, 3>{0.5f, 0.25f, 1.0f}, int16_t(20), 0.75f, "tree.gif",
         "mask.gif", "sky.jpg", false, false},
    };
    course.meshes.push_back(gridMesh("fairway", 6, 37.5f, "grass"));
    MeshSpec bunker = gridMesh("bunker", 2, 3.0f, "sand");
    // Without mapping the texture coordinates must come out as zero.
    bunker.mapping.clear();
    course.meshes.push_back(bunker);
    course.meshes.push_back(gridMesh("pond", 3, 0.125f, "glass"));
    // An empty material name must leave the mesh's material null.
    course.meshes.push_back(gridMesh("bare", 1, 1.0f, ""));
    files.push_back(course);
    // The longest names both readers keep whole: 63 characters.
    OracleFile names;
    const std::string longMaterial(63, 'm');
    names.materials = {{longMaterial, std::array<uint8_t, 3>{1, 2, 3}, std::nullopt, std::nullopt,
                        std::nullopt, std::string(40, 't') + ".gif", "", "", false, false}};
    // 62 letters and a different last one make 63, so a reader that cut one unit too many would
    // fail the lookup by name.
    names.meshes.push_back(gridMesh(std::string(62, 'o') + "X", 2, -5.5f, longMaterial));
    names.meshes.push_back(gridMesh("Bb", 1, 1000.0f, longMaterial));
    files.push_back(names);
    return files;
}

class Model3dsOracle : public ::testing::TestWithParam<size_t> {};

TEST_P(Model3dsOracle, AgreesWithLib3ds) {
    const OracleFile spec = oracleFiles()[GetParam()];
    const std::vector<uint8_t> bytes = write3ds(spec.materials, spec.meshes);
    // lib3ds is given a path, so the bytes have to go through a file. The process id and the
    // parameter keep parallel runs apart.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("quillet-oracle-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()) + ".3ds");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before lib3ds opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    Lib3dsFile *peer = lib3ds_file_load(path.c_str());
    // Removed before the assertion, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(peer, nullptr);

    // Every map name becomes its own texture, so the material's slots tell which name they got.
    std::vector<std::unique_ptr<Texture>> made;
    std::map<const Texture *, std::u16string> mapNames;
    ModelTextures textures;
    // The vector owns the textures and is declared before the parsed model, so it outlives the
    // materials that point at them. All are 8 by 8, so an opacity map never differs in size from
    // its texture.
    textures.resolve = [&](std::u16string_view name) {
        made.push_back(Texture::createBlank(8, 8, 0, true));
        mapNames[made.back().get()] = std::u16string(name);
        return made.back().get();
    };
    auto ours = parseModel3ds(bytes, textures);
    ASSERT_NE(ours, nullptr);

    size_t peerMeshes = 0;
    for (Lib3dsMesh *m = peer->meshes; m != nullptr; m = m->next, ++peerMeshes) {
        SCOPED_TRACE(m->name);
        const Mesh *mesh = ours->findMesh(widen(m->name));
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->vertices.size(), m->points);
        ASSERT_EQ(mesh->faces.size(), m->faces);
        for (size_t i = 0; i < m->points; ++i) {
            const float *p = m->pointL[i].pos;
            const Vertex &v = mesh->vertices[i];
            // (x, y, z) in the file is (-x, z, -y) here, in 16.16.
            EXPECT_NEAR(fromFixed(v.x), -p[0], 1.0 / 65536 + std::fabs(p[0]) * 1e-6);
            EXPECT_NEAR(fromFixed(v.y), p[2], 1.0 / 65536 + std::fabs(p[2]) * 1e-6);
            EXPECT_NEAR(fromFixed(v.z), -p[1], 1.0 / 65536 + std::fabs(p[1]) * 1e-6);
            // Texture coordinates exist just when there is one pair per point. v runs the other
            // way here: 0.25 in the file becomes 0.75.
            if (m->texels == m->points) {
                EXPECT_NEAR(fromFixed(v.u), m->texelL[i][0], 1.0 / 65536);
                EXPECT_NEAR(fromFixed(v.v), 1.0f - m->texelL[i][1], 1.0 / 65536);
            } else {
                EXPECT_EQ(v.u, 0);
                EXPECT_EQ(v.v, 0);
            }
        }
        for (size_t i = 0; i < m->faces; ++i) {
            const Face &f = mesh->faces[i];
            EXPECT_EQ(f.a, m->faceL[i].points[0]);
            EXPECT_EQ(f.b, m->faceL[i].points[1]);
            EXPECT_EQ(f.c, m->faceL[i].points[2]);
        }
        // lib3ds names a material on each face while our mesh has a single pointer, so the first
        // face speaks for the mesh. A mesh without faces counts as having no material.
        const std::u16string peerMaterial = m->faces > 0 ? widen(m->faceL[0].material) : u"";
        if (peerMaterial.empty()) {
            EXPECT_EQ(mesh->material, nullptr);
        } else {
            ASSERT_NE(mesh->material, nullptr);
            EXPECT_EQ(mesh->material->name(), peerMaterial);
        }
    }
    EXPECT_EQ(peerMeshes, ours->meshes.size());

    size_t peerMaterials = 0;
    for (Lib3dsMaterial *m = peer->materials; m != nullptr; m = m->next, ++peerMaterials) {
        SCOPED_TRACE(m->name);
        const Material *material = ours->findMaterial(widen(m->name));
        ASSERT_NE(material, nullptr);
        const Rgb c = unpackRgb(material->colour);
        // Half a step allows for rounding to a byte: 0.5 * 255 is 127.5, which our reader turns
        // into 128.
        EXPECT_NEAR(c.r, m->diffuse[0] * 255.0f, 0.5f);
        EXPECT_NEAR(c.g, m->diffuse[1] * 255.0f, 0.5f);
        EXPECT_NEAR(c.b, m->diffuse[2] * 255.0f, 0.5f);
        // A whole step, because our reader drops the fraction here: 50 percent becomes 127, not
        // 127.5.
        EXPECT_NEAR(material->transparency, m->transparency * 255.0f, 1.0f);
        // Zero may mean that the file gave no value. Our reader then keeps its default of 255,
        // which would not compare.
        if (m->shin_strength > 0.0f) {
            EXPECT_NEAR(material->specularLevel, m->shin_strength * 255.0f, 1.0f);
        }
        EXPECT_EQ(material->twoSided, m->two_sided != 0);
        EXPECT_EQ(material->flat, m->shading == 1);
        // An empty slot becomes an empty string, which is how lib3ds shows a map that was not
        // given.
        auto slotName = [&](const Texture *t) { return t == nullptr ? std::u16string() : mapNames[t]; };
        EXPECT_EQ(slotName(material->texture()), widen(m->texture1_map.name));
        EXPECT_EQ(slotName(material->alpha()), widen(m->opacity_map.name));
        EXPECT_EQ(slotName(material->environment()), widen(m->reflection_map.name));
    }
    EXPECT_EQ(peerMaterials, ours->materials.size());
    lib3ds_file_free(peer);
}

// The range gives the parameters 0 and 1, one for each entry of oracleFiles. It has to grow with
// that list, or a new entry is not run; a larger range would index past the end.
INSTANTIATE_TEST_SUITE_P(WrittenFiles, Model3dsOracle, ::testing::Range<size_t>(0, 2));

} // namespace
} // namespace quillet
