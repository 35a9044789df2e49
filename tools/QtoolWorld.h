#pragma once
// A hole's model placed in the game's world, for the subcommands that take points: scaled so that half
// its largest extent is kCourseHalfExtent units and lifted so that its lowest ground (woods left out)
// lies at height 0, as the hole loader places it. The tee `qtool hole` prints is then a point here.

#include "base/CourseScale.h"
#include "base/Matrix.h"
#include "platform/files.h"
#include "scene/Group3D.h"
#include "scene/Model3ds.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qtool {

// The model at path, in world units; none (after the reader's message) when it cannot be read.
inline std::unique_ptr<quillet::Group3D> loadModelInWorld(const std::string &path) {
    using namespace quillet;
    const std::filesystem::path file(path);
    const std::u16string folder = platform::devicePath(file.parent_path().string());
    std::unique_ptr<Group3D> model =
        loadModel3ds(folder.empty() ? folder : folder + u"\\", platform::fromUtf8(file.filename().string()),
                     kCourseHalfExtent, nullptr, NameFilters{}, std::nullopt);
    if (!model)
        return nullptr;
    NameFilters withoutWoods;
    withoutWoods.unwanted = u"woods";
    Vec3 low, high;
    model->boundingBox(withoutWoods, low, high);
    model->transformMeshes(Matrix::fromTranslation(Vec3(0.0f, -low.y, 0.0f)), NameFilters{}, true);
    return model;
}

} // namespace qtool
