// The reader's own rules, on small hand-built files: the axis change, mapping, names, percentages,
// colours, and what damaged files give.
#include "scene/Model3ds.h"
#include "base/FixedPoint.h"
#include "resources/UserMessages.h"
#include "tests/scene/Model3dsWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace quillet {
namespace {

using namespace test3ds;

// Collects what the user would be told.
struct Messages {
    Messages() {
        // The hook captures this, so the object must stay where it is while the hook is set. The
        // caption goes in front of the text, which is why some expected messages begin with
        // "Error: Error:".
        setUserMessageHook([this](std::u16string_view text, std::u16string_view caption, MessageIcon) {
            seen.push_back(std::u16string(caption) + u": " + std::u16string(text));
        });
    }
    // Clears the hook, which would otherwise keep pointing at a destroyed object.
    ~Messages() { setUserMessageHook({}); }
    std::vector<std::u16string> seen;
};

// main { editor { body } }
std::vector<uint8_t> inEditor(const std::function<void(ChunkWriter &)> &body) {
    // begin returns the position of the chunk's header and end takes it back to close the chunk,
    // so chunks are closed innermost first.
    ChunkWriter w;
    const size_t main = w.begin(0x4D4D);
    const size_t editor = w.begin(0x3D3D);
    body(w);
    w.end(editor);
    w.end(main);
    return w.bytes;
}

// The name comes directly after the object header, before the mesh chunk. An empty insideMesh
// still makes a mesh, one without vertices.
void object(ChunkWriter &w, const std::string &name, const std::function<void(ChunkWriter &)> &insideMesh) {
    const size_t o = w.begin(0x4000);
    w.name(name);
    const size_t t = w.begin(0x4100);
    insideMesh(w);
    w.end(t);
    w.end(o);
}

void vertices(ChunkWriter &w, const std::vector<std::array<float, 3>> &points) {
    const size_t c = w.begin(0x4110);
    // The count is 16 bits wide, so at most 65535 points can be described. Coordinates are written
    // in the file's own axis order.
    w.u16(uint16_t(points.size()));
    for (const auto &p : points)
        w.f32(p[0]), w.f32(p[1]), w.f32(p[2]);
    w.end(c);
}

std::unique_ptr<Group3D> parse(const std::vector<uint8_t> &bytes) {
    // Each texture name resolves to null, so materials read this way have no textures to look at.
    return parseModel3ds(bytes, ModelTextures{[](std::u16string_view) { return nullptr; }, nullptr, u""});
}

TEST(Model3ds, AxisChangeMappingAndFaces) {
    const auto bytes = inEditor([](ChunkWriter &w) {
        object(w, "tri", [](ChunkWriter &chunk) {
            vertices(chunk, {{1, 2, 3}, {4, 5, 6}, {-7, 8, 0.5f}});
            const size_t m = chunk.begin(0x4140);
            chunk.u16(4); // one entry more than there are vertices: ignored
            // The first pair, 0.25 and 0.75, gives u = 0x4000 and v = 1 - 0.75 = 0x4000. The
            // second, 1 and 0, gives 0x10000 for both.
            for (float f : {0.25f, 0.75f, 1.0f, 0.0f, 0.5f, 0.5f, 9.0f, 9.0f})
                chunk.f32(f);
            chunk.end(m);
            const size_t f = chunk.begin(0x4120);
            chunk.u16(3);
            // Each face takes four values: three vertex indices and a word of flags. The faces are
            // therefore 0 1 2, then 2 3 0, then 2 1 0.
            for (uint16_t i : {0, 1, 2, 0, 2, 3, 0, 0, 2, 1, 0, 0}) // the second face names vertex 3
                chunk.u16(i);
            chunk.end(f);
        });
    });
    auto node = parse(bytes);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->meshes.size(), 1u);
    const Mesh &mesh = *node->meshes[0];
    EXPECT_EQ(mesh.name, u"tri");
    EXPECT_EQ(mesh.owner, node.get());
    ASSERT_EQ(mesh.vertices.size(), 3u);
    // The point (1, 2, 3) becomes (-1, 3, -2), in 16.16.
    EXPECT_EQ(mesh.vertices[0].x, -65536);
    EXPECT_EQ(mesh.vertices[0].y, 196608);
    EXPECT_EQ(mesh.vertices[0].z, -131072);
    EXPECT_EQ(mesh.vertices[0].u, 0x4000);
    EXPECT_EQ(mesh.vertices[0].v, 0x4000);
    EXPECT_EQ(mesh.vertices[1].u, 0x10000);
    EXPECT_EQ(mesh.vertices[1].v, 0x10000);
    EXPECT_EQ(mesh.vertices[2].x, 7 * 65536);
    EXPECT_EQ(mesh.vertices[2].y, 32768);
    // The face that reaches beyond the vertices is dropped, the others keep their order.
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[1].a, 2);
    EXPECT_EQ(mesh.faces[1].b, 1);
    EXPECT_EQ(mesh.faces[0].mesh, &mesh);
}

TEST(Model3ds, NamesAreCutTo63Units) {
    // The 64th character is the first that is not a b, so a cut one unit too late shows in the
    // comparison.
    const std::string exact29(29, 'a'), long70 = std::string(63, 'b') + "tail123";
    const auto bytes = inEditor([&](ChunkWriter &w) {
        object(w, exact29, [](ChunkWriter &) {});
        // The mesh chunk follows the long name, so it is found just when the reader moves past the
        // whole name and not merely the 63 units it keeps.
        object(w, long70, [](ChunkWriter &) {});
        const size_t block = w.begin(0xAFFF);
        const size_t name = w.begin(0xA000);
        w.name(long70);
        w.end(name);
        w.end(block);
    });
    auto node = parse(bytes);
    ASSERT_EQ(node->meshes.size(), 2u);
    EXPECT_EQ(node->meshes[0]->name, std::u16string(29, u'a'));
    EXPECT_EQ(node->meshes[1]->name, std::u16string(63, u'b'));
    ASSERT_EQ(node->materials.size(), 1u);
    EXPECT_EQ(node->materials[0]->name(), std::u16string(63, u'b'));
}

// A file of one material block "m" with the given chunks after its name.
std::vector<uint8_t> materialFile(const std::function<void(ChunkWriter &)> &chunks) {
    return inEditor([&](ChunkWriter &w) {
        const size_t block = w.begin(0xAFFF);
        const size_t name = w.begin(0xA000);
        w.name("m");
        w.end(name);
        chunks(w);
        w.end(block);
    });
}

Material readMaterial(const std::function<void(ChunkWriter &)> &chunks) {
    auto node = parse(materialFile(chunks));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. The material is copied out since the node dies at the end of the function.
    EXPECT_EQ(node->materials.size(), 1u);
    return node->materials.empty() ? Material() : *node->materials[0];
}

// Writes a parent chunk with a single child, the shape in which colours and percentages are
// stored.
void sub(ChunkWriter &w, uint16_t parent, uint16_t id, const std::vector<uint8_t> &data) {
    const size_t p = w.begin(parent);
    const size_t s = w.begin(id);
    w.put(data.data(), data.size());
    w.end(s);
    w.end(p);
}

std::vector<uint8_t> floats(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float f : values) {
        uint8_t b[4];
        // Copies the bytes in the machine's own order. 3DS files are little-endian, so this
        // matches them on a little-endian machine.
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

TEST(Model3ds, MaterialSubset) {
    // A material without a colour chunk keeps this grey.
    EXPECT_EQ(readMaterial([](ChunkWriter &) {}).colour, 0x969696u);
    EXPECT_EQ(readMaterial([](ChunkWriter &w) {
                  sub(w, 0xA020, 0x0011, {0x12, 0x34, 0x56});
              }).colour,
              0x123456u);
    EXPECT_EQ(readMaterial([](ChunkWriter &w) {
                  // Colour floats are rounded: 0.5 * 255 = 127.5 becomes 0x80. The percentages
                  // further down drop the fraction instead.
                  sub(w, 0xA020, 0x0010, floats({1.0f, 0.5f, 0.0f}));
              }).colour,
              0xFF8000u);
    EXPECT_EQ(readMaterial([](ChunkWriter &w) { sub(w, 0xA080, 0x0011, {1, 2, 3}); }).emissive, 0x010203u);
    // An unknown colour form is black, and its body does not disturb what follows.
    const Material odd = readMaterial([](ChunkWriter &w) {
        sub(w, 0xA020, 0x0077, {9, 9, 9, 9, 9});
        // An empty chunk: its mere presence sets the flag. Here it also shows that the reader
        // found its place again after the five unknown bytes.
        w.end(w.begin(0xA081));
    });
    EXPECT_EQ(odd.colour, 0u);
    EXPECT_TRUE(odd.twoSided);
    // Only the first colour sub-chunk counts; a gamma copy after it is skipped.
    EXPECT_EQ(readMaterial([](ChunkWriter &w) {
                  const size_t p = w.begin(0xA020);
                  sub(w, 0x0011, 0x0000, {});
                  // Cuts the buffer back to the parent's six header bytes, which removes the chunk
                  // just written by sub. The parent then holds the 0x0011 and 0x0012 chunks below
                  // and nothing else.
                  w.bytes.resize(p + 6);
                  const size_t a = w.begin(0x0011);
                  w.put("\x0A\x0B\x0C", 3);
                  w.end(a);
                  const size_t b = w.begin(0x0012);
                  w.put("\x01\x01\x01", 3);
                  w.end(b);
                  w.end(p);
              }).colour,
              0x0A0B0Cu);
    // 50 percent of 255 is 127.5, kept as 127. The float form in the next check must give the
    // same.
    EXPECT_EQ(readMaterial([](ChunkWriter &w) { sub(w, 0xA050, 0x0030, {50, 0}); }).transparency, 127);
    EXPECT_EQ(readMaterial([](ChunkWriter &w) { sub(w, 0xA050, 0x0031, floats({0.5f})); }).transparency, 127);
    // 20 percent of 255 is exactly 51.
    EXPECT_EQ(readMaterial([](ChunkWriter &w) { sub(w, 0xA041, 0x0030, {20, 0}); }).specularLevel, 51);
    // Shininess itself is ignored, with its percentage.
    EXPECT_EQ(readMaterial([](ChunkWriter &w) { sub(w, 0xA040, 0x0030, {10, 0}); }).specularLevel, 255);
    const Material shaded = readMaterial([](ChunkWriter &w) {
        const size_t s = w.begin(0xA100);
        // The value 1 selects flat shading. The empty chunk after it switches on wire and must
        // leave twoSided alone.
        w.u16(1);
        w.end(s);
        w.end(w.begin(0xA085));
    });
    EXPECT_TRUE(shaded.flat);
    EXPECT_TRUE(shaded.wire);
    EXPECT_FALSE(shaded.twoSided);
}

TEST(Model3ds, FaceMaterialByNameLastWins) {
    // Writes a material name, a face count of one and the index of that face. It belongs inside
    // the face chunk, after the face records.
    auto faceMaterial = [](ChunkWriter &w, const std::string &name) {
        const size_t f = w.begin(0x4130);
        w.name(name);
        w.u16(1);
        w.u16(0);
        w.end(f);
    };
    const auto bytes = inEditor([&](ChunkWriter &w) {
        const size_t block = w.begin(0xAFFF);
        const size_t name = w.begin(0xA000);
        w.name("stone");
        w.end(name);
        w.end(block);
        object(w, "known", [&](ChunkWriter &chunk) {
            vertices(chunk, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            const size_t f = chunk.begin(0x4120);
            chunk.u16(1);
            for (uint16_t i : {0, 1, 2, 0})
                chunk.u16(i);
            // The first name matches no material. It must not stop the second one from being
            // applied.
            faceMaterial(chunk, "nothing");
            faceMaterial(chunk, "stone");
            chunk.end(f);
        });
        // The order is reversed here: the last name is unknown, so it clears the material found
        // before it. A face chunk without faces still has its material names read.
        object(w, "unknown", [&](ChunkWriter &chunk) {
            const size_t f = chunk.begin(0x4120);
            chunk.u16(0);
            faceMaterial(chunk, "stone");
            faceMaterial(chunk, "missing");
            chunk.end(f);
        });
    });
    auto node = parse(bytes);
    ASSERT_EQ(node->meshes.size(), 2u);
    EXPECT_EQ(node->meshes[0]->material, node->findMaterial(u"stone"));
    EXPECT_NE(node->meshes[0]->material, nullptr);
    EXPECT_EQ(node->meshes[1]->material, nullptr);
    // prepareMesh gives a mesh without material a default one, so later code can rely on the
    // pointer.
    prepareMesh(*node->meshes[1], true);
    ASSERT_NE(node->meshes[1]->material, nullptr);
    EXPECT_EQ(node->meshes[1]->material->colour, Material::kDefaultColour);
}

TEST(Model3ds, NotA3dsFile) {
    // An empty file, a header cut off after three bytes, and a complete header whose id is not
    // that of a main chunk.
    for (const std::vector<uint8_t> &bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0x4D, 0x4D, 6},
                                              std::vector<uint8_t>{0x3D, 0x3D, 6, 0, 0, 0}}) {
        // Made anew for each input, so the count of one message holds for that input alone.
        Messages messages;
        EXPECT_EQ(parse(bytes), nullptr);
        ASSERT_EQ(messages.seen.size(), 1u);
        EXPECT_EQ(messages.seen[0], u"Error: Error: this is not a valid 3DS file.");
    }
}

TEST(Model3ds, DamagedFilesKeepWhatWasRead) {
    // This mesh is written before and after the damaged one, so each case shows that reading goes
    // on with the next object.
    const auto good = [](ChunkWriter &w) {
        object(w, "good", [](ChunkWriter &chunk) { vertices(chunk, {{1, 1, 1}}); });
    };
    struct Case {
        const char *what;
        std::function<void(ChunkWriter &)> bad;
        // Three in each case: the damaged mesh is kept too, empty, between the two good ones.
        size_t meshes;   // meshes read
        size_t vertices; // vertices of the last mesh
    };
    const Case cases[] = {
        // The vertex chunk claims more than its mesh holds: the mesh ends, the next object is read.
        {"overlong child",
         [](ChunkWriter &w) {
             object(w, "bad", [](ChunkWriter &chunk) {
                 // Id and length are written by hand, because begin and end would fill in the true
                 // length. Two bytes follow the header where 1000 are claimed.
                 chunk.u16(0x4110);
                 chunk.u32(1000);
                 chunk.u16(1);
             });
         },
         3, 1},
        // A count whose records cannot fit in the chunk is refused before anything is made.
        {"count beyond the bytes",
         [](ChunkWriter &w) {
             object(w, "bad", [](ChunkWriter &chunk) {
                 const size_t c = chunk.begin(0x4110);
                 // 65535 points need 786420 bytes, but the chunk holds the 12 bytes of one point.
                 chunk.u16(65535);
                 chunk.f32(1), chunk.f32(2), chunk.f32(3);
                 chunk.end(c);
             });
         },
         3, 1},
        {"header shorter than itself",
         [](ChunkWriter &w) {
             object(w, "bad", [](ChunkWriter &chunk) {
                 chunk.u16(0x4110);
                 // A length counts the six header bytes, so 2 is impossible. Stepping on by it
                 // would land inside the header itself.
                 chunk.u32(2);
             });
         },
         3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = inEditor([&](ChunkWriter &w) {
            good(w);
            c.bad(w);
            good(w);
        });
        auto node = parse(bytes);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->meshes.size(), c.meshes);
        // The damaged mesh has no vertices at all, not a part of them.
        EXPECT_EQ(node->meshes[1]->vertices.size(), 0u);
        EXPECT_EQ(node->meshes.back()->vertices.size(), c.vertices);
    }
    // Cut anywhere, a file reads without fault and keeps the meshes before the cut.
    const auto whole =
        write3ds({{"m", std::array<uint8_t, 3>{1, 2, 3}, {}, {}, {}, "t.gif", "", "", false, false}},
                 {gridMesh("a", 2, 1, "m"), gridMesh("b", 2, 1, "m")});
    // Starts at 6 because a shorter file has no complete main header and gives null. Steps of 7
    // against headers of 6 bytes let the cuts fall at varying places inside chunks.
    for (size_t cut = 6; cut < whole.size(); cut += 7) {
        auto node = parse(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
        ASSERT_NE(node, nullptr);
        EXPECT_LE(node->meshes.size(), 2u);
    }
    EXPECT_EQ(parse(whole)->meshes.size(), 2u);
}

TEST(Model3ds, NestingIsBounded) {
    ChunkWriter w;
    const size_t main = w.begin(0x4D4D);
    std::vector<size_t> open;
    // Far deeper than the reader follows. One that recursed without a limit would use up stack for
    // each level.
    for (int i = 0; i < 5000; ++i)
        open.push_back(w.begin(0x3D3D));
    object(w, "deep", [](ChunkWriter &) {});
    // Closed from the innermost outward, so that each length covers the chunks inside it.
    for (auto at = open.rbegin(); at != open.rend(); ++at)
        w.end(*at);
    w.end(main);
    auto node = parse(w.bytes);
    ASSERT_NE(node, nullptr);
    // The object lies below the depth limit and is not read, yet the file as a whole still gives a
    // node.
    EXPECT_TRUE(node->meshes.empty());
}

TEST(Model3ds, AlphaMapOfAnotherSizeIsReported) {
    auto small = Texture::createBlank(8, 8, 0, true), large = Texture::createBlank(16, 16, 0, true);
    // The transparent colour matters when this texture is the main map. As an alpha map it must
    // not switch keying on.
    large->image().transparentColor = 0x00FF00;
    const auto bytes = materialFile([](ChunkWriter &w) {
        mapChunk(w, 0xA200, "small.gif");
        mapChunk(w, 0xA210, "large.gif");
        // Given twice on purpose: each mismatch is reported, so two messages are expected.
        mapChunk(w, 0xA210, "large.gif");
    });
    Messages messages;
    ModelTextures textures;
    // The textures belong to the test and the materials keep plain pointers to them, so both must
    // outlive the nodes parsed here.
    textures.resolve = [&](std::u16string_view name) {
        return name == u"small.gif" ? small.get() : large.get();
    };
    auto node = parseModel3ds(bytes, textures);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(messages.seen.size(), 2u);
    EXPECT_EQ(messages.seen[0],
              u"Error: The alpha channel texture does not match original texture in deminsion.");
    const Material &m = *node->materials[0];
    EXPECT_EQ(m.texture(), small.get());
    // The mismatch is reported but the alpha texture is still set.
    EXPECT_EQ(m.alpha(), large.get());
    EXPECT_FALSE(m.keyOn);

    // A texture with a transparent colour keys itself and becomes its own alpha texture.
    const auto keyed = materialFile([](ChunkWriter &w) { mapChunk(w, 0xA200, "large.gif"); });
    auto keyedNode = parseModel3ds(keyed, textures);
    const Material &k = *keyedNode->materials[0];
    EXPECT_TRUE(k.keyOn);
    EXPECT_EQ(k.key, 0x00FF00u);
    EXPECT_EQ(k.alpha(), large.get());
}

TEST(Model3ds, MissingFileIsReported) {
    Messages messages;
    // The folder has forward slashes and the file name backslashes. The path in the message shows
    // them joined with forward slashes.
    EXPECT_EQ(loadModel3ds(u"/nonexistent-quillet", u"\\sub\\hole.3ds", 1.0f, nullptr, {}, std::nullopt),
              nullptr);
    ASSERT_EQ(messages.seen.size(), 1u);
    // rfind with position 0 looks at the start alone, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(messages.seen[0].rfind(u"Error: Error: can not find the 3DS file '", 0), 0u);
    EXPECT_NE(messages.seen[0].find(u"nonexistent-quillet/sub/hole.3ds'"), std::u16string::npos);
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(Model3ds, AMeshHoldsAt32768Vertices) {
    const auto bytes = inEditor([](ChunkWriter &w) {
        object(w, "big", [](ChunkWriter &chunk) {
            // 40000 still fits the 16-bit count in the file but exceeds the 32768 vertices a mesh
            // holds, so the remaining 7232 are left out.
            vertices(chunk, std::vector<std::array<float, 3>>(40000, {1, 2, 3}));
            const size_t f = chunk.begin(0x4120);
            chunk.u16(2);
            // The first face names vertex 39999, which was left out, so the face is dropped. Taken
            // as int16_t it would be -25537. The second face, 0 1 32767, uses the last vertex kept
            // and stays.
            for (uint16_t i : {0, 32767, 39999, 0, 0, 1, 32767, 0})
                chunk.u16(i);
            chunk.end(f);
        });
    });
    auto node = parse(bytes);
    ASSERT_EQ(node->meshes.size(), 1u);
    EXPECT_EQ(node->meshes[0]->vertices.size(), Mesh::kMaxVertices);
    ASSERT_EQ(node->meshes[0]->faces.size(), 1u);
    EXPECT_EQ(node->meshes[0]->faces[0].c, 32767);
}

} // namespace
} // namespace quillet
