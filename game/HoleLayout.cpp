#include "game/HoleLayout.h"

#include "framework/LanguageTable.h"
#include "game/GameCanvas.h"
#include "scene/Camera.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace quillet {

namespace {

constexpr uint32_t kPanelTextColour = 0x3C8C3C; // (60, 140, 60)
constexpr int32_t kPanelTextHeight = 15;
constexpr int32_t kPanelTextLeftOfEdge = 85; // design pixels
constexpr int32_t kTopTextDown = 12;         // design pixels
constexpr int32_t kBottomTextDown = 2;       // design pixels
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

constexpr int32_t kPanelTextMargin = 2; // design pixels kept clear at the panel's right edge

// The panel pictures keep the design size and are stretched onto the screen, so the text is placed
// and sized in the picture's own pixels. A text too long for the room left of the edge ends at the
// edge instead of being cut by it.
void drawInto(Sprite *panel, int32_t screenX, int32_t designY, std::u16string_view text) {
    if (!panel || !panel->texture || panel->width <= 0)
        return;
    Image &picture = panel->texture->image();
    platform::DrawContext *dc = picture.context();
    if (!dc)
        return;
    dc->setFont({kPanelTextHeight, 400, false, false, u""});
    dc->setTextColour(kPanelTextColour);
    const int32_t x = (screenX - panel->x) * picture.width() / panel->width;
    const int32_t room = picture.width() - kPanelTextMargin - dc->measureText(text).width;
    dc->drawText(std::max(0, std::min(x, room)), designY, text);
}

} // namespace

void adaptLayout(GamePageParts &parts, int32_t screenHeight, int32_t screenWidth) {
    SceneSprite &gui = *parts.gui;
    if (screenScale().orientation == 0) {
        gui.height = screenHeight;
        // Everything above the bottom panel moves down as far as the panel does, so the status bar
        // keeps sitting on the panel's top instead of sliding under it.
        int32_t by = 0;
        if (parts.bottomPanel) {
            const int32_t designTop = parts.bottomPanel->y;
            parts.bottomPanel->y = gui.height - parts.bottomPanel->height;
            by = parts.bottomPanel->y - designTop;
        }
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
    drawInto(parts.topPanel, right, kTopTextDown, page.courseDisplayName);
    const int32_t par = page.holeNo >= 1 && page.holeNo <= 9 ? page.hole.pars[size_t(page.holeNo - 1)] : 0;
    drawInto(parts.bottomPanel, right, kBottomTextDown,
             formatMessage(u"Hole %d / Par %d", {page.holeNo, par}));
}

} // namespace quillet
