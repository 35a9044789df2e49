#pragma once
// A 3D node: the meshes and materials of one model with one placement matrix, optionally with
// level-of-detail mesh lists that replace its own meshes far from the camera.

#include "base/Matrix.h"
#include "base/Vec3.h"
#include "image/Texture.h"
#include "scene/BillboardMode.h"
#include "scene/CullingPolicy.h"
#include "scene/Material.h"
#include "scene/Mesh.h"
#include "scene/Node.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Group3D;
class ImageCache;
class ModelCache;

// Which meshes an operation works on. The lists are free text ("outer woods"): a mesh is wanted
// when its name occurs anywhere inside the wanted text, and unwanted when it occurs inside the
// unwanted text, so a mesh called "wood" is matched by "outer woods" too. Case-sensitive.
struct NameFilters {
    std::optional<std::u16string> wanted;
    std::optional<std::u16string> unwanted;

    bool selects(std::u16string_view meshName) const;
};

// The level lists of a node, shared by the node and its clones. The lists point into the level
// models, which live here as long as any node uses them.
struct DetailLevels {
    std::vector<std::unique_ptr<Group3D>> models;
    std::vector<std::vector<Mesh *>> lists;
    // Level-model materials the node had no material of the same name for; the node's setters
    // reach them as they reach its own.
    std::vector<Material *> adoptedMaterials;
    ~DetailLevels();
};

// The file names of a level-of-detail list: "(far.3ds; farther.3ds)" gives far.3ds and farther.3ds.
// The whole value loses blanks, tabs and parentheses at both ends, each name its blanks and tabs;
// empty names are left out.
std::vector<std::u16string> levelModelNames(std::u16string_view value);

class Group3D : public Node {
public:
    Group3D() { disabled = 2; }
    ~Group3D() override;

    // Through the page's model cache: a clone of the node first loaded from |fileName| (normalised
    // again when the radius differs), or a newly read model. None without a file name or when the
    // file cannot be read. Without a texture folder the model's own folder is used.
    static std::unique_ptr<Group3D> loadModel(ModelCache &cache, std::u16string_view folder,
                                              std::u16string_view fileName, float radius, ImageCache *images,
                                              const NameFilters &filters,
                                              std::optional<std::u16string_view> textureFolder);

    // A node with copies of the meshes and materials, sharing the level lists and the textures.
    std::unique_ptr<Group3D> clone() const;
    // Centres the model on the origin and scales it so that the largest half-extent of the selected
    // meshes equals |newRadius|. Every mesh moves, selected or not; the level lists are not touched.
    // Selected meshes without extent leave the model unscaled (it is only centred).
    void normalise(float newRadius, const NameFilters &filters);
    // Widens (min, max) over the stored vertices of the selected meshes; the first selected mesh sets
    // both. Without a selected mesh the corners stay as passed. World units.
    void boundingBox(const NameFilters &filters, Vec3 &min, Vec3 &max) const;

    Mesh *findMesh(std::u16string_view meshName) const;
    Material *findMaterial(std::u16string_view materialName) const;
    Mesh &addMesh(std::u16string_view meshName, std::unique_ptr<Mesh> mesh);
    Material &addMaterial(std::u16string_view materialName, std::unique_ptr<Material> material);
    // A texture the node loaded itself (not through an image cache); shared with clones.
    Texture *keepTexture(std::unique_ptr<Texture> texture);

    // transformVertices on the selected own meshes in order, then on every level list last to first.
    void transformMeshes(const Matrix &M, const NameFilters &filters, bool resetPrepared);
    // prepareMesh on every own mesh last to first, then every level list last to first.
    void prepareMeshes(bool withBounds);
    void setDetailLevel(DetailLevel level);
    void setTwoSided(bool twoSided);
    void setEnvironmentEnabled(bool enabled);
    void setDepthBias(float bias);

    // Level i takes the meshes of models[i] (which this node then keeps) and draws at camera depths
    // from (i + 1) to (i + 2) segments, the last level everything beyond. Nothing happens without
    // models or with a segment not above 0.
    void attachLevels(std::vector<std::unique_ptr<Group3D>> models, float segmentLength);
    // -1 for the own meshes, else the level list drawn at camera-space depth z.
    int32_t levelIndexForDepth(float z) const;
    // The meshes drawn at camera-space depth z: the own ones or one level list.
    std::vector<Mesh *> meshesForDepth(float z) const;
    int32_t levelCount() const { return levels ? int32_t(levels->lists.size()) : 0; }
    const DetailLevels *detailLevels() const { return levels.get(); }

    // Steps every animated texture and alpha texture once per frame stamp.
    void advanceTextures(float elapsed, uint32_t frameStamp);

    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    Matrix matrix; // placement in the scene
    BillboardMode billboard = BillboardMode::None;
    CullingPolicy cullingPolicy = CullingPolicy::WholeNode;
    float radius = 0.0f;     // world units, the radius the model was normalised to
    Vec3 size;               // world units, extent of the selected meshes after normalising
    float segment = 0.0f;    // camera-depth step between levels, world units
    Matrix modelScratch;     // the renderer's copy of matrix this frame
    Matrix viewModelScratch; // view times modelScratch this frame

private:
    std::shared_ptr<DetailLevels> levels;
    std::vector<std::shared_ptr<Texture>> ownTextures;
};

} // namespace quillet
