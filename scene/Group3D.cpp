/*
 * Builds, copies and alters a model node made of meshes and the materials they point to. A model
 * comes from the cache as a clone or from the 3ds loader, and can then be given coarser models as
 * detail levels, whose meshes are chosen by depth. The node owns its meshes and materials, while
 * the levels sit in one shared block that clones point to as well. Changes to level meshes or
 * adopted materials therefore show in every node sharing that block.
 */
#include "scene/Group3D.h"

#include "base/FixedPoint.h"
#include "scene/Model3ds.h"
#include "scene/ModelCache.h"

#include <algorithm>
#include <cmath>

namespace quillet {

// The search runs the other way round from a pattern match: the mesh's name must occur inside the
// filter text. The text "road;kerb" selects "road" and "kerb", but also a mesh called "oad". When
// both texts are set, unwanted wins.
bool NameFilters::selects(std::u16string_view meshName) const {
    if (wanted && wanted->find(meshName) == std::u16string::npos)
        return false;
    if (unwanted && unwanted->find(meshName) != std::u16string::npos)
        return false;
    return true;
}

DetailLevels::~DetailLevels() = default;

namespace {

std::u16string_view trimmed(std::u16string_view text, std::u16string_view strip) {
    const size_t first = text.find_first_not_of(strip);
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(strip) - first + 1);
}

} // namespace

// Parentheses are stripped at the outer ends only, and empty items are dropped: "(a.3ds; ;b.3ds;)"
// gives "a.3ds" and "b.3ds".
std::vector<std::u16string> levelModelNames(std::u16string_view value) {
    std::vector<std::u16string> names;
    std::u16string_view rest = trimmed(value, u" \t()");
    while (!rest.empty()) {
        const size_t semicolon = rest.find(u';');
        const std::u16string_view name = trimmed(rest.substr(0, semicolon), u" \t");
        if (!name.empty())
            names.emplace_back(name);
        if (semicolon == std::u16string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return names;
}

Group3D::~Group3D() = default;

std::unique_ptr<Group3D> Group3D::loadModel(ModelCache &cache, std::u16string_view folder,
                                            std::u16string_view fileName, float radius, ImageCache *images,
                                            const NameFilters &filters,
                                            std::optional<std::u16string_view> textureFolder) {
    if (fileName.empty())
        return nullptr;
    // On a hit the file is not read, so folder, images and textureFolder play no part, and the
    // filters matter only if the radius differs. The caller gets a clone, so rescaling it leaves
    // the cached model's own vertices alone.
    if (Group3D *cached = cache.find(fileName)) {
        std::unique_ptr<Group3D> copy = cached->clone();
        if (radius != copy->radius)
            copy->normalise(radius, filters);
        cache.markServed(true);
        return copy;
    }
    std::unique_ptr<Group3D> node = loadModel3ds(folder, fileName, radius, images, filters, textureFolder);
    if (node)
        cache.store(fileName, node.get());
    cache.markServed(false);
    return node;
}

std::unique_ptr<Group3D> Group3D::clone() const {
    auto copy = std::make_unique<Group3D>();
    copy->cloneMarker = 1;
    copy->name = name;
    copy->billboard = billboard;
    copy->cullingPolicy = cullingPolicy;
    copy->radius = radius;
    copy->size = size;
    copy->matrix = matrix;
    copy->visible = visible;
    copy->x = x, copy->y = y, copy->width = width, copy->height = height;
    copy->disabled = disabled;
    copy->status = status;
    copy->persistent = persistent;
    // Materials must be copied before meshes: a copied mesh finds its material by the position the
    // original has in this list.
    for (const auto &material : materials)
        copy->materials.push_back(material->clone());
    for (const auto &mesh : meshes) {
        std::unique_ptr<Mesh> meshCopy = mesh->clone();
        meshCopy->owner = copy.get();
        // A mesh of ours points at one of our materials; the copy points at the copy in the same place.
        for (size_t i = 0; i < materials.size(); ++i)
            if (mesh->material == materials[i].get())
                meshCopy->material = copy->materials[i].get();
        copy->meshes.push_back(std::move(meshCopy));
    }
    // These are shared and not copied: both nodes hold the same level meshes and the same
    // textures, which live until the last holder is gone.
    copy->levels = levels;
    copy->segment = segment;
    copy->ownTextures = ownTextures;
    return copy;
}

// Works on the vertices as stored, without the node's matrix. If no selected mesh has a vertex,
// min and max stay as the caller passed them.
void Group3D::boundingBox(const NameFilters &filters, Vec3 &min, Vec3 &max) const {
    bool first = true;
    for (const auto &mesh : meshes) {
        if (!filters.selects(mesh->name) || mesh->vertices.empty())
            continue;
        for (const Vertex &vertex : mesh->vertices) {
            const Vec3 p = fromFixed(vertex.x, vertex.y, vertex.z);
            if (first) {
                min = max = p;
                first = false;
                continue;
            }
            min = Vec3(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
            max = Vec3(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
        }
    }
}

void Group3D::normalise(float newRadius, const NameFilters &filters) {
    radius = newRadius;
    if (meshes.empty())
        return;
    Vec3 min, max;
    boundingBox(filters, min, max);
    const Vec3 extent = max - min;
    // The longest side of the box ends up twice the radius. A box of 4 x 2 x 10 with radius 10 has
    // half 5 and scale 2, so size becomes 8 x 4 x 20.
    const float half = 0.5f * std::fmax(extent.x, std::fmax(extent.y, extent.z));
    // A model without extent cannot be scaled to any radius; it is only centred.
    const float scale = half > 0.0f && std::isfinite(newRadius / half) ? newRadius / half : 1.0f;
    size = extent * scale;
    const Vec3 centre = (min + max) * 0.5f;
    const int64_t cx = toFixedHalfUp(centre.x);
    const int64_t cy = toFixedHalfUp(centre.y);
    const int64_t cz = toFixedHalfUp(centre.z);
    // The filters only shape the box; all the node's own meshes are moved and scaled by it, so
    // they keep their places relative to each other.
    for (auto &mesh : meshes) {
        for (Vertex &vertex : mesh->vertices) {
            vertex.x = truncToInt(double(float(vertex.x - cx) * scale));
            vertex.y = truncToInt(double(float(vertex.y - cy) * scale));
            vertex.z = truncToInt(double(float(vertex.z - cz) * scale));
        }
        // Bounds computed before no longer hold.
        mesh->prepared = false;
    }
}

Mesh *Group3D::findMesh(std::u16string_view meshName) const {
    for (const auto &mesh : meshes)
        if (mesh->name == meshName)
            return mesh.get();
    return nullptr;
}

Material *Group3D::findMaterial(std::u16string_view materialName) const {
    for (const auto &material : materials)
        if (material->name() == materialName)
            return material.get();
    if (levels)
        for (Material *material : levels->adoptedMaterials)
            if (material->name() == materialName)
                return material;
    return nullptr;
}

// The reference stays valid when the list grows, because the list holds pointers and the mesh
// itself does not move.
Mesh &Group3D::addMesh(std::u16string_view meshName, std::unique_ptr<Mesh> mesh) {
    mesh->setName(meshName);
    mesh->owner = this;
    meshes.push_back(std::move(mesh));
    return *meshes.back();
}

Material &Group3D::addMaterial(std::u16string_view materialName, std::unique_ptr<Material> material) {
    material->setName(materialName);
    materials.push_back(std::move(material));
    return *materials.back();
}

Texture *Group3D::keepTexture(std::unique_ptr<Texture> texture) {
    ownTextures.push_back(std::move(texture));
    return ownTextures.back().get();
}

// Vertices are changed in place, so calls add up. Level meshes are filtered by their own names,
// like the node's.
void Group3D::transformMeshes(const Matrix &M, const NameFilters &filters, bool resetPrepared) {
    for (auto &mesh : meshes)
        if (filters.selects(mesh->name))
            transformVertices(*mesh, M, resetPrepared);
    if (levels)
        for (auto &list : levels->lists)
            for (auto mesh = list.rbegin(); mesh != list.rend(); ++mesh)
                if (filters.selects((*mesh)->name))
                    transformVertices(**mesh, M, resetPrepared);
}

void Group3D::prepareMeshes(bool withBounds) {
    for (auto mesh = meshes.rbegin(); mesh != meshes.rend(); ++mesh)
        prepareMesh(**mesh, withBounds);
    if (levels)
        for (auto &list : levels->lists)
            for (auto mesh = list.rbegin(); mesh != list.rend(); ++mesh)
                prepareMesh(**mesh, withBounds);
}

void Group3D::setDetailLevel(DetailLevel level) {
    for (auto &material : materials)
        material->setDetailLevel(level);
    if (levels)
        for (Material *material : levels->adoptedMaterials)
            material->setDetailLevel(level);
}

void Group3D::setTwoSided(bool twoSided) {
    for (auto &material : materials)
        material->twoSided = twoSided;
    if (levels)
        for (Material *material : levels->adoptedMaterials)
            material->twoSided = twoSided;
}

// Reaches the node's own meshes only; the level meshes keep their setting, as they do in
// setDepthBias.
void Group3D::setEnvironmentEnabled(bool enabled) {
    for (auto &mesh : meshes)
        mesh->environmentEnabled = enabled;
}

void Group3D::setDepthBias(float bias) {
    for (auto &mesh : meshes)
        mesh->depthBias = bias;
}

// Takes over the models and keeps them whole, since the lists and adoptedMaterials hold bare
// pointers into them. A material is adopted only if the node finds none of that name, and once per
// name; a mesh whose material is passed over still points to it. The test on segmentLength also
// turns away NaN.
void Group3D::attachLevels(std::vector<std::unique_ptr<Group3D>> models, float segmentLength) {
    if (models.empty() || !(segmentLength > 0.0f))
        return;
    auto attached = std::make_shared<DetailLevels>();
    for (auto &model : models) {
        std::vector<Mesh *> &list = attached->lists.emplace_back();
        for (auto &mesh : model->meshes) {
            mesh->owner = this;
            list.push_back(mesh.get());
            Material *material = mesh->material;
            if (material == nullptr || findMaterial(material->name()) != nullptr)
                continue;
            bool adopted = std::find(attached->adoptedMaterials.begin(), attached->adoptedMaterials.end(),
                                     material) != attached->adoptedMaterials.end();
            for (Material *other : attached->adoptedMaterials)
                adopted = adopted || other->name() == material->name();
            if (!adopted)
                attached->adoptedMaterials.push_back(material);
        }
        attached->models.push_back(std::move(model));
    }
    levels = std::move(attached);
    segment = segmentLength;
}

int32_t Group3D::levelIndexForDepth(float z) const {
    if (!levels || levels->lists.empty() || !(segment > 0.0f))
        return -1;
    // With segment 100, depths below 100 give -1, the node's own meshes; 100 gives level 0 and 250
    // level 1. With three levels, 900 would give 8 and is cut to 2. The sign of z does not matter.
    const int32_t k = truncToInt(std::fabs(double(z) / double(segment))) - 1;
    if (k < 0)
        return -1;
    return std::min(k, levelCount() - 1);
}

std::vector<Mesh *> Group3D::meshesForDepth(float z) const {
    const int32_t level = levelIndexForDepth(z);
    if (level >= 0)
        return levels->lists[size_t(level)];
    std::vector<Mesh *> own;
    own.reserve(meshes.size());
    for (const auto &mesh : meshes)
        own.push_back(mesh.get());
    return own;
}

// Several materials, or nodes sharing textures, may hold the same texture; its stamp lets it
// advance once per frame however often it is met. The caller must pass a new frameStamp for each
// frame, or the textures stand still.
void Group3D::advanceTextures(float elapsed, uint32_t frameStamp) {
    auto step = [&](Texture *texture) {
        if (texture != nullptr && texture->animated && texture->stamp != frameStamp) {
            texture->advance(elapsed);
            texture->stamp = frameStamp;
        }
    };
    for (auto &material : materials) {
        step(material->texture());
        step(material->alpha());
    }
    if (levels)
        for (Material *material : levels->adoptedMaterials) {
            step(material->texture());
            step(material->alpha());
        }
}

} // namespace quillet
