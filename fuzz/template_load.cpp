// A template from arbitrary bytes built into a page, then every scene drawn into a small picture.
#include "FuzzScratch.h"
#include "framework/Canvas.h"
#include "framework/TemplateLoader.h"
#include "platform/files.h"
#include "resources/UserMessages.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FuzzPage : public quillet::Canvas {
public:
    FuzzPage() : Canvas(u"fuzz", false) {}
};

std::filesystem::path folder() {
    return quillet::platform::hostPath(quillet::fuzz::scratchFolder());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace quillet;
    // The initialiser of a function's static runs once, so the silent message hook is installed on
    // the first input and stays for the later ones.
    static const bool quiet = [] {
        setUserMessageHook([](std::u16string_view, std::u16string_view, MessageIcon) {});
        return true;
    }();
    (void)quiet;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the loader reads it. Opening it also empties what the previous input left.
    std::ofstream(folder() / "page.properties", std::ios::binary)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
    FuzzPage page;
    const std::u16string device = fuzz::scratchFolder() + u"\\";
    loadTemplateObjects(page, device, u"page.properties", false, true, 240, 320);
    Image picture;
    if (!picture.create(240, 320, true))
        return 0;
    // All scenes share the one picture, whose size matches the 240 by 320 given to the loader.
    for (const auto &scene : page.sceneList()) {
        scene->target = &picture;
        scene->render(0.1f);
    }
    return 0;
}
