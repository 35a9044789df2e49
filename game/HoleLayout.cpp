#include "game/HoleLayout.h"

#include "framework/LanguageTable.h"
#include "game/GameCanvas.h"
#include "scene/Camera.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

namespace quillet {

namespace {

constexpr uint32_t kPanelTextColour = 0x3C8C3C; // (60, 140, 60)
constexpr int32_t kPanelTextHeight = 15;
constexpr int32_t kPanelTextLeftOfEdge = 85; // design pixels
constexpr float kAimDistance = 15.0f;
constexpr float kAimLag = 50.0f;

void moveDown(Scene *scene, int32_t by) {
    if (scene)
        scene->y += by;
}

void moveDown(Sprite *sprite, int32_t by) {
    if (sprite)
        sprite->y += by;
}

void drawInto(Sprite *panel, int32_t x, int32_t y, std::u16string_view text) {
    if (!panel || !panel->texture)
        return;
    platform::DrawContext *dc = panel->texture->image().context();
    if (!dc)
        return;
    dc->setFont({scaled(kPanelTextHeight), 400, false, false, u""});
    dc->setTextColour(kPanelTextColour);
    dc->drawText(x, y, text);
}

} // namespace

void adaptLayout(GamePageParts &parts, int32_t screenHeight, int32_t screenWidth) {
    SceneSprite &gui = *parts.gui;
    if (screenScale().orientation == 0) {
        gui.height = screenHeight;
        if (parts.bottomPanel)
            parts.bottomPanel->y = gui.height - parts.bottomPanel->height;
        const int32_t by = screenHeight - (parts.statusBar->y + parts.statusBar->height);
        moveDown(parts.gaugeRuler, by);
        moveDown(parts.gaugePower, by);
        moveDown(parts.mainScene, by);
        moveDown(parts.statusBar, by);
        moveDown(parts.sysMenu, by);
        moveDown(parts.strokeMenu, by);
        moveDown(parts.clubMenu, by / 2);
    } else if (screenScale().orientation == 2) {
        parts.mainScene->width = screenWidth;
    }
    gui.visible = false;
    parts.statusBar->visible = false;
}

void aimCamera(Camera &camera, const Group3D &ball) {
    camera.follow(Camera::kFollowChase, &ball.matrix, kAimDistance, kAimLag, Vec3(0.0f, 0.1f, -1.0f),
                  Vec3(0.0f, 2.5f, 0.0f));
}

void drawHoleTexts(GameCanvas &page) {
    const GamePageParts &parts = page.parts;
    const int32_t right = parts.gui->width - scaled(kPanelTextLeftOfEdge);
    if (parts.topPanel)
        drawInto(parts.topPanel, right - parts.topPanel->x, scaled(12), page.courseDisplayName);
    const int32_t par = page.holeNo >= 1 && page.holeNo <= 9 ? page.hole.pars[size_t(page.holeNo - 1)] : 0;
    if (parts.bottomPanel)
        drawInto(parts.bottomPanel, right - parts.bottomPanel->x, scaled(2),
                 formatMessage(u"Hole %d / Par %d", {page.holeNo, par}));
}

} // namespace quillet
