// Arbitrary stylus and key sequences on the gallery page, whose controls open message boxes, the
// input pad and a second template: whatever the order of taps, drags and keys, nothing may crash or
// touch a sprite that a template load has taken away.
#include "FuzzScratch.h"
#include "app/GalleryPage.h"
#include "framework/Application.h"
#include "platform/Backend.h"
#include "platform/windows.h"
#include "render/RenderPipeline.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using quillet::platform::MessageType;

struct Harness {
    std::unique_ptr<quillet::Application> app;
    quillet::GalleryPage *page = nullptr;
};

Harness *start() {
    using namespace quillet;
    // The page reports every action on the standard output; the fuzzer's own output is enough.
    if (!std::freopen("/dev/null", "w", stdout))
        return nullptr;
    setUserMessageHook([](std::u16string_view, std::u16string_view, MessageIcon) {});
    fuzz::scratchFolder(); // its own windows and data, before the platform looks for them
    platform::PlatformOptions options;
    std::string error;
    if (!platform::parsePlatformOptions({"--headless"}, options, error) ||
        !platform::startPlatform(options, error))
        return nullptr;
    RenderPipeline::install(); // the gallery's 3D model draws as in the game
    auto *harness = new Harness;
    harness->app = std::make_unique<Application>(u"Quillet", 0);
    if (!harness->app->initialise())
        return nullptr;
    harness->page =
        static_cast<GalleryPage *>(Canvas::addToApplication(*harness->app, std::make_unique<GalleryPage>()));
    if (!harness->page || !harness->page->open())
        return nullptr;
    return harness;
}

// Codes the controls treat specially, then letters and digits for the key labels.
constexpr int kKeys[] = {13, 37, 38, 39, 40, 'A', 'B', 'F', 'P', 'Q', 'Z', '0', '1', '5', '9', '[', 'z'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace quillet;
    static Harness *harness = start();
    if (!harness)
        __builtin_trap();
    GalleryPage &page = *harness->page;
    // Every run starts from the gallery as it opens, without a pad or box left open by the last one.
    if (!page.openTemplate(std::u16string(GalleryPage::kTemplate)))
        __builtin_trap();
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const int x = data[i + 1] % 240, y = (data[i + 2] * 5 / 4) % 320;
        const auto point = platform::packPoint(x, y);
        switch (data[i] % 7) {
        case 0:
            platform::sendMessage({page.handle(), MessageType::LeftDown, platform::kButtonLeft, point});
            break;
        case 1:
            platform::sendMessage({page.handle(), MessageType::MouseMove, platform::kButtonLeft, point});
            break;
        case 2:
            platform::sendMessage({page.handle(), MessageType::LeftUp, 0, point});
            break;
        case 3:
        case 4: {
            const int code = kKeys[data[i + 1] % (sizeof kKeys / sizeof kKeys[0])];
            platform::sendMessage({page.handle(),
                                   data[i] % 7 == 3 ? MessageType::KeyDown : MessageType::KeyUp,
                                   static_cast<std::uint32_t>(code), 0});
            break;
        }
        case 5:
            platform::sendMessage({page.handle(), MessageType::LeftDown, platform::kButtonLeft, point});
            platform::sendMessage({page.handle(), MessageType::LeftUp, 0, point});
            break;
        default:
            page.runFrame();
            break;
        }
    }
    return 0;
}
