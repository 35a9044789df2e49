/*
 * Draws the page's frame and moves its scenery. Until holeLoaded is set, update does nothing and
 * draw shows the loading text; after that the backdrop goes down first, the scenes over it and the
 * minimap last. update advances the clocks that the water and the flag read, and a frame runs it
 * before draw.
 */
#include "game/GameCanvas.h"

#include "base/SinCosTable.h"
#include "framework/LanguageTable.h"
#include "framework/MessageBox.h"
#include "game/Backdrop.h"
#include "resources/ResourceFiles.h"
#include "scene/Scene3D.h"
#include "scene/ScreenScale.h"

namespace quillet {

namespace {

constexpr float kWaterDrift = 0.01f;     // texture widths a second
constexpr float kWaterWrap = 100000.0f;  // the drift starts again past this
constexpr int32_t kStripSink = 5;        // design pixels of the strip below the sky's bottom
constexpr int32_t kLoadingBandTop = 100; // design pixels
constexpr int32_t kLoadingBandBottom = 140;

} // namespace

GameCanvas::GameCanvas() : Canvas(u"Quillet", true) {
    frameClock.mode = 1;
    frameClock.targetFps = kFramesPerSecond;
    frameClock.statsPeriod = kStatisticsPeriod;
}

std::u16string GameCanvas::courseFolder() const {
    return scenesFolder + courseName;
}

std::u16string GameCanvas::previewFile() const {
    return courseName + u".jpg";
}

void GameCanvas::draw() {
    Image *target = sceneTarget();
    Scene3D *world = parts.mainScene;
    // Every part the backdrop reads is checked here, so a loaded hole without a sky or camera
    // simply gets no backdrop.
    if (holeLoaded && target && world && world->visible && world->camera && hole.sky &&
        !hole.sky->image().empty()) {
        BackdropView view;
        view.eye = world->camera->eye();
        view.target = world->camera->target();
        view.skyWidth = hole.sky->image().width();
        view.skyHeight = hole.sky->image().height();
        view.drift = skyDrift;
        view.horizonOffset = scaled(hole.horizonOffset);
        view.sceneTop = world->y;
        drawBackdrop(*target, world->y, world->height, placeBackdrop(view), hole.sky->image(),
                     hole.landscapeStrip, hole.bkgColor, scaled(kStripSink));
    } else if (!holeLoaded && target) {
        drawLoadingText(*target);
    }
    Canvas::draw();
    // The overlays go over the finished scenes, so the picture is handed over once more with them.
    if (holeLoaded && target && drawOverlays(*target))
        copyToBackBuffer();
}

// The result tells draw whether anything was added, so the second copy to the back buffer is made
// only when needed. The map gives way to a message box, and one in another pixel format than the
// target is not drawn.
bool GameCanvas::drawOverlays(Image &target) {
    if (!hole.minimap || !minimapShown || isMessageBoxShown(*this))
        return false;
    const Image &map = hole.minimap->picture;
    if (!map.sameFormat(target))
        return false;
    Image::copy(map, target, hole.minimap->x, hole.minimap->y, -1, -1, -1, -1, true);
    return true;
}

void GameCanvas::drawLoadingText(Image &target) {
    platform::DrawContext *dc = target.context();
    if (!dc)
        return;
    dc->setFont({scaled(16), 400, false, false, u""});
    dc->setTextColour(0xFFFFFF);
    const std::u16string text = translate(u"LOADING", u"Loading . . .");
    const int32_t top = screenScale().offsetY + scaled(kLoadingBandTop);
    // The band is 40 design pixels high. At a scale of 1, a text 20 high starts 10 below the
    // band's top.
    const int32_t band = scaled(kLoadingBandBottom - kLoadingBandTop);
    const int32_t h = dc->measureText(text).height;
    dc->drawTextInBox({0, top + (band - h) / 2, target.width(), top + band}, text,
                      platform::TextAlign::Centre);
}

void GameCanvas::update(float dt) {
    if (!holeLoaded)
        return;
    playClock += dt;
    // At 0.01 widths a second the picture takes 100 seconds to move by its own width.
    waterOffset += dt * kWaterDrift;
    if (waterOffset > kWaterWrap)
        waterOffset = 0.0f;
    if (hole.water)
        hole.water->setTextureOffsets(waterOffset, waterOffset);
    waveFlag();
    // From outside the ring the wall's back must show too.
    if (hole.objects.woods && hole.objects.woods->material && hole.boundary && parts.mainScene &&
        parts.mainScene->camera)
        hole.objects.woods->material->setDetailLevel(
            hole.boundary->beyondWoods(parts.mainScene->camera->eye()) ? DetailLevel::Blended
                                                                       : DetailLevel::Plain);
}

void GameCanvas::waveFlag() {
    if (!parts.flag || !parts.flag->visible || !parts.flagCloth)
        return;
    const float s = SinCosTable::sin(playClock), c = SinCosTable::cos(playClock);
    Matrix &m = parts.flagCloth->matrix;
    // Each frame starts again from the resting transform, so the wave never builds up on the frame
    // before. That is also why flagRest must be set before the flag is shown.
    m = flagRest;
    // Wind adds to the stretch: at speed 0 the factor swings between 0.3 and 0.7, at speed 5
    // between 1.3 and 1.7.
    m.m[0][0] = (c + float(windSpeed)) * 0.2f + 0.5f;
    m.m[1][0] = s * 0.2f;
    m.m[2][2] = s * 0.2f;
}

} // namespace quillet
