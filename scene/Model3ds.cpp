#include "scene/Model3ds.h"

#include "base/FixedPoint.h"
#include "image/ImageCache.h"
#include "image/Texture.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace quillet {

namespace {

// Room for `size` elements, at least doubling, so that a file with many small lists for one mesh does
// not move the whole array for each.
template <typename T> void growFor(std::vector<T> &list, size_t size) {
    if (list.capacity() < size)
        list.reserve(std::max(size, 2 * list.capacity()));
}

constexpr uint16_t kMain = 0x4D4D;
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kObject = 0x4000;
constexpr uint16_t kTriangleMesh = 0x4100;
constexpr uint16_t kVertexList = 0x4110;
constexpr uint16_t kFaceList = 0x4120;
constexpr uint16_t kFaceMaterial = 0x4130;
constexpr uint16_t kMappingList = 0x4140;
constexpr uint16_t kMaterialBlock = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kDiffuse = 0xA020;
constexpr uint16_t kShininessStrength = 0xA041;
constexpr uint16_t kTransparency = 0xA050;
constexpr uint16_t kSelfIllumination = 0xA080;
constexpr uint16_t kTwoSided = 0xA081;
constexpr uint16_t kWireframe = 0xA085;
constexpr uint16_t kShading = 0xA100;
constexpr uint16_t kTextureMap = 0xA200;
constexpr uint16_t kOpacityMap = 0xA210;
constexpr uint16_t kReflectionMap = 0xA220;
constexpr uint16_t kMapName = 0xA300;
constexpr uint16_t kColourFloat = 0x0010;
constexpr uint16_t kColourBytes = 0x0011;
constexpr uint16_t kPercentInt = 0x0030;
constexpr uint16_t kPercentFloat = 0x0031;

constexpr size_t kHeaderSize = 6;
// Real files nest five or six deep; a deeper file is damaged or hostile, and its deeper chunks are
// skipped rather than followed down the stack.
constexpr int kMaxDepth = 16;
constexpr size_t kMaxName = 63;

// A bounded cursor over one chunk body. Reads past the end give zeros and leave the cursor at the
// end, so a short body can never read into the next chunk.
struct Cursor {
    const uint8_t *at;
    const uint8_t *end;

    size_t left() const { return size_t(end - at); }
    uint8_t byte() { return at < end ? *at++ : 0; }
    uint16_t u16() {
        if (left() < 2)
            return at = end, 0;
        const uint16_t v = uint16_t(at[0] | (at[1] << 8));
        at += 2;
        return v;
    }
    uint32_t u32() {
        if (left() < 4)
            return at = end, 0;
        const uint32_t v =
            uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
        at += 4;
        return v;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    // Unchecked little-endian reads at a byte offset, for records that holds() has vouched for.
    uint16_t u16At(size_t offset) const { return uint16_t(at[offset] | (at[offset + 1] << 8)); }
    float f32At(size_t offset) const {
        return std::bit_cast<float>(uint32_t(at[offset]) | (uint32_t(at[offset + 1]) << 8) |
                                    (uint32_t(at[offset + 2]) << 16) | (uint32_t(at[offset + 3]) << 24));
    }
    // Bytes up to the 0 byte, widened one to one (the files are in a Latin code page); the first 63
    // are kept and the rest up to the 0 byte skipped.
    std::u16string name() {
        std::u16string text;
        while (at < end) {
            const uint8_t c = *at++;
            if (c == 0)
                break;
            if (text.size() < kMaxName)
                text.push_back(char16_t(c));
        }
        return text;
    }
    // Whether count records of |record| bytes fit in what is left; checked before anything is made.
    bool holds(size_t count, size_t record) const { return count * record <= left(); }
};

class Reader {
public:
    Reader(Group3D &node, const ModelTextures &textures) : node(node), textures(textures) {}

    // The chunks of [at, end) one after another. A chunk that claims more bytes than its parent has
    // left (or fewer than its header) ends the parent: what follows cannot be trusted.
    void chunks(const uint8_t *at, const uint8_t *end, int depth) {
        while (!stopped && size_t(end - at) >= kHeaderSize) {
            Cursor header{at, end};
            const uint16_t id = header.u16();
            const uint32_t length = header.u32();
            if (id == 0) {
                stopped = true;
                return;
            }
            if (length < kHeaderSize || length > size_t(end - at))
                return;
            chunk(id, Cursor{at + kHeaderSize, at + length}, depth);
            at += length;
        }
    }

private:
    void chunk(uint16_t id, Cursor body, int depth) {
        if (depth > kMaxDepth)
            return;
        switch (id) {
        case kMain:
        case kEditor:
            return children(body, depth);
        case kObject:
            objectName = body.name();
            return children(body, depth);
        case kTriangleMesh: {
            auto created = std::make_unique<Mesh>();
            mesh = &node.addMesh(objectName, std::move(created));
            return children(body, depth);
        }
        case kVertexList:
            return vertexList(body);
        case kFaceList:
            return faceList(body, depth);
        case kFaceMaterial:
            if (mesh != nullptr)
                mesh->material = node.findMaterial(body.name());
            return;
        case kMappingList:
            return mappingList(body);
        case kMaterialBlock:
            pending = std::make_unique<Material>();
            material = pending.get();
            return children(body, depth);
        default:
            break;
        }
        if (material != nullptr)
            materialChunk(id, body, depth);
    }

    void children(Cursor body, int depth) { chunks(body.at, body.end, depth + 1); }

    void vertexList(Cursor body) {
        if (mesh == nullptr)
            return;
        const uint16_t count = body.u16();
        if (!body.holds(count, 12))
            return;
        const size_t first = mesh->vertices.size();
        const size_t n = std::min<size_t>(count, Mesh::kMaxVertices - first);
        // Each vertex is written once, whole: growing the array first would clear it in a pass of its
        // own.
        growFor(mesh->vertices, first + n);
        for (size_t i = 0; i < n; ++i) {
            const float x = body.f32At(i * 12), y = body.f32At(i * 12 + 4), z = body.f32At(i * 12 + 8);
            // The file's Z is up; ours is Y, with X mirrored to keep the winding.
            Vertex &vertex = mesh->vertices.emplace_back();
            vertex.x = toFixed(-x);
            vertex.y = toFixed(z);
            vertex.z = toFixed(-y);
        }
    }

    void faceList(Cursor body, int depth) {
        if (mesh == nullptr)
            return;
        const uint16_t count = body.u16();
        if (!body.holds(count, 8))
            return;
        const size_t first = mesh->faces.size();
        growFor(mesh->faces, first + count);
        const auto vertexCount = uint32_t(mesh->vertices.size());
        for (size_t i = 0; i < count; ++i) {
            // Three corners, then edge flags that are not used.
            const uint16_t a = body.u16At(i * 8), b = body.u16At(i * 8 + 2), c = body.u16At(i * 8 + 4);
            // A corner beyond the vertices is dropped with its face.
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            Face &face = mesh->faces.emplace_back();
            face.a = int16_t(a), face.b = int16_t(b), face.c = int16_t(c);
            face.mesh = mesh;
        }
        body.at += size_t(count) * 8;
        children(body, depth);
    }

    void mappingList(Cursor body) {
        if (mesh == nullptr)
            return;
        const uint16_t count = body.u16();
        if (!body.holds(count, 8))
            return;
        const size_t n = std::min<size_t>(count, mesh->vertices.size());
        for (size_t i = 0; i < n; ++i) {
            const float u = body.f32At(i * 8), v = body.f32At(i * 8 + 4);
            mesh->vertices[i].u = toFixed(u);
            mesh->vertices[i].v = toFixed(1.0f - v);
        }
    }

    void materialChunk(uint16_t id, Cursor body, int depth) {
        switch (id) {
        case kMaterialName:
            if (pending)
                node.addMaterial(body.name(), std::move(pending));
            else
                material->setName(body.name());
            return;
        case kDiffuse:
            material->colour = colour(body);
            return;
        case kSelfIllumination:
            material->emissive = colour(body);
            return;
        case kShininessStrength:
            material->specularLevel = std::clamp(percentage(body), 0, 255);
            return;
        case kTransparency:
            material->setTransparency(percentage(body));
            return;
        case kTwoSided:
            material->twoSided = true;
            return;
        case kWireframe:
            material->wire = true;
            return;
        case kShading:
            if (body.u16() == 1)
                material->flat = true;
            return;
        case kTextureMap:
        case kOpacityMap:
        case kReflectionMap:
            return map(id, body, depth);
        default:
            return; // shininess, ambient and the rest are not used
        }
    }

    // The first sub-chunk: three bytes, or three floats on the 0-1 scale of the format. Anything else
    // is black.
    static uint32_t colour(Cursor body) {
        const auto sub = firstSubChunk(body);
        if (!sub)
            return 0;
        Cursor data = sub->second;
        if (sub->first == kColourBytes) {
            const uint8_t r = data.byte(), g = data.byte(), b = data.byte();
            return packRgb(r, g, b);
        }
        if (sub->first == kColourFloat) {
            auto channel = [&data]() {
                const float f = data.f32();
                return uint32_t(std::clamp(truncToInt(double(f) * 255.0 + 0.5), 0, 255));
            };
            const uint32_t r = channel(), g = channel(), b = channel();
            return packRgb(r, g, b);
        }
        return 0;
    }

    // The first sub-chunk as 0-255: a whole percent, or a fraction of one.
    static int32_t percentage(Cursor body) {
        const auto sub = firstSubChunk(body);
        if (!sub)
            return 0;
        Cursor data = sub->second;
        if (sub->first == kPercentInt)
            return int32_t(int16_t(data.u16())) * 255 / 100;
        if (sub->first == kPercentFloat)
            return truncToInt(double(data.f32() * 255.0f));
        return 0;
    }

    static std::optional<std::pair<uint16_t, Cursor>> firstSubChunk(Cursor body) {
        if (body.left() < kHeaderSize)
            return std::nullopt;
        const uint8_t *start = body.at;
        const uint16_t id = body.u16();
        const uint32_t length = body.u32();
        if (length < kHeaderSize || length > size_t(body.end - start))
            return std::nullopt;
        return std::pair{id, Cursor{start + kHeaderSize, start + length}};
    }

    void map(uint16_t slot, Cursor body, int depth) {
        if (depth + 1 > kMaxDepth)
            return;
        while (body.left() >= kHeaderSize) {
            const auto sub = firstSubChunk(body);
            if (!sub)
                return;
            if (sub->first == kMapName)
                setMap(slot, Cursor(sub->second).name());
            body.at = sub->second.end;
        }
    }

    void setMap(uint16_t slot, const std::u16string &mapName) {
        Texture *texture = nullptr;
        if (textures.resolve)
            texture = textures.resolve(mapName);
        else if (textures.cache != nullptr)
            texture = textures.cache->get(textures.folder, mapName, true, false);
        else if (auto loaded = Texture::load(joinPath(textures.folder, mapName), true, false))
            texture = node.keepTexture(std::move(loaded));
        if (slot == kTextureMap)
            material->setTexture(texture);
        else if (slot == kOpacityMap)
            material->setAlpha(texture);
        else
            material->setEnvironment(texture);
        if (slot != kReflectionMap && !material->alphaMatchesTexture())
            showUserMessage(u"The alpha channel texture does not match original texture in deminsion.",
                            u"Error", MessageIcon::Information);
    }

    Group3D &node;
    const ModelTextures &textures;
    std::u16string objectName;
    Mesh *mesh = nullptr;
    Material *material = nullptr;
    std::unique_ptr<Material> pending; // a material block whose name has not come yet
    bool stopped = false;
};

void invalidFile() {
    showUserMessage(u"Error: this is not a valid 3DS file.", u"Error", MessageIcon::Warning);
}

} // namespace

std::unique_ptr<Group3D> parseModel3ds(std::span<const uint8_t> bytes, const ModelTextures &textures) {
    if (bytes.size() < kHeaderSize || (bytes[0] | (bytes[1] << 8)) != kMain) {
        invalidFile();
        return nullptr;
    }
    auto node = std::make_unique<Group3D>();
    {
        Reader reader(*node, textures);
        Cursor header{bytes.data() + 2, bytes.data() + bytes.size()};
        // A main chunk longer than the file (a cut file) is read as far as it goes.
        const size_t length = std::clamp<size_t>(header.u32(), kHeaderSize, bytes.size());
        reader.chunks(bytes.data() + kHeaderSize, bytes.data() + length, 1);
    }
    for (auto material = node->materials.rbegin(); material != node->materials.rend(); ++material)
        (*material)->setColourKeyFromTexture();
    return node;
}

std::unique_ptr<Group3D> loadModel3ds(std::u16string_view folder, std::u16string_view fileName, float radius,
                                      ImageCache *images, const NameFilters &filters,
                                      std::optional<std::u16string_view> textureFolder) {
    // No folder means the working folder: the name is then used as it is.
    std::u16string modelFolder(folder);
    if (!modelFolder.empty() && modelFolder.back() != u'\\')
        modelFolder.push_back(u'\\');
    std::u16string_view name = fileName;
    if (!modelFolder.empty() && !name.empty() && name.front() == u'\\')
        name.remove_prefix(1);
    if (const size_t slash = name.rfind(u'\\'); slash != std::u16string_view::npos) {
        modelFolder.append(name.substr(0, slash + 1));
        name.remove_prefix(slash + 1);
    }
    constexpr size_t kMaxPath = 260;
    const std::u16string path = normalisePath(modelFolder + std::u16string(name)).substr(0, kMaxPath);
    platform::FileFailure failure = platform::FileFailure::None;
    const std::optional<std::string> file = readWholeFile(path, &failure);
    if (!file) {
        showUserMessage(fileMessage(u"Error: can not find the 3DS file '" + platform::shownPath(path) + u"'",
                                    u"3DS file", path, failure),
                        u"Error", MessageIcon::Warning);
        return nullptr;
    }
    ModelTextures textures;
    textures.cache = images;
    textures.folder = textureFolder ? std::u16string(*textureFolder) : modelFolder;
    auto node = parseModel3ds({reinterpret_cast<const uint8_t *>(file->data()), file->size()}, textures);
    if (node)
        node->normalise(radius, filters);
    return node;
}

} // namespace quillet
