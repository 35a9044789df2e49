// qtool 3ds FILE: the meshes of a 3D Studio file as our reader makes them, and the bounds of the
// whole model in the file's own units (after the change to Y up), before any normalisation.
#include "base/FixedPoint.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "scene/Model3ds.h"
#include "tools/QtoolCommand.h"

#include <algorithm>
#include <cstdio>

namespace {

// Parses the file from memory and folds every vertex of every mesh into one box; nothing reaches
// standard output until the parse has succeeded.
int run3ds(const std::vector<std::string> &args) {
    using namespace quillet;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qtool 3ds FILE\n");
        return 2;
    }
    platform::FileFailure failure = platform::FileFailure::None;
    const std::optional<std::string> file = readWholeFile(platform::devicePath(args[0]), &failure);
    if (!file) {
        std::fprintf(stderr, "cannot read %s: %s\n", args[0].c_str(),
                     platform::toUtf8(platform::describeFileFailure(failure)).c_str());
        return 1;
    }
    ModelTextures textures;
    textures.resolve = [](std::u16string_view) { return nullptr; }; // names only; no pictures are read
    // The parser gets a view into the string's own bytes, so file has to stay alive until the call
    // returns.
    const auto node =
        parseModel3ds({reinterpret_cast<const uint8_t *>(file->data()), file->size()}, textures);
    if (!node)
        return 1;
    // Stays false until the first vertex, which then sets both corners itself. Starting from the
    // zeros instead would stretch the box to the origin: x values 5 and 9 would give 0 to 9, not 5
    // to 9. A model without vertices prints six zeros.
    bool any = false;
    int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (const auto &mesh : node->meshes) {
        std::printf("mesh %s vertices %zu faces %zu material %s\n", platform::toUtf8(mesh->name).c_str(),
                    mesh->vertices.size(), mesh->faces.size(),
                    mesh->material ? platform::toUtf8(mesh->material->name()).c_str() : "none");
        for (const Vertex &v : mesh->vertices) {
            const int32_t p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = any ? std::min(lo[k], p[k]) : p[k];
                hi[k] = any ? std::max(hi[k], p[k]) : p[k];
            }
            // Set only after all three axes, since each of them has to take its first value from
            // the same vertex.
            any = true;
        }
    }
    std::printf("bounds %g %g %g %g %g %g\n", double(fromFixed(lo[0])), double(fromFixed(lo[1])),
                double(fromFixed(lo[2])), double(fromFixed(hi[0])), double(fromFixed(hi[1])),
                double(fromFixed(hi[2])));
    return 0;
}

} // namespace

// 3ds starts with a digit and could not be an identifier alone; the macro only turns it into a
// string and pastes it behind qtoolRegistrar_, where it is valid.
QTOOL_COMMAND(
    3ds, "3ds FILE",
    "Lists the meshes of a 3D Studio file as the game's reader makes them.\n"
    "  mesh NAME vertices V faces F material M   one line per mesh; M is none without a material\n"
    "  bounds X0 Y0 Z0 X1 Y1 Z1                  the smallest and largest corner of the whole model\n"
    "                                            in the file's own units, Y up (file Z), before the\n"
    "                                            game scales a hole to its world\n"
    "exit code 0, 1 when the file cannot be read or is not a 3D Studio file, 2 for wrong arguments\n",
    run3ds);
