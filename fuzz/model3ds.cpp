// Any bytes through the 3D Studio reader and the mesh preparation, with every material lit so that
// vertex normals are computed too.
#include "scene/Model3ds.h"
#include "resources/UserMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace quillet;
    setUserMessageHook([](std::u16string_view, std::u16string_view, MessageIcon) {});
    ModelTextures textures;
    textures.resolve = [](std::u16string_view) { return nullptr; };
    auto node = parseModel3ds({data, size}, textures);
    if (node) {
        node->setDetailLevel(DetailLevel::Lit);
        node->prepareMeshes(true);
        node->normalise(400.0f, NameFilters{std::nullopt, u"outer woods"});
    }
    return 0;
}
