// qtool ground MODEL.3ds X Z: the ground under (X, Z) as the game finds it. X and Z are world units of
// the hole as the game loads it (the tee that qtool hole prints is such a point); with --file-units
// they are the file's own units after the change to Y up (the bounds qtool 3ds prints). The grid is
// built as the game builds it.
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "scene/CollisionGrid.h"
#include "scene/Model3ds.h"
#include "tools/QtoolCommand.h"
#include "tools/QtoolWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool parseNumber(const std::string &text, float &value) {
    char *end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// "GX,GY,GZ"; the grid itself clamps each to 1..1000.
bool parseCells(const std::string &text, int32_t (&cells)[3]) {
    int used = 0;
    long parsed[3];
    if (std::sscanf(text.c_str(), "%ld,%ld,%ld%n", &parsed[0], &parsed[1], &parsed[2], &used) != 3 ||
        size_t(used) != text.size())
        return false;
    for (int k = 0; k < 3; ++k)
        cells[k] = int32_t(std::clamp<long>(parsed[k], -1, 1000000));
    return true;
}

constexpr const char *kUsage =
    "ground MODEL.3ds X Z [--file-units] [--exclude \"outer woods\"] [--cells GX,GY,GZ]";

// The model as the file has it, Y up, neither scaled nor moved.
std::unique_ptr<quillet::Group3D> loadInFileUnits(const std::string &path) {
    using namespace quillet;
    platform::FileFailure failure = platform::FileFailure::None;
    const std::optional<std::string> file = readWholeFile(platform::devicePath(path), &failure);
    if (!file) {
        std::fprintf(stderr, "qtool ground: cannot read %s: %s\n", path.c_str(),
                     platform::toUtf8(platform::describeFileFailure(failure)).c_str());
        return nullptr;
    }
    ModelTextures textures;
    textures.resolve = [](std::u16string_view) { return nullptr; }; // the ground needs no pictures
    return parseModel3ds({reinterpret_cast<const uint8_t *>(file->data()), file->size()}, textures);
}

int runGround(const std::vector<std::string> &args) {
    using namespace quillet;
    std::vector<std::string> positional;
    std::string exclude = "outer woods";
    int32_t cells[3] = {50, 1, 50};
    bool ok = true, fileUnits = false;
    for (size_t i = 0; i < args.size() && ok; ++i) {
        if (args[i] == "--exclude" && i + 1 < args.size())
            exclude = args[++i];
        else if (args[i] == "--cells" && i + 1 < args.size())
            ok = parseCells(args[++i], cells);
        else if (args[i] == "--file-units")
            fileUnits = true;
        else
            positional.push_back(args[i]);
    }
    float x = 0.0f, z = 0.0f;
    if (!ok || positional.size() != 3 || !parseNumber(positional[1], x) || !parseNumber(positional[2], z)) {
        std::fprintf(stderr, "usage: qtool %s\n", kUsage);
        return 2;
    }
    const std::unique_ptr<Group3D> node =
        fileUnits ? loadInFileUnits(positional[0]) : qtool::loadModelInWorld(positional[0]);
    if (!node)
        return 1;
    node->prepareMeshes(true);
    NameFilters filters;
    if (!exclude.empty())
        filters.unwanted = platform::fromUtf8(exclude);
    CollisionGrid grid =
        CollisionGrid::build(*node, GridMode::Projection, cells[0], cells[1], cells[2], filters);
    grid.firstHit = true;
    Vec3 point(x, 0.0f, z), normal;
    const Mesh *mesh = grid.groundProbe(point, normal, false);
    if (mesh == nullptr) {
        std::printf("none\n");
        return 0;
    }
    // Adding 0 turns a negative zero into 0, which reads better.
    std::printf("object %s height %g normal %g %g %g\n", platform::toUtf8(mesh->name).c_str(),
                double(point.y) + 0.0, double(normal.x) + 0.0, double(normal.y) + 0.0,
                double(normal.z) + 0.0);
    return 0;
}

} // namespace

QTOOL_COMMAND(
    ground, kUsage,
    "The ground under the point (X, Z) as the game's collision grid finds it. X and Z are world\n"
    "units of the hole as the game loads it: scaled so that half its largest extent is 400, the\n"
    "lowest ground at height 0, Y up (qtool hole prints the tee and the cup in these units);\n"
    "--file-units takes the file's own units instead (the bounds qtool 3ds prints).\n"
    "  object NAME height H normal NX NY NZ   the object straight below (tground, fairway, rough,\n"
    "                     green, bunker, water, ...), the ground's height there and its unit normal\n"
    "  none               nothing lies below\n"
    "The grid is the game's (50 x 1 x 50 cells, the objects \"outer\" and \"woods\" left out);\n"
    "--exclude and --cells change it.\n"
    "exit code 0, 1 when the file cannot be read, 2 for wrong arguments\n",
    runGround);
