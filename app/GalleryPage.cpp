#include "app/GalleryPage.h"

#include "framework/InputPad.h"
#include "framework/MessageBox.h"
#include "framework/PropertyTable.h"
#include "platform/files.h"
#include "resources/ResourceFiles.h"
#include "scene/Camera.h"
#include "scene/Scene3D.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <cstdio>

namespace quillet {

namespace {

constexpr std::u16string_view kEditBox = u"edtWord";
constexpr std::u16string_view kGroup = u"grpGallery";
constexpr std::uint32_t kPadInk = 0x141414;

} // namespace

GalleryPage::GalleryPage() : Canvas(u"Quillet", true) {
    frameClock.mode = 1;
    frameClock.targetFps = 10;
    // The gallery is a mosaic of scenes side by side: a tap must reach the controls of every one of
    // them, not only of the topmost.
    exclusiveTopScene = false;
    setMouseListener(&listener);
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
    setInputPad(*this, kPadInk, folder, u"inputpad.gif", u"btn.gif", u"btnBig.gif");
    return loadTemplate(folder, templateFor(folder, kTemplate), false, true);
}

bool GalleryPage::openTemplate(const std::u16string &fileName) {
    editing = false;
    const bool opened = loadTemplate(templateFolder, templateFor(templateFolder, fileName), false, true);
    if (opened)
        report(u"opened " + fileName);
    return opened;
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

void GalleryPage::report(std::u16string_view text) {
    if (auto *line = dynamic_cast<Sprite *>(findNode(u"sptReport")))
        line->setText(text, false);
    std::printf("gallery: %s\n", platform::toUtf8(text).c_str());
    std::fflush(stdout);
}

void GalleryPage::Listener::onMouse(Window &, platform::MessageType message, std::uint32_t buttons, int,
                                    int) {
    const auto *control = dynamic_cast<const Sprite *>(page.focusedControl());
    if (control == nullptr)
        return;
    // The tip shows while its link is held; every other control acts when the stylus lets go of it.
    if (message == platform::MessageType::LeftDown && control->name == u"tipGallery")
        page.report(u"tip shown");
    else if (message == platform::MessageType::LeftUp)
        released(control->name, buttons);
}

void GalleryPage::Listener::released(const std::u16string &name, std::uint32_t buttons) {
    if (name == u"btnOK" || name == u"btnYes" || name == u"btnNo") {
        const std::u16string answer = name == u"btnOK" ? u"ok" : name == u"btnYes" ? u"yes" : u"no";
        page.report(u"answer: " + answer + u" (context " + messageBoxContext(page).value_or(u"") + u")");
        hideMessageBox(page, false);
    } else if (name == u"btnPress") {
        page.report(u"button pressed");
    } else if (name == u"chkSingle") {
        // The box has already changed on the stylus down.
        const auto *box = dynamic_cast<const Sprite *>(page.findNode(name));
        page.report(box && box->status == 1 ? u"check box on" : u"check box off");
    } else if (name.rfind(u"chkGroup", 0) == 0) {
        // What the template's group line says now, not what the page thinks it wrote.
        const std::optional<std::u16string> selected = page.templateTable.getValue(kGroup, u"selected");
        page.report(u"group: " + selected.value_or(u"?"));
    } else if (name == u"tipGallery") {
        page.report(u"tip hidden");
    } else if (name == u"lnkGallery2" || name == u"lnkBack") {
        page.report(u"link followed");
    } else if (name == kEditBox) {
        auto *box = dynamic_cast<Sprite *>(page.findNode(kEditBox));
        if (page.editing) {
            // The pad closing: a release with 1 for an accepted text, 0 for Cancel.
            page.editing = false;
            page.report((buttons == 1 ? u"text: " : u"text kept: ") + (box ? box->text() : std::u16string()));
        } else {
            // The framework opens the pad on this release, after the listener.
            page.editing = page.inputPad != nullptr;
            page.report(u"editing");
        }
    } else if (name == u"btnInfo") {
        showMessageBox(page, u"An information box: OK closes it.", kInformationContext, 0, nullptr, true);
        page.report(u"information shown");
    } else if (name == u"btnAsk") {
        showMessageBox(page, u"A question: yes or no?", kQuestionContext, 1, nullptr, true);
        page.report(u"question asked");
    } else if (name == u"btnPad") {
        auto *box = dynamic_cast<Sprite *>(page.findNode(kEditBox));
        page.editing = box != nullptr && openInputPadFor(page, *box);
        page.report(page.editing ? u"pad opened" : u"no pad");
    }
}

} // namespace quillet
