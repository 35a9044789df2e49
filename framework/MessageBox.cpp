/*
 * Shows, hides and queries one sprite scene that serves as the page's message box. showMessageBox
 * loads the scene when the page does not have it yet, rewrites its background, texts and buttons,
 * and only then makes it visible; hideMessageBox hides it but keeps it for the next call. The
 * scene is looked up by name through messageScene on every call, so no pointer is held in between,
 * and its own visible flag is the shown state.
 */
#include "framework/MessageBox.h"

#include "framework/Canvas.h"
#include "image/Texture.h"
#include "resources/ResourceFiles.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"

namespace quillet {

namespace {

constexpr std::u16string_view kSceneName = u"sceneMessageBox";
constexpr int kSlideSteps = 7;

SceneSprite *messageScene(const Canvas &page) {
    return dynamic_cast<SceneSprite *>(page.findScene(kSceneName));
}

// Draws the box at y - (y + h) * k / 7 for each k in turn, painting the page at once each time, and
// puts it back where it was.
void slide(Canvas &page, SceneSprite &scene, bool down) {
    // With y 40 and h 100, k 7 gives -100, just above the top edge, and each step moves the box by
    // 20 until k 0 gives 40. The resting y is kept in a local because every step overwrites
    // scene.y.
    const int32_t y = scene.y, h = scene.height;
    for (int step = 0; step <= kSlideSteps; ++step) {
        const int k = down ? kSlideSteps - step : step;
        scene.y = y - (y + h) * k / kSlideSteps;
        page.repaint();
    }
    scene.y = y;
}

} // namespace

void showMessageBox(Canvas &page, std::u16string_view message, std::u16string_view context, int type,
                    Texture *picture, bool slideIn) {
    SceneSprite *scene = messageScene(page);
    if (scene == nullptr) {
        // The loader tells the user when the file is missing.
        page.loadTemplate(guiFolder(programFolder()), u"messagebox.properties", false, false);
        scene = messageScene(page);
        if (scene == nullptr)
            return;
    }
    if (Sprite *background = scene->findSprite(u"sptBoxBkgTexture")) {
        // Asked before the picture is set: a box that already had a size is not scaled below.
        const bool sized = background->width >= 0 && background->height >= 0;
        background->setTextures(picture, nullptr, -1, -1, -1, -1);
        if (!sized && picture != nullptr) {
            // Picture sizes are design pixels, as in templates.
            background->width = scaled(background->width);
            background->height = scaled(background->height);
        }
    }
    for (std::u16string_view arm : {u"sptArmL", u"sptArmR"})
        if (Sprite *s = scene->findSprite(arm))
            s->visible = slideIn;
    if (Sprite *tag = scene->findSprite(u"sptMessageContext"))
        tag->setText(context, false);
    for (std::u16string_view line : {u"sptMessage_shadow", u"sptMessage"})
        if (Sprite *s = scene->findSprite(line)) {
            s->setText(message, false);
            s->textSize = scaled(16);
        }
    struct Shown {
        std::u16string_view name;
        bool byType[3];
    };
    static constexpr Shown kButtons[] = {{u"btnOK", {true, false, false}},
                                         {u"btnYes", {false, true, false}},
                                         {u"btnNo", {false, true, false}}};
    for (const Shown &button : kButtons)
        if (Sprite *s = scene->findSprite(button.name)) {
            s->status = 0;
            // Other types skip the assignment, which also keeps the index inside byType.
            if (type >= 0 && type <= 2)
                s->visible = button.byType[type];
        }
    // Set before sliding, so that the repaints in slide have a box to show; hideMessageBox clears
    // it after its slide for the same reason.
    scene->visible = true;
    if (slideIn)
        slide(page, *scene, true);
    else
        page.redraw();
}

void hideMessageBox(Canvas &page, bool slideOut) {
    SceneSprite *scene = messageScene(page);
    if (scene == nullptr)
        return;
    if (slideOut)
        slide(page, *scene, false);
    scene->visible = false;
    page.redraw();
}

bool isMessageBoxShown(const Canvas &page) {
    const SceneSprite *scene = messageScene(page);
    return scene != nullptr && scene->visible;
}

std::optional<std::u16string> messageBoxContext(const Canvas &page) {
    const SceneSprite *scene = messageScene(page);
    const Sprite *tag = scene ? scene->findSprite(u"sptMessageContext") : nullptr;
    if (tag == nullptr)
        return std::nullopt;
    // Visibility is not asked, so the context can still be read after the box was hidden.
    return tag->text();
}

std::u16string versionText(std::u16string_view version) {
    return u"Version " + std::u16string(version) + u" ";
}

} // namespace quillet
