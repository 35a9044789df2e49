#include "app/GalleryPage.h"

#include "framework/PropertyTable.h"
#include "framework/ResourceFiles.h"
#include "render/Camera.h"
#include "scene/Scene3D.h"
#include "scene/ScreenScale.h"

namespace quillet {

GalleryPage::GalleryPage() : Canvas(u"Quillet", true) {
    frameClock.mode = 1;
    frameClock.targetFps = 10;
    // The gallery is a mosaic of scenes side by side: a tap must reach the controls of every one of
    // them, not only of the topmost.
    exclusiveTopScene = false;
}

std::u16string GalleryPage::templateFor(std::u16string_view folder, std::u16string_view fileName) {
    // The portrait layout is the gallery's own; other shapes use a variant only where one was written.
    const ScreenOrientation shape = screenScale().orientation == 2   ? ScreenOrientation::Landscape
                                    : screenScale().orientation == 1 ? ScreenOrientation::Square
                                                                     : ScreenOrientation::Portrait;
    if (shape == ScreenOrientation::Portrait)
        return std::u16string(fileName);
    std::u16string variant = variantFileName(fileName, shape);
    return fileExists(joinPath(folder, variant)) ? variant : std::u16string(fileName);
}

bool GalleryPage::open() {
    const std::u16string folder = guiFolder(programFolder());
    return loadTemplate(folder, templateFor(folder, kTemplate), false, true);
}

bool GalleryPage::openTemplate(const std::u16string &fileName) {
    return loadTemplate(templateFolder, templateFor(templateFolder, fileName), false, true);
}

void GalleryPage::onTemplateLoaded() {
    for (const auto &scene : sceneList()) {
        auto *world = dynamic_cast<Scene3D *>(scene.get());
        if (world == nullptr)
            continue;
        world->createPipeline(0, false);
        if (world->camera) {
            // Models are normalised to a radius of 1 round the origin: from 4.4 units away, a little
            // above and to the side, the model fills half the view with its lit and its shaded side in
            // sight, and the golf ball's aim arrow lies hidden behind the ball. The view looks a little
            // below the centre so that a label fits under the model.
            world->camera->setEye(Vec3(0.8f, 0.8f, -4.3f));
            world->camera->setTarget(Vec3(0.0f, -0.35f, 0.0f));
        }
    }
}

} // namespace quillet
