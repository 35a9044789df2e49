#pragma once
// Everything a loaded hole holds that later play reads: the tee and the cup, the course's size, the
// ground, the scenery and the boundary.

#include "base/Vec3.h"
#include "game/BoundaryMap.h"
#include "game/CourseScenery.h"
#include "game/GroundSubdivision.h"
#include "game/HoleGround.h"
#include "game/HoleModel.h"
#include "game/Minimap.h"
#include "image/Image.h"
#include "scene/Material.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

class Group3D;
class Texture;

struct HoleState {
    Vec3 tee; // the ball's resting point on the tee, world units
    Vec3 cup; // on the green, world units
    Vec3 cupNormal = Vec3(0, 1, 0);
    float courseWidth = 0.0f; // x extent without the woods, world units
    float courseDepth = 0.0f; // z extent without the woods, world units
    HoleGround ground;
    HoleObjects objects;
    Group3D *course = nullptr; // "grpCourse" in the main scene
    uint32_t bkgColor = 0;     // 0x00RRGGBB
    int32_t horizonOffset = 0; // design pixels
    Texture *sky = nullptr;    // owned by the page's image cache
    Image landscapeStrip;
    Material *water = nullptr; // its texture drifts
    std::array<int32_t, 9> pars{};
    WoodsRings woods;
    std::vector<PlantedTree> trees;
    std::optional<BoundaryMap> boundary;
    std::optional<Minimap> minimap;
    float ballRadius = 0.0f;
    GroundSubdivision subdivision; // handed to the ground meshes
};

} // namespace quillet
